"""Reads a bitmap font made by tools/make_font (its [ENGFONT] text and its
atlas) for the generators that stamp words into their pictures, and lays
lines and wrapped paragraphs out with the font's own spacing."""
import os
import struct
import zlib


def decode_png(data):
    """The 8-bit RGBA pixels of a non-interlaced PNG as rows of 4-tuples."""
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind != 6:
                raise ValueError("only 8-bit RGBA pictures are read")
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return rows


class BitmapFont:
    """One font of demo/Data/Fonts: per character its rectangle in the atlas
    and the space before and after it (char -> (x, y, w, h, pre, post))."""

    def __init__(self, demo, name):
        folder = os.path.join(demo, "Data", "Fonts")
        self.glyphs = {}
        with open(os.path.join(folder, name + ".fnt"), encoding="utf-8") as f:
            for line in f:
                if not line.startswith("Char = "):
                    continue
                rest = line[len("Char = "):].strip()
                if rest.startswith('"'):
                    ch, fields = rest[1], rest[3:]
                else:  # given by its code: up to FF the character, above it its UTF-8 bytes
                    code, _, fields = rest.partition(",")
                    value = int(code, 16)
                    ch = chr(value) if value <= 0xFF else bytes.fromhex(code).decode("utf-8")
                    fields = "," + fields
                x, y, w, h, pre, post = (int(v) for v in fields.split(",")[1:])
                self.glyphs[ch] = (x, y, w, h, pre, post)
        with open(os.path.join(folder, name + ".png"), "rb") as f:
            self.atlas = decode_png(f.read())
        self.height = max(g[3] for g in self.glyphs.values())

    def width(self, text):
        return sum(pre + w + post for _, _, w, _, pre, post in (self.glyphs[ch] for ch in text))

    def wrap(self, text, width):
        """The text broken at blanks into lines no wider than width."""
        lines, line = [], ""
        for word in text.split():
            wider = line + " " + word if line else word
            if line and self.width(wider) > width:
                lines.append(line)
                line = word
            else:
                line = wider
        if line:
            lines.append(line)
        return lines

    def stamp(self, text, ox, oy, ink):
        """Adds the ink of a line of text, its top-left at (ox, oy), to ink:
        {(x, y): 0..1}."""
        for ch in text:
            gx, gy, gw, gh, pre, post = self.glyphs[ch]
            ox += pre
            for y in range(gh):
                for x in range(gw):
                    a = self.atlas[gy + y][gx + x][3]
                    if a:
                        ink[(ox + x, oy + y)] = max(ink.get((ox + x, oy + y), 0.0), a / 255.0)
            ox += gw + post
        return ink


def load_font(demo, name):
    """The glyph rectangles of a font and its atlas: char -> (x, y, w, h,
    left bearing)."""
    font = BitmapFont(demo, name)
    return {ch: g[:5] for ch, g in font.glyphs.items()}, font.atlas


def glyph_ink(glyphs, atlas, text, ox, oy, ink):
    """Adds the ink of a line of text, its top-left at (ox, oy), to ink:
    {(x, y): 0..1}, one unit between the letters."""
    for ch in text:
        gx, gy, gw, gh, _ = glyphs[ch]
        for y in range(gh):
            for x in range(gw):
                a = atlas[gy + y][gx + x][3]
                if a:
                    ink[(ox + x, oy + y)] = a / 255.0
        ox += gw + 1
    return ink
