#!/usr/bin/env python3
"""Writes damaged settings files for the Standalone into OUT_DIR, one file per case, named
after the case. Each file holds a patch ("filterState"), an audio setup ("audioSetup") and a
window position, as the Standalone writes them, with one thing damaged.
The same cases as tests/StandaloneSettingsTests.cpp checks on the settings alone: a case
added here belongs there too.
Usage: damaged-standalone-settings.py OUT_DIR"""
import os
import sys

DEPTH = 30000  # deep enough to overflow the stack of the framework's recursive XML reader
BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
AUDIO_SETUP = '<VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA"/></VALUE>'


def framework_base64(data):
    """The framework's own base64 text: the byte count, a dot, then six bits to a character,
    taken from the lowest bits up."""
    bits = int.from_bytes(data, "little")
    return "%d.%s" % (len(data), "".join(BASE64[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6)))


PATCH = framework_base64(b"patch bytes")  # sound as text; the plug-in refuses it as a state


def value(name, text):
    return '<VALUE name="%s" val="%s"/>' % (name, text)


def properties(inside):
    return '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  %s\n</PROPERTIES>\n' % inside


def nested(depth):
    # Also as the text of an attribute, where the framework's reader takes "<" as it is.
    return "<a>" * depth + "</a>" * depth


WINDOW = value("windowX", "40")
WELL_FORMED = properties(value("filterState", PATCH) + AUDIO_SETUP + WINDOW)

CASES = {
    "patch-count-minus-1": properties(value("filterState", "-1.A") + AUDIO_SETUP + WINDOW),
    "patch-count-2-to-the-31": properties(value("filterState", "2147483648.AAAA") + AUDIO_SETUP + WINDOW),
    "patch-count-2-to-the-32-minus-1": properties(value("filterState", "4294967295.AAAA") + AUDIO_SETUP + WINDOW),
    "audio-setup-nested-30000-deep": properties(value("filterState", PATCH) + value("audioSetup", nested(DEPTH)) + WINDOW),
    "file-nested-30000-deep": properties(value("filterState", PATCH) + AUDIO_SETUP + WINDOW + nested(DEPTH)),
    "cut-mid-tag": WELL_FORMED[: WELL_FORMED.index(WINDOW) + 12],
    "empty": "",
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, text in CASES.items():
        with open(os.path.join(out, name + ".settings"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
