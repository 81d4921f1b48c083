#!/usr/bin/env python3
"""Writes the demo catalogue's pictures (demo/pictures/*.png): plain patterns made here, so
the demo carries no picture from elsewhere. Run it again after changing the table below;
the output is the same bytes every time.

    python3 scripts/make-demo-pictures.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "demo", "pictures")

# name: (width, height, pattern, colour a, colour b)
PICTURES = {
    "header-starter.png": (192, 64, "stripes", (38, 166, 154), (224, 242, 241)),
    "header-workshop.png": (192, 64, "stripes", (255, 143, 0), (255, 236, 179)),
    "header-series.png": (192, 64, "stripes", (94, 53, 177), (209, 196, 233)),
    "header-lobby.png": (192, 64, "stripes", (194, 24, 91), (248, 187, 208)),
    "logo-starter.png": (64, 64, "disc", (38, 166, 154), (255, 255, 255)),
    "logo-workshop.png": (64, 64, "disc", (255, 143, 0), (255, 255, 255)),
    "logo-series.png": (64, 64, "disc", (94, 53, 177), (255, 255, 255)),
    "logo-lobby.png": (64, 64, "disc", (194, 24, 91), (255, 255, 255)),
    "thumb-cube.png": (96, 96, "checker", (33, 33, 33), (240, 240, 240)),
    "thumb-poster.png": (96, 96, "frame", (21, 101, 192), (227, 242, 253)),
    "thumb-tour.png": (96, 96, "checker", (255, 143, 0), (55, 71, 79)),
    "thumb-soon.png": (96, 96, "gradient", (158, 158, 158), (238, 238, 238)),
    "thumb-episode-1.png": (96, 96, "disc", (94, 53, 177), (237, 231, 246)),
    "thumb-episode-2.png": (96, 96, "frame", (94, 53, 177), (237, 231, 246)),
    "thumb-welcome.png": (96, 96, "gradient", (194, 24, 91), (252, 228, 236)),
    "header-gallery.png": (192, 64, "stripes", (21, 101, 192), (227, 242, 253)),
    "header-corner.png": (192, 64, "stripes", (33, 33, 33), (240, 240, 240)),
    "header-drafts.png": (192, 64, "stripes", (96, 125, 139), (236, 239, 241)),
    "header-stage.png": (192, 64, "stripes", (158, 158, 158), (245, 245, 245)),
    "header-parts.png": (192, 64, "stripes", (46, 125, 50), (200, 230, 201)),
    "header-archive.png": (192, 64, "stripes", (121, 85, 72), (215, 204, 200)),
    "header-night.png": (192, 64, "stripes", (26, 35, 126), (197, 202, 233)),
    "header-picks.png": (192, 64, "stripes", (230, 81, 0), (255, 224, 178)),
    "logo-gallery.png": (64, 64, "disc", (21, 101, 192), (255, 255, 255)),
    "logo-corner.png": (64, 64, "disc", (33, 33, 33), (255, 255, 255)),
    "logo-drafts.png": (64, 64, "disc", (96, 125, 139), (255, 255, 255)),
    "logo-stage.png": (64, 64, "disc", (158, 158, 158), (255, 255, 255)),
    "logo-parts.png": (64, 64, "disc", (46, 125, 50), (255, 255, 255)),
    "logo-archive.png": (64, 64, "disc", (121, 85, 72), (255, 255, 255)),
    "logo-night.png": (64, 64, "disc", (26, 35, 126), (255, 255, 255)),
    "logo-picks.png": (64, 64, "disc", (230, 81, 0), (255, 255, 255)),
    "thumb-bridge.png": (96, 96, "frame", (96, 125, 139), (236, 239, 241)),
    "brand-logo.png": (64, 64, "disc", (194, 24, 91), (33, 33, 33)),
    "brand-splash.png": (108, 192, "gradient", (194, 24, 91), (33, 33, 33)),
    # The image target: corners and rings give a tracker something to hold on to.
    "target-poster.png": (256, 256, "target", (20, 20, 20), (250, 250, 250)),
}


def pixel(pattern, x, y, w, h, a, b):
    if pattern == "stripes":
        return a if ((x + y) // 12) % 2 == 0 else b
    if pattern == "checker":
        return a if ((x // 12) + (y // 12)) % 2 == 0 else b
    if pattern == "disc":
        cx, cy, r = w / 2, h / 2, min(w, h) * 0.4
        return a if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else b
    if pattern == "frame":
        edge = min(x, y, w - 1 - x, h - 1 - y)
        return a if edge < 8 or (w // 3 < x < 2 * w // 3 and h // 3 < y < 2 * h // 3) else b
    if pattern == "gradient":
        t = y / max(1, h - 1)
        return tuple(int(a[i] * (1 - t) + b[i] * t) for i in range(3))
    if pattern == "target":
        cx, cy = w / 2, h / 2
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        corner = (x < 48 or x >= w - 48) and (y < 48 or y >= h - 48) and (x + y) % 32 < 16
        ring = int(d // 14) % 2 == 0 and d < 100
        return a if corner or ring else b
    raise ValueError(pattern)


def png(w, h, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, pattern, a, b) in PICTURES.items():
        rows = [[pixel(pattern, x, y, w, h, a, b) for x in range(w)] for y in range(h)]
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(w, h, rows))


if __name__ == "__main__":
    main()
