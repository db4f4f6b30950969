#!/usr/bin/env python3
"""Draws the seven button images of the quiz window as 8-bit RGBA PNG files.

    pank.png     339 x 339   pink-noise button: a jagged noise trace
    play.png     300 x 300   drawer's Play: a rounded triangle pointing right
    stop.png     300 x 300   drawer's Stop: a rounded square
    hide.png     300 x 300   drawer's Hide: a chevron pointing down
    show.png     209 x 209   opens the audio-file drawer: a pair of beamed eighth notes
    abphase.png  512 x 512   A/B phase lamp: a round lamp in a thin bezel
    reset.png     46 x  46   score reset: an anticlockwise circular arrow

The glyphs are light on a transparent background: the window is dark, and the editor tints a
button by filling the image's opaque shape with a colour, so only the alpha channel carries the
shape and the grey levels add a little depth under the tint.

Each shape is a signed distance function in image units (0..1, y down); a pixel's coverage is
0.5 - distance in pixels, clamped to 0..1, which anti-aliases every edge. Unions take the larger
coverage and cut-outs the smaller of coverage and 1 - coverage, which equals rendering the
combined distance function.

Usage: python3 make_images.py   (writes next to this script)
Standard library only; the output is byte-for-byte reproducible.
"""

import math
import os
import struct
import zlib

# ------------------------------------------------------------------ distance functions


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_box(cx, cy, half_w, half_h, radius):
    def d(x, y):
        qx = abs(x - cx) - half_w + radius
        qy = abs(y - cy) - half_h + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(points, rounding=0.0):
    """Exact signed distance to a simple polygon; rounding > 0 grows it with round corners."""
    n = len(points)

    def d(x, y):
        best = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1.0
        j = n - 1
        for i in range(n):
            (xi, yi), (xj, yj) = points[i], points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * t, wy - ey * t
            best = min(best, bx * bx + by * by)
            c1 = y >= yi
            c2 = y < yj
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best) - rounding
    return d


def arc(cx, cy, r, width, start_deg, end_deg):
    """Stroke along a circle from start to end angle (degrees, anticlockwise on screen), round caps."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    span = (a1 - a0) % (2 * math.pi)
    caps = [(cx + r * math.cos(a), cy - r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        angle = math.atan2(cy - y, x - cx)
        if (angle - a0) % (2 * math.pi) <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - px, y - py) for px, py in caps) - width / 2
    return d


def ellipse(cx, cy, a, b, tilt_deg):
    """Close approximation of the distance to a tilted ellipse (ample for edge shading)."""
    c, s = math.cos(math.radians(tilt_deg)), math.sin(math.radians(tilt_deg))

    def d(x, y):
        px = (x - cx) * c + (y - cy) * s
        py = -(x - cx) * s + (y - cy) * c
        k0 = math.hypot(px / a, py / b)
        k1 = math.hypot(px / (a * a), py / (b * b))
        if k1 == 0.0:
            return -min(a, b)
        return k0 * (k0 - 1.0) / k1
    return d


# ------------------------------------------------------------------ raster


class Canvas:
    def __init__(self, size):
        self.size = size
        self.alpha = [0.0] * (size * size)

    def _pixels(self, bounds):
        """Pixel centres within the unit-space box (x0, y0, x1, y1), with a margin for the edge."""
        n = self.size
        x0, y0, x1, y1 = bounds
        i0, i1 = max(0, int(x0 * n) - 2), min(n, int(math.ceil(x1 * n)) + 2)
        j0, j1 = max(0, int(y0 * n) - 2), min(n, int(math.ceil(y1 * n)) + 2)
        for j in range(j0, j1):
            y = (j + 0.5) / n
            for i in range(i0, i1):
                yield j * n + i, (i + 0.5) / n, y

    def _coverage(self, sdf, x, y):
        return max(0.0, min(1.0, 0.5 - sdf(x, y) * self.size))

    def add(self, sdf, bounds=(0.0, 0.0, 1.0, 1.0)):
        for k, x, y in self._pixels(bounds):
            c = self._coverage(sdf, x, y)
            if c > self.alpha[k]:
                self.alpha[k] = c

    def cut(self, sdf, bounds=(0.0, 0.0, 1.0, 1.0)):
        for k, x, y in self._pixels(bounds):
            self.alpha[k] = min(self.alpha[k], 1.0 - self._coverage(sdf, x, y))

    def rgba(self, grey):
        """Straight-alpha RGBA bytes; grey(x, y) gives the light level 0..1 of the glyph there."""
        n = self.size
        out = bytearray(4 * n * n)
        for j in range(n):
            y = (j + 0.5) / n
            for i in range(n):
                a = self.alpha[j * n + i]
                level = int(round(255 * a))
                if level == 0:
                    continue
                g = int(round(255 * grey((i + 0.5) / n, y)))
                k = 4 * (j * n + i)
                out[k:k + 4] = bytes((g, g, g, level))
        return bytes(out)


def png(size, rgba):
    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body))

    stride = 4 * size
    raw = b''.join(b'\x00' + rgba[row * stride:(row + 1) * stride] for row in range(size))
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def top_lit(top=1.0, bottom=0.86):
    """A soft vertical shade, white at the top, as if lit from above."""
    return lambda x, y: top + (bottom - top) * y


# ------------------------------------------------------------------ the images


def draw_play(size):
    canvas = Canvas(size)
    # The centroid sits just right of centre, where a play triangle looks centred.
    canvas.add(polygon([(0.37, 0.25), (0.37, 0.75), (0.81, 0.5)], rounding=0.055))
    return canvas, top_lit()


def draw_stop(size):
    canvas = Canvas(size)
    canvas.add(rounded_box(0.5, 0.5, 0.235, 0.235, 0.06))
    return canvas, top_lit()


def draw_hide(size):
    canvas = Canvas(size)
    r = 0.065
    canvas.add(capsule(0.25, 0.37, 0.5, 0.62, r), (0.18, 0.30, 0.57, 0.69))
    canvas.add(capsule(0.5, 0.62, 0.75, 0.37, r), (0.43, 0.30, 0.82, 0.69))
    return canvas, top_lit()


def draw_show(size):
    canvas = Canvas(size)
    heads = [(0.30, 0.76), (0.69, 0.68)]
    a, b, tilt = 0.13, 0.095, -22.0
    stem_half = 0.036
    beam_half = 0.062

    # Stems rise from the right side of each head to the beam, which climbs to the right.
    stem_x = [hx + 0.094 for hx, _ in heads]
    beam_y = [0.25, 0.17]
    for (hx, hy), sx, by in zip(heads, stem_x, beam_y):
        canvas.add(ellipse(hx, hy, a, b, tilt), (hx - 0.15, hy - 0.15, hx + 0.15, hy + 0.15))
        canvas.add(rounded_box(sx, (by + hy) / 2, stem_half, (hy - by) / 2, 0.006),
                   (sx - 0.05, by - 0.02, sx + 0.05, hy + 0.02))

    x0, x1 = stem_x[0] - stem_half, stem_x[1] + stem_half
    slope = (beam_y[1] - beam_y[0]) / (stem_x[1] - stem_x[0])
    y0 = beam_y[0] - slope * stem_half
    y1 = beam_y[1] + slope * stem_half
    canvas.add(polygon([(x0, y0 - beam_half + 0.012), (x1, y1 - beam_half + 0.012),
                        (x1, y1 + beam_half - 0.012), (x0, y0 + beam_half - 0.012)], rounding=0.012),
               (x0 - 0.03, y1 - 0.09, x1 + 0.03, y0 + 0.09))
    return canvas, top_lit()


def draw_pank(size):
    canvas = Canvas(size)
    # A burst of noise: uneven spikes under an envelope that swells in the middle.
    offsets = [0.0, -0.13, 0.21, -0.30, 0.17, -0.36, 0.33, -0.19, 0.29, -0.24, 0.12, -0.08, 0.0]
    x0, x1 = 0.09, 0.91
    step = (x1 - x0) / (len(offsets) - 1)
    points = [(x0 + i * step, 0.5 + v) for i, v in enumerate(offsets)]
    r = 0.042
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        canvas.add(capsule(ax, ay, bx, by, r),
                   (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))
    return canvas, top_lit()


def draw_abphase(size):
    canvas = Canvas(size)
    canvas.add(ring(0.5, 0.5, 0.425, 0.05))
    canvas.add(circle(0.5, 0.5, 0.325), (0.17, 0.17, 0.83, 0.83))

    def lamp(x, y):
        # Bezel a little darker than the lamp; the lamp brightest towards its upper left.
        distance = math.hypot(x - 0.5, y - 0.5)
        if distance > 0.36:
            return 0.78
        glint = math.hypot(x - 0.41, y - 0.39) / 0.42
        return 1.0 - 0.3 * min(1.0, glint) ** 1.5
    return canvas, lamp


def draw_reset(size):
    canvas = Canvas(size)
    cx, cy, r, width = 0.5, 0.53, 0.29, 0.115
    # The stroke runs anticlockwise from the upper left round to the top, where the head points
    # back into the gap.
    canvas.add(arc(cx, cy, r, width, 150.0, 90.0))
    top = cy - r
    canvas.add(polygon([(0.55, top - 0.17), (0.55, top + 0.17), (0.33, top)], rounding=0.02),
               (0.28, top - 0.22, 0.6, top + 0.22))
    return canvas, top_lit(1.0, 0.9)


IMAGES = [
    ('pank.png', 339, draw_pank),
    ('play.png', 300, draw_play),
    ('hide.png', 300, draw_hide),
    ('stop.png', 300, draw_stop),
    ('show.png', 209, draw_show),
    ('abphase.png', 512, draw_abphase),
    ('reset.png', 46, draw_reset),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, size, draw in IMAGES:
        canvas, grey = draw(size)
        with open(os.path.join(here, name), 'wb') as f:
            f.write(png(size, canvas.rgba(grey)))


if __name__ == '__main__':
    main()
