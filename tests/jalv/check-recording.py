#!/usr/bin/env python3
"""Checks a stereo recording of the looped two-note phrase that jalv-render.sh plays.

Usage: check-recording.py WAV FIRST_NOTE FIRST_SECONDS SECOND_NOTE SECOND_SECONDS

The recording starts anywhere in the loop, so notes are found from the sound itself:
a note is a run of sounding 5 ms windows with true silence on both sides. Passes when
a whole first note is followed, after silence, by a whole second note, each at its
equal-tempered pitch within 0.1 Hz and each lasting as long as it was held, with
sound on both channels.
"""

import array
import math
import sys
import wave

PITCH_TOLERANCE_HZ = 0.1
DURATION_TOLERANCE_S = 0.02
SOUNDING_PEAK = 1.0e-3
# The release is instantaneous by default and the lowpass tail dies within a few
# dozen samples, so between notes the output is zero, not just quiet.
SILENT_PEAK = 1.0e-5
MIN_CHANNEL_RMS = 0.01


def read_stereo(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 2:
            raise SystemExit(f"FAIL: {path} has {w.getnchannels()} channel(s), expected 2")
        width = w.getsampwidth()
        codes = {2: "h", 4: "i"}
        if width not in codes:
            raise SystemExit(f"FAIL: {path} has {8 * width}-bit samples, expected 16 or 32")
        data = array.array(codes[width], w.readframes(w.getnframes()))
        if sys.byteorder != "little":
            data.byteswap()
        scale = float(1 << (8 * width - 1))
        return w.getframerate(), [x / scale for x in data[0::2]], [x / scale for x in data[1::2]]


def note_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def find_notes(left, right, rate):
    """Runs of sounding windows bounded by silent ones, as (first, end) sample indices."""
    win = max(1, int(rate * 0.005))
    states = []
    for start in range(0, len(left) - win + 1, win):
        peak = max(max(abs(v) for v in left[start:start + win]), max(abs(v) for v in right[start:start + win]))
        states.append("sound" if peak > SOUNDING_PEAK else "silent" if peak < SILENT_PEAK else "edge")

    notes = []
    k = 0
    while k < len(states):
        if states[k] == "silent":
            k += 1
            continue
        first = k
        while k < len(states) and states[k] != "silent":
            k += 1
        # Only runs with silence before and after are whole notes.
        if first > 0 and k < len(states) and "sound" in states[first:k]:
            notes.append((first * win, k * win))
    return notes


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def frequency(samples, rate):
    """Least-squares slope of the rising zero-crossing times; 0 without a steady tone."""
    level = rms(samples)
    if level < 1.0e-4 or len(samples) < 3:
        return 0.0
    mean = sum(samples) / len(samples)
    hysteresis = 0.25 * level  # the wavetable's small steps near zero must not count twice
    armed = False
    times = []
    for i in range(1, len(samples)):
        prev, cur = samples[i - 1] - mean, samples[i] - mean
        if cur < -hysteresis:
            armed = True
        if armed and prev < 0.0 <= cur:
            times.append((i - 1) + prev / (prev - cur))
            armed = False
    if len(times) < 3:
        return 0.0
    n = len(times)
    mx = (n - 1) / 2.0
    my = sum(times) / n
    slope = sum((k - mx) * (t - my) for k, t in enumerate(times)) / sum((k - mx) ** 2 for k in range(n))
    return rate / slope


def main():
    if len(sys.argv) != 6:
        raise SystemExit(__doc__)
    path = sys.argv[1]
    expected = [(int(sys.argv[2]), float(sys.argv[3])), (int(sys.argv[4]), float(sys.argv[5]))]
    rate, left, right = read_stereo(path)
    print(f"recording: {len(left) / rate:.3f} s at {rate} Hz")

    measured = []
    for first, end in find_notes(left, right, rate):
        seconds = (end - first) / rate
        # Steady part only: onset and note-off windows are left out.
        margin = int(0.1 * rate)
        lo, hi = first + margin, end - margin
        hz_left = frequency(left[lo:hi], rate) if hi > lo else 0.0
        hz_right = frequency(right[lo:hi], rate) if hi > lo else 0.0
        level = (rms(left[first:end]), rms(right[first:end]))
        print(f"  note at {first / rate:.3f} s: {seconds:.3f} s long, {hz_left:.4f} Hz left, "
              f"{hz_right:.4f} Hz right, rms {level[0]:.4f} / {level[1]:.4f}")
        measured.append((first, seconds, hz_left, hz_right, level))

    def matches(m, note, held):
        _, seconds, hz_left, hz_right, level = m
        target = note_hz(note)
        return (abs(seconds - held) <= DURATION_TOLERANCE_S
                and abs(hz_left - target) <= PITCH_TOLERANCE_HZ
                and abs(hz_right - target) <= PITCH_TOLERANCE_HZ
                and min(level) >= MIN_CHANNEL_RMS)

    failures = []
    for m in measured:
        if not any(matches(m, note, held) for note, held in expected):
            failures.append(f"note at {m[0] / rate:.3f} s is neither expected note")

    pairs = [(a, b) for a, b in zip(measured, measured[1:])
             if matches(a, *expected[0]) and matches(b, *expected[1])]
    if not pairs:
        failures.append(f"no whole note {expected[0][0]} followed after silence by a whole note {expected[1][0]}")

    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    a, b = pairs[0]
    print(f"PASS: note {expected[0][0]} at {a[2]:.4f} Hz (expected {note_hz(expected[0][0]):.4f}), "
          f"then note {expected[1][0]} at {b[2]:.4f} Hz (expected {note_hz(expected[1][0]):.4f}), both channels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
