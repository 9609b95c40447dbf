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
