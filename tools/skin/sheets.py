"""The four sprite sheets of the classic skin: a green baize table, a paper score card,
ivory dice and brass trim."""

import math

import numpy as np
from PIL import Image

import layout as L
from paint import (MAGENTA, Picture, avoid_key, blur, ellipse_mask, line_mask, polygon_mask,
                   rgb, ring, rrect_mask, shift, to_bytes)

# --- Palette -------------------------------------------------------------------

FELT = (30, 104, 74)
FELT_DARK = (16, 66, 46)
TRAY_FELT = (24, 88, 62)
PANEL = (18, 72, 51)
PAPER = (251, 246, 230)
PAPER_ALT = (244, 237, 214)
PAPER_EDGE = (204, 190, 160)
CELL = (255, 253, 245)
CELL_EDGE = (214, 202, 176)
TOTAL_BAND = (232, 222, 194)
TOTAL_CELL = (242, 234, 212)
GRAND_BAND = (240, 206, 120)
GRAND_CELL = (250, 230, 170)
INK = (26, 36, 80)
LABEL = (58, 56, 70)
MUTED = (128, 116, 96)
BRASS = (226, 178, 64)
BRASS_LIGHT = (255, 224, 128)
BRASS_DARK = (150, 104, 28)
WOOD = (122, 76, 40)
WOOD_DARK = (78, 46, 22)
IVORY_TOP = (255, 253, 244)
IVORY_BOTTOM = (232, 224, 204)
PIP = (30, 30, 40)
PIP_ONE = (200, 40, 44)
RED = (196, 52, 46)
RED_LIGHT = (232, 92, 76)
RED_DARK = (122, 26, 24)
HINT = (176, 216, 190)
WHITE = (255, 255, 255)
SHADOW = (0, 0, 0)
SEATS = [(208, 62, 54), (50, 110, 206), (40, 150, 80), (226, 140, 30)]
SEAT_DARK = [(120, 30, 26), (24, 56, 118), (18, 84, 42), (128, 74, 10)]

# The colour the font is drawn in; FontColor.txt is written from it.
FONT_INK = INK


# --- Shared pieces -------------------------------------------------------------

def felt(w, h, seed, vignette=0.35):
    """Baize: a soft woven grain and a darker rim, the same on every run."""
    rng = np.random.default_rng(seed)
    grain = rng.normal(0.0, 1.0, (h, w))
    grain = 0.6 * grain + 0.4 * blur(grain, 1)
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.hypot((xx - w / 2) / (w / 2), (yy - h / 2) / (h / 2)) / math.sqrt(2)
    shade = 1.0 - vignette * d ** 2
    base = rgb(FELT)[None, None, :] * shade[..., None]
    return np.clip(base + grain[..., None] * 0.012, 0, 1)


def drop_shadow(pic, mask, dx, dy, radius, strength):
    s = shift(blur(mask, radius), dx, dy) * strength
    pic.paint(s, SHADOW)


def rrect_ring(w, h, box, radius, width):
    x0, y0, x1, y1 = box
    return ring(rrect_mask(w, h, box, radius),
                rrect_mask(w, h, (x0 + width, y0 + width, x1 - width, y1 - width),
                           max(radius - width, 0)))


def pip_centres(face, box):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    o = (x1 - x0) * 0.27
    spots = {
        1: [(0, 0)],
        2: [(-1, -1), (1, 1)],
        3: [(-1, -1), (0, 0), (1, 1)],
        4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
        5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
        6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
    }[face]
    return [(cx + a * o, cy + b * o) for a, b in spots]


def draw_die(pic, box, face, radius, pip_r, shadow=True):
    """An ivory die with soft shading; a red single pip as on the classic dice."""
    x0, y0, x1, y1 = box
    w, h = pic.w, pic.h
    body = rrect_mask(w, h, box, radius)
    if shadow:
        drop_shadow(pic, body, 2, 3, 2, 0.45)
    pic.paint_array(body, _ivory(w, h, box))
    pic.paint(rrect_ring(w, h, box, radius, 1), (196, 184, 158))
    inner = rrect_mask(w, h, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), radius - 2)
    pic.paint(ring(rrect_mask(w, h, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius - 1), inner),
              WHITE, opacity=0.6)
    for cx, cy in pip_centres(face, box):
        r = pip_r * (1.3 if face == 1 else 1.0)
        colour = PIP_ONE if face == 1 else PIP
        pic.paint(ellipse_mask(w, h, (cx - r, cy - r + 0.6, cx + r, cy + r + 0.6)), WHITE,
                  opacity=0.7)
        pic.paint(ellipse_mask(w, h, (cx - r, cy - r, cx + r, cy + r)), colour)
        hr = r * 0.45
        pic.paint(ellipse_mask(w, h, (cx - r * 0.55, cy - r * 0.6, cx - r * 0.55 + hr,
                                      cy - r * 0.6 + hr)), WHITE, opacity=0.25)


def _ivory(w, h, box):
    x0, y0, x1, y1 = box
    yy, xx = np.mgrid[0:h, 0:w]
    t = np.clip(((xx - x0) + (yy - y0)) / max((x1 - x0) + (y1 - y0), 1), 0, 1)[..., None]
    return rgb(IVORY_TOP) * (1 - t) + rgb(IVORY_BOTTOM) * t


def pawn(pic, cx, bottom, size, colour, outline):
    """A little game piece: a head on a bell-shaped body."""
    w, h = pic.w, pic.h
    head_r = size * 0.22
    body = polygon_mask(w, h, [(cx - size * 0.34, bottom), (cx - size * 0.12, bottom - size * 0.55),
                               (cx + size * 0.12, bottom - size * 0.55),
                               (cx + size * 0.34, bottom)])
    base = rrect_mask(w, h, (cx - size * 0.4, bottom - size * 0.16, cx + size * 0.4, bottom),
                      size * 0.06)
    head = ellipse_mask(w, h, (cx - head_r, bottom - size * 0.95, cx + head_r,
                               bottom - size * 0.95 + 2 * head_r))
    m = np.maximum(np.maximum(body, base), head)
    grown = np.clip(blur(m, 1) * 3.0, 0, 1)
    pic.paint(grown, outline)
    pic.paint(m, colour)
    return m


def brass_text(pic, xy, text, size, anchor="mm", outline=2):
    """Title lettering: brass with a dark rim and a soft shadow."""
    w, h = pic.w, pic.h
    m = pic_mask_big_text(w, h, xy, text, size, anchor)
    rim = np.clip(blur(m, outline) * 4.0, 0, 1)
    drop_shadow(pic, rim, 2, 3, 2, 0.55)
    pic.paint(rim, WOOD_DARK)
    ys = np.nonzero(m.max(axis=1) > 0)[0]
    top, bottom = (ys[0], ys[-1]) if len(ys) else (0, h)
    grad = np.broadcast_to(_brass_gradient(h, top, bottom)[:, None, :], (h, w, 3))
    pic.paint_array(m, grad)
    shine = m * np.clip(shift(m, 0, 1) * 1.0 - shift(m, 0, -1), 0, 1)
    pic.paint(shine, WHITE, opacity=0.35)
    return m


def _brass_gradient(h, top, bottom):
    t = np.clip((np.arange(h) - top) / max(bottom - top, 1), 0, 1)
    stops = [(0.0, BRASS_LIGHT), (0.45, BRASS), (0.55, (212, 160, 50)), (1.0, (244, 196, 84))]
    out = np.zeros((h, 3))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        sel = (t >= t0) & (t <= t1)
        u = ((t[sel] - t0) / (t1 - t0))[:, None]
        out[sel] = rgb(c0) * (1 - u) + rgb(c1) * u
    return out


def pic_mask_big_text(w, h, xy, text, size, anchor):
    scratch = Picture(w, h)
    return scratch.big_text(xy, text, size, WHITE, anchor=anchor)


def plate(pic, box, radius, top, bottom, edge, shadow=True):
    w, h = pic.w, pic.h
    m = rrect_mask(w, h, box, radius)
    if shadow:
        drop_shadow(pic, m, 1, 3, 2, 0.45)
    pic.gradient_rrect(box, radius, top, bottom)
    pic.paint(rrect_ring(w, h, box, radius, 1), edge)
    x0, y0, x1, y1 = box
    pic.paint(ring(rrect_mask(w, h, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius - 1),
                   rrect_mask(w, h, (x0 + 1, y0 + 2, x1 - 1, y1 - 1), radius - 1)), WHITE,
              opacity=0.5)
    return m


def backdrop(background, x, y, w, h):
    """The background pixels a sprite drawn at (x, y) covers, as 0..1 floats."""
    return background[y:y + h, x:x + w].astype(np.float64) / 255.0


# --- Game screen ---------------------------------------------------------------

ROW_LABELS = ["Ones", "Twos", "Threes", "Fours", "Fives", "Sixes", "Bonus", "Upper total", "",
              "Three of a kind", "Four of a kind", "Small straight", "Large straight",
              "Full house", "Five of a kind", "Chance", "Lower total", "", "GRAND TOTAL"]
ROW_HINTS = {6: "63+", 11: "30", 12: "40", 13: "25", 14: "100"}
TOTAL_ROWS = {6, 7, 16}
SPACER_ROWS = {8, 17}
GRAND_ROW = 18


def column_box(p):
    """The left and right lines of column p: both belong to its boxes."""
    x = L.score_grid.X + p * L.score_grid.W
    return x, x + L.score_grid.W


def row_box(r):
    """The top and bottom lines of row r."""
    y = L.score_grid.Y + r * L.score_grid.H
    return y, y + L.score_grid.H


def table_box(pic, x0, y0, x1, y1, fill, line):
    """A box of the card's table: lines on x0, x1, y0 and y1, fill between them."""
    edge = np.zeros((pic.h, pic.w))
    edge[y0:y1 + 1, x0:x1 + 1] = 1.0
    pic.paint(edge, line)
    inner = np.zeros((pic.h, pic.w))
    inner[y0 + 1:y1, x0 + 1:x1] = 1.0
    pic.paint(inner, fill)


def gui_background():
    W, H = L.SCREEN_W, L.SCREEN_H
    pic = Picture(W, H)
    pic.paint_array(np.ones((H, W)), felt(W, H, seed=11))

    # The score card.
    card = L.CARD
    card_mask = rrect_mask(W, H, card, 10)
    drop_shadow(pic, card_mask, 3, 4, 3, 0.5)
    pic.paint(card_mask, PAPER)
    pic.paint(rrect_ring(W, H, card, 10, 1), PAPER_EDGE)

    grid_left = column_box(0)[0]
    grid_right = column_box(3)[1]
    label_left = card[0] + 10

    hy0, hy1 = L.HEADER
    pic.text((label_left + 2, (hy0 + hy1) / 2), "SCORE CARD", 14, INK, anchor="lm")
    for p in range(4):
        x0, x1 = column_box(p)
        chip = (x0 + 4, hy0 + 2, x1 - 4, hy1 - 2)
        pic.gradient_rrect(chip, 6, SEATS[p], tuple(int(c * 0.8) for c in SEATS[p]))
        pic.text(((x0 + x1) / 2, (hy0 + hy1) / 2), f"P{p + 1}", 13, WHITE, anchor="mm")

    for r, label in enumerate(ROW_LABELS):
        y0, y1 = row_box(r)
        mid = (y0 + y1) / 2
        if r in SPACER_ROWS:
            rule = np.zeros((H, W))
            rule[int(mid), label_left:grid_right + 1] = 1.0
            pic.paint(rule, PAPER_EDGE)
            continue
        if r == GRAND_ROW:
            band, cell, line = GRAND_BAND, GRAND_CELL, BRASS_DARK
        elif r in TOTAL_ROWS:
            band, cell, line = TOTAL_BAND, TOTAL_CELL, PAPER_EDGE
        else:
            band, cell, line = (PAPER_ALT if r % 2 else PAPER), CELL, CELL_EDGE
        pic.rrect((label_left - 2, y0 + 1, grid_left + 6, y1), 4, band)
        for p in range(4):
            x0, x1 = column_box(p)
            table_box(pic, x0, y0, x1, y1, cell, line)
        size = 13 if r in TOTAL_ROWS or r == GRAND_ROW else 12
        pic.text((label_left + 4, mid), label, size, INK if r == GRAND_ROW else LABEL,
                 anchor="lm")
        if r < 6:
            s = 15
            bx = grid_left - s - 5
            draw_die(pic, (bx, mid - s / 2, bx + s, mid + s / 2), r + 1, 3, 1.45, shadow=False)
        elif r in ROW_HINTS:
            pic.text((grid_left - 5, mid), ROW_HINTS[r], 10, MUTED, anchor="rm")

    # The right-hand side: name, dice tray, buttons.
    cx = (L.TRAY[0] + L.TRAY[2]) / 2
    brass_text(pic, (cx, 34), "Quintroll", 34)

    tray = L.TRAY
    tray_mask = rrect_mask(W, H, tray, 12)
    drop_shadow(pic, tray_mask, 2, 3, 3, 0.5)
    pic.gradient_rrect(tray, 12, (150, 98, 54), WOOD_DARK)
    inner = (tray[0] + 4, tray[1] + 4, tray[2] - 4, tray[3] - 4)
    inner_mask = rrect_mask(W, H, inner, 9)
    pic.paint(inner_mask, TRAY_FELT)
    edge = np.clip(inner_mask - rrect_mask(W, H, (inner[0] + 3, inner[1] + 3, inner[2] - 3,
                                                  inner[3] - 3), 6), 0, 1)
    pic.paint(edge * inner_mask, SHADOW, opacity=0.25)

    # The roll prompt's place and the advice's under the roll button stay bare
    # felt: the prompt and, from Extras.txt, the hold hint and the score prompt
    # take turns there.

    qx, qy, qw, qh = L.QUIT_PLATE
    plate(pic, (qx, qy, qx + qw, qy + qh), 10, (176, 122, 74), WOOD, WOOD_DARK)
    pic.text((qx + qw / 2, qy + qh / 2 + 1), "QUIT", 16, WOOD_DARK, anchor="mm")
    pic.text((qx + qw / 2, qy + qh / 2), "QUIT", 16, WHITE, anchor="mm")

    return pic.opaque_rgb()


GREY_LIGHT, GREY, GREY_DARK = (176, 172, 164), (134, 130, 124), (84, 82, 78)


def roll_button_picture(pressed, disabled=False, label="ROLL", size=24):
    """The roll button up, pressed, or greyed while no roll is left (or, with its own label,
    while the computer rolls)."""
    b = L.roll_button
    pic = Picture(b.W, b.H)
    sink = 4 if pressed else 0
    lip = (2, 4, b.W - 2, b.H - 1)
    face = (2, 1 + sink, b.W - 2, b.H - 6 + sink)
    dark = GREY_DARK if disabled else RED_DARK
    lip_mask = rrect_mask(b.W, b.H, lip, 14)
    drop_shadow(pic, lip_mask, 0, 1, 1, 0.5)
    pic.paint(lip_mask, dark)
    if disabled:
        top, bottom = GREY_LIGHT, GREY
    else:
        top, bottom = ((206, 66, 56), (150, 34, 30)) if pressed else (RED_LIGHT, RED)
    pic.gradient_rrect(face, 13, top, bottom)
    pic.paint(rrect_ring(b.W, b.H, face, 13, 1), dark, opacity=0.6)
    x0, y0, x1, y1 = face
    shine = ring(rrect_mask(b.W, b.H, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), 12),
                 rrect_mask(b.W, b.H, (x0 + 1, y0 + 3, x1 - 1, y1 - 1), 12))
    pic.paint(shine, WHITE, opacity=0.35 if pressed or disabled else 0.55)
    cy = (y0 + y1) / 2
    d = 26
    tx = x0 + 14 + d + (x1 - x0 - 14 - d) / 2
    if label != "ROLL":
        # A longer label takes the whole face: beside the die's place it would run over it.
        tx = (x0 + x1) / 2
    elif disabled:
        pic.rrect((x0 + 14, cy - d / 2, x0 + 14 + d, cy + d / 2), 5, (196, 192, 184))
    else:
        draw_die(pic, (x0 + 14, cy - d / 2, x0 + 14 + d, cy + d / 2), 5, 5, 2.2, shadow=False)
    pic.text((tx, cy + 2), label, size, dark, anchor="mm")
    pic.text((tx, cy), label, size, (218, 214, 206) if disabled else WHITE, anchor="mm")
    return pic


def with_advice(pic, p):
    """The lines of advice under the roll button, on a picture placed as p."""
    cx = (L.TRAY[0] + L.TRAY[2]) / 2 - p.X
    for y, line in L.ADVICE_LINES:
        pic.text((cx, y - p.Y), line, 13, HINT, anchor="mm")
    return pic


def hint_picture(p, text, plate_colour, ink):
    """A line of advice in the roll prompt's place, on a plate of its own."""
    pic = Picture(p.W, p.H)
    box = (2, 2, p.W - 2, L.PROMPT_H - 3)
    m = rrect_mask(p.W, p.H, box, 10)
    drop_shadow(pic, m, 0, 2, 1, 0.35)
    pic.rrect(box, 10, plate_colour)
    pic.paint(rrect_ring(p.W, p.H, box, 10, 1), (64, 130, 96))
    pic.text((p.W / 2, (box[1] + box[3]) / 2), text, 13, ink, anchor="mm")
    return pic


def last_written_picture():
    """A brass frame just inside the box that was written last: hard pixels, so it
    lies as well on a tinted box as on a plain one."""
    m = L.last_written
    frame = np.zeros((m.H, m.W), dtype=bool)
    frame[:2, :] = frame[-2:, :] = True
    frame[:, :2] = frame[:, -2:] = True
    img = np.zeros((m.H, m.W, 3), dtype=np.uint8)
    img[:] = MAGENTA
    img[frame] = BRASS
    return img


def preview_mark_picture():
    """Dots in the preview's ink, two pixels on and two off."""
    m = L.preview_mark
    img = np.zeros((m.H, m.W, 3), dtype=np.uint8)
    img[:] = MAGENTA
    for x in range(0, m.W, 4):
        img[:, x:x + 2] = L.PREVIEW_INK
    return img


KEEP = (64, 214, 190)
KEEP_DARK = (10, 92, 80)


def hint_button_picture(shown, greyed=False):
    """The hint button, a teal plate; lit while a hint is shown, grey after the game."""
    b = L.hint_button
    pic = Picture(b.W, b.H)
    top, bottom = ((120, 236, 214), (40, 170, 150)) if shown else ((60, 150, 132), (18, 92, 80))
    edge = KEEP_DARK
    if greyed:
        top, bottom, edge = GREY_LIGHT, GREY, GREY_DARK
    plate(pic, (2, 2, b.W - 2, b.H - 4), 10, top, bottom, edge)
    ink = KEEP_DARK if shown else (218, 214, 206) if greyed else WHITE
    pic.text((b.W / 2, b.H / 2 - 1), "HINT", 15, ink, anchor="mm")
    return pic


def help_button_picture():
    """The help button, a round teal plate with a question mark, like the hint button."""
    b = L.help_button
    pic = Picture(b.W, b.H)
    plate(pic, (1, 1, b.W - 1, b.H - 3), (b.W - 2) / 2, (60, 150, 132), (18, 92, 80), KEEP_DARK)
    pic.text((b.W / 2, b.H / 2 - 1), "?", 19, WHITE, anchor="mm")
    return pic


def stats_button_picture():
    """The title's statistics item, a teal plate like the help button's, named."""
    b = L.stats_button
    pic = Picture(b.W, b.H)
    plate(pic, (1, 1, b.W - 1, b.H - 3), 8, (60, 150, 132), (18, 92, 80), KEEP_DARK)
    pic.text((b.W / 2, b.H / 2 - 1), "STATS", 11, WHITE, anchor="mm")
    return pic


def undo_button_picture(possible):
    """The undo button, a round plate with a back arrow like the help button's; greyed while
    there is no row to take back."""
    b = L.undo_button
    pic = Picture(b.W, b.H)
    top, bottom, ink = (((60, 150, 132), (18, 92, 80), WHITE) if possible
                        else ((150, 150, 140), (110, 110, 100), (200, 200, 190)))
    plate(pic, (1, 1, b.W - 1, b.H - 3), (b.W - 2) / 2, top, bottom, KEEP_DARK)
    pic.text((b.W / 2, b.H / 2 - 1), "\u21b6", 19, ink, anchor="mm")
    return pic


def hint_die_picture():
    """A teal ring just round a die the best play keeps, with a tag at its top."""
    m = L.hint_die
    pic = Picture(m.W, m.H)
    pic.paint(rrect_ring(m.W, m.H, (0, 0, m.W, m.H), 12, 3), KEEP)
    tag_w, tag_h = 40, 13
    tx0 = (m.W - tag_w) / 2
    tag = (tx0, 0, tx0 + tag_w, tag_h)
    pic.rrect(tag, 5, KEEP)
    pic.text((m.W / 2, tag_h / 2), "KEEP", 9, KEEP_DARK, anchor="mm")
    return pic


def hint_row_picture():
    """A teal frame inside the box the best play writes, with an arrow pointing into the box:
    hard pixels, like the last-written frame, and a shape of its own, so that the two differ
    without their colours."""
    m = L.hint_row
    frame = np.zeros((m.H, m.W), dtype=bool)
    frame[:3, :] = frame[-3:, :] = True
    frame[:, :3] = frame[:, -3:] = True
    mid = m.H // 2
    for k in range(6):
        frame[mid - 5 + k:mid + 6 - k, 5 + k] = True
    img = np.zeros((m.H, m.W, 3), dtype=np.uint8)
    img[:] = MAGENTA
    img[frame] = KEEP
    return img


def hint_score_picture():
    """The plate the expected score is written on, in the card's ink."""
    p = L.hint_score
    pic = Picture(p.W, p.H)
    box = (2, 2, p.W - 2, p.H - 3)
    m = rrect_mask(p.W, p.H, box, 10)
    drop_shadow(pic, m, 0, 2, 1, 0.35)
    pic.rrect(box, 10, PAPER)
    pic.paint(rrect_ring(p.W, p.H, box, 10, 2), KEEP)
    return pic


TINT, TINT_STRENGTH = (255, 214, 96), 0.32


def column_tint_picture(bg):
    """Column 0 of the card as the background has it, warmed: every column of the
    table is drawn alike, so the one picture serves each seat."""
    t = L.column_tint
    columns = [bg[t.Y:t.Y + t.H, t.X + p * L.score_grid.W:t.X + p * L.score_grid.W + t.W]
               for p in range(4)]
    for other in columns[1:]:
        assert np.array_equal(other, columns[0]), "the card's columns differ"
    under = columns[0].astype(np.float64) / 255.0
    out = under * (1 - TINT_STRENGTH) + rgb(TINT) * TINT_STRENGTH
    return avoid_key(to_bytes(out))


UNUSED_FADE, UNUSED_PAPER = 0.6, (222, 218, 208)


def unused_column_picture(bg):
    """Column 1 of the card as the background has it, faded to grey, its seat's chip a grey
    one without a name: every column's boxes are drawn alike, so the one picture serves
    each seat nobody plays."""
    u = L.unused_column
    x = u.X + L.score_grid.W
    under = bg[u.Y:u.Y + u.H, x:x + u.W].astype(np.float64) / 255.0
    hy0, hy1 = L.HEADER
    out = under * (1 - UNUSED_FADE) + rgb(UNUSED_PAPER) * UNUSED_FADE
    out[:L.score_grid.Y - u.Y] = rgb(PAPER)
    pic = Picture(u.W, u.H)
    pic.paint_array(np.ones((u.H, u.W)), out)
    chip = (3, 2, u.W - 5, hy1 - hy0 - 2)
    pic.gradient_rrect(chip, 6, GREY_LIGHT, GREY)
    return avoid_key(to_bytes(pic.color))


def rolls_left_picture(n):
    c = L.rolls_left
    pic = Picture(c.W, c.H)
    box = (1, 1, c.W - 1, c.H - 1)
    m = rrect_mask(c.W, c.H, box, 10)
    pic.paint(m, (12, 50, 35))
    pic.paint(rrect_ring(c.W, c.H, box, 10, 1), (60, 120, 90))
    inner_top = ring(m, shift(m, 0, 2))
    pic.paint(inner_top * m, SHADOW, opacity=0.4)
    pic.text((c.W / 2, 10), "ROLLS LEFT", 9, HINT, anchor="mm")
    colour = BRASS_LIGHT if n else (110, 140, 124)
    pic.text((c.W / 2, 29), str(n), 24, colour, anchor="mm")
    for k in range(3):
        dx = c.W / 2 + (k - 1) * 14
        lit = k < n
        pic.ellipse((dx - 4, c.H - 13, dx + 4, c.H - 5), BRASS if lit else (40, 80, 60))
        if lit:
            pic.ellipse((dx - 2.5, c.H - 12, dx + 0.5, c.H - 9), WHITE, opacity=0.5)
    return pic


def roll_prompt_picture():
    p = L.roll_prompt
    pic = Picture(p.W, p.H)
    box = (2, 2, p.W - 2, L.PROMPT_H - 3)
    m = rrect_mask(p.W, p.H, box, 10)
    drop_shadow(pic, m, 0, 2, 1, 0.45)
    pic.gradient_rrect(box, 10, BRASS_LIGHT, BRASS)
    pic.paint(rrect_ring(p.W, p.H, box, 10, 1), BRASS_DARK)
    cy = (box[1] + box[3]) / 2
    pic.text((p.W / 2, cy), "Your turn: roll the dice!", 13, (70, 40, 8), anchor="mm")
    for ax in (16, p.W - 16):
        pic.polygon([(ax - 6, cy - 4), (ax + 6, cy - 4), (ax, cy + 4)], (150, 30, 26))
    return with_advice(pic, p)


def die_picture(face):
    pic = Picture(L.DIE, L.DIE)
    draw_die(pic, (2, 1, L.DIE - 4, L.DIE - 5), face, 9, 4.6)
    return pic


def hold_picture():
    size = L.hold.H
    o = L.hold.O
    pic = Picture(size, size)
    w = h = size
    ring_box = (o - 5, o - 5, o + L.DIE - 4 + 5, o + L.DIE - 5 + 5)
    glow = rrect_ring(w, h, ring_box, 14, 3)
    pic.paint(np.clip(blur(glow, 1) * 1.6, 0, 1), BRASS_DARK, opacity=0.8)
    pic.paint(glow, BRASS)
    pic.paint(rrect_ring(w, h, (ring_box[0] + 1, ring_box[1] + 1, ring_box[2] - 1,
                                ring_box[3] - 1), 13, 1), BRASS_LIGHT, opacity=0.8)
    tag_w, tag_h = 42, 15
    tx0 = (size - tag_w) / 2
    ty0 = size - tag_h - 1  # below the lowest pips of every face
    tag = (tx0, ty0, tx0 + tag_w, ty0 + tag_h)
    tm = rrect_mask(w, h, tag, 6)
    pic.paint(np.clip(blur(tm, 1) * 2.0, 0, 1), BRASS_DARK)
    pic.gradient_rrect(tag, 6, BRASS_LIGHT, BRASS)
    pic.text((size / 2, (tag[1] + tag[3]) / 2), "HELD", 10, (70, 40, 8), anchor="mm")
    return pic


def _switch_disc(s, on):
    """The round green plate of the sound and effects buttons, lit while on; returns the
    picture and the ink of its symbol."""
    pic = Picture(s.W, s.H)
    box = (2, 2, s.W - 2, s.H - 2)
    m = ellipse_mask(s.W, s.H, box)
    drop_shadow(pic, m, 0, 2, 1, 0.45)
    top, bottom = ((70, 160, 120), (20, 96, 66)) if on else ((90, 110, 100), (46, 62, 54))
    grad = np.broadcast_to(_two_stop(s.H, top, bottom)[:, None, :], (s.H, s.W, 3))
    pic.paint_array(m, grad)
    pic.paint(ring(m, ellipse_mask(s.W, s.H, (3, 3, s.W - 3, s.H - 3))), (10, 40, 28))
    return pic, (WHITE if on else (200, 206, 200))


def _off_cross(pic, s, x0, y0):
    for a, b in (((x0, y0), (x0 + 10, y0 + 10)), ((x0 + 10, y0), (x0, y0 + 10))):
        pic.paint(line_mask(s.W, s.H, a, b, 2.4), (238, 110, 96))


def effects_picture(on):
    """The effects button: the sound button's plate with a note and FX, crossed out while off."""
    s = L.effects_button
    pic, ink = _switch_disc(s, on)
    cx, cy = s.W / 2, s.H / 2
    # An eighth note: its head, stem and flag.
    pic.paint(ellipse_mask(s.W, s.H, (cx - 13, cy - 1, cx - 5, cy + 5)), ink)
    pic.paint(line_mask(s.W, s.H, (cx - 6, cy + 2), (cx - 6, cy - 12), 2.0), ink)
    pic.paint(line_mask(s.W, s.H, (cx - 6, cy - 12), (cx - 1, cy - 6), 2.0), ink)
    pic.text((cx + 7, cy + 1), "FX", 12, ink, anchor="mm")
    if not on:
        _off_cross(pic, s, cx + 3, cy + 7)
    return pic


def sound_picture(on):
    s = L.sound_button
    pic, ink = _switch_disc(s, on)
    cx, cy = s.W / 2 - 5, s.H / 2
    pic.polygon([(cx - 8, cy - 5), (cx - 3, cy - 5), (cx + 4, cy - 11), (cx + 4, cy + 11),
                 (cx - 3, cy + 5), (cx - 8, cy + 5)], ink)
    if on:
        for k, r in enumerate((7, 12)):
            arc = ring(ellipse_mask(s.W, s.H, (cx + 4 - r, cy - r, cx + 4 + r, cy + r)),
                       ellipse_mask(s.W, s.H, (cx + 6 - r, cy - r + 2, cx + 2 + r, cy + r - 2)))
            right = np.zeros_like(arc)
            right[:, int(cx + 6):] = 1.0
            pic.paint(arc * right, ink)
    else:
        _off_cross(pic, s, cx + 9, cy - 5)
    return pic


def _two_stop(h, top, bottom):
    t = np.linspace(0, 1, h)[:, None]
    return rgb(top) * (1 - t) + rgb(bottom) * t


def gui_sheet():
    """GUI.bmp: the game screen's background and, right of it, every game picture."""
    sw, sh = L.GUI_SHEET
    sheet = np.zeros((sh, sw, 3), dtype=np.uint8)
    sheet[:] = MAGENTA
    bg = gui_background()
    sheet[:L.SCREEN_H, :L.SCREEN_W] = bg

    def put(img, x, y):
        sheet[y:y + img.shape[0], x:x + img.shape[1]] = img

    b = L.roll_button
    for k in range(2):
        put(roll_button_picture(k).keyed_over(backdrop(bg, b.X, b.Y, b.W, b.H)),
            b.X2 + k * b.W, b.Y2)
    c = L.rolls_left
    for n in range(4):
        put(rolls_left_picture(n).keyed_over(backdrop(bg, c.X, c.Y, c.W, c.H)),
            c.X2 + n * c.W, c.Y2)
    p = L.roll_prompt
    put(roll_prompt_picture().keyed_over(backdrop(bg, p.X, p.Y, p.W, p.H)), p.X2, p.Y2)

    slot = L.dice[0]
    die_backdrop = backdrop(bg, slot.X, slot.Y, L.DIE, L.DIE)
    for n, die in enumerate(L.dice):
        put(die_picture(n + 1).keyed_over(die_backdrop), die.X2, die.Y2)

    # The marker lies over a die on the tray; no pip reaches the ring or the tag,
    # so any face will do for what lies under it.
    o = L.hold.O
    under = backdrop(bg, slot.X - o, slot.Y - o, L.hold.H, L.hold.W).copy()
    face = die_picture(1)
    under[o:o + L.DIE, o:o + L.DIE] = (face.color + die_backdrop * (1 - face.alpha)[..., None])
    put(hold_picture().keyed_over(under), L.hold.X2, L.hold.Y2)

    s = L.sound_button
    for k in range(2):
        put(sound_picture(k).keyed_over(backdrop(bg, s.X, s.Y, s.W, s.H)), s.X2 + k * s.W, s.Y2)
    fx = L.effects_button
    for k in range(2):
        put(effects_picture(k).keyed_over(backdrop(bg, fx.X, fx.Y, fx.W, fx.H)),
            fx.X2 + k * fx.W, fx.Y2)

    # The pictures that only Extras.txt draws.
    d = L.roll_disabled
    put(roll_button_picture(False, disabled=True).keyed_over(backdrop(bg, b.X, b.Y, b.W, b.H)),
        d.X2, d.Y2)
    c = L.roll_computer
    put(roll_button_picture(False, disabled=True, label="CPU ROLLS", size=18)
        .keyed_over(backdrop(bg, b.X, b.Y, b.W, b.H)), c.X2, c.Y2)
    h = L.hold_hint
    put(with_advice(hint_picture(h, "Click dice to hold, then roll", PANEL, HINT), h)
        .keyed_over(backdrop(bg, h.X, h.Y, h.W, h.H)), h.X2, h.Y2)
    sp = L.score_prompt
    put(hint_picture(sp, "No roll left: click a free box", (70, 40, 8), BRASS_LIGHT)
        .keyed_over(backdrop(bg, sp.X, sp.Y, sp.W, sp.H)), sp.X2, sp.Y2)
    put(last_written_picture(), L.last_written.X2, L.last_written.Y2)
    hb = L.hint_button
    for k in range(2):
        put(hint_button_picture(k).keyed_over(backdrop(bg, hb.X, hb.Y, hb.W, hb.H)),
            hb.X2 + k * hb.W, hb.Y2)
    put(hint_button_picture(False, greyed=True).keyed_over(backdrop(bg, hb.X, hb.Y, hb.W, hb.H)),
        L.hint_disabled.X2, L.hint_disabled.Y2)
    put(hint_die_picture().keyed_hard(), L.hint_die.X2, L.hint_die.Y2)
    put(hint_row_picture(), L.hint_row.X2, L.hint_row.Y2)
    put(preview_mark_picture(), L.preview_mark.X2, L.preview_mark.Y2)
    hs = L.hint_score
    put(hint_score_picture().keyed_over(backdrop(bg, hs.X, hs.Y, hs.W, hs.H)), hs.X2, hs.Y2)
    put(column_tint_picture(bg), L.column_tint.X2, L.column_tint.Y2)
    put(unused_column_picture(bg), L.unused_column.X2, L.unused_column.Y2)
    hp = L.help_button
    put(help_button_picture().keyed_over(backdrop(bg, hp.X, hp.Y, hp.W, hp.H)), hp.X2, hp.Y2)
    ub = L.undo_button
    for k in range(2):
        put(undo_button_picture(k).keyed_over(backdrop(bg, ub.X, ub.Y, ub.W, ub.H)),
            ub.X2 + k * ub.W, ub.Y2)
    ch = L.computer_header
    for p in range(4):
        under = backdrop(bg, ch.X + p * L.score_grid.W, ch.Y, ch.W, ch.H)
        put(computer_header_picture(p).keyed_over(under), ch.X2, ch.Y2 + p * ch.H)
    hu = L.hurry_button
    put(hurry_button_picture().keyed_over(backdrop(bg, hu.X, hu.Y, hu.W, hu.H)), hu.X2, hu.Y2)
    return sheet, bg


def computer_header_picture(p):
    """Column p's header chip as the background paints it, saying the computer plays it."""
    ch = L.computer_header
    pic = Picture(ch.W, ch.H)
    chip = (4, 2, ch.W - 5, ch.H - 3)
    pic.gradient_rrect(chip, 6, SEATS[p], tuple(int(c * 0.8) for c in SEATS[p]))
    pic.text((ch.W / 2, ch.H / 2), f"P{p + 1} CPU", 10, WHITE, anchor="mm")
    return pic


def hurry_button_picture():
    """On the computer's turn, where the hint's plate stands: a click or Space hurries it."""
    hu = L.hurry_button
    pic = Picture(hu.W, hu.H)
    plate(pic, (2, 2, hu.W - 2, hu.H - 4), 10, (176, 122, 74), WOOD, WOOD_DARK)
    label = "HURRY  (Space)"
    pic.text((hu.W / 2, hu.H / 2), label, 16, WOOD_DARK, anchor="mm")
    pic.text((hu.W / 2, hu.H / 2 - 1), label, 16, WHITE, anchor="mm")
    return pic


# --- Turn indicator -------------------------------------------------------------

def indicator_frame(k, frames):
    """An arrow that bobs over the header of the player to move, and a brass frame round
    the header that glows in time with it. The header itself shows through."""
    ind = L.indicator
    w, h = ind.W, ind.H
    pic = Picture(w, h)
    swing = 0.5 - 0.5 * math.cos(2 * math.pi * k / frames)  # 0 at rest, 1 at the lowest point
    warm = tuple(int(a + (b - a) * swing) for a, b in zip(BRASS, BRASS_LIGHT))
    hy0, hy1 = L.HEADER
    top, bottom = hy0 - ind.Y, hy1 - ind.Y
    box = (0, top - 4, w, bottom + 4)
    inside = rrect_mask(w, h, box, 9)
    frame = rrect_ring(w, h, box, 9, 3)
    glow = np.clip(blur(frame, 2) * 1.5, 0, 1) * (1 - inside)
    pic.paint(glow, (236, 150, 40), opacity=0.15 + 0.45 * swing)
    pic.paint(frame, BRASS_DARK)
    pic.paint(rrect_ring(w, h, (1, top - 3, w - 1, bottom + 3), 8, 1), warm)

    ay = 2 + 9 * swing
    cx = w / 2
    m = polygon_mask(w, h, [(cx - 11, ay), (cx + 11, ay), (cx, ay + 14)])
    rim = np.clip(blur(m, 1) * 3.0, 0, 1)
    pic.paint(rim, WOOD_DARK)
    pic.paint(m, warm)
    pic.paint(polygon_mask(w, h, [(cx - 7, ay + 2), (cx + 1, ay + 2), (cx - 2, ay + 6)]),
              WHITE, opacity=0.45)
    return pic


def indicator_sheet(gui_bg):
    ind = L.indicator
    frames = ind.F + 1
    sheet = np.zeros((ind.H, frames * ind.W, 3), dtype=np.uint8)
    under = backdrop(gui_bg, ind.X, ind.Y, ind.W, ind.H)
    for k in range(frames):
        sheet[:, k * ind.W:(k + 1) * ind.W] = indicator_frame(k, frames).keyed_over(under)
    return sheet


# --- Title screen ----------------------------------------------------------------

def title_background():
    W, H = L.SCREEN_W, L.SCREEN_H
    pic = Picture(W, H)
    pic.paint_array(np.ones((H, W)), felt(W, H, seed=7, vignette=0.55))

    # A few dice tumbling across the top corners.
    for (cx, cy, size, angle, face) in ((56, 60, 58, -16, 5), (112, 104, 40, 22, 2),
                                        (584, 62, 56, 14, 6), (530, 108, 38, -25, 3)):
        tumbled_die(pic, cx, cy, size, angle, face)

    brass_text(pic, (W / 2, 62), "Quintroll", 64, outline=3)
    pic.text((W / 2, 118), "Five dice, thirteen rounds, one to four players", 13, HINT,
             anchor="mm")

    # The menu.
    panel = L.MENU_PANEL
    pm = rrect_mask(W, H, panel, 14)
    drop_shadow(pic, pm, 2, 4, 4, 0.45)
    pic.paint(pm, PANEL)
    pic.paint(rrect_ring(W, H, panel, 14, 2), (64, 130, 96))
    pic.text(((panel[0] + panel[2]) / 2, panel[1] + 18), "MENU", 13, HINT, anchor="mm")
    for (x, y), label in zip(L.menu_plates, ("START", "PLAYERS", "QUIT")):
        plate(pic, (x, y, x + L.MENU_PLATE_W, y + L.MENU_PLATE_H), 11, (255, 250, 236),
              (228, 216, 186), (150, 132, 96))
        pic.text((x + 18, y + L.MENU_PLATE_H / 2 + 1), label, 20, INK, anchor="lm")
    n = L.players_number
    slot = (n.X - 2, n.Y - 2, n.X + n.W + 2, n.Y + n.H + 2)
    pic.rrect(slot, 9, (214, 200, 168))
    hx = (panel[0] + panel[2]) / 2
    pic.text((hx, 388), "PLAYERS: left click for more,", 12, HINT, anchor="mm")
    pic.text((hx, 405), "right click for fewer.", 12, HINT, anchor="mm")
    # The seat plates (Extras.txt) under the panels say what they are, not that they answer.
    pic.text((hx, 422), "SEATS and levels below: click.", 12, HINT, anchor="mm")

    # The high-score card.
    sp = L.SCORES_PANEL
    sm = rrect_mask(W, H, sp, 12)
    drop_shadow(pic, sm, 3, 4, 4, 0.5)
    pic.paint(sm, PAPER)
    pic.paint(rrect_ring(W, H, sp, 12, 1), PAPER_EDGE)
    mid = (sp[0] + sp[2]) / 2
    pic.text((mid, sp[1] + 24), "HIGH SCORES", 18, INK, anchor="mm")
    rule = np.zeros((H, W))
    rule[sp[1] + 37:sp[1] + 39, sp[0] + 40:sp[2] - 40] = 1.0
    pic.paint(rule, BRASS)
    ts = L.title_scores
    for i in range(10):
        y = ts.Y + i * ts.H
        band = (sp[0] + 10, y - 4, sp[2] - 10, y - 4 + ts.H)
        if i % 2 == 0:
            pic.rrect(band, 5, PAPER_ALT)
        colour = BRASS_DARK if i < 3 else MUTED
        pic.text((ts.X - 8, y + 12), f"{i + 1}.", 13, colour, anchor="rs")
    return pic.opaque_rgb()


def tumbled_die(pic, cx, cy, size, angle, face):
    """A die turned by angle degrees, with its shadow on the baize."""
    big = 4
    n = int(size * 1.6)
    die = Picture(n, n)
    off = (n - size) / 2
    draw_die(die, (off, off, off + size, off + size), face, size * 0.17, size * 0.08,
             shadow=False)
    premult = np.dstack([die.color, die.alpha])
    img = Image.fromarray(np.clip(premult * 255, 0, 255).astype(np.uint8), "RGBA")
    img = img.resize((n * big, n * big), Image.BICUBIC).rotate(angle, Image.BICUBIC)
    arr = np.asarray(img, dtype=np.float64) / 255.0
    arr = arr.reshape(n, big, n, big, 4).mean(axis=(1, 3))
    x, y = int(cx - n / 2), int(cy - n / 2)
    drop = np.zeros((pic.h, pic.w))
    hh, ww = arr.shape[:2]
    drop[y:y + hh, x:x + ww] = arr[..., 3]
    pic.paint(shift(blur(drop, 3), 4, 6), SHADOW, opacity=0.45)
    pic.over(arr[..., :3], arr[..., 3], x, y)


def cursor_picture():
    c = L.cursor
    pic = Picture(c.W, c.H)
    cy = c.H / 2
    tri = [(6, 5), (c.W - 4, cy), (6, c.H - 5)]
    m = polygon_mask(c.W, c.H, tri)
    glow = np.clip(blur(m, 2) * 1.5, 0, 1)
    pic.paint(glow, BRASS_LIGHT, opacity=0.35)
    rim = np.clip(blur(m, 1) * 2.5, 0, 1)
    pic.paint(rim, BRASS_DARK)
    grad = np.broadcast_to(_two_stop(c.H, (255, 236, 160), (236, 176, 48))[:, None, :],
                           (c.H, c.W, 3))
    pic.paint_array(m, grad)
    pic.paint(polygon_mask(c.W, c.H, [(9, 10), (18, cy - 3), (9, cy - 1)]), WHITE, opacity=0.6)
    return pic


def players_number_picture(count):
    n = L.players_number
    pic = Picture(n.W, n.H)
    box = (0, 0, n.W, n.H)
    pic.gradient_rrect(box, 8, (40, 54, 100), INK)
    pic.text((13, n.H / 2 + 1), str(count), 22, WHITE, anchor="mm")
    for k in range(4):
        px = 32 + (k % 2) * 15
        py = n.H / 2 if k < 2 else n.H - 2
        if k < count:
            pawn(pic, px, py, 15, SEATS[k], (10, 14, 40))
        else:
            pawn(pic, px, py, 15, (70, 82, 120), (30, 40, 74))
    return pic


def startup_sheet():
    sw, sh = L.STARTUP_SHEET
    sheet = np.zeros((sh, sw, 3), dtype=np.uint8)
    sheet[:] = MAGENTA
    bg = title_background()
    sheet[:L.SCREEN_H, :L.SCREEN_W] = bg
    c = L.cursor
    img = cursor_picture().keyed_over(backdrop(bg, c.X, c.Y, c.W, c.H))
    sheet[c.Y2:c.Y2 + c.H, c.X2:c.X2 + c.W] = img
    n = L.players_number
    under = backdrop(bg, n.X, n.Y, n.W, n.H)
    for count in range(1, 5):
        img = players_number_picture(count).keyed_over(under)
        x = count * n.X2
        sheet[n.Y2:n.Y2 + n.H, x:x + n.W] = img
    s = L.seats
    for seat in range(4):
        under = backdrop(bg, s.X + seat * s.I, s.Y, s.W, s.H)
        for computer in range(2):
            img = seat_picture(seat, computer).keyed_over(under)
            x, y = s.X2 + computer * s.W, s.Y2 + seat * s.H
            sheet[y:y + s.H, x:x + s.W] = img
    b = L.stats_button
    img = stats_button_picture().keyed_over(backdrop(bg, b.X, b.Y, b.W, b.H))
    sheet[b.Y2:b.Y2 + b.H, b.X2:b.X2 + b.W] = img
    v = L.seat_levels
    under = backdrop(bg, v.X, v.Y, v.W, v.H)
    for level, name in enumerate(L.LEVEL_NAMES):
        x = v.X2 + level * v.W
        sheet[v.Y2:v.Y2 + v.H, x:x + v.W] = level_picture(name).keyed_over(under)
    return sheet, bg


def level_picture(name):
    """A computer seat's level, on the computer's plate, with the marks of a choice to step."""
    v = L.seat_levels
    pic = Picture(v.W, v.H)
    plate(pic, (1, 1, v.W - 1, v.H - 2), 8, (52, 66, 120), INK, (10, 14, 40))
    pic.text((v.W / 2, v.H / 2 - 1), name, 10, WHITE, anchor="mm")
    return pic


def seat_picture(seat, computer):
    """Who plays a seat: the seat's colour and number, then a person on paper or the
    computer on the card's ink."""
    s = L.seats
    pic = Picture(s.W, s.H)
    box = (1, 1, s.W - 1, s.H - 2)
    if computer:
        plate(pic, box, 8, (52, 66, 120), INK, (10, 14, 40))
    else:
        plate(pic, box, 8, PAPER, PAPER_ALT, PAPER_EDGE)
    chip = (5, 4, 33, s.H - 5)
    pic.gradient_rrect(chip, 5, SEATS[seat], SEAT_DARK[seat])
    pic.text(((chip[0] + chip[2]) / 2, s.H / 2 - 1), f"P{seat + 1}", 11, WHITE, anchor="mm")
    # The same words as the high-contrast skin's plates.
    label = "CPU" if computer else "YOU"
    pic.text((42, s.H / 2 - 1), label, 12, WHITE if computer else INK, anchor="lm")
    return pic


# --- End-of-game dialogs ----------------------------------------------------------

DIALOG_PAPER = PAPER
DIALOG_EDGE = WOOD


def dialog_panel(w, h, title, title_colour):
    """A modal card: paper with a wooden rim, a title bar and a hard shadow.

    The dialogs land on whatever the game shows, so their outline is hard against
    the key; the shadow is a fine checker of dark pixels, which reads as a shade."""
    pw, ph = w + L.SHADOW, h + L.SHADOW
    pic = Picture(pw, ph)
    body = rrect_mask(pw, ph, (0, 0, w, h), 14) >= 0.5
    shade = shift(body.astype(np.float64), L.SHADOW, L.SHADOW) > 0.5
    yy, xx = np.mgrid[0:ph, 0:pw]
    checker = ((xx + yy) % 2 == 0) & shade & ~body
    pic.paint(checker.astype(np.float64), (8, 24, 16))
    pic.paint(body.astype(np.float64), DIALOG_EDGE)
    inner = (3, 3, w - 3, h - 3)
    pic.paint(rrect_mask(pw, ph, inner, 11), DIALOG_PAPER)
    bar = (3, 3, w - 3, 38)
    bar_mask = rrect_mask(pw, ph, bar, 11) * (yy < 20) + \
        (rrect_mask(pw, ph, (3, 3, w - 3, 38), 0) * (yy >= 20))
    bar_mask = np.clip(bar_mask, 0, 1)
    pic.paint_array(bar_mask, vertical_bar(pw, ph, 3, 38, title_colour))
    pic.paint((yy == 38).astype(np.float64) * (xx >= 3) * (xx < w - 3), WOOD_DARK)
    brass_text(pic, (w / 2, 21), title, 20, outline=1)
    return pic


def vertical_bar(w, h, y0, y1, colour):
    t = np.clip((np.arange(h) - y0) / max(y1 - y0, 1), 0, 1)[:, None]
    top = rgb(tuple(min(255, int(c * 1.25)) for c in colour))
    g = top * (1 - t) + rgb(colour) * t
    return np.broadcast_to(g[:, None, :], (h, w, 3)).copy()


def won_picture():
    w, h = L.WON_PANEL[2], L.WON_PANEL[3]
    pic = dialog_panel(w, h, "GAME OVER", (24, 86, 60))
    pic.text((w / 2, 54), "The winner is", 15, LABEL, anchor="mm")
    # The final standings (Extras.txt) are written on this band, a seat a line.
    top = L.STANDINGS_Y - 3
    pic.rrect((20, top, w - 20, top + 4 * L.STANDINGS_STEP + 4), 6, PAPER_ALT)
    pic.text((w / 2, L.WON_HINT_Y), "Click anywhere to continue", 13, MUTED, anchor="mm")
    return pic


def your_total_picture():
    """For one player, over the line that names a winner and the winner's plate."""
    t = L.your_total
    pic = Picture(t.W, t.H)
    pic.rrect((0, 0, t.W, t.H), 0, DIALOG_PAPER)
    pic.text((t.W / 2, 20), "Well played!", 15, LABEL, anchor="mm")
    brass_text(pic, (t.W / 2, 50), "Your total", 24, outline=1)
    return pic


def caret_picture():
    c = L.name_caret
    img = np.zeros((c.H, c.W, 3), dtype=np.uint8)
    img[:] = MAGENTA
    img[2:15, :] = INK
    return img


def high_score_picture():
    w, h = L.HS_PANEL[2], L.HS_PANEL[3]
    pic = dialog_panel(w, h, "NEW HIGH SCORE!", (150, 36, 32))
    plate_y = L.high_score_player.Y - L.HS_PANEL[1]
    below = plate_y + L.PLATE_H
    pic.text((w / 2, below + 13), "Type your name, press Return", 13, LABEL, anchor="mm")
    bx, by, bw, bh = L.NAME_BOX
    box = (bx - L.HS_PANEL[0], by - L.HS_PANEL[1], bx - L.HS_PANEL[0] + bw,
           by - L.HS_PANEL[1] + bh)
    pic.rrect(box, 6, (170, 156, 126))
    pic.rrect((box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), 5, WHITE)
    top_shade = ring(rrect_mask(pic.w, pic.h, (box[0] + 1, box[1] + 1, box[2] - 1,
                                               box[3] - 1), 5),
                     rrect_mask(pic.w, pic.h, (box[0] + 1, box[1] + 3, box[2] - 1,
                                               box[3] - 1), 5))
    pic.paint(top_shade, (200, 190, 170))
    return pic


def plate_in_seat_colour(p):
    """A dialog's plate in seat p's colour, with its rim and shine."""
    w, h = L.PLATE_W, L.PLATE_H
    pic = Picture(w, h)
    box = (0, 0, w, h)
    pic.gradient_rrect(box, 10, tuple(min(255, int(c * 1.2)) for c in SEATS[p]), SEAT_DARK[p])
    pic.paint(rrect_ring(w, h, box, 10, 1), SEAT_DARK[p])
    pic.paint(ring(rrect_mask(w, h, (1, 1, w - 1, h - 1), 9),
                   rrect_mask(w, h, (1, 3, w - 1, h - 1), 9)), WHITE, opacity=0.4)
    return pic


def seat_plate(p):
    w, h = L.PLATE_W, L.PLATE_H
    pic = plate_in_seat_colour(p)
    pawn(pic, 26, h - 7, 26, WHITE, SEAT_DARK[p])
    label = f"PLAYER {p + 1}"
    tx = 46 + (w - 46 - 10) / 2
    pic.text((tx, h / 2 + 2), label, 20, SEAT_DARK[p], anchor="mm")
    pic.text((tx, h / 2), label, 20, WHITE, anchor="mm")
    return pic


def dialogs_sheet():
    sw, sh = L.DIALOGS_SHEET
    sheet = np.zeros((sh, sw, 3), dtype=np.uint8)
    sheet[:] = MAGENTA
    won = L.won_banner
    img = won_picture().keyed_hard()
    sheet[won.Y2:won.Y2 + won.H, won.X2:won.X2 + won.W] = img
    hs = L.high_score_banner
    img = high_score_picture().keyed_hard()
    sheet[hs.Y2:hs.Y2 + hs.H, hs.X2:hs.X2 + hs.W] = img
    # Both dialogs are paper where the seat plate lands, so the plate's corners
    # can be smoothed into paper.
    under = np.broadcast_to(rgb(DIALOG_PAPER), (L.PLATE_H, L.PLATE_W, 3))
    wp = L.won_player
    for p in range(4):
        img = seat_plate(p).keyed_over(under)
        sheet[wp.Y2 + p * wp.H:wp.Y2 + (p + 1) * wp.H, wp.X2:wp.X2 + wp.W] = img
    t = L.your_total
    sheet[t.Y2:t.Y2 + t.H, t.X2:t.X2 + t.W] = your_total_picture().keyed_hard()
    c = L.name_caret
    sheet[c.Y2:c.Y2 + c.H, c.X2:c.X2 + c.W] = caret_picture()
    cw = L.computer_winner
    for p in range(4):
        img = computer_plate(p).keyed_over(under)
        sheet[cw.Y2 + p * cw.H:cw.Y2 + (p + 1) * cw.H, cw.X2:cw.X2 + cw.W] = img
    return sheet


def computer_plate(p):
    """The winner's plate of a computer seat: under "The winner is", "P2 (CPU)"."""
    w, h = L.PLATE_W, L.PLATE_H
    pic = plate_in_seat_colour(p)
    label = f"P{p + 1} (CPU)"
    pic.text((w / 2, h / 2 + 2), label, 20, SEAT_DARK[p], anchor="mm")
    pic.text((w / 2, h / 2), label, 20, WHITE, anchor="mm")
    return pic

