#!/usr/bin/env bash
# The built game played by keys alone in a real X window with the shipped skin and a
# French keyboard layout: START with Return, thirteen turns of Space and Return, the
# high-score name typed with the layout's digits, then a second game left with Esc,
# which asks first. Checked on screenshots and in highscore.dat.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
game=${QUINTROLL_GAME:?}
wm_close=${QUINTROLL_BUILD_DIR:?}/wm_close
source "$source_dir/tools/xvfb.sh"
[ -x "$wm_close" ] || { echo "keyboard test needs $wm_close (libx11-dev)" >&2; exit 1; }
x_session "keyboard test" Xvfb xdotool xwd convert setxkbmap

fail() {
    echo "FAIL: $*" >&2
    [ -d "$work/shots" ] && cp -r "$work/shots" "/tmp/quintroll-keyboard-failure" 2>/dev/null || true
    exit 1
}

start_xvfb "$work"
# On the French layout the keys of the top row type & é " ' ( without shift and the
# digits with it: the name must get the digits the player sees.
setxkbmap fr || fail "setxkbmap fr did not take"

mkdir -p "$work/run" "$work/shots" "$work/config" "$work/data"
cp "$source_dir/skin.txt" "$work/run/"
ln -s "$source_dir/skins" "$work/run/skins"
cd "$work/run"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy \
    "$game" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Quintroll$' | head -n 1) ||
    fail "no Quintroll window appeared"
# No window manager: the keys go to the window once it has the input focus. The
# pointer stays where it is, outside every hot spot.
xdotool windowfocus --sync "$window"

key() { xdotool key --delay 40 "$@"; sleep 0.1; }
read -r mx my < <(sed -n 's/^MessageLine: *//p' "$source_dir/skins/classic/Extras.txt")

sleep 0.5
shoot title
key Return
wait_change title 0 0 640 480 || fail "Return on START did not open the game screen"
for turn in $(seq 13); do
    key space
    key Return
done
sleep 0.5
shoot finished
# Typed with the French layout's shift: digits, not & and é.
xdotool type --delay 80 "12a"
sleep 0.3
shoot typed
key Return
for _ in $(seq 50); do
    [ -s highscore.dat ] && break
    sleep 0.1
done
[ -s highscore.dat ] || fail "no high score was stored after a game played by keys"
name=$(awk 'NR == 1 {print $1}' highscore.dat)
[ "$name" = "12a" ] || fail "the name stored is '$name', expected 12a"

# A second game, left by keys: Esc asks first once something is played.
shoot title-again
key Return
wait_change title-again 0 0 640 480 || fail "Return on START did not open a second game"
key space
sleep 0.3
shoot rolled
key Escape
wait_change rolled "$mx" "$my" 236 16 || fail "Esc in a game in progress did not ask first"
shoot asked
key Escape
wait_change asked 0 0 640 480 || fail "the second Esc did not leave the game"
sleep 0.3
shoot back
[ "$(region back 0 0 640 480)" != "$(region asked 0 0 640 480)" ] || fail "still in the game"

close_game_window
keep_shots
echo "keyboard test passed"
