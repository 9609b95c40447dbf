#!/usr/bin/env bash
# Runs a test program on an Xvfb server of its own and takes the server down afterwards,
# whatever happens; the program's exit status is the script's. The screen, larger than
# the editor's window, holds the whole window.
# Usage: on-private-x-server.sh WORK_DIR PROGRAM [ARGUMENTS...]
#   WORK_DIR keeps the server's log and its cookie.
set -euo pipefail

work="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../script-support.sh"

require_tools Xvfb xauth mcookie
fresh_work_folder "$work"
work="$(cd "$work" && pwd)"

pid=""
cleanup() {
    local status=$?
    [ -n "$pid" ] && stop_process "$pid"
    stop_private_x_server
    [ "$status" -eq 143 ] && echo "FAIL: stopped before the end (out of time)"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

start_private_x_server "$work" 1280x1024x24

# In the background, so a stop from outside reaches the trap at once.
"$@" &
pid=$!
status=0
wait "$pid" || status=$?
pid=""
exit "$status"
