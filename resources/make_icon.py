#!/usr/bin/env python3
"""Draws the program's icon (an up arrow on a teal disc) as an .ico file with
eight images: 16, 32 and 48 pixels at 16 and 256 colours, 16 and 32 pixels in
true colour with alpha. Run once; the .ico is kept in the repository."""
import struct
import sys

TEAL = (0x80, 0x80, 0x00)    # BGR of teal (0, 128, 128)
WHITE = (0xFF, 0xFF, 0xFF)
DARK = (0x40, 0x40, 0x00)


def pixel(x, y, n):
    """Colour at (x, y) of an n-by-n image, top row 0, or None (transparent)."""
    c = (n - 1) / 2.0
    dx, dy = x - c, y - c
    r = n / 2.0 - 0.5
    d2 = dx * dx + dy * dy
    if d2 > r * r:
        return None
    if d2 > (r - max(1, n / 16)) ** 2:
        return DARK
    # Arrow: a triangle head over a shaft.
    u, v = x / n, y / n
    if 0.22 <= v <= 0.52 and abs(u - 0.5) <= (v - 0.22) * 1.0:
        return WHITE
    if 0.50 <= v <= 0.80 and abs(u - 0.5) <= 0.11:
        return WHITE
    return TEAL


PALETTE = [(0, 0, 0), DARK, TEAL, WHITE]


def image(n, bpp):
    rows = [[pixel(x, y, n) for x in range(n)] for y in range(n)]
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, bpp, 0, 0, 0, 0, 0, 0)
    body = b''
    if bpp <= 8:
        count = 1 << bpp
        pal = PALETTE + [(0, 0, 0)] * (count - len(PALETTE))
        body += b''.join(struct.pack('<BBBB', b, g, r, 0) for (b, g, r) in pal)
    xor_rows = []
    for row in reversed(rows):  # bottom-up
        if bpp == 32:
            data = b''.join(struct.pack('<BBBB', *(p if p else (0, 0, 0)), 255 if p else 0) for p in row)
        else:
            idx = [PALETTE.index(p) if p else 0 for p in row]
            if bpp == 8:
                data = bytes(idx)
            else:  # 4 bpp
                data = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, n, 2))
        data += b'\0' * ((4 - len(data) % 4) % 4)
        xor_rows.append(data)
    and_rows = []
    for row in reversed(rows):
        bits = 0
        out = b''
        for i, p in enumerate(row):
            bits = (bits << 1) | (0 if p else 1)
            if i % 8 == 7:
                out += bytes([bits])
                bits = 0
        out += b'\0' * ((4 - len(out) % 4) % 4)
        and_rows.append(out)
    return header + body + b''.join(xor_rows) + b''.join(and_rows)


def main(path):
    specs = [(16, 4), (32, 4), (48, 4), (16, 8), (32, 8), (48, 8), (16, 32), (32, 32)]
    images = [image(n, bpp) for n, bpp in specs]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (n, bpp), data in zip(specs, images):
        colors = (1 << bpp) if bpp < 8 else 0
        out += struct.pack('<BBBBHHII', n % 256, n % 256, colors, 0, 1, bpp, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'MAINICON.ico')
