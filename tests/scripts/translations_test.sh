#!/usr/bin/env bash
# Every language in po/LINGUAS is complete and well formed, and the game run
# from the build tree answers in it: by LANGUAGE with the C.UTF-8 locale every
# machine has, and by LANG=de_DE.UTF-8 where that locale is generated (.ci/run
# generates it; elsewhere that case is skipped and says so).
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
game=${QUINTROLL_GAME:?}
fail() { echo "FAIL: $*" >&2; exit 1; }

for language in $(cat "$source_dir/po/LINGUAS"); do
    po=$source_dir/po/$language.po
    statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) || fail "$po: $statistics"
    grep -Eq 'fuzzy|untranslated' <<<"$statistics" && fail "$po is not complete: $statistics"
    # The catalogue holds every message of po/quintroll.pot.
    missing=$(msgcmp --use-untranslated "$po" "$source_dir/po/quintroll.pot" 2>&1) ||
        fail "$po lacks messages of quintroll.pot (run tools/update-po): $missing"
done

# The lines drawn with a skin's bitmap font (the screens' and the coach's) are
# drawn in their language only when they are Latin-1 and every character has a
# glyph in the font; else the English stands in, silently. Each translation of
# them must be drawable with both shipped fonts.
for language in $(cat "$source_dir/po/LINGUAS"); do
    po=$source_dir/po/$language.po
    drawn=$(msggrep --location='src/screens/*' --location='src/strategy/coach.cpp' "$po" |
        msgconv --to-code=ISO-8859-1 2>&1) || fail "$po: an in-game line is not Latin-1: $drawn"
    codes=$(sed -n 's/^msgstr "\(.*\)"$/\1/p' <<<"$drawn" | tr -d '\n' | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' | sort -un)
    for skin in classic contrast; do
        read -r -a widths < <(od -An -v -tu1 -w256 "$source_dir/skins/$skin/font/font.dat")
        for code in $codes; do
            [ "${widths[code]:-0}" -gt 0 ] ||
                fail "$po: character $code of an in-game line has no glyph in the $skin font"
        done
    done
done

expect_usage() {
    local what=$1 first=$2
    shift 2
    local help
    help=$(env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE "$@" "$game" --help) || fail "$what: --help failed"
    [ "$(head -n 1 <<<"$help")" = "$first" ] || fail "$what: --help began with '$(head -n 1 <<<"$help")'"
}
expect_usage "LANGUAGE=de" "Aufruf: quintroll [OPTION]..." LC_ALL=C.UTF-8 LANGUAGE=de
expect_usage "LANGUAGE=fr" "Utilisation : quintroll [OPTION]..." LC_ALL=C.UTF-8 LANGUAGE=fr
expect_usage "LANGUAGE=es" "Uso: quintroll [OPCIÓN]..." LC_ALL=C.UTF-8 LANGUAGE=es
expect_usage "LC_ALL=C" "Usage: quintroll [OPTION]..." LC_ALL=C LANGUAGE=de
if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    expect_usage "LANG=de_DE.UTF-8" "Aufruf: quintroll [OPTION]..." LANG=de_DE.UTF-8
else
    echo "SKIPPED LANG=de_DE.UTF-8: the locale is not generated here (localedef -i de_DE -f UTF-8 de_DE.UTF-8)" >&2
fi
# An option error in the language asked, still two lines and status 2.
status=0
err=$(LC_ALL=C.UTF-8 LANGUAGE=fr "$game" --skins 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] && [ "$err" = "quintroll : option inconnue '--skins'
Essayez « quintroll --help » pour plus d'informations." ] || fail "French option error ($status): $err"
# The skin checker speaks the language asked too, its findings and its tally.
tally=$(LC_ALL=C.UTF-8 LANGUAGE=de "$game" --check-skin "$source_dir/skins/classic") ||
    fail "German skin check of the classic skin failed: $tally"
[ "$tally" = "$source_dir/skins/classic: 0 Fehler, 0 Warnungen" ] || fail "German skin check: $tally"
status=0
err=$(LC_ALL=C.UTF-8 LANGUAGE=es "$game" --check-skin "$source_dir/no-such-skin" 2>&1) || status=$?
[ "$status" -eq 2 ] && [ "$err" = "$source_dir/no-such-skin: no es un directorio de tema" ] ||
    fail "Spanish skin check of a missing directory ($status): $err"
# The loaders' own lines, as the checker passes them on, in the language
# asked: a broken Extras.txt line in German (by LANG where de_DE.UTF-8 is
# generated), and a sprite sheet that is a directory in French, whose
# "fichier : " still names the file.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$source_dir/skins/classic" "$scratch/extras"
echo "QuietEnd: perhaps" >>"$scratch/extras/Extras.txt"
broken=$(wc -l <"$scratch/extras/Extras.txt")
cp -r "$source_dir/skins/classic" "$scratch/sheet"
rm "$scratch/sheet/GUI.bmp"
mkdir "$scratch/sheet/GUI.bmp"
german=(LC_ALL=C.UTF-8 LANGUAGE=de)
locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && german=(LANG=de_DE.UTF-8)
expect_check_line() {
    local what=$1 skin=$2 line=$3
    shift 3
    local out
    out=$(env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE "$@" "$game" --check-skin "$skin") &&
        fail "$what: the check found nothing"
    grep -qxF "$line" <<<"$out" || fail "$what: no line '$line' in: $out"
}
expect_check_line "German Extras.txt line" "$scratch/extras" \
    "$scratch/extras/Extras.txt:$broken:1: Fehler: QuietEnd: erwartet wird yes oder no; das Design bleibt ohne das leise Spielende" \
    "${german[@]}"
expect_check_line "French sprite sheet" "$scratch/sheet" \
    "$scratch/sheet/GUI.bmp: erreur : impossible d'ouvrir la planche d'images : un répertoire, pas un fichier ordinaire" \
    LC_ALL=C.UTF-8 LANGUAGE=fr
# The game's own lines about its files, in the language asked: what it
# prints, its status, and the environment it runs in (from an empty directory).
mkdir "$scratch/empty"
echo hello >"$scratch/empty/bad.replay"
expect_printed() {
    local what=$1 status=$2 printed=$3
    shift 3
    local out got=0
    out=$(cd "$scratch/empty" && env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE \
        HOME="$scratch/empty" XDG_DATA_HOME="$scratch/empty/data" "$@" 2>&1) || got=$?
    [ "$got" -eq "$status" ] && [ "$out" = "$printed" ] || fail "$what ($got): $out"
}
expect_printed "German skin.txt" 2 "skin.txt: nicht im Arbeitsverzeichnis gefunden" \
    "${german[@]}" "$game" --check-skin
expect_printed "Spanish replay" 1 \
    "bad.replay:1: no es una grabación que esta versión reproduzca (empieza por 'quintroll-replay 1')" \
    LC_ALL=C.UTF-8 LANGUAGE=es "$game" --analyse bad.replay
expect_printed "French history" 0 "Aucune partie terminée dans l'historique pour l'instant." \
    LC_ALL=C.UTF-8 LANGUAGE=fr "$game" --stats
echo "translations test passed"
