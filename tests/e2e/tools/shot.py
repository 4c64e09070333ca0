#!/usr/bin/env python3
"""Reads window screenshots written by `xwd` and answers questions about their pixels, for the
end-to-end tests. Colours are RRGGBB (as a screen shows them; the game's own COLORREF values
are 0x00BBGGRR, so its 0x7800C8 reads here as C80078). Rectangles are X Y W H in the shot's
pixels, clipped to it.

  shot.py SHOT size                         -> "W H"
  shot.py SHOT pixel X Y                    -> RRGGBB
  shot.py SHOT count X Y W H COLOURS        -> how many pixels have one of the colours
  shot.py SHOT rows X Y W H COLOURS         -> how many rows hold at least one of them
  shot.py SHOT bbox X Y W H COLOURS         -> "X0 Y0 X1 Y1" (inclusive) or "none"
  shot.py SHOT colours X Y W H              -> "COUNT RRGGBB" lines, most frequent first
  shot.py SHOT diff OTHER X Y W H           -> how many pixels differ between the two shots
  shot.py SHOT viewtop BAR VIEWHEIGHT       -> the first row of the view below a bar of the
                                               colour BAR, checked against the bar below it

COLOURS is a comma-separated list of RRGGBB. A file that is not a readable 24- or 32-bit
ZPixmap shot is an error (status 2), never an empty answer.
"""
import struct
import sys


class Shot:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 100:
            raise ValueError(f"{path}: too short for a screenshot")
        fields = struct.unpack(">25I", data[:100])
        header_size, version, fmt = fields[0], fields[1], fields[2]
        if version != 7 or fmt != 2:
            raise ValueError(f"{path}: not a ZPixmap xwd file (version {version}, format {fmt})")
        self.w, self.h = fields[4], fields[5]
        byte_order, bpp, self.stride = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        ncolors = fields[19]
        if bpp != 32 or masks != (0xFF0000, 0xFF00, 0xFF):
            raise ValueError(f"{path}: {bpp} bits a pixel with masks {masks}; expected 32-bit RGB")
        start = header_size + ncolors * 12
        self.pixels = data[start:start + self.stride * self.h]
        if len(self.pixels) < self.stride * self.h:
            raise ValueError(f"{path}: the pixel data is cut short")
        # Offsets of blue, green and red inside a 4-byte pixel.
        self.order = (0, 1, 2) if byte_order == 0 else (3, 2, 1)

    def rgb(self, x, y):
        o = y * self.stride + x * 4
        b, g, r = (self.pixels[o + k] for k in self.order)
        return (r << 16) | (g << 8) | b

    def clip(self, x, y, w, h):
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, self.w), min(y + h, self.h)
        return x0, y0, max(x1, x0), max(y1, y0)

    def region(self, x, y, w, h):
        x0, y0, x1, y1 = self.clip(x, y, w, h)
        for yy in range(y0, y1):
            for xx in range(x0, x1):
                yield xx, yy, self.rgb(xx, yy)


def colours(text):
    return {int(c, 16) for c in text.split(",") if c}


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    shot = Shot(argv[1])
    cmd, args = argv[2], argv[3:]
    ints = lambda n: [int(a) for a in args[:n]]
    if cmd == "size":
        print(shot.w, shot.h)
    elif cmd == "pixel":
        x, y = ints(2)
        if not (0 <= x < shot.w and 0 <= y < shot.h):
            raise ValueError(f"pixel {x},{y} is outside the {shot.w} x {shot.h} shot")
        print(f"{shot.rgb(x, y):06X}")
    elif cmd in ("count", "rows", "bbox"):
        x, y, w, h = ints(4)
        want = colours(args[4])
        hits = [(xx, yy) for xx, yy, c in shot.region(x, y, w, h) if c in want]
        if cmd == "count":
            print(len(hits))
        elif cmd == "rows":
            print(len({yy for _, yy in hits}))
        elif hits:
            xs, ys = [p[0] for p in hits], [p[1] for p in hits]
            print(min(xs), min(ys), max(xs), max(ys))
        else:
            print("none")
    elif cmd == "colours":
        x, y, w, h = ints(4)
        tally = {}
        for _, _, c in shot.region(x, y, w, h):
            tally[c] = tally.get(c, 0) + 1
        for c, n in sorted(tally.items(), key=lambda kv: -kv[1]):
            print(n, f"{c:06X}")
    elif cmd == "diff":
        other = Shot(args[0])
        x, y, w, h = [int(a) for a in args[1:5]]
        if (other.w, other.h) != (shot.w, shot.h):
            raise ValueError("the two shots differ in size")
        x0, y0, x1, y1 = shot.clip(x, y, w, h)
        n = 0
        for yy in range(y0, y1):
            a = shot.pixels[yy * shot.stride + x0 * 4: yy * shot.stride + x1 * 4]
            b = other.pixels[yy * other.stride + x0 * 4: yy * other.stride + x1 * 4]
            if a != b:
                n += sum(1 for k in range(0, len(a), 4) if a[k:k + 3] != b[k:k + 3])
        print(n)
    elif cmd == "viewtop":
        bar, view_height = int(args[0], 16), int(args[1])
        # The bar's colour runs down the window's left edge until the view starts; the same
        # colour must come back exactly VIEWHEIGHT rows later, where the lower bar begins.
        top = 0
        while top < shot.h and shot.rgb(0, top) == bar:
            top += 1
        bottom = top + view_height
        if top == 0 or top >= shot.h or bottom >= shot.h or shot.rgb(0, bottom) != bar:
            raise ValueError(f"no {view_height}-row view between two bars of {bar:06X}")
        print(top)
    else:
        raise ValueError(f"unknown command {cmd}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError, IndexError) as e:
        print(f"shot.py: {e}", file=sys.stderr)
        sys.exit(2)
