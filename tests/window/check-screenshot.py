#!/usr/bin/env python3
"""Checks a window's screenshot (X window dump, as xwd writes it) for the editor.

Usage: check-screenshot.py SHOT.xwd OUT.png WIDTH HEIGHT BACKGROUND

The editor fills its margins with the theme's background, which nothing else in the
window uses, so the pixels of exactly that colour bound the editor. It passes when that
box is WIDTH x HEIGHT, its margins are the background and its inside shows controls.
Writes the screenshot as PNG for a look, and prints where the editor is in the window.
Exits with 3 when the background is nowhere yet (a window not painted so far), 1 on a failure.
"""
import struct
import sys
import zlib

EDGE, BOTTOM = 10, 20  # the editor's margins
NOT_PAINTED = 3  # exit status while the window shows nothing of the editor yet


def read_xwd(path):
    """Returns width, height and the rows as RGB bytes, three per pixel."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    if version != 7 or pixmap_format != 2 or bits_per_pixel != 32 \
            or any(m >> s != 0xFF or s % 8 for m, s in zip(masks, shifts)):
        sys.exit(f"FAIL: unexpected dump (version {version}, format {pixmap_format}, {bits_per_pixel} bpp, "
                 f"masks {[hex(m) for m in masks]})")
    # Which byte of a pixel holds red, green and blue.
    offsets = [s // 8 if byte_order == 0 else 3 - s // 8 for s in shifts]
    start = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)
        for channel, offset in enumerate(offsets):
            rgb[channel::3] = line[offset::4]
        rows.append(bytes(rgb))
    return width, height, rows


def pixel(rows, x, y):
    return rows[y][3 * x: 3 * x + 3]


def columns_with(row, colour):
    """The x of every pixel of the row with exactly this colour."""
    found, at = [], row.find(colour)
    while at >= 0:
        if at % 3 == 0:
            found.append(at // 3)
        at = row.find(colour, at + 1)
    return found


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    shot, out, want_w, want_h, background = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    bg = bytes.fromhex(background)
    width, height, rows = read_xwd(shot)
    write_png(out, width, height, rows)

    per_row = [columns_with(row, bg) for row in rows]
    xs = [x for found in per_row for x in found[:1] + found[-1:]]
    ys = [y for y, found in enumerate(per_row) if found]
    if not xs:
        print(f"no pixel of the background #{background} in the {width} x {height} window yet")
        sys.exit(NOT_PAINTED)
    left, top, right, bottom = min(xs), min(ys), max(xs) + 1, max(ys) + 1
    found_w, found_h = right - left, bottom - top
    print(f"editor at ({left}, {top}) in the {width} x {height} window, {found_w} x {found_h}")
    if (found_w, found_h) != (want_w, want_h):
        sys.exit(f"FAIL: the editor is {found_w} x {found_h}, expected {want_w} x {want_h}")

    margins = [(x, y) for y in range(top, bottom) for x in range(left, right)
               if y < top + EDGE or y >= bottom - BOTTOM or x < left + EDGE or x >= right - EDGE]
    off = sum(1 for x, y in margins if pixel(rows, x, y) != bg)
    if off > len(margins) // 100:
        sys.exit(f"FAIL: {off} of the {len(margins)} margin pixels are not the background")

    inside = [pixel(rows, x, y) for y in range(top + EDGE, bottom - BOTTOM) for x in range(left + EDGE, right - EDGE)]
    drawn = sum(1 for p in inside if p != bg)
    if drawn < len(inside) // 10:
        sys.exit(f"FAIL: only {drawn} of {len(inside)} pixels inside the margins show anything")
    print(f"OK: margins in #{background}, {100 * drawn // len(inside)} % of the inside drawn")
    print(f"EDITOR {left} {top} {right} {bottom}")


if __name__ == "__main__":
    main()
