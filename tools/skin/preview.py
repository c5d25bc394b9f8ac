"""Pictures of the screens as the game draws them, to judge the skin by eye.

They are put together from the finished sheets with the game's own rules: a magenta
pixel is not drawn, text is cut from the bitmap font, and every picture is cut
and placed by the layout numbers."""

import os

import numpy as np
from PIL import Image

import layout as L
from font import Drawer

KEY = np.array([255, 0, 255], dtype=np.uint8)


def blit(screen, dx, dy, sheet, sx, sy, w, h):
    src = sheet[sy:sy + h, sx:sx + w]
    h, w = src.shape[:2]
    x0, y0 = max(dx, 0), max(dy, 0)
    x1, y1 = min(dx + w, screen.shape[1]), min(dy + h, screen.shape[0])
    if x0 >= x1 or y0 >= y1:
        return
    part = src[y0 - dy:y1 - dy, x0 - dx:x1 - dx]
    keep = np.all(part == KEY, axis=-1)
    region = screen[y0:y1, x0:x1]
    region[~keep] = part[~keep]


def sprite(screen, sheet, s, sx=None, sy=None):
    blit(screen, s.X, s.Y, sheet, s.X2 if sx is None else sx, s.Y2 if sy is None else sy,
         s.W, s.H)


def text(screen, drawer, x, y, s):
    img = screen.astype(np.float64) / 255.0
    drawer.draw(img, x, y, s)
    screen[:] = np.clip(np.rint(img * 255), 0, 255).astype(np.uint8)


SCORES = [("ROSALIND", 312), ("Tom", 287), ("ada_l", 254), ("Grandpa", 241), ("MAXWELL", 230),
          ("kim", 218), ("Bea", 199), ("Olu", 187), ("jo", 150), ("Sam", 122)]

CARD = {
    0: {0: 3, 1: 6, 2: 9, 3: 12, 4: 15, 5: 18, 9: 24, 11: 30, 13: 25, 14: 100, 15: 22},
    1: {0: 2, 1: 8, 2: 12, 4: 20, 5: 24, 10: 28, 12: 40, 14: 0, 15: 19},
    2: {0: 4, 3: 16, 9: 17},
}


def card_rows(card, filled_all=False):
    rows = dict(card)
    upper = sum(v for r, v in card.items() if r < 6)
    six_filled = all(r in card for r in range(6))
    if six_filled:
        rows[6] = 35 if upper >= 63 else 0
    rows[7] = upper + rows.get(6, 0)
    lower = sum(v for r, v in card.items() if 9 <= r <= 15)
    rows[16] = lower
    rows[18] = rows[7] + lower
    return rows


def title_screen(startup, drawer, k, count):
    screen = startup[:L.SCREEN_H, :L.SCREEN_W].copy()
    c = L.cursor
    blit(screen, c.X, c.Y + k * c.I, startup, c.X2, c.Y2, c.W, c.H)
    n = L.players_number
    blit(screen, n.X, n.Y, startup, count * n.X2, n.Y2, n.W, n.H)
    ts = L.title_scores
    for i, (name, score) in enumerate(SCORES):
        text(screen, drawer, ts.X, ts.Y + i * ts.H, f"{name}: {score}")
    return screen


def game_screen(gui, indicator, drawer, dice, held, rolls, player, frame, sound=1, pressed=0,
                players=3, cards=CARD):
    screen = gui[:L.SCREEN_H, :L.SCREEN_W].copy()
    s = L.sound_button
    sprite(screen, gui, s, sx=s.X2 + sound * s.W)
    b = L.roll_button
    sprite(screen, gui, b, sx=b.X2 + pressed * b.W)
    g = L.score_grid
    for p in range(players):
        for r, v in card_rows(cards.get(p, {})).items():
            text(screen, drawer, g.X + p * g.W, g.Y + r * g.H, str(v))
    for slot in range(5):
        d = L.dice[slot]
        f = L.dice[dice[slot] - 1]
        blit(screen, d.X, d.Y, gui, f.X2, f.Y2, f.W, f.H)
        if held[slot]:
            h = L.hold
            blit(screen, d.X - h.O, d.Y - h.O, gui, h.X2, h.Y2, h.H, h.W)
    c = L.rolls_left
    sprite(screen, gui, c, sx=c.X2 + rolls * c.W)
    ind = L.indicator
    if indicator is not None:
        blit(screen, ind.X + player * ind.I, ind.Y, indicator, frame * ind.W, 0, ind.W, ind.H)
    if rolls == 3:
        sprite(screen, gui, L.roll_prompt)
    return screen


def dialogs(screen, sheet, drawer, winner, high, name=""):
    sprite(screen, sheet, L.won_banner)
    wp = L.won_player
    sprite(screen, sheet, wp, sy=wp.Y2 + winner * wp.H)
    if high:
        sprite(screen, sheet, L.high_score_banner)
        hp = L.high_score_player
        sprite(screen, sheet, hp, sy=hp.Y2 + winner * hp.H)
        text(screen, drawer, L.text_box.X, L.text_box.Y, name)
    return screen


def write_previews(out, sheets, raw, widths, ink):
    os.makedirs(out, exist_ok=True)
    drawer = Drawer(raw, widths, ink)
    gui, startup, ind, dia = sheets["GUI.bmp"], sheets["StartUp.bmp"], sheets["Indicator.bmp"], \
        sheets["Dialogs.bmp"]
    shots = {
        "title.png": title_screen(startup, drawer, 0, 2),
        "title-quit.png": title_screen(startup, drawer, 2, 4),
        "game.png": game_screen(gui, ind, drawer, [3, 3, 5, 2, 6], [1, 1, 0, 0, 1], 1, 1, 12),
        "game-start.png": game_screen(gui, ind, drawer, [1] * 5, [0] * 5, 3, 0, 40, sound=0,
                                      players=1, cards={}),
        "game-pressed.png": game_screen(gui, ind, drawer, [6, 6, 6, 6, 6], [1, 1, 1, 1, 1], 0,
                                        2, 24, pressed=1, players=4),
    }
    end = game_screen(gui, ind, drawer, [4, 4, 4, 1, 2], [0] * 5, 3, 1, 5, players=3)
    shots["won.png"] = dialogs(end.copy(), dia, drawer, 1, False)
    shots["high-score.png"] = dialogs(game_screen(gui, None, drawer, [4, 4, 4, 1, 2], [0] * 5, 3,
                                                  1, 5), dia, drawer, 3, True,
                                      "MARGARET_Thatcher_22")
    for name, img in shots.items():
        Image.fromarray(img, "RGB").save(os.path.join(out, name))
    strip = np.concatenate([ind[:, k * L.indicator.W:(k + 1) * L.indicator.W]
                            for k in range(0, L.indicator.F + 1, 4)], axis=1)
    Image.fromarray(strip, "RGB").resize((strip.shape[1] * 3, strip.shape[0] * 3),
                                         Image.NEAREST).save(os.path.join(out, "indicator.png"))
    for name, img in sheets.items():
        Image.fromarray(img, "RGB").save(os.path.join(out, "sheet-" + name[:-4] + ".png"))
    cov = (np.frombuffer(raw, dtype=np.uint8).reshape(256, 256))
    Image.fromarray(255 - cov, "L").resize((512, 512), Image.NEAREST).save(
        os.path.join(out, "font.png"))
