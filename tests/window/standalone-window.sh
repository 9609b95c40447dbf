#!/usr/bin/env bash
# Starts the built Standalone in a real window on a private Xvfb server, waits for its
# window, takes a screenshot, checks it shows the editor at its size in the default
# theme's background, and closes the window with its close button as a person would.
# Usage: standalone-window.sh STANDALONE WORK_DIR WIDTH HEIGHT BACKGROUND_RRGGBB
#   WORK_DIR keeps the screenshot (screenshot.png) and the logs for a look.
#
# Every step is bounded in time; the program is stopped by its own process id on the
# way out whatever happens, and xvfb-run takes its server down with it.
set -euo pipefail

app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$2"
width="$3"
height="$4"
background="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../script-support.sh"

if [ -z "${VELMORA_INSIDE_XVFB:-}" ]; then
    # Set up once, out here: inside, the folder already holds the server's log.
    require_tools xvfb-run xauth xwininfo xwd xdotool python3 timeout
    fresh_work_folder "$work"
    work="$(cd "$work" && pwd)"

    # Screen larger than the window, so the whole window is on it.
    status=0
    VELMORA_INSIDE_XVFB=1 timeout --kill-after=5 60 \
        xvfb-run -a -e "$work/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp" \
        bash "$here/$(basename "$0")" "$app" "$work" "$width" "$height" "$background" || status=$?
    [ "$status" -eq 124 ] && echo "FAIL: the window check ran out of time"
    exit "$status"
fi

# From here on inside xvfb-run, with DISPLAY set to its server.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

pid=""
cleanup() {
    local status=$?
    [ -n "$pid" ] && stop_process "$pid"
    if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "--- program output"
        cat "$work/app.log"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

"$app" > "$work/app.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 100); do
    window="$(xwininfo -root -children 2> /dev/null | awk '/"VelmoraTonvik"/ { print $1; exit }')"
    [ -n "$window" ] && break
    kill -0 "$pid" 2> /dev/null || { echo "FAIL: the program ended before it showed a window"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no VelmoraTonvik window within 10 s"; exit 1; }
xwininfo -id "$window" | grep -E "Width|Height|Map State"

# The first paints follow the mapping: dumps are taken until two in a row are the same
# (the window has settled) and show anything of the editor, and that one is judged; the
# last of 30 is judged in any case.
check=3
for attempt in $(seq 30); do
    xwd -id "$window" -silent > "$work/screenshot.xwd"
    if [ "$attempt" -eq 30 ] || cmp -s "$work/screenshot.xwd" "$work/previous.xwd"; then
        check=0
        python3 "$here/check-screenshot.py" "$work/screenshot.xwd" "$work/screenshot.png" \
                "$width" "$height" "$background" > "$work/check.log" 2>&1 || check=$?
        [ "$check" -ne 3 ] && break
    fi
    cp "$work/screenshot.xwd" "$work/previous.xwd"
    sleep 0.2
done
rm -f "$work/previous.xwd"
cat "$work/check.log"
[ "$check" -eq 0 ] || exit 1
read -r _ left top right _ < <(grep '^EDITOR' "$work/check.log")

# The window's own close button: the rightmost title-bar button, just above the editor.
xdotool mousemove --window "$window" $((right - 15)) $((top - 13)) click 1
for _ in $(seq 50); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    echo "FAIL: the window's close button did not end the program within 5 s"
    exit 1
fi
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
    echo "FAIL: the program ended with status $status after its window was closed"
    exit 1
fi
rm -f "$work/screenshot.xwd"
echo "closed with its close button; program ended normally"
