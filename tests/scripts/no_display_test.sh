#!/usr/bin/env bash
# With no display at all: --version and --help answer on stdout and exit 0
# without starting SDL (the version is the one the CMake project names), and
# the game itself says in one line that it needs a display and exits 1 rather
# than drawing into the terminal.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
game=${QUINTROLL_GAME:?}
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=$(sed -n 's/^project(Quintroll VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$expected" ] || fail "no version on the project() line of CMakeLists.txt"

work=$(mktemp -d /tmp/quintroll-version-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER HOME="$work")

version=$("${no_display[@]}" "$game" --version) || fail "--version exited with $?"
[ "$version" = "quintroll $expected" ] || fail "--version printed '$version'"

help=$("${no_display[@]}" "$game" --help 2>"$work/help.err") || fail "--help exited with $?"
[ -s "$work/help.err" ] && fail "--help wrote to stderr: $(cat "$work/help.err")"
for word in Usage --version --help SDL_VIDEODRIVER SDL_AUDIODRIVER XDG_DATA_HOME skin.txt highscore.dat; do
    grep -q -- "$word" <<<"$help" || fail "--help does not mention $word"
done
# A wrong argument: one line naming it, one pointing to --help, status 2, and
# nothing of SDL (which would say it has no display) before.
for wrong in --skins -h --skin stray; do
    status=0
    "${no_display[@]}" TERM=xterm "$game" $wrong >"$work/wrong.out" 2>"$work/wrong.err" || status=$?
    [ "$status" -eq 2 ] || fail "$wrong: exit status $status"
    [ "$(wc -l <"$work/wrong.err")" -eq 2 ] && grep -q -- "'$wrong'" <(sed -n 1p "$work/wrong.err") &&
        [ "$(sed -n 2p "$work/wrong.err")" = "Try 'quintroll --help' for more information." ] &&
        [ ! -s "$work/wrong.out" ] || fail "$wrong said: $(cat "$work/wrong.err")"
done
rm -f "$work/wrong.out" "$work/wrong.err"
[ -z "$(ls -A "$work" | grep -v '^help.err$' || true)" ] || fail "--help or --version wrote files: $(ls -A "$work")"
# SDL falls back to its terminal driver when TERM names a terminal.
cp "$source_dir/skin.txt" "$work/" && ln -s "$source_dir/skins" "$work/skins"
status=0
"${no_display[@]}" TERM=xterm SDL_AUDIODRIVER=dummy timeout 20 "$game" </dev/null \
    >"$work/game.out" 2>"$work/game.err" || status=$?
[ "$status" -eq 1 ] || fail "with no display the game ended with status $status"
[ "$(wc -l <"$work/game.err")" -eq 1 ] || fail "with no display stderr was: $(cat "$work/game.err")"
grep -q "needs a graphical display" "$work/game.err" || fail "no-display line: $(cat "$work/game.err")"
# Nothing reached the terminal: no escape codes, no new title.
[ ! -s "$work/game.out" ] || fail "with no display the game wrote to stdout: $(od -c "$work/game.out" | head -3)"
# A DISPLAY that names no running server: one line too, and nothing on stdout.
status=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59999 TERM=xterm SDL_AUDIODRIVER=dummy HOME="$work" \
    timeout 20 "$game" </dev/null >"$work/game.out" 2>"$work/game.err" || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/game.err")" -eq 1 ] && [ ! -s "$work/game.out" ] ||
    fail "with a dead DISPLAY: status $status, said: $(cat "$work/game.err" "$work/game.out")"
# A driver the user names is always taken: dummy plays with no display at all.
status=0
"${no_display[@]}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 2 "$game" </dev/null \
    >"$work/game.out" 2>"$work/game.err" || status=$?
[ "$status" -eq 124 ] && [ ! -s "$work/game.err" ] ||
    fail "SDL_VIDEODRIVER=dummy did not play: status $status, $(cat "$work/game.err")"
rm -f "$work/game.out" "$work/game.err"
[ -e "$work/highscore.dat" ] && fail "with no display the game wrote highscore.dat"
echo "no-display test passed"
