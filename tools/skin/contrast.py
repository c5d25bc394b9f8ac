"""The high-contrast, large-print skin: white and yellow on black, for players with low vision.

Every text is white or yellow on black, or black on white or yellow (at least 15:1), the
numbers of the card and the lists are more than twice the classic skin's height, and no
state is told by colour alone: the current column has bars at its sides and an arrow, held
dice say HELD, a pressed button is inverted and moved, the sound and effects buttons say ON
or OFF, a previewed score is underlined with dashes.
It uses every section of the layout files and every key of Extras.txt but BorderColour.

The layout records are the classic skin's shapes (layout.py), filled with this skin's
numbers; layout.layout_files writes them.
"""

from types import SimpleNamespace

import numpy as np
from PIL import Image, ImageDraw

import layout as L
from paint import FONT_BOLD, MAGENTA, font

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (255, 221, 0)
TINT = (0, 0, 110)

# The font: DejaVu Sans Bold at 26 pixels in 32-pixel cells. Digits stand 19 pixels tall,
# the classic skin's 9 twice over and more; descenders end in the cell.
FONT_CELL, FONT_POINT, FONT_BASELINE = 32, 26, 21
# The digits stand a pixel closer than DejaVu's own 18, so that three of them clear the
# card's lines on both sides.
DIGIT_WIDTH = 17
FONT_INK = WHITE
PREVIEW_INK = YELLOW

S = SimpleNamespace()

# --- Game screen -------------------------------------------------------------------

# Rows of 22 hold the digits' 19 with a free row above and below them, and end the TOTAL
# row 21 pixels above the window's bottom edge.
S.score_grid = L.Rect(X=104, Y=40, W=64, H=22)
ROW_LABELS = ["Ones", "Twos", "Threes", "Fours", "Fives", "Sixes", "Bonus 63+", "Upper total",
              "", "3 of a kind", "4 of a kind", "Sm straight", "Lg straight", "Full house",
              "5 of a kind", "Chance", "Lower total", "", "TOTAL"]
SPACER_ROWS = {8, 17}

DIE = 64
die_slots = [(395, 48), (471, 48), (547, 48), (433, 160), (509, 160)]
S.dice = [L.Sprite(x, y, DIE, DIE) for x, y in die_slots + [(-100, -100)]]
# The marker is drawn H wide and W high: a frame 4 pixels round the die and a HELD strip
# below it.
S.hold = L.Hold(O=4, W=DIE + 28, H=DIE + 8)
HELD_STRIP = 22

PROMPT = (372, 254, 264, 30)
S.roll_prompt = L.Sprite(*PROMPT)
S.roll_button = L.Sprite(X=372, Y=290, W=160, H=64)
S.rolls_left = L.Sprite(X=540, Y=290, W=96, H=64)
S.sound_button = L.Sprite(X=372, Y=362, W=56, H=56)
# The bottom row, 6 pixels apart: the music's button, the effects' (FX), the hint and the quit
# plate.
EFFECTS_BUTTON = L.Sprite(X=434, Y=362, W=48, H=56)
HINT_BUTTON = L.Sprite(X=488, Y=362, W=56, H=56)
QUIT_PLATE = (550, 362, 86, 56)
S.quit_button = L.hot_spot(*QUIT_PLATE)
S.indicator = L.Indicator(I=S.score_grid.W, F=7, X=S.score_grid.X, Y=2, W=S.score_grid.W, H=38)

hold_hint = L.Sprite(*PROMPT)
score_prompt = L.Sprite(*PROMPT)
# As tall as the card, but no taller than the window.
column_tint = L.Sprite(X=S.score_grid.X, Y=S.score_grid.Y, W=S.score_grid.W,
                       H=min(19 * S.score_grid.H + 1, 480 - S.score_grid.Y))
last_written = L.Sprite(X=1, Y=1, W=6, H=S.score_grid.H - 1)
# A dashed line along the bottom of each previewed cell, under the digits'
# ink, so a preview differs from a written number by more than its yellow.
preview_mark = L.Sprite(X=5, Y=S.score_grid.H - 1, W=S.score_grid.W - 9, H=1)
hint_row = L.Sprite(X=0, Y=0, W=S.score_grid.W + 1, H=S.score_grid.H + 1)
hint_die = L.Sprite(X=0, Y=-22, W=DIE, H=20)
# The hint's sentence is wider than the right-hand panel in this font: it runs
# across the whole window on the card's empty row above TOTAL.
# The sentence's ink, capitals to descenders, is taller than the row: the black band under it
# covers the row's borders while the hint shows, so that no glyph stands on a white line. The
# band starts under the Lower total's digits and ends over the TOTAL's, so it hides neither.
HINT_BAND = (1, 25)  # the plate's visible rows
hint_score = L.Sprite(X=0, Y=S.score_grid.Y + 17 * S.score_grid.H - 2, W=640, H=32)
roll_disabled = L.Sprite(0, 0, S.roll_button.W, S.roll_button.H)
roll_computer = L.Sprite(0, 0, S.roll_button.W, S.roll_button.H)
hint_disabled = L.Sprite(0, 0, HINT_BUTTON.W, HINT_BUTTON.H)
# A column nobody plays is hidden: black from the window's top edge, its P label included, to
# the card's bottom line, a pixel right of the line it shares with the column on its left.
unused_column = L.Sprite(X=S.score_grid.X + 1, Y=0, W=S.score_grid.W,
                         H=S.score_grid.Y + 19 * S.score_grid.H + 2)
# The rolled dice tumble for a third of a second, hopping no higher than the tray's frame.
DICE_TUMBLE = (20, 4)
# The message line runs across the whole window on the card's empty row above TOTAL, where
# the hint's sentence stands, so that a long line (what the computer kept and wrote) clears
# the dice; a hint asked for covers it.
MESSAGE_LINE = (4, hint_score.Y)
# A computer's card header, over the painted one: the seat and CPU on two lines.
computer_header = L.Sprite(X=S.score_grid.X + 1, Y=4, W=S.score_grid.W - 1, H=34)
# On the computer's turn the prompts' line is free: the hurry button stands there.
hurry_button = L.Sprite(*PROMPT)
CARD_NUMBER_INSET = 5
# Keyboard play: a cyan ring, a colour nothing else on this screen uses, so it is never
# taken for the yellow tint or a held die's frame.
FOCUS_RING = (0, 230, 255, 3)
# The help screen: white on black like the rest; its button on the bare black above the dice.
HELP_PAGE = (0, 0, 0)
HELP_BUTTON = L.Sprite(X=540, Y=2, W=96, H=34)
# The statistics screen: white on black, the choices' cost in yellow; its title item on the
# bare black right of the game's name, in the sheet below the seat plates.
STATS_PAGE = (0, 0, 0) + YELLOW
STATS_BUTTON = L.Sprite(X=500, Y=24, W=124, H=44, X2=648, Y2=240)
# Undo stands at the other end of the top line, over the dice panel.
UNDO_BUTTON = L.Sprite(X=372, Y=2, W=96, H=34)

# --- Title screen --------------------------------------------------------------------

MENU_X, MENU_W, MENU_H, MENU_TOP, MENU_STEP = 40, 264, 56, 120, 76
menu_plates = [(MENU_X, MENU_TOP + k * MENU_STEP) for k in range(3)]
S.start_link = L.hot_spot(*menu_plates[0], MENU_W, MENU_H)
S.players_link = L.hot_spot(*menu_plates[1], MENU_W, MENU_H)
S.quit_link = L.hot_spot(*menu_plates[2], MENU_W, MENU_H)
S.cursor = L.Cursor(I=MENU_STEP, X=8, Y=MENU_TOP + 8, W=28, H=40, X2=8, Y2=488)
COUNT_STEP = 64
S.players_number = L.Sprite(X=MENU_X + MENU_W - 60, Y=menu_plates[1][1] + 6, W=52, H=44,
                            X2=COUNT_STEP, Y2=488)
SCORES_PANEL = (330, 110, 632, 470)
# The places' numbers are painted left of the names.
S.title_scores = L.ScoreList(X=384, Y=150, H=31)
PLACE_RIGHT = 378
SCORE_COLUMN = (556, 70)
# Each seat's plate, and under a computer's its level, clicked apart; from the window's left
# edge so that "Beginner" fits in large print. The levels end 6 pixels above the bottom edge.
SEAT_W, SEAT_H, LEVEL_H = 74, 28, 26
seats = SimpleNamespace(I=78, X=8, Y=418, W=SEAT_W, H=SEAT_H, X2=648, Y2=8)
seat_levels = SimpleNamespace(I=78, X=8, Y=448, W=SEAT_W, H=LEVEL_H, X2=320, Y2=488)
STARTUP_SHEET = (800, 540)

# --- End-of-game dialogs ---------------------------------------------------------------

WON_PANEL = (370, 36, 266, 214)
# The high-score dialog fits between the last standings line (its cell ends at 226) and the
# sound, effects, hint and quit buttons (from 362), so the table and the buttons that still
# work stay in view while the name is typed. Its title, the winner's smaller plate, the line
# under it and the name box each have a row of their own.
HS_PANEL = (370, 226, 266, 136)
PLATE_W, PLATE_H = 220, 40
HS_PLATE_H = 28
S.won_banner = L.Sprite(*WON_PANEL)
S.won_player = L.Sprite(X=393, Y=76, W=PLATE_W, H=PLATE_H)
S.high_score_banner = L.Sprite(*HS_PANEL)
S.high_score_player = L.Sprite(X=393, Y=HS_PANEL[1] + 34, W=PLATE_W, H=HS_PLATE_H)
NAME_BOX = (378, HS_PANEL[1] + 88, 250, 38)
S.text_box = L.TextBox(X=382, Y=NAME_BOX[1] + 3)
standings = SimpleNamespace(X=382, Y=122, H=24, W=242)
your_total = L.Sprite(X=393, Y=76, W=PLATE_W, H=PLATE_H)
name_caret = L.Sprite(0, 0, 3, 24)
NAME_BOX_WIDTH = 242
computer_winner = L.Sprite(0, 0, PLATE_W, PLATE_H)
DIALOGS_SHEET = (760, 400)

SOUNDS = {"RollSound": "roll.wav", "HoldSound": "hold.wav", "WriteSound": "write.wav",
          "BonusSound": "bonus.wav", "EndSound": "end.wav"}


def _pack():
    # The tint, as tall as the card, stands alone at the sheet's right edge.
    column_tint.X2, column_tint.Y2 = 1280 - 8 - column_tint.W, 8
    # So does the black of an unused column, beside it.
    unused_column.X2, unused_column.Y2 = column_tint.X2 - 4 - unused_column.W, 8
    gui = L.shelf_pack((648, 8, unused_column.X2 - 4, 680), [
        ("roll", 3 * S.roll_button.W, S.roll_button.H),
        ("rolls", 4 * S.rolls_left.W, S.rolls_left.H),
        ("prompt", PROMPT[2], PROMPT[3]),
        ("holdhint", PROMPT[2], PROMPT[3]),
        ("scoreprompt", PROMPT[2], PROMPT[3]),
        ("dice", 6 * DIE + 5 * 4, DIE),
        ("hold", S.hold.H, S.hold.W),
        ("sound", 2 * S.sound_button.W, S.sound_button.H),
        ("hint", 2 * HINT_BUTTON.W, HINT_BUTTON.H),
        ("hintrow", hint_row.W, hint_row.H),
        ("hintdie", hint_die.W, hint_die.H),
        ("last", last_written.W, last_written.H),
        ("previewmark", preview_mark.W, preview_mark.H),
        ("help", HELP_BUTTON.W, HELP_BUTTON.H),
        ("undo", 2 * UNDO_BUTTON.W, UNDO_BUTTON.H),
        ("effects", 2 * EFFECTS_BUTTON.W, EFFECTS_BUTTON.H),
        ("rollcpu", S.roll_button.W, S.roll_button.H),
        ("hintoff", HINT_BUTTON.W, HINT_BUTTON.H),
        ("cpuheaders", computer_header.W, 4 * computer_header.H),
        ("hurry", hurry_button.W, hurry_button.H),
    ])
    S.roll_button.X2, S.roll_button.Y2 = gui["roll"]
    roll_disabled.X2, roll_disabled.Y2 = gui["roll"][0] + 2 * S.roll_button.W, gui["roll"][1]
    S.rolls_left.X2, S.rolls_left.Y2 = gui["rolls"]
    S.roll_prompt.X2, S.roll_prompt.Y2 = gui["prompt"]
    hold_hint.X2, hold_hint.Y2 = gui["holdhint"]
    score_prompt.X2, score_prompt.Y2 = gui["scoreprompt"]
    for n, die in enumerate(S.dice):
        die.X2, die.Y2 = gui["dice"][0] + n * (DIE + 4), gui["dice"][1]
    S.hold.X2, S.hold.Y2 = gui["hold"]
    S.sound_button.X2, S.sound_button.Y2 = gui["sound"]
    HINT_BUTTON.X2, HINT_BUTTON.Y2 = gui["hint"]
    EFFECTS_BUTTON.X2, EFFECTS_BUTTON.Y2 = gui["effects"]
    hint_row.X2, hint_row.Y2 = gui["hintrow"]
    hint_die.X2, hint_die.Y2 = gui["hintdie"]
    # As wide as the window: below the background, where the window never shows it.
    hint_score.X2, hint_score.Y2 = 0, 500
    last_written.X2, last_written.Y2 = gui["last"]
    preview_mark.X2, preview_mark.Y2 = gui["previewmark"]
    HELP_BUTTON.X2, HELP_BUTTON.Y2 = gui["help"]
    UNDO_BUTTON.X2, UNDO_BUTTON.Y2 = gui["undo"]
    roll_computer.X2, roll_computer.Y2 = gui["rollcpu"]
    hint_disabled.X2, hint_disabled.Y2 = gui["hintoff"]
    computer_header.X2, computer_header.Y2 = gui["cpuheaders"]
    hurry_button.X2, hurry_button.Y2 = gui["hurry"]

    dialogs = L.shelf_pack((0, 0) + DIALOGS_SHEET, [
        ("won", S.won_banner.W, S.won_banner.H),
        ("high", S.high_score_banner.W, S.high_score_banner.H),
        ("plates", PLATE_W, 4 * PLATE_H),
        ("hsplates", PLATE_W, 4 * HS_PLATE_H),
        ("total", PLATE_W, PLATE_H),
        ("caret", name_caret.W, name_caret.H),
        ("cpuplates", PLATE_W, 4 * PLATE_H),
    ])
    S.won_banner.X2, S.won_banner.Y2 = dialogs["won"]
    S.high_score_banner.X2, S.high_score_banner.Y2 = dialogs["high"]
    S.won_player.X2, S.won_player.Y2 = dialogs["plates"]
    S.high_score_player.X2, S.high_score_player.Y2 = dialogs["hsplates"]
    your_total.X2, your_total.Y2 = dialogs["total"]
    name_caret.X2, name_caret.Y2 = dialogs["caret"]
    computer_winner.X2, computer_winner.Y2 = dialogs["cpuplates"]


_pack()
INDICATOR_SHEET = ((S.indicator.F + 1) * S.indicator.W, S.indicator.H)


def layout_files():
    return L.layout_files(S)


def extras_file():
    return L.extras_text("# The high-contrast skin's extras; docs/skins.md describes every key.", [
        ("PreviewColour", " ".join(str(c) for c in PREVIEW_INK)),
        ("PreviewMark", preview_mark),
        ("RollDisabled", roll_disabled),
        ("HoldHint", hold_hint),
        ("ScorePrompt", score_prompt),
        ("ColumnTint", column_tint),
        ("LastWritten", last_written),
        ("CardNumbers", f"right {CARD_NUMBER_INSET} 0"),
        ("Standings", standings),
        ("YourTotal", your_total),
        ("NameBoxWidth", NAME_BOX_WIDTH),
        ("NameCaret", name_caret),
        ("NameStartsEmpty", "yes"),
        ("ScoreColumn", f"{SCORE_COLUMN[0]} {SCORE_COLUMN[1]}"),
        ("MessageLine", f"{MESSAGE_LINE[0]} {MESSAGE_LINE[1]}"),
        ("Seats", seats),
        ("HintButton", HINT_BUTTON),
        ("HintDie", hint_die),
        ("HintRow", hint_row),
        ("HintScore", hint_score),
        ("UndoButton", UNDO_BUTTON),
        ("FocusRing", " ".join(str(c) for c in FOCUS_RING)),
        ("HelpPage", " ".join(str(c) for c in HELP_PAGE)),
        ("HelpButton", HELP_BUTTON),
    ] + list(SOUNDS.items()) + [
        ("EffectsButton", EFFECTS_BUTTON),
        ("RollComputer", roll_computer),
        ("HintDisabled", hint_disabled),
        ("QuietEnd", "yes"),
        ("HintExplains", "yes"),
        ("UnusedColumn", unused_column),
        ("DiceTumble", f"{DICE_TUMBLE[0]} {DICE_TUMBLE[1]}"),
        ("StatsPage", " ".join(str(c) for c in STATS_PAGE)),
        ("StatsButton", STATS_BUTTON),
        ("SeatLevels", seat_levels),
        ("ComputerHeader", computer_header),
        ("ComputerWinner", computer_winner),
        ("HurryButton", hurry_button),
    ])


# --- Drawing ---------------------------------------------------------------------------

def canvas(w, h, colour=BLACK):
    img = Image.new("RGB", (w, h), colour)
    return img, ImageDraw.Draw(img)


def text(d, xy, s, size, fill=WHITE, anchor="la"):
    d.text(xy, s, fill=fill, font=font(size, FONT_BOLD), anchor=anchor)


def frame(d, box, width, colour=WHITE):
    x0, y0, x1, y1 = box
    for i in range(width):
        d.rectangle((x0 + i, y0 + i, x1 - i, y1 - i), outline=colour)


def paste(sheet, img, xy):
    sheet.paste(img, xy)


def gui_background():
    img, d = canvas(640, 580)
    g = S.score_grid
    for p in range(4):
        x = g.X + p * g.W
        text(d, (x + g.W // 2, 20), f"P{p + 1}", 24, anchor="mm")
    for r, label in enumerate(ROW_LABELS):
        y = g.Y + r * g.H
        if r in SPACER_ROWS:
            continue
        total = r in (6, 7, 16, 18)
        text(d, (4, y + g.H // 2), label, 15, YELLOW if total else WHITE, anchor="lm")
        for p in range(4):
            x = g.X + p * g.W
            d.rectangle((x, y, x + g.W, y + g.H), outline=WHITE)
        if total:
            # A total row has a thick rule above it, so it does not rely on colour; the row
            # above keeps its digits clear of it.
            d.line((0, y - 1, g.X + 4 * g.W, y - 1), fill=WHITE)
    # The tray of the dice and the quit plate.
    frame(d, (368, 40, 636, 248), 2)
    qx, qy, qw, qh = QUIT_PLATE
    frame(d, (qx, qy, qx + qw - 1, qy + qh - 1), 3)
    text(d, (qx + qw // 2, qy + qh // 2), "QUIT", 26, anchor="mm")
    return img


def die_picture(face):
    img, d = canvas(DIE, DIE, WHITE)
    frame(d, (0, 0, DIE - 1, DIE - 1), 3, BLACK)
    c, o, r = DIE / 2, DIE * 0.27, 6
    spots = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
             4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
             5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
             6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}[face]
    for a, b in spots:
        x, y = c + a * o, c + b * o
        d.ellipse((x - r, y - r, x + r, y + r), fill=BLACK)
    return img


def hold_picture():
    w, h = S.hold.H, S.hold.W  # drawn H wide and W high
    img, d = canvas(w, h, MAGENTA)
    frame(d, (0, 0, w - 1, h - 1), 4, YELLOW)
    d.rectangle((0, h - HELD_STRIP, w - 1, h - 1), fill=YELLOW)
    text(d, (w // 2, h - HELD_STRIP // 2), "HELD", 18, BLACK, anchor="mm")
    return img


def roll_pictures():
    w, h = S.roll_button.W, S.roll_button.H
    up, d = canvas(w, h, WHITE)
    text(d, (w // 2, h // 2), "ROLL", 32, BLACK, anchor="mm")
    pressed, d = canvas(w, h)
    frame(d, (2, 2, w - 1, h - 1), 4)
    text(d, (w // 2 + 2, h // 2 + 2), "ROLL", 32, anchor="mm")
    # Spent, and after the game: a ROLL that does not answer, dashed like the greyed HINT;
    # the counter beside it says 0 LEFT while the game goes on.
    disabled = dashed_plate(w, h, "ROLL", 32)
    return [up, pressed, disabled, dashed_plate(w, h, "CPU ROLLS", 22)]


def dashed_plate(w, h, label, size):
    """A button that does not answer: dashed at the top and bottom, white text on black."""
    img, d = canvas(w, h)
    for x in range(0, w, 12):
        d.line((x, 0, min(x + 6, w - 1), 0), fill=WHITE, width=1)
        d.line((x, h - 1, min(x + 6, w - 1), h - 1), fill=WHITE, width=1)
    d.line((0, 0, 0, h - 1), fill=WHITE)
    d.line((w - 1, 0, w - 1, h - 1), fill=WHITE)
    text(d, (w // 2, h // 2), label, size, anchor="mm")
    return img


def rolls_left_picture(n):
    w, h = S.rolls_left.W, S.rolls_left.H
    img, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 2)
    text(d, (w // 2, 24), str(n), 34, YELLOW, anchor="mm")
    text(d, (w // 2, 52), "LEFT", 16, anchor="mm")
    return img


def prompt_picture(message):
    img, d = canvas(PROMPT[2], PROMPT[3])
    text(d, (PROMPT[2] // 2, PROMPT[3] // 2), message, 19, YELLOW, anchor="mm")
    return img


def sound_picture(on):
    w, h = S.sound_button.W, S.sound_button.H
    img, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 3)
    d.polygon([(10, 18), (18, 18), (28, 9), (28, 35), (18, 26), (10, 26)], fill=WHITE)
    if on:
        d.arc((24, 10, 40, 34), -60, 60, fill=WHITE, width=3)
    else:
        d.line((33, 14, 45, 30), fill=WHITE, width=3)
        d.line((45, 14, 33, 30), fill=WHITE, width=3)
    text(d, (w // 2, 46), "ON" if on else "OFF", 14, anchor="mm")
    return img


def effects_picture(on):
    """FX over ON or OFF, framed as the sound button is: the state is told in words."""
    w, h = EFFECTS_BUTTON.W, EFFECTS_BUTTON.H
    img, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 3)
    text(d, (w // 2, 22), "FX", 26, anchor="mm")
    text(d, (w // 2, 46), "ON" if on else "OFF", 14, anchor="mm")
    return img


def hint_pictures():
    w, h = HINT_BUTTON.W, HINT_BUTTON.H
    up, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 3)
    # HINT, not "?", which reads as the help.
    text(d, (w // 2, h // 2), "HINT", 17, anchor="mm")
    shown, d = canvas(w, h, YELLOW)
    frame(d, (0, 0, w - 1, h - 1), 5, BLACK)
    text(d, (w // 2, h // 2), "HINT", 17, BLACK, anchor="mm")
    return [up, shown]


def undo_pictures():
    """UNDO, black on white while there is nothing to take back but with a thin dashed frame,
    and white on black with a thick frame while there is."""
    w, h = UNDO_BUTTON.W, UNDO_BUTTON.H
    off, d = canvas(w, h)
    text(d, (w // 2, h // 2), "UNDO", 22, anchor="mm")
    for x in range(0, w, 8):
        d.line((x, 0, min(x + 3, w - 1), 0), fill=WHITE)
        d.line((x, h - 1, min(x + 3, w - 1), h - 1), fill=WHITE)
    on, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 3)
    text(d, (w // 2, h // 2), "UNDO", 22, anchor="mm")
    return [off, on]


def help_picture():
    w, h = HELP_BUTTON.W, HELP_BUTTON.H
    img, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 3)
    text(d, (w // 2, h // 2), "HELP", 22, anchor="mm")
    return img


def tint_picture():
    g = S.score_grid
    img, d = canvas(column_tint.W, column_tint.H, TINT)
    for r in range(20):
        d.line((0, r * g.H, g.W, r * g.H), fill=WHITE)
    for r in SPACER_ROWS:
        d.rectangle((0, r * g.H + 1, g.W, (r + 1) * g.H - 1), fill=BLACK)
    # Bars at both sides: the current column does not rely on its colour.
    d.rectangle((0, 0, 3, column_tint.H - 1), fill=YELLOW)
    d.rectangle((g.W - 3, 0, g.W, column_tint.H - 1), fill=YELLOW)
    return img


def hint_row_picture():
    """A white frame inside the column's yellow side bars, on the cell's top and bottom lines
    and clear of the digits, so that it never falls on the bars."""
    img, d = canvas(hint_row.W, hint_row.H, MAGENTA)
    w, h = hint_row.W, hint_row.H
    d.rectangle((4, 0, w - 5, 1), fill=WHITE)
    d.rectangle((4, h - 2, w - 5, h - 1), fill=WHITE)
    d.rectangle((4, 0, 6, h - 1), fill=WHITE)
    d.rectangle((w - 7, 0, w - 5, h - 1), fill=WHITE)
    return img


def hint_die_picture():
    img, d = canvas(hint_die.W, hint_die.H, WHITE)
    text(d, (hint_die.W // 2, hint_die.H // 2), "KEEP", 16, BLACK, anchor="mm")
    return img


def hint_score_picture():
    img, d = canvas(hint_score.W, hint_score.H, MAGENTA)
    top, bottom = HINT_BAND
    d.rectangle((0, top, hint_score.W - 1, bottom), fill=BLACK)
    return img


def last_written_picture():
    img, _ = canvas(last_written.W, last_written.H, YELLOW)
    return img


def preview_mark_picture():
    img, d = canvas(preview_mark.W, preview_mark.H, MAGENTA)
    for x in range(0, preview_mark.W, 6):
        d.rectangle((x, 0, min(x + 3, preview_mark.W - 1), preview_mark.H - 1), fill=YELLOW)
    return img


def gui_sheet():
    sheet = gui_background()
    sheet_w = 1280
    full = Image.new("RGB", (sheet_w, 680), BLACK)
    full.paste(sheet, (0, 0))
    pictures = roll_pictures()
    for k, pic in enumerate(pictures[:3]):
        full.paste(pic, (S.roll_button.X2 + k * S.roll_button.W, S.roll_button.Y2))
    full.paste(pictures[3], (roll_computer.X2, roll_computer.Y2))
    full.paste(dashed_plate(HINT_BUTTON.W, HINT_BUTTON.H, "HINT", 17),
               (hint_disabled.X2, hint_disabled.Y2))
    for n in range(4):
        full.paste(rolls_left_picture(n), (S.rolls_left.X2 + n * S.rolls_left.W, S.rolls_left.Y2))
    for record, message in ((S.roll_prompt, "Roll the dice"), (hold_hint, "Click dice to keep"),
                            (score_prompt, "Click a box to score")):
        full.paste(prompt_picture(message), (record.X2, record.Y2))
    for n, die in enumerate(S.dice):
        full.paste(die_picture(n + 1), (die.X2, die.Y2))
    full.paste(hold_picture(), (S.hold.X2, S.hold.Y2))
    for s in range(2):
        full.paste(sound_picture(s == 1),
                   (S.sound_button.X2 + s * S.sound_button.W, S.sound_button.Y2))
    for s in range(2):
        full.paste(effects_picture(s == 1),
                   (EFFECTS_BUTTON.X2 + s * EFFECTS_BUTTON.W, EFFECTS_BUTTON.Y2))
    for k, pic in enumerate(hint_pictures()):
        full.paste(pic, (HINT_BUTTON.X2 + k * HINT_BUTTON.W, HINT_BUTTON.Y2))
    full.paste(tint_picture(), (column_tint.X2, column_tint.Y2))
    full.paste(canvas(unused_column.W, unused_column.H)[0], (unused_column.X2, unused_column.Y2))
    full.paste(hint_row_picture(), (hint_row.X2, hint_row.Y2))
    full.paste(hint_die_picture(), (hint_die.X2, hint_die.Y2))
    full.paste(hint_score_picture(), (hint_score.X2, hint_score.Y2))
    full.paste(last_written_picture(), (last_written.X2, last_written.Y2))
    full.paste(preview_mark_picture(), (preview_mark.X2, preview_mark.Y2))
    full.paste(help_picture(), (HELP_BUTTON.X2, HELP_BUTTON.Y2))
    for k, pic in enumerate(undo_pictures()):
        full.paste(pic, (UNDO_BUTTON.X2 + k * UNDO_BUTTON.W, UNDO_BUTTON.Y2))
    ch = computer_header
    for p in range(4):
        header, d = canvas(ch.W, ch.H)
        # One line inside the turn indicator's frame and above its arrow.
        seat, gap = f"P{p + 1}", 3
        left = (ch.W - font(12).getlength(seat) - gap - font(12).getlength("CPU")) / 2
        text(d, (left, 15), seat, 12, anchor="lm")
        text(d, (left + font(12).getlength(seat) + gap, 15), "CPU", 12, YELLOW, anchor="lm")
        full.paste(header, (ch.X2, ch.Y2 + p * ch.H))
    hurry, d = canvas(hurry_button.W, hurry_button.H, WHITE)
    text(d, (hurry_button.W // 2, hurry_button.H // 2), "HURRY: SPACE", 20, BLACK, anchor="mm")
    full.paste(hurry, (hurry_button.X2, hurry_button.Y2))
    return np.asarray(full)


def indicator_sheet():
    ind = S.indicator
    img, d = canvas(*INDICATOR_SHEET, MAGENTA)
    for k in range(ind.F + 1):
        x = k * ind.W
        # The frame pulses in width; the arrow under it points at the column.
        width = 3 + (k if k <= ind.F // 2 else ind.F - k) // 2
        frame(d, (x, 0, x + ind.W - 1, ind.H - 9), width, YELLOW)
        mid = x + ind.W // 2
        d.polygon([(mid - 8, ind.H - 9), (mid + 8, ind.H - 9), (mid, ind.H - 1)], fill=YELLOW)
    return np.asarray(img)


def startup_sheet():
    img, d = canvas(*STARTUP_SHEET)
    text(d, (320, 46), "QUINTROLL", 44, YELLOW, anchor="mm")
    text(d, (320, 86), "large print", 20, anchor="mm")
    for (x, y), label in zip(menu_plates, ("START", "PLAYERS", "QUIT")):
        frame(d, (x, y, x + MENU_W - 1, y + MENU_H - 1), 3)
        text(d, (x + 16, y + MENU_H // 2), label, 28, anchor="lm")
    text(d, (MENU_X, 336), "PLAYERS: left click for more,", 16, anchor="la")
    text(d, (MENU_X, 356), "right click for fewer", 16, anchor="la")
    text(d, (seats.X, seats.Y - 26), "Seats and levels: click", 16, anchor="la")
    x0, y0, x1, y1 = SCORES_PANEL
    frame(d, (x0, y0, x1, y1), 3)
    text(d, ((x0 + x1) // 2, y0 + 20), "HIGH SCORES", 22, YELLOW, anchor="mm")
    lst = S.title_scores
    for i in range(10):
        # At the names' baseline, in the list's font cell.
        text(d, (PLACE_RIGHT, lst.Y + i * lst.H + FONT_BASELINE), f"{i + 1}.", 20, YELLOW,
             anchor="rs")
    c = S.cursor
    d.polygon([(c.X2, c.Y2), (c.X2 + c.W - 1, c.Y2 + c.H // 2), (c.X2, c.Y2 + c.H - 1)],
              fill=YELLOW)
    n = S.players_number
    for count in range(1, 5):
        x = count * n.X2
        d.rectangle((x, n.Y2, x + n.W - 1, n.Y2 + n.H - 1), fill=WHITE)
        text(d, (x + n.W // 2, n.Y2 + n.H // 2), str(count), 34, BLACK, anchor="mm")
    for i in range(4):
        for computer in range(2):
            x, y = seats.X2 + computer * seats.W, seats.Y2 + i * seats.H
            if computer:
                d.rectangle((x, y, x + seats.W - 1, y + seats.H - 1), fill=YELLOW)
                ink = BLACK
            else:
                frame(d, (x, y, x + seats.W - 1, y + seats.H - 1), 3)
                ink = WHITE
            label = f"P{i + 1} " + ("CPU" if computer else "YOU")
            text(d, (x + seats.W // 2, y + seats.H // 2), label, 17, ink, anchor="mm")
    v = seat_levels
    for level, name in enumerate(L.LEVEL_NAMES):
        x = v.X2 + level * v.W
        frame(d, (x, v.Y2, x + v.W - 1, v.Y2 + v.H - 1), 2, YELLOW)
        text(d, (x + v.W // 2, v.Y2 + v.H // 2), name, 14, YELLOW, anchor="mm")
    b = STATS_BUTTON
    frame(d, (b.X2, b.Y2, b.X2 + b.W - 1, b.Y2 + b.H - 1), 3)
    text(d, (b.X2 + b.W // 2, b.Y2 + b.H // 2), "STATS", 22, anchor="mm")
    return np.asarray(img)


def panel(w, h, title):
    img, d = canvas(w, h)
    frame(d, (0, 0, w - 1, h - 1), 4, YELLOW)
    text(d, (w // 2, 20), title, 22, YELLOW, anchor="mm")
    return img, d


def dialogs_sheet():
    sheet = Image.new("RGB", DIALOGS_SHEET, MAGENTA)
    won, d = panel(S.won_banner.W, S.won_banner.H, "GAME OVER")
    # Low enough that the high-score dialog, which starts under the last standings line,
    # hides it all while the name is typed.
    text(d, (S.won_banner.W // 2, 200), "Click to go on", 18, anchor="mm")
    sheet.paste(won, (S.won_banner.X2, S.won_banner.Y2))
    high, d = panel(S.high_score_banner.W, S.high_score_banner.H, "NEW HIGH SCORE")
    text(d, (S.high_score_banner.W // 2, 75), "Type, then Return", 17, anchor="mm")
    nx, ny, nw, nh = NAME_BOX
    frame(d, (nx - HS_PANEL[0], ny - HS_PANEL[1], nx - HS_PANEL[0] + nw - 1,
              ny - HS_PANEL[1] + nh - 1), 2)
    sheet.paste(high, (S.high_score_banner.X2, S.high_score_banner.Y2))
    for record, h, size in ((S.won_player, PLATE_H, 26), (S.high_score_player, HS_PLATE_H, 20)):
        for p in range(4):
            plate, d = canvas(PLATE_W, h, WHITE)
            text(d, (PLATE_W // 2, h // 2), f"PLAYER {p + 1}", size, BLACK, anchor="mm")
            sheet.paste(plate, (record.X2, record.Y2 + p * h))
    # A computer's plate says the whole winner's line: the banner has no line of its own.
    for p in range(4):
        plate, d = canvas(PLATE_W, PLATE_H, WHITE)
        text(d, (PLATE_W // 2, 10), "The winner is", 13, BLACK, anchor="mm")
        text(d, (PLATE_W // 2, 28), f"P{p + 1} (CPU)", 20, BLACK, anchor="mm")
        sheet.paste(plate, (computer_winner.X2, computer_winner.Y2 + p * PLATE_H))
    total, d = canvas(PLATE_W, PLATE_H, WHITE)
    text(d, (PLATE_W // 2, PLATE_H // 2), "YOUR TOTAL", 24, BLACK, anchor="mm")
    sheet.paste(total, (your_total.X2, your_total.Y2))
    caret, _ = canvas(name_caret.W, name_caret.H, YELLOW)
    sheet.paste(caret, (name_caret.X2, name_caret.Y2))
    return np.asarray(sheet)


def sheets():
    return {
        "GUI.bmp": gui_sheet(),
        "StartUp.bmp": startup_sheet(),
        "Indicator.bmp": indicator_sheet(),
        "Dialogs.bmp": dialogs_sheet(),
    }
