#!/usr/bin/env bash
# Starts the built Standalone in a real window, waits for its window, takes a screenshot,
# checks it shows the editor at its size in the default theme's background, and closes
# the window with its close button as a person would. Runs on the X server in DISPLAY,
# one of its own (on-private-x-server.sh starts it there).
# Usage: standalone-window.sh STANDALONE WORK_DIR WIDTH HEIGHT BACKGROUND_RRGGBB [damaged-settings]
#   WORK_DIR keeps the screenshot (screenshot.png) and the logs for a look.
#   With damaged-settings, does all that once for each damaged settings file that
#   damaged-standalone-settings.py writes, with that file as the Standalone's own settings
#   file: the file must still be as it was while the window shows, and hold a patch in the
#   framework's XML form once the program has ended.
#
# Every step is bounded in time; the program is stopped by its own process id on the way
# out, whatever happens.
set -euo pipefail

app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$2"
width="$3"
height="$4"
background="$5"
mode="${6:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../script-support.sh"

require_tools xwininfo xwd xdotool python3
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no DISPLAY (run through on-private-x-server.sh)"; exit 1; }
fresh_work_folder "$work"
work="$(cd "$work" && pwd)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

pid=""
cleanup() {
    local status=$?
    [ -n "$pid" ] && stop_process "$pid"
    if [ "$status" -ne 0 ]; then
        echo "--- ended with status $status; logs in $work"
        [ -s "$work/app.log" ] && { echo "--- program output"; cat "$work/app.log"; }
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Prints "ID WIDTHxHEIGHT" of the first window named VelmoraTonvik when it is mapped and
# holds at least the editor; prints nothing otherwise, also when it goes meanwhile (the
# framework shows a 1 x 1 window of that name for a moment before the real one).
window_state() {
    local id
    id="$(xwininfo -root -children 2> /dev/null | awk '/"VelmoraTonvik"/ { print $1; exit }')" || return 0
    [ -n "$id" ] || return 0
    xwininfo -id "$id" 2> /dev/null | awk -v id="$id" -v w="$width" -v h="$height" '
        /^ *Width:/ { width = $2 }
        /^ *Height:/ { height = $2 }
        /^ *Map State:/ { state = $3 }
        END { if (state == "IsViewable" && width >= w && height >= h) print id, width "x" height }' || true
}

# The framework may replace its first native window soon after showing it, so a window is
# taken only once the same id has stayed mapped at the same size for three polls in a row.
# Sets window; fails the test when none settles within 10 s.
take_window() {
    local previous="" current settled=0
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || { echo "FAIL: the program ended before it showed a window"; exit 1; }
        current="$(window_state)"
        if [ -n "$current" ] && [ "$current" = "$previous" ]; then
            settled=$((settled + 1))
        else
            settled=0
        fi
        previous="$current"
        if [ "$settled" -ge 2 ]; then
            window="${current%% *}"
            echo "window $current, mapped"
            return
        fi
        sleep 0.1
    done
    echo "FAIL: no VelmoraTonvik window stayed mapped at the editor's size within 10 s (last seen: ${current:-none})"
    exit 1
}

# An X call on the window failed: it has gone, so it is taken again by its name (a few times
# at most: a window that keeps going is a failure of its own).
retakes=0
take_window_again() {
    retakes=$((retakes + 1))
    if [ "$retakes" -gt 3 ]; then
        echo "FAIL: the VelmoraTonvik window went away $retakes times"
        exit 1
    fi
    echo "window $window went away; taking it again by its name"
    take_window
}

# One run: start, take the window, judge its picture, close it with its close button.
run_once() {
    "$app" > "$work/app.log" 2>&1 &
    pid=$!
    retakes=0
    window=""
    take_window

    # The first paints follow the mapping: dumps are taken until two in a row are the same
    # (the window has settled) and show anything of the editor, and that one is judged; the
    # last of 30 is judged in any case.
    check=3
    for attempt in $(seq 30); do
        if ! xwd -id "$window" -silent > "$work/screenshot.xwd" 2> "$work/xwd.log"; then
            take_window_again
            rm -f "$work/previous.xwd"
            continue
        fi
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

    if [ -n "$settings_case" ] && ! cmp -s "$settings_case" "$settings_file"; then
        echo "FAIL: the settings file changed while the program was starting"
        exit 1
    fi

    # The window's own close button: the rightmost title-bar button, just above the editor.
    until xdotool mousemove --window "$window" $((right - 15)) $((top - 13)) click 1 2> "$work/xdotool.log"; do
        take_window_again
    done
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
}

# On Linux the framework's Standalone keeps its settings in ~/.config, named after it.
settings_file="$HOME/.config/VelmoraTonvik.settings"
settings_case=""

if [ -z "$mode" ]; then
    run_once
    exit 0
fi
[ "$mode" = damaged-settings ] || { echo "FAIL: unknown mode $mode"; exit 1; }

python3 "$here/damaged-standalone-settings.py" "$work/settings-cases"
mkdir -p "$(dirname "$settings_file")"
for settings_case in "$work"/settings-cases/*.settings; do
    echo "--- settings file $(basename "$settings_case")"
    cp "$settings_case" "$settings_file"
    run_once
    if ! grep -q '^<PROPERTIES>' "$settings_file" || ! grep -q '<VALUE name="filterState" val="[0-9]' "$settings_file"; then
        echo "FAIL: the settings file saved at the end holds no patch"
        exit 1
    fi
    echo "saved at the end with a patch"
done
