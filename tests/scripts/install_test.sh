#!/usr/bin/env bash
# The installed game: cmake --install into a temporary DESTDIR, the desktop
# entry, metainfo and man page validated, then the menu entry's command run in
# a real X window with an empty HOME and an empty working directory. The title
# must be drawn with the shipped skin, skin.txt must appear in the per-user data
# directory, and nothing may be written below the install prefix. A prefix too
# long for skin.txt is refused at install time.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
build_dir=${QUINTROLL_BUILD_DIR:?}
wm_close=$build_dir/wm_close
source "$source_dir/tools/xvfb.sh"
x_session "install test" Xvfb xdotool xwd convert
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
prefix=$(cmake -L -N "$build_dir" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
DESTDIR=$root cmake --install "$build_dir" >"$work/install.log" || fail "cmake --install failed"
installed=$root$prefix

# The menu entry, its metainfo and the man page, as a distribution checks them.
desktop=$installed/share/applications/quintroll.desktop
metainfo=$(ls "$installed"/share/metainfo/*.metainfo.xml)
for size in 16 32 48 64 128 256; do
    icon=$installed/share/icons/hicolor/${size}x${size}/apps/quintroll.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "no ${size}px icon"
done
[ -s "$installed/share/icons/hicolor/scalable/apps/quintroll.svg" ] || fail "no scalable icon"
validated=()
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
    validated+=(desktop)
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate: $metainfo"
    validated+=(metainfo)
fi
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$installed/share/man/man6/quintroll.6" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the man page renders with warnings: $warnings"
    validated+=(man)
fi
[ ${#validated[@]} -eq 3 ] ||
    echo "SKIPPED validating what has no validator here (have: ${validated[*]:-none}); make test installs them" >&2

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
command=$root$exec_line
[ -x "$command" ] || fail "the menu entry runs $exec_line, which is not installed"
find "$root" -exec stat -c '%n %s %Y' {} + | sort >"$work/before"

# Empty HOME, empty working directory, a real display.
start_xvfb "$work"
mkdir -p "$work/home" "$work/cwd"
cd "$work/cwd"
env -u XDG_DATA_HOME HOME="$work/home" SDL_AUDIODRIVER=dummy "$command" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Quintroll$' | head -n 1) ||
    fail "no Quintroll window appeared: $(cat "$work/game.log")"
xprop -id "$window" WM_HINTS | grep -q "to use for icon" ||
    fail "the window has no icon: $(xprop -id "$window" WM_HINTS)"
user_dir=$work/home/.local/share/quintroll
[ -f "$user_dir/skin.txt" ] || fail "no skin.txt in $user_dir"
skin_dir=$(head -n 1 "$user_dir/skin.txt")
[ "$skin_dir" = "$(realpath "$installed/share/games/quintroll/skins/classic")" ] ||
    fail "skin.txt names $skin_dir"

# The title's top band is the shipped title picture as it stands in the sheet.
band="640x60+0+0"
expected=$(convert "$installed/share/games/quintroll/skins/classic/StartUp.bmp" -crop "$band" \
    +repage -format '%#' info:)
drawn=
for _ in $(seq 50); do
    drawn=$(xwd -root -silent | convert xwd:- -crop "$band" +repage -format '%#' info:)
    [ "$drawn" = "$expected" ] && break
    sleep 0.1
done
[ "$drawn" = "$expected" ] || fail "the title was not drawn with the shipped skin"

if [ -x "$wm_close" ]; then "$wm_close" "$window"; else kill "$game_pid"; fi
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end when its window was closed"
game_pid=
[ -z "$(ls -A "$work/cwd")" ] || fail "the game wrote into its working directory: $(ls -A "$work/cwd")"
find "$root" -exec stat -c '%n %s %Y' {} + | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the game wrote below its install prefix"

# From the build tree with no skin.txt: today's message and what to do.
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/quintroll" 2>"$work/no-skin.err" || status=$?
[ "$status" -eq 1 ] || fail "without skin.txt the build-tree game ended with $status"
[ "$(sed -n 1p "$work/no-skin.err")" = "skin.txt: not found in the working directory" ] &&
    grep -q "install" <(sed -n 2p "$work/no-skin.err") && [ "$(wc -l <"$work/no-skin.err")" -eq 2 ] ||
    fail "without skin.txt the build-tree game said: $(cat "$work/no-skin.err")"

# A prefix whose skin path would not fit skin.txt is refused before anything is copied.
long_prefix=$work/$(printf 'p%.0s' $(seq 90))
status=0
DESTDIR=$work/long cmake --install "$build_dir" --prefix "$long_prefix" >"$work/long.log" 2>&1 ||
    status=$?
[ "$status" -ne 0 ] || fail "an install prefix too long for skin.txt was accepted"
grep -q "skin.txt holds at most 84" "$work/long.log" || fail "long prefix: $(cat "$work/long.log")"
[ -z "$(find "$work/long" -type f 2>/dev/null)" ] || fail "the refused install copied files"
echo "install test passed"
