"""PNG encoding shared by the demo's picture generators: 8-bit RGB or RGBA,
no interlace, every scanline unfiltered, compressed at level 9, so that a
generator run again writes the same bytes."""
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def encode_png(width, height, pixel, alpha=True):
    """pixel(x, y) gives the 8-bit channels of a pixel: r, g, b and, with
    alpha, a."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def encode_float_png(width, height, px):
    """px holds width x height straight r, g, b, a values in 0..1, row by
    row."""
    return encode_png(width, height,
                      lambda x, y: (int(clamp(c) * 255 + 0.5) for c in px[y * width + x]))


def smooth(e0, e1, x):
    """The smooth step from e0 to e1."""
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


class Image:
    """A picture of straight r, g, b, a values in 0..1 that shapes are
    blended onto, written out as a PNG."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, r, g, b, a):
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        d = self.px[y * self.w + x]
        oa = a + d[3] * (1 - a)
        if oa <= 0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = (c * a + d[i] * d[3] * (1 - a)) / oa
        d[3] = oa

    def png(self):
        return encode_float_png(self.w, self.h, self.px)
