#!/usr/bin/env bash
# The folders under src/ are layers and include downwards only: the state
# records at the bottom, the rules above them, then the screens, the skin
# tools, and the command line and main on top. A file that reaches up, or the
# rules or the records that touch SDL, fail here with the offending line.
set -euo pipefail

src=${QUINTROLL_SOURCE_DIR:?}/src
status=0

# forbid FOLDER PATTERN WHY: no file in src/FOLDER has an include matching PATTERN.
forbid() {
    local folder=$1 pattern=$2 why=$3
    [ -d "$src/$folder" ] || return 0
    local hits
    if hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$src/$folder"); then
        echo "src/$folder $why:" >&2
        echo "$hits" >&2
        status=1
    fi
}

above_screens='screens/|skintools/|app/|main\.'
forbid state "rules/|gfx/|scores/|strategy/|$above_screens" "holds plain records and includes no other layer"
forbid state "SDL" "stays free of SDL"
forbid rules "gfx/|scores/|$above_screens" "sits below the screens, the skin and the table"
forbid rules "SDL" "stays free of SDL so it runs without a display"
forbid settings "SDL|gfx/|rules/|scores/|strategy/|replay/" "is plain settings on top of the file helpers"
forbid history "SDL|gfx/|rules/|scores/|strategy/|replay/" "is a plain database on top of the records and the file helpers"
for folder in gfx scores strategy replay files settings history; do
    forbid "$folder" "$above_screens" "sits below the screens"
done
forbid i18n "state/|rules/|gfx/|scores/|strategy/|replay/|files/|settings/|SDL|$above_screens" "is the catalogue alone, below every layer"
forbid screens "skintools/|app/|main\." "sits below the skin tools and the command line"
forbid skintools "app/|main\." "sits below the command line"

exit $status
