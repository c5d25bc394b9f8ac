#!/usr/bin/env bash
# --version and --help answer on stdout and exit 0 with no display at all,
# without starting SDL; the version is the one the CMake project names.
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

help=$("${no_display[@]}" "$game" ignored --help 2>"$work/help.err") || fail "--help exited with $?"
[ -s "$work/help.err" ] && fail "--help wrote to stderr: $(cat "$work/help.err")"
for word in Usage --version --help SDL_VIDEODRIVER SDL_AUDIODRIVER skin.txt highscore.dat; do
    grep -q -- "$word" <<<"$help" || fail "--help does not mention $word"
done
[ -z "$(ls -A "$work" | grep -v '^help.err$')" ] || fail "--help or --version wrote files: $(ls -A "$work")"
echo "version and help test passed"
