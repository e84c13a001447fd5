#!/usr/bin/env python3
"""Draws the program's own bitmap libraries as 24-bit BMP files.

  scripts/make-bitmaps.py [OUTPUT_FOLDER]      (default: data/bitmaps)

Node symbols ZUVUzer<n>.bmp, polygon fill patterns RIDOdir<n>.bmp and link textures
DOVOriz<n>.bmp. Symbols and textures are drawn transparently by the program: the
colour of the bottom-left pixel (white here) is left out, so every picture keeps that
corner white and uses off-white where it means white. A texture is laid along a link
running up the screen: its width goes across the link, its height along it, and it is
repeated every height pixels. Only the Python standard library is used, and the output
is the same on every run.
"""

import math
import os
import struct
import sys

WHITE = (255, 255, 255)
OFFWHITE = (250, 250, 250)
BLACK = (0, 0, 0)
DARK = (40, 40, 40)


class Picture:
    def __init__(self, width, height, background=WHITE):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def circle(self, cx, cy, r, colour):
        for y in range(self.height):
            for x in range(self.width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.25:
                    self.set(x, y, colour)

    def ring(self, cx, cy, r, thickness, colour):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x - cx, y - cy)
                if r - thickness < d <= r + 0.5:
                    self.set(x, y, colour)

    def polygon(self, points, colour):
        # Even-odd test at each pixel centre.
        for y in range(self.height):
            for x in range(self.width):
                px, py = x + 0.5, y + 0.5
                inside = False
                n = len(points)
                for i in range(n):
                    (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                    if (ay > py) != (by > py):
                        if px < ax + (py - ay) * (bx - ax) / (by - ay):
                            inside = not inside
                if inside:
                    self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, thickness=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        h = thickness // 2
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x - h, y - h, x - h + thickness - 1, y - h + thickness - 1, colour)

    def outline(self, colour):
        """Draws a one-pixel border around everything that is not background."""
        background = self.pixels[self.height - 1][0]
        marks = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] != background:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < self.width and 0 <= ny < self.height and self.pixels[ny][nx] not in (background, colour):
                        marks.append((x, y))
                        break
        for x, y in marks:
            self.set(x, y, colour)

    def bmp(self):
        stride = (self.width * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += bytes(stride - len(row))
            data += row
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + bytes(data)


def star(cx, cy, outer, inner, points, turn=-math.pi / 2):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def regular(cx, cy, r, sides, turn=-math.pi / 2):
    return [(cx + r * math.cos(turn + 2 * math.pi * i / sides), cy + r * math.sin(turn + 2 * math.pi * i / sides))
            for i in range(sides)]


# Node symbols ---------------------------------------------------------------------------

def node_symbols():
    symbols = []

    def make(size, draw, border=DARK):
        p = Picture(size, size)
        draw(p, size / 2)
        if border:
            p.outline(border)
        symbols.append(p)

    make(15, lambda p, c: p.circle(7, 7, 5, (220, 30, 30)))                                  # 1 red disc
    make(15, lambda p, c: p.rect(3, 3, 11, 11, (30, 70, 220)))                               # 2 blue square
    make(15, lambda p, c: p.polygon([(7.5, 1.5), (13.5, 13), (1.5, 13)], (30, 160, 60)))     # 3 green triangle
    make(15, lambda p, c: p.polygon([(7.5, 1), (14, 7.5), (7.5, 14), (1, 7.5)], (240, 150, 20)))  # 4 orange diamond
    make(17, lambda p, c: p.polygon(star(c, c, 8, 3.4, 5), (250, 210, 0)))                   # 5 yellow star
    make(15, lambda p, c: (p.rect(6, 2, 8, 12, (200, 0, 0)), p.rect(2, 6, 12, 8, (200, 0, 0))))  # 6 red cross
    make(15, lambda p, c: (p.polygon([(7.5, 1), (14, 7), (1, 7)], (150, 60, 30)),
                           p.rect(3, 7, 11, 13, (210, 170, 110)), p.rect(6, 9, 8, 13, (110, 60, 30))))  # 7 house
    make(15, lambda p, c: (p.rect(3, 1, 3, 13, DARK),
                           p.polygon([(4, 1.5), (13, 4.5), (4, 7.5)], (220, 30, 30))), border=None)  # 8 flag
    make(15, lambda p, c: p.ring(7, 7, 6, 2, (30, 70, 220)), border=None)                    # 9 blue ring
    make(15, lambda p, c: p.polygon(regular(c, c, 6.8, 6, 0), (120, 40, 170)))               # 10 purple hexagon
    make(15, lambda p, c: p.polygon([(7.5, 1), (13.5, 7.5), (10, 7.5), (10, 14), (5, 14), (5, 7.5), (1.5, 7.5)],
                                    (20, 130, 130)))                                          # 11 arrow up
    make(11, lambda p, c: p.circle(5, 5, 4, BLACK), border=None)                              # 12 small black dot
    make(21, lambda p, c: (p.rect(2, 2, 18, 18, (30, 70, 220)), p.rect(5, 5, 7, 15, OFFWHITE),
                           p.rect(13, 5, 15, 15, OFFWHITE), p.rect(8, 9, 12, 11, OFFWHITE)))  # 13 H sign
    make(21, lambda p, c: (p.rect(3, 4, 17, 14, (200, 40, 40)), p.rect(5, 6, 8, 9, OFFWHITE),
                           p.rect(12, 6, 15, 9, OFFWHITE), p.circle(6, 16, 2, DARK), p.circle(14, 16, 2, DARK)))  # 14 bus
    make(21, lambda p, c: (p.circle(10, 10, 8, (30, 150, 60)), p.polygon(star(10, 10, 6, 2.5, 4), OFFWHITE)))  # 15 junction
    make(15, lambda p, c: p.polygon([(1.5, 13.5), (7.5, 1.5), (13.5, 13.5), (7.5, 9.5)], (60, 60, 60)))  # 16 pointer
    make(15, lambda p, c: (p.circle(7, 7, 6, (250, 210, 0)), p.circle(7, 7, 2, DARK)))       # 17 target
    make(15, lambda p, c: (p.line(2, 2, 12, 12, (200, 0, 0), 3), p.line(12, 2, 2, 12, (200, 0, 0), 3)), border=None)  # 18 x
    make(15, lambda p, c: p.polygon(regular(c, c, 6.8, 8, math.pi / 8), (200, 0, 0)))        # 19 stop octagon
    make(15, lambda p, c: (p.rect(2, 2, 12, 12, (30, 30, 30)), p.rect(4, 4, 10, 10, (250, 210, 0))))  # 20 framed square
    return symbols


# Fill patterns -----------------------------------------------------------------------------

def fill_patterns():
    fills = []

    def make(size, draw, background=WHITE):
        p = Picture(size, size, background)
        draw(p)
        fills.append(p)

    def bricks(p):
        mortar = (200, 200, 200)
        for y in range(8):
            for x in range(8):
                edge = y % 4 == 3 or (x == (0 if y < 4 else 4))
                p.set(x, y, mortar if edge else (180, 70, 50))

    def checks(p):
        for y in range(8):
            for x in range(8):
                p.set(x, y, (230, 230, 230) if (x // 4 + y // 4) % 2 else (120, 120, 120))

    def waves(p):
        for x in range(16):
            y = round(3 + 2 * math.sin(x * math.pi / 8))
            p.set(x, y, (30, 90, 200))
            p.set(x, (y + 8) % 16, (30, 90, 200))

    def dots(p):
        p.set(1, 1, (60, 60, 60))
        p.set(5, 5, (60, 60, 60))

    def grid(p):
        p.rect(0, 0, 7, 0, (120, 160, 120))
        p.rect(0, 0, 0, 7, (120, 160, 120))

    def stripes(p):
        for i in range(8):
            p.set(i, 7 - i, (200, 60, 60))
            p.set((i + 1) % 8, 7 - i, (200, 60, 60))

    def grass(p):
        for x, y in ((1, 2), (5, 6), (9, 1), (13, 9), (3, 12), (11, 14)):
            p.line(x, y, x, y + 2, (40, 140, 40))
            p.set(x - 1, y, (40, 140, 40))
            p.set(x + 1, y, (40, 140, 40))

    def marsh(p):
        for x0, y0 in ((1, 3), (9, 11)):
            p.line(x0, y0, x0 + 5, y0, (40, 110, 160))
            p.line(x0 + 2, y0 - 2, x0 + 2, y0 - 1, (40, 140, 40))

    def sand(p):
        for x, y in ((0, 0), (3, 5), (6, 2), (2, 7), (7, 6), (5, 0), (4, 3)):
            p.set(x, y, (170, 140, 60))

    def diamonds(p):
        p.polygon([(4, 0.5), (7.5, 4), (4, 7.5), (0.5, 4)], (120, 60, 170))

    make(8, bricks)                                    # 1
    make(8, checks)                                    # 2
    make(16, waves, (220, 235, 255))                   # 3 water
    make(8, dots)                                      # 4
    make(8, grid)                                      # 5
    make(8, stripes)                                   # 6
    make(16, grass, (235, 250, 225))                   # 7
    make(16, marsh, (235, 245, 240))                   # 8
    make(8, sand, (250, 240, 200))                     # 9
    make(8, diamonds)                                  # 10
    return fills


# Link textures ---------------------------------------------------------------------------

def link_textures():
    textures = []

    def make(width, height, draw):
        p = Picture(width, height)
        draw(p)
        assert p.pixels[height - 1][0] == WHITE, "bottom-left pixel must stay the transparent colour"
        textures.append(p)

    def railway(p):
        p.rect(1, 0, 7, 1, (120, 80, 40))     # sleeper
        p.rect(2, 0, 2, 5, (70, 70, 70))      # rails
        p.rect(6, 0, 6, 5, (70, 70, 70))

    def double_line(p):
        p.rect(1, 0, 1, 0, BLACK)
        p.rect(5, 0, 5, 0, BLACK)

    def dashes(p):
        p.rect(0, 0, 2, 4, (200, 0, 0))

    def chevrons(p):
        for i in range(5):
            p.set(4 - i, i + 1, (20, 90, 200))
            p.set(4 + i, i + 1, (20, 90, 200))
            p.set(4 - i, i + 2, (20, 90, 200))
            p.set(4 + i, i + 2, (20, 90, 200))

    def beads(p):
        p.circle(2, 2, 2, (30, 140, 60))

    def fence(p):
        p.rect(3, 0, 3, 7, (110, 70, 30))
        p.rect(0, 2, 6, 2, (110, 70, 30))

    def power(p):
        p.rect(5, 0, 5, 11, DARK)
        p.line(1, 1, 9, 1, DARK)
        p.set(1, 2, DARK)
        p.set(9, 2, DARK)

    def river(p):
        for y in range(12):
            x = round(3 + 2 * math.sin(y * math.pi / 6))
            p.rect(x, y, x + 2, y, (40, 110, 220))

    def highway(p):
        p.rect(1, 0, 8, 5, (250, 200, 40))
        p.rect(1, 0, 1, 5, DARK)
        p.rect(8, 0, 8, 5, DARK)
        p.rect(4, 0, 5, 2, OFFWHITE)

    def border(p):
        p.rect(1, 0, 2, 5, (150, 0, 150))
        p.rect(1, 8, 2, 8, (150, 0, 150))

    make(9, 6, railway)       # 1
    make(7, 1, double_line)   # 2
    make(3, 8, dashes)        # 3
    make(9, 8, chevrons)      # 4
    make(5, 6, beads)         # 5
    make(7, 8, fence)         # 6
    make(11, 12, power)       # 7
    make(8, 12, river)        # 8
    make(10, 6, highway)      # 9
    make(4, 11, border)       # 10
    return textures


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "bitmaps")
    os.makedirs(out, exist_ok=True)
    for stem, pictures in (("ZUVUzer", node_symbols()), ("RIDOdir", fill_patterns()), ("DOVOriz", link_textures())):
        for n, picture in enumerate(pictures, start=1):
            with open(os.path.join(out, f"{stem}{n}.bmp"), "wb") as f:
                f.write(picture.bmp())


if __name__ == "__main__":
    main()
