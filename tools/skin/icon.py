"""The game's icon: an ivory die showing five on a brass-rimmed baize tile.

    icon.py OUT_DIR

Writes the hicolor theme's PNGs (16 to 256 pixels), a scalable SVG drawn from the
same shapes, and quintroll.bmp, the 32-pixel window icon the game sets itself
(keyed magenta, as the skin's sheets are).
"""

import os
import sys

import numpy as np
from PIL import Image

from paint import MAGENTA, Picture, avoid_key, ellipse_mask, rrect_mask, to_bytes
from sheets import BRASS, BRASS_DARK, FELT, FELT_DARK, IVORY_BOTTOM, IVORY_TOP, PIP, pip_centres

SIZES = (16, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZE = 32

# The icon on a unit square: (kind, geometry, fill). A fill is a colour or a
# (top, bottom) pair for a vertical gradient across the shape.
TILE = (0.03, 0.03, 0.97, 0.97)
RIM = 0.045
DIE = (0.21, 0.21, 0.79, 0.79)


def shapes():
    inner = (TILE[0] + RIM, TILE[1] + RIM, TILE[2] - RIM, TILE[3] - RIM)
    out = [
        ("rrect", (TILE, 0.2), (BRASS, BRASS_DARK)),
        ("rrect", (inner, 0.2 - RIM), (FELT, FELT_DARK)),
        ("rrect", (DIE, 0.12), (IVORY_TOP, IVORY_BOTTOM)),
    ]
    for cx, cy in pip_centres(5, DIE):
        out.append(("circle", (cx, cy, 0.062), PIP))
    return out


def raster(size):
    """The icon at size x size pixels as RGBA bytes."""
    pic = Picture(size, size)
    for kind, geometry, fill in shapes():
        if kind == "rrect":
            (x0, y0, x1, y1), radius = geometry
            box = (x0 * size, y0 * size, x1 * size, y1 * size)
            mask = rrect_mask(size, size, box, radius * size)
        else:
            cx, cy, r = (v * size for v in geometry)
            box = (cx - r, cy - r, cx + r, cy + r)
            mask = ellipse_mask(size, size, box)
        pic.paint_array(mask, _fill(fill, box, size))
    alpha = np.clip(pic.alpha, 0.0, 1.0)
    colour = pic.color / np.maximum(alpha, 1e-9)[..., None]
    return np.dstack([to_bytes(np.clip(colour, 0, 1)), to_bytes(alpha)])


def _fill(fill, box, size):
    top, bottom = fill if isinstance(fill[0], tuple) else (fill, fill)
    yy = np.arange(size, dtype=np.float64)[:, None, None] + 0.5
    t = np.clip((yy - box[1]) / max(box[3] - box[1], 1e-9), 0, 1)
    band = np.array(top) / 255.0 * (1 - t) + np.array(bottom) / 255.0 * t
    return np.broadcast_to(band, (size, size, 3))


def svg():
    """The same shapes as a 256-unit SVG."""
    unit = 256
    defs, body = [], []
    for n, (kind, geometry, fill) in enumerate(shapes()):
        paint = _svg_colour(fill) if not isinstance(fill[0], tuple) else f"url(#g{n})"
        if isinstance(fill[0], tuple):
            defs.append(f'<linearGradient id="g{n}" x1="0" y1="0" x2="0" y2="1">'
                        f'<stop offset="0" stop-color="{_svg_colour(fill[0])}"/>'
                        f'<stop offset="1" stop-color="{_svg_colour(fill[1])}"/>'
                        f'</linearGradient>')
        if kind == "rrect":
            (x0, y0, x1, y1), radius = geometry
            body.append(f'<rect x="{_n(x0 * unit)}" y="{_n(y0 * unit)}" '
                        f'width="{_n((x1 - x0) * unit)}" height="{_n((y1 - y0) * unit)}" '
                        f'rx="{_n(radius * unit)}" fill="{paint}"/>')
        else:
            cx, cy, r = geometry
            body.append(f'<circle cx="{_n(cx * unit)}" cy="{_n(cy * unit)}" r="{_n(r * unit)}" '
                        f'fill="{paint}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            'viewBox="0 0 256 256">\n'
            f'<defs>{"".join(defs)}</defs>\n' + "\n".join(body) + "\n</svg>\n")


def _svg_colour(c):
    return "#%02x%02x%02x" % tuple(c)


def _n(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def window_icon():
    """The 32-pixel icon as RGB with the bare pixels keyed magenta."""
    rgba = raster(WINDOW_ICON_SIZE)
    img = avoid_key(rgba[..., :3])
    img[rgba[..., 3] < 128] = MAGENTA
    return img


def main():
    out = sys.argv[1]
    for size in SIZES:
        folder = os.path.join(out, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        Image.fromarray(raster(size), "RGBA").save(os.path.join(folder, "quintroll.png"),
                                                   optimize=True)
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "quintroll.svg"), "w") as f:
        f.write(svg())
    Image.fromarray(window_icon(), "RGB").save(os.path.join(out, "quintroll.bmp"), format="BMP")


if __name__ == "__main__":
    main()
