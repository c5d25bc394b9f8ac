# Sourced by the scripts that need a real X display: start_xvfb WORKDIR starts
# Xvfb on a display it picks itself, sets DISPLAY and xvfb_pid, and waits until
# the server answers. Choosing a number here from the lock files raced other
# test runs that chose the same one at the same moment.
start_xvfb() {
    local number_file=$1/xvfb.display
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$number_file" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    [ -s "$number_file" ] || { echo "Xvfb did not start (see $1/xvfb.log)" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$number_file")"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
