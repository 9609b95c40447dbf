#!/usr/bin/env bash
# Plays the LV2 plug-in in Debian's jalv on a private dummy JACK server, feeds it a
# looped two-note phrase from jack_midiseq, records both outputs with jack_rec and
# checks the recording.
# Usage: jalv-render.sh LV2_DIR PLUGIN_URI WORK_DIR
#   LV2_DIR is the only folder jalv searches (LV2_PATH); WORK_DIR keeps the logs and
#   the recording for a look after a failure.
#
# Every process is started here in the background, bounded in time, and stopped by
# its own process id on the way out, whatever the outcome.
set -euo pipefail

lv2_dir="$(cd "$1" && pwd)"
uri="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../script-support.sh"

require_tools jackd jack_wait jack_lsp jack_connect jack_midiseq jack_rec jalv python3 timeout flock
fresh_work_folder "$work"

# A server of our own: never the user's, never another test run's.
export JACK_DEFAULT_SERVER="velmora-test-$$-$RANDOM"
export JACK_NO_START_SERVER=1
export LV2_PATH="$lv2_dir"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

rate=48000
period=256
# The phrase, looped every 2.8 s: note 69 held 1.2 s, silence, note 76 held 0.6 s
# from 1.7 s. Six seconds of recording always hold a whole 69 followed by a whole 76.
first_note=69 first_held=1.2
second_note=76 second_held=0.6
loop=$((rate * 28 / 10))
record_seconds=6

pids=()
cleanup() {
    local status=$?
    # Clients first, the server last; each by its own id, forcibly if it will not go.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop_process "${pids[i]}"
    done
    exec 3>&- 2> /dev/null || true
    if [ "$status" -ne 0 ]; then
        for log in "$work"/*.log; do
            echo "--- $(basename "$log")"
            tail -n 20 "$log"
        done
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Log name, file for standard input, command.
start() {
    local log="$1" input="$2"
    shift 2
    "$@" < "$input" > "$work/$log" 2>&1 4<&- &
    pids+=("$!")
}

# The port's name and the id of the process that makes it.
wait_for_port() {
    for _ in $(seq 100); do
        # Read whole first: grep -q leaving early would fail the pipe under pipefail.
        ports="$(timeout 5 jack_lsp 2> /dev/null || true)"
        grep -qx -- "$1" <<< "$ports" && return 0
        if ! kill -0 "$2" 2> /dev/null; then
            echo "FAIL: the process that should make port $1 has ended"
            return 1
        fi
        sleep 0.1
    done
    echo "FAIL: port $1 did not appear"
    return 1
}

# Clients of different servers still share one folder for the socket each opens to
# register, named after the client alone, and jack_rec's name and the query tools'
# names are fixed: so runs take turns at setting up, until the recorder is in.
lock=/dev/shm/velmora-jack-setup.lock
[ -e "$lock" ] || { : > "$lock" && chmod 666 "$lock"; } 2> /dev/null || true
exec 4< "$lock"
if ! flock -w 60 4; then
    echo "FAIL: another run held $lock for over 60 s"
    exit 1
fi

# Synchronous mode with a generous client timeout: on a busy machine the graph waits
# for jalv instead of recording a gap.
start jackd.log /dev/null jackd --no-realtime --name "$JACK_DEFAULT_SERVER" --sync --timeout 5000 \
    -d dummy -r "$rate" -p "$period" -C 0 -P 0
timeout 15 jack_wait --wait --timeout 10 > "$work/jack_wait.log" 2>&1

# jalv reads commands from standard input and quits at its end: a FIFO held open
# here keeps it running without a helper process.
mkfifo "$work/jalv.in"
exec 3<> "$work/jalv.in"
start jalv.log "$work/jalv.in" jalv -n synth -x "$uri"
for port in in audio_out_1 audio_out_2; do
    wait_for_port "synth:$port" "${pids[-1]}"
done

start midiseq.log /dev/null jack_midiseq phrase "$loop" \
    0 "$first_note" "$(awk -v r="$rate" -v s="$first_held" 'BEGIN { print int(r * s) }')" \
    $((rate * 17 / 10)) "$second_note" "$(awk -v r="$rate" -v s="$second_held" 'BEGIN { print int(r * s) }')"
wait_for_port phrase:out "${pids[-1]}"
timeout 10 jack_connect phrase:out synth:in

# jack_rec stops itself after the given time; timeout is the backstop.
start rec.log /dev/null timeout $((record_seconds + 20)) \
    jack_rec -f "$work/recording.wav" -d "$record_seconds" -b 32 synth:audio_out_1 synth:audio_out_2
wait_for_port jackrec:input2 "${pids[-1]}"
flock -u 4
exec 4<&-

rec_status=0
# wait, unlike a foreground command, lets a signal through at once.
wait "${pids[-1]}" || rec_status=$?
unset 'pids[-1]'
if [ "$rec_status" -ne 0 ]; then
    echo "FAIL: jack_rec ended with status $rec_status"
    exit 1
fi

python3 "$here/check-recording.py" "$work/recording.wav" "$first_note" "$first_held" "$second_note" "$second_held"
