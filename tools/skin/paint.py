"""Drawing helpers shared by every sheet.

Pictures are built as premultiplied RGBA float arrays at screen size. Shapes are
drawn four times larger and averaged down, so their edges are smooth; small text
is drawn at screen size with the font's hinting, which keeps it crisp.

The game cuts pictures out of keyed sheets: a pixel of exact magenta is not drawn,
every other pixel is drawn as it is. So a sprite is finished by laying it over the
very pixels it will cover on screen (its backdrop) and keying only the pixels it
does not touch at all. Its soft edges then match the screen, with no pink fringe.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

MAGENTA = (255, 0, 255)
SCALE = 4

_fonts = {}


def font(size, path=FONT_BOLD):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def rgb(c):
    return np.array(c[:3], dtype=np.float64) / 255.0


class Picture:
    """A premultiplied RGBA picture of w x h pixels, transparent when made."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.color = np.zeros((h, w, 3))
        self.alpha = np.zeros((h, w))

    # -- compositing -------------------------------------------------------
    def over(self, color, alpha, x=0, y=0):
        """Lays premultiplied colour with coverage alpha over this picture at (x, y)."""
        h, w = alpha.shape
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, self.w), min(y + h, self.h)
        if x0 >= x1 or y0 >= y1:
            return
        a = alpha[y0 - y:y1 - y, x0 - x:x1 - x]
        c = color[y0 - y:y1 - y, x0 - x:x1 - x]
        keep = (1.0 - a)[..., None]
        self.color[y0:y1, x0:x1] = c + self.color[y0:y1, x0:x1] * keep
        self.alpha[y0:y1, x0:x1] = a + self.alpha[y0:y1, x0:x1] * keep[..., 0]

    def paint(self, mask, color, x=0, y=0, opacity=1.0):
        """Paints a flat colour through a coverage mask (0..1 floats)."""
        a = mask * opacity
        self.over(a[..., None] * rgb(color), a, x, y)

    def paint_array(self, mask, colors, x=0, y=0):
        """Paints per-pixel colours (h x w x 3, 0..1) through a coverage mask."""
        self.over(mask[..., None] * colors, mask, x, y)

    # -- shapes (drawn large, averaged down) --------------------------------
    def rrect(self, box, radius, color, opacity=1.0):
        return self.paint_mask(rrect_mask(self.w, self.h, box, radius), color, opacity)

    def ellipse(self, box, color, opacity=1.0):
        return self.paint_mask(ellipse_mask(self.w, self.h, box), color, opacity)

    def polygon(self, points, color, opacity=1.0):
        return self.paint_mask(polygon_mask(self.w, self.h, points), color, opacity)

    def paint_mask(self, m, color, opacity=1.0):
        self.paint(m, color, opacity=opacity)
        return m

    def gradient_rrect(self, box, radius, top, bottom):
        m = rrect_mask(self.w, self.h, box, radius)
        self.paint_array(m, vertical_gradient(self.w, self.h, box[1], box[3], top, bottom))
        return m

    # -- text --------------------------------------------------------------
    def text(self, xy, text, size, color, path=FONT_BOLD, anchor="la", opacity=1.0):
        """Screen-size hinted text; anchor as in PIL ("mm" centres on xy)."""
        m = text_mask(self.w, self.h, xy, text, size, path, anchor)
        self.paint(m, color, opacity=opacity)
        return m

    def big_text(self, xy, text, size, color, path=FONT_BOLD, anchor="la", opacity=1.0):
        """Large text drawn large and averaged down, for titles."""
        m = shape_mask(self.w, self.h,
                       lambda d, s: d.text(s.pt(*xy), text, fill=255,
                                           font=font(size * SCALE, path), anchor=anchor))
        self.paint(m, color, opacity=opacity)
        return m

    # -- output ------------------------------------------------------------
    def opaque_rgb(self):
        """The picture as 8-bit RGB, for a picture that covers every pixel."""
        return to_bytes(self.color)

    def keyed_over(self, backdrop):
        """Lays the picture over backdrop (h x w x 3, 0..1) and keys what it leaves bare."""
        out = self.color + backdrop * (1.0 - self.alpha)[..., None]
        img = to_bytes(out)
        bare = self.alpha < (0.5 / 255.0)
        img = avoid_key(img)
        img[bare] = MAGENTA
        return img

    def keyed_hard(self, threshold=0.5):
        """A picture whose outline falls on unknown pixels: a hard outline against the key."""
        solid = self.alpha >= threshold
        safe = np.maximum(self.alpha, 1e-9)[..., None]
        img = avoid_key(to_bytes(np.clip(self.color / safe, 0.0, 1.0)))
        img[~solid] = MAGENTA
        return img


def to_bytes(color):
    return np.clip(np.rint(color * 255.0), 0, 255).astype(np.uint8)


def avoid_key(img):
    """Moves any pixel that happens to be exact magenta one step off it."""
    img = img.copy()
    hit = np.all(img == np.array(MAGENTA, dtype=np.uint8), axis=-1)
    img[hit, 0] = 254
    return img


def shape_mask(w, h, draw_fn, bounds=None):
    """Coverage of what draw_fn(draw, s) draws, s mapping a screen coordinate to the large
    canvas. With bounds (x0, y0, x1, y1) only that part of the picture is drawn."""
    if bounds is None:
        ox, oy, rw, rh = 0, 0, w, h
    else:
        ox, oy = max(int(math.floor(bounds[0])) - 1, 0), max(int(math.floor(bounds[1])) - 1, 0)
        rw = min(int(math.ceil(bounds[2])) + 1, w) - ox
        rh = min(int(math.ceil(bounds[3])) + 1, h) - oy
    out = np.zeros((h, w))
    if rw <= 0 or rh <= 0:
        return out
    img = Image.new("L", (rw * SCALE, rh * SCALE), 0)
    d = ImageDraw.Draw(img)
    draw_fn(d, _Mapper(ox, oy))
    a = np.asarray(img, dtype=np.float64) / 255.0
    out[oy:oy + rh, ox:ox + rw] = a.reshape(rh, SCALE, rw, SCALE).mean(axis=(1, 3))
    return out


class _Mapper:
    """Screen coordinates to the large canvas: s.x(v), s.y(v), s.len(v), s.pt(x, y)."""

    def __init__(self, ox, oy):
        self.ox, self.oy = ox, oy

    def x(self, v):
        return (v - self.ox) * SCALE

    def y(self, v):
        return (v - self.oy) * SCALE

    def len(self, v):
        return v * SCALE

    def pt(self, x, y):
        return (self.x(x), self.y(y))


def rrect_mask(w, h, box, radius):
    x0, y0, x1, y1 = box
    return shape_mask(w, h, lambda d, s: d.rounded_rectangle(
        (s.x(x0), s.y(y0), s.x(x1) - 1, s.y(y1) - 1), radius=s.len(radius), fill=255),
        bounds=box)


def ellipse_mask(w, h, box):
    x0, y0, x1, y1 = box
    return shape_mask(w, h, lambda d, s: d.ellipse((s.x(x0), s.y(y0), s.x(x1) - 1,
                                                    s.y(y1) - 1), fill=255), bounds=box)


def polygon_mask(w, h, points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return shape_mask(w, h, lambda d, s: d.polygon([s.pt(x, y) for x, y in points], fill=255),
                      bounds=(min(xs), min(ys), max(xs), max(ys)))


def line_mask(w, h, a, b, width):
    bounds = (min(a[0], b[0]) - width, min(a[1], b[1]) - width, max(a[0], b[0]) + width,
              max(a[1], b[1]) + width)
    return shape_mask(w, h, lambda d, s: d.line((s.pt(*a), s.pt(*b)), fill=255,
                                                width=int(s.len(width))), bounds=bounds)


def text_mask(w, h, xy, text, size, path=FONT_BOLD, anchor="la"):
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text(xy, text, fill=255, font=font(size, path), anchor=anchor)
    return np.asarray(img, dtype=np.float64) / 255.0


def vertical_gradient(w, h, y0, y1, top, bottom):
    t = np.clip((np.arange(h) + 0.5 - y0) / max(y1 - y0, 1), 0.0, 1.0)[:, None, None]
    g = rgb(top) * (1 - t) + rgb(bottom) * t
    return np.broadcast_to(g, (h, w, 3)).copy()


def ring(outer, inner):
    """The part of mask outer that mask inner leaves."""
    return np.clip(outer - inner, 0.0, 1.0)


def blur(mask, radius):
    """A box blur run three times, close to a Gaussian; the edges are treated as empty."""
    out = mask
    for _ in range(3):
        out = _box(out, radius, 0)
        out = _box(out, radius, 1)
    return out


def _box(a, r, axis):
    if r <= 0:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad), axis=axis)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return (hi - lo) / (2 * r + 1)


def shift(mask, dx, dy):
    out = np.zeros_like(mask)
    h, w = mask.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        mask[max(-dy, 0):h - max(dy, 0), max(-dx, 0):w - max(dx, 0)]
    return out


def save_bmp(path, img):
    Image.fromarray(img, "RGB").save(path, format="BMP")
