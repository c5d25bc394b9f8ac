#!/usr/bin/env bash
# The magnified window on a 3840 x 2160 desktop (Xvfb), played by mouse as a
# player would: an installed game's first start opens at 4x and remembers it;
# whole games are played at 4x, at 3x after Ctrl+-, at 2x after a drag, and
# letterboxed in fullscreen; F11 goes fullscreen and back; each restart opens
# as the player left the window. A game's end is told by the name it stores
# in highscore.dat. The skin follows the settings, and a configuration
# directory that cannot be made is reported once while the game plays on.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
game=${QUINTROLL_GAME:?}
wm_close=${QUINTROLL_BUILD_DIR:?}/wm_close
source "$source_dir/tools/xvfb.sh"
[ -x "$wm_close" ] || { echo "scaled window test needs $wm_close (libx11-dev)" >&2; exit 1; }
x_session "scaled window test" Xvfb xdotool xwininfo import

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/game.log" ] && cat "$work/game.log" >&2
    [ -d "$work/shots" ] && cp -r "$work/shots" /tmp/quintroll-scaled-failure 2>/dev/null || true
    exit 1
}

start_xvfb "$work" 3840x2160x24

# An installed game without installing: the binary in a games directory with
# the shipped skins in the data directory beside it, as the install lays them out.
root=$work/r
mkdir -p "$root/games" "$root/share/games/quintroll" "$work/home" "$work/cwd" "$work/shots"
cp "$game" "$root/games/quintroll"
ln -s "$source_dir/skins" "$root/share/games/quintroll/skins"
export HOME=$work/home SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
settings=$HOME/.config/quintroll/settings.ini
scores=$HOME/.local/share/quintroll/highscore.dat

layout() {  # layout FILE SECTION: KEY=VALUE lines of that section of the classic skin
    awk -v section="[$2]" '
        /^\[/ { inside = ($0 == section); next }
        inside && /:/ { split($0, kv, ":"); gsub(/ /, "", kv[2]); print kv[1] "=" kv[2] }
    ' "$source_dir/skins/classic/$1"
}
eval "$(layout GUI.txt 'ROLL BUTTON' | sed 's/^/roll_/')"
eval "$(layout GUI.txt SCORE | sed 's/^/grid_/')"
eval "$(layout Title.txt START | sed 's/^/start_/')"

start_game() {  # start_game [OPTION...]: runs the installed game, waits for its window
    (cd "$work/cwd" && exec "$root/games/quintroll" "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Quintroll$' | head -n 1) ||
        fail "no Quintroll window appeared"
    sleep 0.5
}
end_game() { close_game_window; }
# The window's size and the picture's place in it: sets win_w, win_h, scale, left, top.
geometry() {
    local info
    info=$(xwininfo -id "$window")
    win_w=$(awk '/Width:/ {print $2}' <<<"$info")
    win_h=$(awk '/Height:/ {print $2}' <<<"$info")
    if [ "$(xwininfo -root | awk '/Width:/ {print $2}')" = "$win_w" ] && [ "$win_h" = 2160 ]; then
        win_x=0 win_y=0
    else
        win_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
        win_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    fi
    scale=$((win_w / 640 < win_h / 480 ? win_w / 640 : win_h / 480))
    left=$((win_x + (win_w - 640 * scale) / 2)) top=$((win_y + (win_h - 480 * scale) / 2))
}
expect_window() {  # expect_window W H WHAT
    for _ in $(seq 50); do
        geometry
        [ "${win_w}x$win_h" = "$1x$2" ] && return 0
        sleep 0.1
    done
    fail "$3: the window is ${win_w}x$win_h, not $1x$2"
}
click() {  # click X Y: a picture point, clicked through the window
    xdotool mousemove $((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2)) \
        sleep 0.05 click 1 sleep 0.05
}
keys() { xdotool windowfocus "$window" 2>/dev/null || true; xdotool key "$@"; sleep 0.7; }
shoot() { import -window root -resize 25% "$work/shots/$1.png"; }

# START, then thirteen turns of a roll and a row, then the name: the table holds it.
play_whole_game() {  # play_whole_game NAME
    geometry
    click $((start_X + start_W / 2)) $((start_Y + start_H / 2))
    sleep 0.5
    local row
    for row in 0 1 2 3 4 5 9 10 11 12 13 14 15; do
        click $((roll_X + roll_W / 2)) $((roll_Y + roll_H / 2))
        sleep 0.1
        click $((grid_X + grid_W / 2)) $((grid_Y + row * grid_H + grid_H / 2))
        sleep 0.1
    done
    sleep 0.5
    shoot "end-$1"
    xdotool type --delay 50 "$1"
    xdotool key Return
    for _ in $(seq 50); do grep -q "$1" "$scores" 2>/dev/null && return 0; sleep 0.1; done
    fail "the game played at ${scale}x (${win_w}x$win_h) did not store $1's high score"
}

# First start: 4x, the largest whole scale within 90 % of 3840 x 2160, kept.
start_game
expect_window 2560 1920 "an installed game's first start"
shoot first-start
grep -qx 'scale = 4' "$settings" || fail "the first start's scale was not kept: $(cat "$settings")"
play_whole_game FOURX
keys F11
expect_window 3840 2160 "F11"
shoot fullscreen
keys F11
expect_window 2560 1920 "F11 again"
keys ctrl+minus
expect_window 1920 1440 "Ctrl+-"
end_game
grep -qx 'scale = 3' "$settings" || fail "Ctrl+- was not kept: $(cat "$settings")"

# The choice survives a restart; a drag picks the largest scale that fits.
start_game
expect_window 1920 1440 "a restart after Ctrl+-"
play_whole_game THREEX
xdotool windowsize "$window" 1400 1000
expect_window 1400 1000 "a drag to 1400 x 1000"
[ "$scale" = 2 ] || fail "a 1400 x 1000 window shows ${scale}x"
shoot dragged
play_whole_game TWOX
keys alt+Return
expect_window 3840 2160 "Alt+Return"
play_whole_game FULL
end_game
grep -qx 'fullscreen = yes' "$settings" || fail "fullscreen was not kept: $(cat "$settings")"

# Fullscreen again at the next start, and --window --scale 1 gives the 640 x 480 window of old.
start_game
expect_window 3840 2160 "a restart in fullscreen"
end_game
start_game --window --scale 1
expect_window 640 480 "--window --scale 1"
end_game
grep -qx 'fullscreen = yes' "$settings" || fail "a run's options changed the settings"

# The skin: --skin writes both skin.txt and the settings; at the next start the
# settings' skin is chosen, and skin.txt follows it.
skin_run() { (cd "$work/cwd" && SDL_VIDEODRIVER=dummy timeout 2 "$root/games/quintroll" "$@") >"$work/game.log" 2>&1 || [ $? -eq 124 ] || fail "the dummy run failed"; }
skin_txt=$HOME/.local/share/quintroll/skin.txt
skin_run --skin contrast
grep -qx 'skin = contrast' "$settings" || fail "--skin was not kept in the settings: $(cat "$settings")"
[[ "$(head -n 1 "$skin_txt")" == */skins/contrast ]] || fail "--skin did not write skin.txt"
sed -i 's/^skin = contrast$/skin = classic/' "$settings"
skin_run
[[ "$(head -n 1 "$skin_txt")" == */skins/classic ]] || fail "skin.txt did not follow the settings' skin"
# A configuration directory that cannot be made: the game plays on and says so once.
: >"$work/not-a-directory"
status=0
(cd "$work/cwd" && XDG_CONFIG_HOME=$work/not-a-directory SDL_VIDEODRIVER=dummy timeout 2 \
    "$root/games/quintroll") 2>"$work/unwritable.err" || status=$?
[ "$status" -eq 124 ] || fail "with an unwritable config directory the game ended with $status"
[ "$(grep -c 'the game plays on without remembering its settings' "$work/unwritable.err")" -eq 1 ] ||
    fail "an unwritable config directory was not reported once: $(cat "$work/unwritable.err")"

keep_shots
echo "scaled window test passed"
