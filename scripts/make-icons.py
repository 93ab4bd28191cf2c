#!/usr/bin/env python3
"""Draws the starlingkeep icon and writes every file made from it.

One drawing, described below as shapes in a unit square, is rendered at each size the desktop
needs: the packaging PNGs and the seven-image icon.ico in context/desktop-icons/, and the 16-pixel
image as top-down RGBA bytes in context/window_icon_rgba.inc, which the program embeds as its
default window icon. Run it after changing the drawing and commit what it writes; the build does
not run it. Only the standard library is used, and the output is byte-for-byte reproducible.

Usage: scripts/make-icons.py [REPO_ROOT]
"""

import math
import os
import struct
import sys
import zlib

# --- the drawing -----------------------------------------------------------------------------
# A starling in profile, perched on the battlement of a keep, on a dusk-coloured rounded square.
# Coordinates are in the unit square, y downwards. Each shape is a signed distance function
# (negative inside); coverage comes from the distance in pixels, which anti-aliases every edge
# without supersampling.

SKY_TOP = (0x3B, 0x4C, 0x8C)
SKY_BOTTOM = (0xE8, 0x8A, 0x4E)
KEEP = (0x2A, 0x22, 0x3A)
BIRD = (0x14, 0x12, 0x1F)
SPECKLE = (0xF3, 0xEE, 0xD8)
BEAK = (0xF6, 0xC9, 0x3C)
STAR = (0xFF, 0xF1, 0xB8)


def sd_round_rect(x, y, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_box(x, y, x0, y0, x1, y1):
    return sd_round_rect(x, y, x0, y0, x1, y1, 0.0)


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ellipse(x, y, cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    k = math.hypot(u / rx, v / ry)
    return (k - 1.0) * min(rx, ry)


def sd_convex(x, y, points):
    """Distance to a convex polygon, its corners in either winding (exact inside and along
    edges, slightly short near outer corners, which only softens those corners)."""
    n = len(points)
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    d = -1e9
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        nx, ny = ey / length, -ex / length
        if (mx - ax) * nx + (my - ay) * ny > 0:  # make the normal point away from the inside
            nx, ny = -nx, -ny
        d = max(d, (x - ax) * nx + (y - ay) * ny)
    return d


def sd_star(x, y, cx, cy, r):
    """A four-pointed twinkle: two thin diamonds."""
    a = sd_convex(x, y, [(cx, cy - r), (cx + r * 0.28, cy), (cx, cy + r), (cx - r * 0.28, cy)])
    b = sd_convex(x, y, [(cx - r, cy), (cx, cy - r * 0.28), (cx + r, cy), (cx, cy + r * 0.28)])
    return min(a, b)


def sd_keep(x, y):
    wall = sd_box(x, y, 0.16, 0.74, 0.84, 0.94)
    merlons = min(sd_box(x, y, 0.16 + i * 0.14, 0.66, 0.26 + i * 0.14, 0.75) for i in range(5))
    gate = sd_round_rect(x, y, 0.44, 0.80, 0.56, 1.0, 0.06)
    return max(min(wall, merlons), -gate)


def sd_bird(x, y):
    body = sd_ellipse(x, y, 0.50, 0.47, 0.21, 0.13, math.radians(-18))
    head = sd_circle(x, y, 0.67, 0.33, 0.085)
    tail = sd_convex(x, y, [(0.34, 0.50), (0.40, 0.56), (0.22, 0.67), (0.17, 0.62)])
    legs = min(sd_box(x, y, 0.47, 0.56, 0.495, 0.67), sd_box(x, y, 0.54, 0.55, 0.565, 0.67))
    return min(body, head, tail, legs)


def sd_beak(x, y):
    return sd_convex(x, y, [(0.73, 0.29), (0.86, 0.335), (0.735, 0.365)])


SPECKLES = [(0.44, 0.44), (0.51, 0.41), (0.56, 0.47), (0.47, 0.50), (0.39, 0.49), (0.58, 0.40),
            (0.62, 0.36), (0.52, 0.53)]


def sample(x, y, px):
    """Colour and alpha of the drawing at (x, y), with px the size of one pixel in units."""

    def cover(d):
        return min(max(0.5 - d / px, 0.0), 1.0)

    def over(dst, colour, a):
        return tuple(dst[i] + (colour[i] - dst[i]) * a for i in range(3))

    tile = cover(sd_round_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.2))
    if tile <= 0.0:
        return (0, 0, 0), 0.0
    t = min(max((y - 0.02) / 0.96, 0.0), 1.0)
    rgb = tuple(SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t for i in range(3))
    rgb = over(rgb, STAR, cover(sd_star(x, y, 0.24, 0.22, 0.07)))
    rgb = over(rgb, STAR, cover(sd_star(x, y, 0.82, 0.16, 0.045)))
    rgb = over(rgb, KEEP, cover(sd_keep(x, y)))
    bird = sd_bird(x, y)
    rgb = over(rgb, BIRD, cover(bird))
    rgb = over(rgb, BEAK, cover(sd_beak(x, y)))
    # Speckles show only where they are large enough to read (from 48 pixels up).
    if px < 1 / 40:
        dots = min(sd_circle(x, y, cx, cy, 0.016) for cx, cy in SPECKLES)
        rgb = over(rgb, SPECKLE, cover(max(dots, bird)))
    eye = sd_circle(x, y, 0.69, 0.315, 0.018 if px < 1 / 40 else 0.03)
    rgb = over(rgb, SPECKLE, cover(eye))
    return rgb, tile


def render(size):
    """Top-down RGBA rows (not premultiplied) of the drawing at size x size pixels."""
    px = 1.0 / size
    out = bytearray()
    for row in range(size):
        y = (row + 0.5) * px
        for col in range(size):
            x = (col + 0.5) * px
            rgb, a = sample(x, y, px)
            alpha = round(a * 255)
            if alpha == 0:
                out += b"\0\0\0\0"
            else:
                out += bytes(min(255, max(0, round(c))) for c in rgb) + bytes([alpha])
    return bytes(out)


# --- file formats ----------------------------------------------------------------------------

def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = size * 4
    raw = b"".join(b"\0" + rgba[r * stride:(r + 1) * stride] for r in range(size))
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bitmap(size, rgba):
    """A 32-bit icon bitmap: header (height doubled for the mask), bottom-up BGRA rows, then
    the 1-bit AND mask (set where fully transparent), rows padded to 32 bits."""
    stride = size * 4
    xor = bytearray()
    for r in reversed(range(size)):
        row = rgba[r * stride:(r + 1) * stride]
        for c in range(size):
            red, green, blue, alpha = row[c * 4:c * 4 + 4]
            xor += bytes([blue, green, red, alpha])
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for r in reversed(range(size)):
        line = bytearray(mask_stride)
        for c in range(size):
            if rgba[r * stride + c * 4 + 3] == 0:
                line[c // 8] |= 0x80 >> (c % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico(images):
    """images: (size, bytes) in directory order; a size of 256 is written as 0."""
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return struct.pack("<HHH", 0, 1, len(images)) + directory + blobs


def window_icon_inc(rgba):
    lines = [
        "// Generated by scripts/make-icons.py; do not edit. The 16-pixel image of",
        "// desktop-icons/icon.ico as top-down RGBA rows (16 x 16 x 4 = 1,024 bytes).",
    ]
    for r in range(0, len(rgba), 16):
        lines.append(" ".join(f"0x{b:02x}," for b in rgba[r:r + 16]))
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    icons = os.path.join(root, "context", "desktop-icons")
    os.makedirs(icons, exist_ok=True)
    cache = {}

    def image(size):
        if size not in cache:
            cache[size] = render(size)
        return cache[size]

    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")

    for name, size in [("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256),
                       ("icon.png", 512)]:
        write(os.path.join(icons, name), png(size, image(size)))
    entries = [(s, ico_bitmap(s, image(s))) for s in (16, 24, 32, 48, 64, 128)]
    entries.append((256, png(256, image(256))))
    write(os.path.join(icons, "icon.ico"), ico(entries))
    write(os.path.join(root, "context", "window_icon_rgba.inc"),
          window_icon_inc(image(16)).encode())


if __name__ == "__main__":
    main()
