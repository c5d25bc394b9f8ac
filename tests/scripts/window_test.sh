#!/usr/bin/env bash
# The built game in a real X window with the shipped skin: resized from
# outside, then START, roll, hold, claim, sound and quit (twice: a game in
# progress asks first) clicked with xdotool, checked on screenshots, the turn
# indicator of a game at rest, and the window closed the way a window manager
# closes it.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
game=${QUINTROLL_GAME:?}
wm_close=${QUINTROLL_BUILD_DIR:?}/wm_close
source "$source_dir/tools/xvfb.sh"
[ -x "$wm_close" ] || { echo "window test needs $wm_close (libx11-dev)" >&2; exit 1; }
x_session "window test" Xvfb xdotool xwd xwininfo convert

fail() {
    echo "FAIL: $*" >&2
    [ -d "$work/shots" ] && cp -r "$work/shots" "/tmp/quintroll-window-failure" 2>/dev/null || true
    exit 1
}

start_xvfb "$work"
# The player's own settings are neither read nor written.
export XDG_CONFIG_HOME="$work/config"

# The numbers of a section of a layout file: `layout FILE SECTION [NTH]` prints
# "KEY=VALUE" lines of the NTH section with that header.
layout() {
    awk -v section="[$2]" -v nth="${3:-1}" '
        /^\[/ { inside = ($0 == section) && (++seen[$0] == nth); next }
        inside && /:/ { split($0, kv, ":"); gsub(/ /, "", kv[2]); print kv[1] "=" kv[2] }
    ' "$source_dir/skins/classic/$1"
}
centre() {  # the middle of a hot spot: centre FILE SECTION
    local X Y W H
    eval "$(layout "$1" "$2" | grep -E '^(X|Y|W|H)=')"
    echo "$((X + W / 2)) $((Y + H / 2))"
}

mkdir -p "$work/run" "$work/shots"
cp "$source_dir/skin.txt" "$work/run/"
ln -s "$source_dir/skins" "$work/run/skins"
cd "$work/run"
SDL_AUDIODRIVER=dummy "$game" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Quintroll$' | head -n 1) ||
    fail "no Quintroll window appeared"

click() { xdotool mousemove "$1" "$2" sleep 0.1 click 1 sleep 0.2; }

sleep 0.5
# An outside resize, smaller and back: the game keeps its 640 x 480 screen and
# the mouse still reaches all of it (the quit button clicked below lies
# outside 320 x 240).
xdotool windowsize "$window" 320 240
sleep 0.5
xdotool windowsize "$window" 640 480
sleep 0.5
size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 640x480 ] || fail "the window is $size after an outside resize"
shoot title
eval "$(layout Title.txt CURSOR | sed 's/^/cursor_/')"
read -r px py < <(centre Title.txt PLAYERS)
xdotool mousemove "$px" "$py"
wait_change title "$cursor_X" "$((cursor_Y + cursor_I))" "$cursor_W" "$cursor_H" ||
    fail "the menu cursor did not follow the mouse to PLAYERS"
shoot title-players
eval "$(layout Title.txt '#' | sed 's/^/count_/')"
click "$px" "$py"
wait_change title-players "$count_X" "$count_Y" "$count_W" "$count_H" ||
    fail "the player count did not change"

read -r sx sy < <(centre Title.txt START)
shoot before-start
click "$sx" "$sy"
wait_change before-start 0 0 640 480 || fail "START did not open the game screen"
sleep 0.3
shoot game

# The turn indicator of a game at rest, whose pictures the X server puts by
# itself once nothing has come for 2 s: it goes on moving, and once the turn
# has passed nothing more is drawn where it stood; what stays there is what
# the next whole drawing draws.
eval "$(layout Indicator.txt INDICATOR | sed 's/^/indicator_/')"
indicator_pictures() {  # indicator_pictures PLAYER: how many pictures 4 shots of its place show
    local shot
    for shot in 1 2 3 4; do
        shoot "indicator-$shot"
        region "indicator-$shot" $((indicator_X + $1 * indicator_I)) "$indicator_Y" \
            "$indicator_W" "$indicator_H"
        echo
    done | sort -u | wc -l
}

# The box around the five die slots.
dice_x=9999 dice_y=9999 dice_right=0 dice_bottom=0
for slot in 1 2 3 4 5; do
    eval "$(layout GUI.txt "$slot" | sed 's/^/die_/')"
    [ "$die_X" -lt "$dice_x" ] && dice_x=$die_X
    [ "$die_Y" -lt "$dice_y" ] && dice_y=$die_Y
    [ $((die_X + die_W)) -gt "$dice_right" ] && dice_right=$((die_X + die_W))
    [ $((die_Y + die_H)) -gt "$dice_bottom" ] && dice_bottom=$((die_Y + die_H))
done
dice_w=$((dice_right - dice_x)) dice_h=$((dice_bottom - dice_y))
eval "$(layout GUI.txt 1 | sed 's/^/die0_/')"
read -r rx ry < <(centre GUI.txt 'ROLL BUTTON')
rolled=no
for _ in 1 2 3; do
    shoot before-roll
    click "$rx" "$ry"
    if wait_change before-roll "$dice_x" "$dice_y" "$dice_w" "$dice_h"; then rolled=yes; break; fi
done
[ "$rolled" = yes ] || fail "the dice did not change after a roll"
sleep 0.2
shoot rolled

eval "$(layout GUI.txt HOLD | sed 's/^/hold_/')"
click "$((die0_X + die0_W / 2))" "$((die0_Y + die0_H / 2))"
wait_change rolled "$((die0_X - hold_O))" "$((die0_Y - hold_O))" "$hold_H" "$hold_W" ||
    fail "holding a die drew no marker"
shoot held
sleep 2.5
[ "$(indicator_pictures 0)" -gt 1 ] || fail "the turn indicator stood still in a game at rest"

eval "$(layout GUI.txt SCORE | sed 's/^/grid_/')"
chance_x=$((grid_X + grid_W / 2)) chance_y=$((grid_Y + 15 * grid_H + grid_H / 2))
click "$chance_x" "$chance_y"
wait_change held "$grid_X" "$((grid_Y + 15 * grid_H))" "$grid_W" "$grid_H" ||
    fail "claiming Chance wrote nothing on the card"
sleep 2.5
[ "$(indicator_pictures 0)" = 1 ] || fail "the first player's indicator went on after the turn"
left_place=$(region indicator-4 "$indicator_X" "$indicator_Y" "$indicator_W" "$indicator_H")
[ "$(indicator_pictures 1)" -gt 1 ] || fail "the second player's indicator stood still at rest"
shoot claimed

eval "$(layout GUI.txt SOUND | sed 's/^/sound_/')"
click "$((sound_X + sound_W / 2))" "$((sound_Y + sound_H / 2))"
wait_change claimed "$sound_X" "$sound_Y" "$sound_W" "$sound_H" ||
    fail "the sound button did not switch"
shoot sound-off
[ "$(region sound-off "$indicator_X" "$indicator_Y" "$indicator_W" "$indicator_H")" = \
  "$left_place" ] || fail "a picture of the indicator stayed where the turn left"

# A game in progress asks first: the question on the message line, the card as it was.
read -r qx qy < <(centre GUI.txt 'QUIT BUTTON')
read -r mx my < <(sed -n 's/^MessageLine: *//p' "$source_dir/skins/classic/Extras.txt")
click "$qx" "$qy"
wait_change sound-off "$mx" "$my" 236 16 || fail "QUIT in a game in progress did not ask first"
shoot asked
[ "$(region asked "$grid_X" "$grid_Y" "$grid_W" "$((19 * grid_H))")" = \
  "$(region sound-off "$grid_X" "$grid_Y" "$grid_W" "$((19 * grid_H))")" ] ||
    fail "the first click on QUIT left the game"
click "$qx" "$qy"
wait_change asked 0 0 640 480 || fail "the quit button did not leave the game"
sleep 0.3
shoot back
# The cursor is on START again, as at the first title.
[ "$(region back "$cursor_X" "$cursor_Y" "$cursor_W" "$cursor_H")" = \
  "$(region title "$cursor_X" "$cursor_Y" "$cursor_W" "$cursor_H")" ] ||
    fail "the title after quitting does not show the cursor on START"

close_game_window
keep_shots
echo "window test passed ($shot_count screenshots)"
