#!/usr/bin/env bash
# Every script and test that starts an X server starts it with -noreset. With
# no other client, Xvfb resets between SDL's probe connection and its real
# one, and the game then fails to start now and then ("Unable to init SDL").
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
cd "$source_dir"
# A command line that runs the server: Xvfb or xvfb-run followed by an option
# or a display in a shell script or a Makefile, or a program's exec call with
# "Xvfb" as an argument. Comments and documents only talk about it.
list_files() {
    # The tree may be a copy without git (the package build).
    git ls-files -z 2>/dev/null && return
    find . \( -name .git -o -path './build*' -o -path './obj-*' -o -path './debian/quintroll*' \) \
        -prune -o -type f -print0
}
starts=$(list_files | xargs -0 grep -nE \
    '(^|[[:space:];&|(`])(Xvfb|xvfb-run)[[:space:]]+[-:$"]|"(Xvfb|xvfb-run)"[[:space:]]*,' -- \
    2>/dev/null | grep -vE '^(\./)?[^:]+\.md:|^[^:]+:[0-9]+:[[:space:]]*(#|//)' || true)
[ -n "$starts" ] || { echo "FAIL: found no place that starts Xvfb; the pattern is stale" >&2; exit 1; }
missing=$(printf '%s\n' "$starts" | grep -v -- '-noreset' || true)
if [ -n "$missing" ]; then
    echo "FAIL: these start Xvfb without -noreset:" >&2
    printf '%s\n' "$missing" >&2
    exit 1
fi
