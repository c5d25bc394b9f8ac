# Sourced by the scripts that need a real X display. start_xvfb WORKDIR [SCREEN]
# starts Xvfb (a 640x480x24 screen unless SCREEN names another) on a display it picks itself, sets DISPLAY and xvfb_pid, and waits until
# the server answers. Choosing a number here from the lock files raced other
# test runs that chose the same one at the same moment.
start_xvfb() {
    local number_file=$1/xvfb.display
    : >"$number_file"
    Xvfb -displayfd 3 -noreset -screen 0 "${2:-640x480x24}" -nolisten tcp 3>"$number_file" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    [ -s "$number_file" ] || { echo "Xvfb did not start (see $1/xvfb.log)" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number_file")"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# x_session NAME TOOL...: the set-up the real-window scripts share. Stops with
# "NAME needs TOOL" when a tool is missing, makes the scratch directory $work
# (named by NAME's first word, short: the installed game's skin path in it must
# fit the 84 characters of skin.txt), and at exit ends the game ($game_pid), a
# bare window ($bare_pid) and the X server, and removes $work.
x_session() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$name needs $tool" >&2; exit 1; }
    done
    work=$(mktemp -d "/tmp/quintroll-${name%% *}-XXXXXX")
    xvfb_pid= game_pid= bare_pid=
    trap end_x_session EXIT
}
end_x_session() {
    local pid
    for pid in "$game_pid" "$bare_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}

# Screenshots for the real-window scripts, in $work/shots: `shoot NAME` takes the
# whole screen, `region NAME X Y W H` gives a digest of part of a shot, and
# `wait_change BEFORE X Y W H` waits (boundedly) until that part of the screen
# differs from the shot BEFORE. shot_count counts the shots taken.
shot_count=0
shoot() {
    shot_count=$((shot_count + 1))
    xwd -root -silent | convert xwd:- "$work/shots/$1.png"
}
region() {
    convert "$work/shots/$1.png" -crop "$4x$5+$2+$3" +repage -format '%#' info:
}
wait_change() {
    local before
    before=$(region "$1" "$2" "$3" "$4" "$5")
    for _ in $(seq 50); do
        shoot now
        [ "$(region now "$2" "$3" "$4" "$5")" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# close_game_window: closes $window with $wm_close, the way a window manager
# does, and fails (through the script's fail) unless the game ($game_pid) then
# ends, with status 0. keep_shots copies the shots to QUINTROLL_SHOTS, when set.
close_game_window() {
    local status=
    "$wm_close" "$window"
    for _ in $(seq 100); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid" && status=0 || status=$?
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "the game did not end when its window was closed"
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
keep_shots() {
    if [ -n "${QUINTROLL_SHOTS:-}" ]; then mkdir -p "$QUINTROLL_SHOTS" && cp "$work"/shots/*.png "$QUINTROLL_SHOTS"/; fi
}
