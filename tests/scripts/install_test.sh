#!/usr/bin/env bash
# The installed game: cmake --install into a temporary DESTDIR, the desktop
# entry, metainfo and man page validated, then the menu entry's command run in
# a real X window with an empty HOME and an empty working directory. The title
# must be drawn with the shipped skin, skin.txt must appear in the per-user data
# directory, and nothing may be written below the install prefix. A prefix too
# long for skin.txt is refused at install time. An install for one user, with
# --prefix chosen at install time, gets a menu entry and a manual that point
# into that prefix, and tools/uninstall leaves nothing of it behind.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
build_dir=${QUINTROLL_BUILD_DIR:?}
wm_close=$build_dir/wm_close
source "$source_dir/tools/xvfb.sh"
x_session "install test" Xvfb xdotool xwd convert
fail() { echo "FAIL: $*" >&2; exit 1; }

# The installs below write build/install_manifest.txt, which a player's own
# install from this build directory needs to uninstall: it is put back.
manifest=$build_dir/install_manifest.txt
if [ -f "$manifest" ]; then cp "$manifest" "$work/manifest.saved"; fi
restore_manifest() {
    if [ -f "$work/manifest.saved" ]; then cp "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
    end_x_session
}
trap restore_manifest EXIT

root=$work/root
prefix=$(cmake -L -N "$build_dir" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
DESTDIR=$root cmake --install "$build_dir" >"$work/install.log" || fail "cmake --install failed"
installed=$root$prefix

# The menu entry, its metainfo and the man page, as a distribution checks them.
desktop=$installed/share/applications/org.quintroll.quintroll.desktop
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
# The manual describes every option that --help lists, with its value.
if command -v man >/dev/null; then
    manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$installed/share/man/man6/quintroll.6" 2>/dev/null)
    options=$("$installed/games/quintroll" --help | sed -n 's/^  \(--[a-z-]*\( [][A-Z ]*[A-Z]\]\?\)\?\)  .*/\1/p')
    [ -n "$options" ] || fail "--help lists no options"
    while IFS= read -r option; do
        grep -qxF "       $option" <<<"$manual" || grep -q "^       $option  *[A-Z]" <<<"$manual" ||
            fail "the manual has no entry for $option"
    done <<<"$options"
fi
[ ${#validated[@]} -eq 3 ] ||
    echo "SKIPPED validating what has no validator here (have: ${validated[*]:-none}); make test installs them" >&2

# The metainfo names the menu entry by its file name, provides the binary, and
# shows screenshots that the tree keeps (the homepage mirrors the tree).
[ "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")" = "$(basename "$desktop")" ] ||
    fail "the metainfo does not launch $(basename "$desktop")"
[ "$(basename "$metainfo" .metainfo.xml)" = "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")" ] ||
    fail "the metainfo file is not named by its id"
grep -q "<binary>quintroll</binary>" "$metainfo" || fail "the metainfo does not provide the binary"
homepage=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$metainfo")
shots=$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
[ -n "$shots" ] || fail "the metainfo shows no screenshots"
for shot in $shots; do
    [ -f "$source_dir/${shot#"$homepage"/}" ] || fail "the screenshot $shot is not in the tree"
done

# The catalogues are installed, the installed game answers in German, and the
# menu entry and metainfo carry the translations.
for language in $(cat "$source_dir/po/LINGUAS"); do
    [ -s "$installed/share/locale/$language/LC_MESSAGES/quintroll.mo" ] || fail "no $language catalogue installed"
    grep -q "^Comment\[$language\]=" "$desktop" || fail "the menu entry has no $language comment"
    grep -q "xml:lang=\"$language\"" "$metainfo" || fail "the metainfo has no $language text"
done
[ "$(LC_ALL=C.UTF-8 LANGUAGE=de "$installed/games/quintroll" --help | head -n 1)" = "Aufruf: quintroll [OPTION]..." ] ||
    fail "the installed game does not answer in German"
# Its loaders too: a broken Extras.txt line in a copy of the installed skin.
cp -r "$installed/share/games/quintroll/skins/classic" "$work/broken-skin"
echo "QuietEnd: perhaps" >>"$work/broken-skin/Extras.txt"
findings=$(LC_ALL=C.UTF-8 LANGUAGE=de "$installed/games/quintroll" --check-skin "$work/broken-skin") &&
    fail "the installed game's checker finds nothing wrong with a broken Extras.txt"
grep -q "QuietEnd: erwartet wird yes oder no; das Design bleibt ohne das leise Spielende" <<<"$findings" ||
    fail "the installed game's Extras.txt loader does not answer in German: $findings"
rm -rf "$work/broken-skin"

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
command=$root$exec_line
[ -x "$command" ] || fail "the menu entry runs $exec_line, which is not installed"
find "$root" -exec stat -c '%n %s %Y' {} + | sort >"$work/before"

# Empty HOME, empty working directory, a real display.
start_xvfb "$work"
mkdir -p "$work/home" "$work/cwd"
# A strategy cache that 1.0.0 left beside the scores moves to the cache directory.
user_dir=$work/home/.local/share/quintroll
mkdir -p "$user_dir"
echo "a 1.0.0 cache" >"$user_dir/strategy.cache"
cd "$work/cwd"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$work/home" SDL_AUDIODRIVER=dummy "$command" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Quintroll$' | head -n 1) ||
    fail "no Quintroll window appeared: $(cat "$work/game.log")"
xprop -id "$window" WM_HINTS | grep -q "to use for icon" ||
    fail "the window has no icon: $(xprop -id "$window" WM_HINTS)"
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
[ ! -e "$user_dir/strategy.cache" ] && [ -f "$work/home/.cache/quintroll/strategy.cache" ] ||
    fail "the strategy cache was not moved: $(cd "$work/home" && find . -name 'strategy*')"
find "$root" -exec stat -c '%n %s %Y' {} + | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the game wrote below its install prefix"

# A data directory that cannot be made: the game plays all the same, in a
# scratch directory it removes at the end, and says once that scores are not
# kept. A per-user skin.txt naming a skin that is gone falls back to the
# installed one, with one line.
: >"$work/a-file"
mkdir -p "$work/tmp" "$work/stale/quintroll"
printf '%s\n' "$installed/share/games/quintroll/skins/gone" "$installed/share/games/quintroll/skins/gone/music.ogg" \
    >"$work/stale/quintroll/skin.txt"
for case in "read-only:$work/a-file/data:; scores will not be kept$" \
    "stale:$work/stale:^skin.txt: the skin .*/gone does not exist; playing with the installed classic skin$"; do
    IFS=: read -r name data_home expected <<<"$case"
    status=0
    (cd "$work/cwd" && XDG_DATA_HOME=$data_home XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp SDL_VIDEODRIVER=dummy \
        SDL_AUDIODRIVER=dummy timeout 3 "$command" 2>"$work/$name.err") || status=$?
    [ "$status" -eq 124 ] || fail "$name: the game ended with $status: $(cat "$work/$name.err")"
    [ "$(wc -l <"$work/$name.err")" -eq 1 ] && grep -q "$expected" "$work/$name.err" ||
        fail "$name: the game said: $(cat "$work/$name.err")"
done
[ -z "$(ls -A "$work/tmp")" ] || fail "the scratch data directory was left: $(ls -AR "$work/tmp")"
grep -q /gone/ "$work/stale/quintroll/skin.txt" || fail "the fallback rewrote the player's skin.txt"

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
# One user's install: the prefix is chosen at install time, the menu entry and
# the manual point into it, and uninstalling leaves nothing behind.
user_prefix=$work/user/.local
mkdir -p "$work/user"
cmake --install "$build_dir" --prefix "$user_prefix" >"$work/user.log" || fail "per-user install failed"
[ "$(sed -n 's/^Exec=//p' "$user_prefix/share/applications/org.quintroll.quintroll.desktop")" = "$user_prefix/games/quintroll" ] ||
    fail "the per-user menu entry runs $(grep ^Exec= "$user_prefix/share/applications/org.quintroll.quintroll.desktop")"
grep -q "^\.I $user_prefix/share/games/quintroll/skins/classic$" "$user_prefix/share/man/man6/quintroll.6" ||
    fail "the per-user manual does not name the skins below $user_prefix"
grep -rlF "$prefix/" "$user_prefix/share/applications" "$user_prefix/share/man" &&
    fail "the per-user install names the configured prefix $prefix"
mkdir -p "$work/user-home"
status=0
(cd "$work/cwd" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$work/user-home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 3 "$(sed -n 's/^Exec=//p' "$user_prefix/share/applications/org.quintroll.quintroll.desktop")" \
    2>"$work/user.err") || status=$?
[ "$status" -eq 124 ] && [ ! -s "$work/user.err" ] ||
    fail "the per-user menu entry's game did not start (status $status): $(cat "$work/user.err")"
"$source_dir/tools/uninstall" "$build_dir" 2>/dev/null || fail "tools/uninstall failed"
# Shared directories such as share/icons/hicolor may stay, empty, as for any program.
left=$(find "$work/user" -mindepth 1 \( ! -type d -o -name '*quintroll*' \) -printf '%P\n')
[ -z "$left" ] || fail "uninstalling left: $left"
echo "install test passed"
