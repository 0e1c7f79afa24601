#!/usr/bin/env python3
"""Draws Strandel's application icon and writes it as a one-image .ico file.

The picture: three white strands enter a blue tile from the left and merge into one strand that
leaves on the right, the way the program joins several lines into one. The image is 90 x 90 pixels,
32 bits per pixel with alpha, stored in the BMP form that icon resources use: a BITMAPINFOHEADER,
the colour pixels bottom-up, then the 1-bit AND mask. Edges are antialiased from exact distances,
so the output is the same on every run.

Usage: make-icon.py [output.ico]   (default: Strandel.ico beside this script)
"""

import math
import os
import struct
import sys

SIZE = 90
MASK_ROW_BYTES = (SIZE + 31) // 32 * 4

TILE_MARGIN = 4.5
TILE_RADIUS = 16.0
TILE_TOP_RGB = (0x3A, 0x8E, 0xD6)
TILE_BOTTOM_RGB = (0x1A, 0x55, 0x96)
STRAND_RGB = (0xFF, 0xFF, 0xFF)
STRAND_HALF_WIDTH = 3.6
MERGED_HALF_WIDTH = 5.2
SHADOW_OFFSET = 1.5
SHADOW_ALPHA = 0.28

ENTRY_X = 14.0
MERGE_X = 58.0
EXIT_X = 77.0
CENTRE_Y = 45.0
ENTRY_YS = (24.0, 45.0, 66.0)
CURVE_STEPS = 24


def cubic_point(p0, p1, p2, p3, t):
    u = 1.0 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def strand_polyline(entry_y):
    """A strand runs level, then bends smoothly into the centre line at MERGE_X."""
    start = (ENTRY_X, entry_y)
    bend_start = (ENTRY_X + 12.0, entry_y)
    end = (MERGE_X, CENTRE_Y)
    c1 = (bend_start[0] + 16.0, entry_y)
    c2 = (MERGE_X - 16.0, CENTRE_Y)
    points = [start, bend_start]
    points += [cubic_point(bend_start, c1, c2, end, i / CURVE_STEPS)
               for i in range(1, CURVE_STEPS + 1)]
    return points


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length_sq = dx * dx + dy * dy
    t = 0.0 if length_sq == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length_sq))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def polyline_distance(px, py, points):
    return min(segment_distance(px, py, *points[i], *points[i + 1])
               for i in range(len(points) - 1))


def rounded_square_distance(px, py):
    """Signed distance to the tile: negative inside."""
    half = SIZE / 2.0 - TILE_MARGIN - TILE_RADIUS
    qx = abs(px - SIZE / 2.0) - half
    qy = abs(py - SIZE / 2.0) - half
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - TILE_RADIUS


def coverage(signed_distance):
    """Share of a pixel covered by a shape whose edge lies signed_distance from its centre."""
    return max(0.0, min(1.0, 0.5 - signed_distance))


def over(dst, src_rgb, src_alpha):
    """Porter-Duff 'over' on straight (not premultiplied) RGBA floats."""
    r, g, b, a = dst
    out_a = src_alpha + a * (1.0 - src_alpha)
    if out_a == 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = [(s * src_alpha + d * a * (1.0 - src_alpha)) / out_a
           for s, d in zip(src_rgb, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


def strand_distance(px, py, strands):
    merged = (MERGE_X - MERGED_HALF_WIDTH, CENTRE_Y), (EXIT_X, CENTRE_Y)
    thin = min(polyline_distance(px, py, s) for s in strands) - STRAND_HALF_WIDTH
    thick = segment_distance(px, py, *merged[0], *merged[1]) - MERGED_HALF_WIDTH
    return min(thin, thick)


def render():
    """Returns rows top-down of (r, g, b, a) tuples, 0..255."""
    strands = [strand_polyline(y) for y in ENTRY_YS]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            pixel = (0.0, 0.0, 0.0, 0.0)
            tile = coverage(rounded_square_distance(px, py))
            if tile > 0.0:
                shade = min(1.0, max(0.0, (py - TILE_MARGIN) / (SIZE - 2 * TILE_MARGIN)))
                rgb = [t + (b - t) * shade for t, b in zip(TILE_TOP_RGB, TILE_BOTTOM_RGB)]
                pixel = over(pixel, rgb, tile)
                shadow = coverage(strand_distance(px, py - SHADOW_OFFSET, strands))
                pixel = over(pixel, (0, 0, 0), shadow * SHADOW_ALPHA * tile)
                pixel = over(pixel, STRAND_RGB, coverage(strand_distance(px, py, strands)) * tile)
            r, g, b, a = pixel
            row.append((round(r), round(g), round(b), round(a * 255)))
        rows.append(row)
    return rows


def icon_image(rows):
    """The icon image resource: header, colour pixels bottom-up (BGRA), AND mask bottom-up."""
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0,
                         SIZE * SIZE * 4 + SIZE * MASK_ROW_BYTES, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(MASK_ROW_BYTES)
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def icon_file(image):
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'Strandel.ico')
    target = sys.argv[1] if len(sys.argv) > 1 else default
    image = icon_image(render())
    assert len(image) == 40 + SIZE * SIZE * 4 + SIZE * MASK_ROW_BYTES
    with open(target, 'wb') as out:
        out.write(icon_file(image))


if __name__ == '__main__':
    main()
