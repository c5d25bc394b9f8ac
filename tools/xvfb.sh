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
