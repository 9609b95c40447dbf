# shellcheck shell=bash
# Shared by the shell-driven tests (tests/jalv, tests/window): sourced, never run.

# Fails the test at once when a tool it needs is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "FAIL: $tool not found (scripts/install-deps.sh installs it)"
            exit 1
        fi
    done
}

# Empties the work folder and makes the home inside it that the test points HOME at.
fresh_work_folder() {
    rm -rf "$1"
    mkdir -p "$1/home"
}

# Stops one process started by the test, by its own id: asked first, forced after 3 s.
# Returns at once when the process has already gone.
stop_process() {
    local pid="$1"
    kill -TERM "$pid" 2> /dev/null || return 0
    for _ in $(seq 30); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}

# Starts an Xvfb server for this test alone and points DISPLAY and XAUTHORITY at it; call
# stop_private_x_server from the EXIT trap. The server picks a free display itself and
# reports it (-displayfd), so tests started together never share a server, which choosing
# a number beforehand (xvfb-run -a) cannot promise; only holders of the cookie in
# WORK_DIR/xauthority may connect. Whatever DISPLAY the caller had is left alone.
# A watchdog takes the server down should this shell be killed without running its traps.
# Usage: start_private_x_server WORK_DIR SCREEN (e.g. 1280x1024x24)
start_private_x_server() {
    local work="$1" screen="$2" cookie number=""
    cookie="$(mcookie)"
    export XAUTHORITY="$work/xauthority"
    : > "$XAUTHORITY"
    # The server loads every cookie in its file, whatever display it names.
    xauth -q add :0 . "$cookie"

    : > "$work/x-display"
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "$screen" \
        3> "$work/x-display" < /dev/null > "$work/xvfb.log" 2>&1 &
    x_server_pid=$!
    local owner=$$
    # The watchdog keeps no hold on the test's output, which CTest waits for until all let go.
    (
        tail --pid="$owner" -f /dev/null &
        trap 'kill "$!" 2> /dev/null; exit 0' TERM
        wait "$!"
        kill -TERM "$x_server_pid"
    ) < /dev/null > /dev/null 2>&1 &
    x_watchdog_pid=$!

    # The number arrives, ending in a newline, once the server takes connections.
    for _ in $(seq 100); do
        number="$(sed -n '1{/^[0-9][0-9]*$/p}' "$work/x-display")"
        [ -n "$number" ] && [ "$(wc -l < "$work/x-display")" -ge 1 ] && break
        number=""
        kill -0 "$x_server_pid" 2> /dev/null || break
        sleep 0.1
    done
    if [ -z "$number" ]; then
        echo "FAIL: the X server did not start within 10 s"
        cat "$work/xvfb.log"
        return 1
    fi
    export DISPLAY=":$number"
    xauth -q add "$DISPLAY" . "$cookie"
}

# Takes down the server and the watchdog start_private_x_server started, if any.
stop_private_x_server() {
    [ -n "${x_watchdog_pid:-}" ] && stop_process "$x_watchdog_pid"
    [ -n "${x_server_pid:-}" ] && stop_process "$x_server_pid"
    x_watchdog_pid="" x_server_pid=""
}
