"""The skin's bitmap font: DejaVu Sans Bold in a 16 x 16 grid of 16-pixel cells.

The game cuts glyph c from its cell starting at column 8 - w/2 and w + 2 pixels wide,
where w is the glyph's width, and moves the pen on by w. Each glyph is therefore drawn
with its pen position one pixel into that cut, so that letters keep the font's own
spacing; the first column of every cell stays empty because a wide glyph's cut
reaches one pixel into the next cell.
"""

import numpy as np
from PIL import Image, ImageDraw

from paint import FONT_BOLD, font

CELL = 16
SIZE = CELL * 16
POINT = 13       # pixel size of the em: capitals 9 pixels tall, descenders fit the cell
BASELINE = 12    # from the top of the cell
MAX_WIDTH = CELL - 2


def _characters():
    for code in range(256):
        if code < 32 or 127 <= code < 160:
            yield code, None          # control codes: nothing to draw, no advance
        elif code == 160:
            yield code, " "
        else:
            yield code, chr(code)     # ASCII and Latin-1


def _glyph(ch, f, pen, cell, baseline, fit_above):
    """The glyph in its cell. An accent over a capital (and whatever else reaches
    above the cell) would be cut off by the cell's top; with fit_above the glyph
    is drawn in a taller cell and its part above the baseline squeezed down to
    fit, so that É, Ä and Ü keep their marks. ASCII is drawn as it always was."""
    room = cell if fit_above else 0
    tall = Image.new("L", (cell, cell + room), 0)
    ImageDraw.Draw(tall).text((pen, baseline + room), ch, fill=255, font=f, anchor="ls")
    full = np.asarray(tall)
    inked = np.nonzero(full[:room].any(axis=1))[0]
    if len(inked) == 0:
        return full[room:].copy()
    top = inked[0]
    above = Image.fromarray(full[top:room + baseline]).resize((cell, baseline), Image.LANCZOS)
    return np.vstack([np.asarray(above), full[room + baseline:]]).copy()


def build(cell=CELL, point=POINT, baseline=BASELINE, digit_width=None):
    """Returns (coverage bytes N*N, width bytes 256) for N = 16 * cell: the classic font by
    default, larger cells and point sizes for a large-print skin, whose digits may stand
    closer than the font's own advance (digit_width)."""
    CELL, BASELINE, SIZE, MAX_WIDTH = cell, baseline, 16 * cell, cell - 2
    f = font(point, FONT_BOLD)
    raw = np.zeros((SIZE, SIZE), dtype=np.uint8)
    widths = np.zeros(256, dtype=np.uint8)
    for code, ch in _characters():
        if ch is None:
            continue
        w = min(max(int(round(f.getlength(ch))), 1), MAX_WIDTH)
        if digit_width and ch.isdigit() and code < 128:
            w = digit_width
        widths[code] = w
        pen = CELL // 2 - w // 2 + 1
        glyph = _glyph(ch, f, pen, CELL, BASELINE, code >= 128)
        glyph[:, 0] = 0
        col, row = code % 16, code // 16
        raw[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL] = glyph
    return raw.tobytes(), widths.tobytes()


class Drawer:
    """Draws text the way the game does, for the preview pictures."""

    def __init__(self, raw, widths, colour):
        self.cov = np.frombuffer(raw, dtype=np.uint8).reshape(SIZE, SIZE) / 255.0
        self.widths = list(widths)
        self.colour = np.array(colour, dtype=np.float64) / 255.0

    def draw(self, img, x, y, text):
        """img: h x w x 3 floats, changed in place."""
        pen = 0
        h, w = img.shape[:2]
        for ch in text.encode("latin-1"):
            gw = self.widths[ch]
            sx = (ch % 16) * CELL + CELL // 2 - gw // 2
            sy = (ch // 16) * CELL
            cut = self.cov[sy:sy + CELL, sx:sx + gw + 2]
            dx, dy = x + pen, y
            x0, y0 = max(dx, 0), max(dy, 0)
            x1, y1 = min(dx + cut.shape[1], w), min(dy + cut.shape[0], h)
            if x0 < x1 and y0 < y1:
                a = cut[y0 - dy:y1 - dy, x0 - dx:x1 - dx][..., None]
                img[y0:y1, x0:x1] = img[y0:y1, x0:x1] * (1 - a) + self.colour * a
            pen += gw

    def measure(self, text):
        return sum(self.widths[c] for c in text.encode("latin-1"))
