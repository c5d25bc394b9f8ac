"""Every number of the classic skin: where each picture sits on screen and in its sheet.

The drawings read their positions from here and the four layout files are written
from here, so a picture and the number that places it cannot disagree. Screen
positions are chosen by hand; places in the sheets are handed out by a packer.
"""

import sys
from dataclasses import dataclass

SCREEN_W, SCREEN_H = 640, 480


@dataclass
class Rect:
    X: int
    Y: int
    W: int
    H: int


@dataclass
class Sprite:
    X: int
    Y: int
    W: int
    H: int
    X2: int = 0
    Y2: int = 0


@dataclass
class Cursor:
    I: int
    X: int
    Y: int
    W: int
    H: int
    X2: int = 0
    Y2: int = 0


@dataclass
class ScoreList:
    X: int
    Y: int
    H: int


@dataclass
class Hold:
    O: int
    W: int
    H: int
    X2: int = 0
    Y2: int = 0


@dataclass
class Indicator:
    I: int
    F: int
    X: int
    Y: int
    W: int
    H: int


@dataclass
class TextBox:
    X: int
    Y: int


def hot_spot(x, y, w, h):
    """A hot spot over a painted w x h area: the game includes the right and bottom edges."""
    return Rect(x, y, w - 1, h - 1)


# --- Game screen -------------------------------------------------------------

# The score card: column p, row r is the cell at X + p*W, Y + r*H. The game
# takes a cell's hot spot to include all four edges, W + 1 by H + 1 pixels, so
# the card is drawn as a table whose lines lie on those edges: each box the
# player sees is exactly the hot spot that writes it, and two neighbouring
# boxes share the line between them.
score_grid = Rect(X=172, Y=80, W=50, H=20)
CARD = (10, 10, 378, 470)  # the paper card, x0, y0, x1, y1
# Where the numbers sit in their boxes (Extras.txt): right-aligned, clear of the lines.
CARD_NUMBER_INSET, CARD_NUMBER_DROP = 6, 3

DIE = 56
die_slots = [(405, 80), (481, 80), (557, 80), (443, 156), (519, 156)]
# Only five dice are on screen; the sixth record is the face picture alone, and its
# place lies off screen so that it could never catch a click.
UNUSED_SLOT = (-100, -100)
dice = [Sprite(x, y, DIE, DIE) for x, y in die_slots + [UNUSED_SLOT]]
TRAY = (390, 62, 628, 234)

hold = Hold(O=8, W=DIE + 16, H=DIE + 16)

# The roll prompt's plate stands above the roll button; the two lines of advice under the
# button belong to it and to the hold hint, which reach down past the button and the
# counter (keyed bare over them), so that the advice goes with them: never on a computer's
# turn, never after the game.
PROMPT_H = 30
ADVICE_LINES = ((354, "Then click a free box in"), (372, "your column to score it."))
ADVICE_BOTTOM = 384
roll_prompt = Sprite(X=390, Y=242, W=238, H=ADVICE_BOTTOM - 242)
roll_button = Sprite(X=392, Y=280, W=148, H=58)
rolls_left = Sprite(X=548, Y=280, W=78, H=58)
# The bottom row, left to right: the music's sound button, the effects button, the hint
# button and the quit plate, 6 pixels apart.
QUIT_PLATE = (562, 414, 64, 42)  # x, y, w, h
quit_button = hot_spot(*QUIT_PLATE)
sound_button = Sprite(X=392, Y=411, W=46, H=46)

indicator = Indicator(I=score_grid.W, F=59, X=score_grid.X, Y=20, W=score_grid.W, H=58)
HEADER = (50, 74)  # the column headers' top and bottom

GUI_SHEET = (1280, 760)
# Right of the 640-wide background, and left of the column tint and the unused column's cover.
GUI_SPRITE_AREA = (648, 8, 1280 - 114, 760)

# --- Title screen ------------------------------------------------------------

MENU_PANEL = (34, 150, 306, 444)
MENU_PLATE_X, MENU_PLATE_W, MENU_PLATE_H = 84, 200, 46
MENU_TOP, MENU_STEP = 184, 68
menu_plates = [(MENU_PLATE_X, MENU_TOP + k * MENU_STEP) for k in range(3)]
start_link = hot_spot(*menu_plates[0], MENU_PLATE_W, MENU_PLATE_H)
players_link = hot_spot(*menu_plates[1], MENU_PLATE_W, MENU_PLATE_H)
quit_link = hot_spot(*menu_plates[2], MENU_PLATE_W, MENU_PLATE_H)

cursor = Cursor(I=MENU_STEP, X=48, Y=MENU_TOP + 5, W=32, H=36)
COUNT_W, COUNT_H = 62, 38
players_number = Sprite(X=MENU_PLATE_X + MENU_PLATE_W - COUNT_W - 6,
                        Y=menu_plates[1][1] + (MENU_PLATE_H - COUNT_H) // 2,
                        W=COUNT_W, H=COUNT_H)

SCORES_PANEL = (330, 150, 610, 444)
title_scores = ScoreList(X=392, Y=196, H=24)

STARTUP_SHEET = (640, 536 + 4 * 26)
# The player-count pictures must begin at n * X2 for n = 1..4, so they sit on
# one row below the background, COUNT_STEP apart, and the cursor takes the
# space left of the first one.
COUNT_STEP = COUNT_W + 10
COUNT_ROW = 488

# --- End-of-game dialogs -----------------------------------------------------

SHADOW = 6
PLATE_W, PLATE_H = 184, 40
# The dialogs stand over the right-hand side of the game screen, so that the
# finished score card stays in view, and stop short of the sound and quit
# buttons, which go on working while a name is typed.
WON_PANEL = (388, 62, 240, 214)  # x, y, w, h of the panel without its shadow
won_banner = Sprite(X=WON_PANEL[0], Y=WON_PANEL[1], W=WON_PANEL[2] + SHADOW,
                    H=WON_PANEL[3] + SHADOW)
won_player = Sprite(X=WON_PANEL[0] + (WON_PANEL[2] - PLATE_W) // 2, Y=WON_PANEL[1] + 68,
                    W=PLATE_W, H=PLATE_H)
# The final standings (Extras.txt), one line a seat below the winner's plate.
STANDINGS_Y, STANDINGS_STEP = 116, 17  # from the panel's top
WON_HINT_Y = 194  # the line that says a click goes on
# It covers the lower part of the won dialog, with the line that says a click goes on, and
# starts below the standings' band, so all four seats stay in view while the name is typed.
HS_PANEL = (388, 250, 240, 154)
high_score_banner = Sprite(X=HS_PANEL[0], Y=HS_PANEL[1], W=HS_PANEL[2] + SHADOW,
                           H=HS_PANEL[3] + SHADOW)
high_score_player = Sprite(X=HS_PANEL[0] + (HS_PANEL[2] - PLATE_W) // 2, Y=HS_PANEL[1] + 42,
                           W=PLATE_W, H=PLATE_H)
NAME_BOX = (HS_PANEL[0] + 12, HS_PANEL[1] + 106, HS_PANEL[2] - 24, 32)  # x, y, w, h
text_box = TextBox(X=NAME_BOX[0] + 8, Y=NAME_BOX[1] + 8)

DIALOGS_SHEET = (800, 400)

# --- Extras.txt --------------------------------------------------------------

# A third roll-button picture, shown greyed while no roll is left and after the game.
roll_disabled = Sprite(X=roll_button.X, Y=roll_button.Y, W=roll_button.W, H=roll_button.H)
# A fourth, greyed too, that says the computer is rolling; and the hint button greyed after
# the game.
roll_computer = Sprite(X=roll_button.X, Y=roll_button.Y, W=roll_button.W, H=roll_button.H)
# Both hints take the roll prompt's place, which is bare felt in the background, as is the
# advice's place under the roll button.
hold_hint = Sprite(X=roll_prompt.X, Y=roll_prompt.Y, W=roll_prompt.W, H=roll_prompt.H)
# With no roll left the prompt says what to do itself: its plate alone.
score_prompt = Sprite(X=roll_prompt.X, Y=roll_prompt.Y, W=roll_prompt.W, H=PROMPT_H)
# The whole column of the player to move, lines included.
column_tint = Sprite(X=score_grid.X, Y=score_grid.Y, W=score_grid.W + 1,
                     H=19 * score_grid.H + 1)
# A column nobody plays, from its seat's chip to the grand total: drawn over columns 2 to 4,
# starting a pixel right of the line it shares with the column on its left, which stays.
unused_column = Sprite(X=score_grid.X + 1, Y=HEADER[0], W=score_grid.W,
                       H=score_grid.Y + 19 * score_grid.H + 1 - HEADER[0])
# The rolled dice tumble for a third of a second (20 frames), hopping up to 6 pixels into the
# tray's free felt.
DICE_TUMBLE = (20, 6)
# A frame just inside the box, counted from the cell's corner.
last_written = Sprite(X=1, Y=1, W=score_grid.W - 1, H=score_grid.H - 1)
standings = Rect(X=WON_PANEL[0] + 28, Y=WON_PANEL[1] + STANDINGS_Y, W=WON_PANEL[2] - 56,
                 H=STANDINGS_STEP)
# Over the line that names the winner and the winner's plate.
your_total = Sprite(X=WON_PANEL[0] + 3, Y=WON_PANEL[1] + 42, W=WON_PANEL[2] - 6, H=72)
name_caret = Sprite(X=0, Y=0, W=2, H=16)
NAME_BOX_WIDTH = NAME_BOX[2] - 16
SCORE_COLUMN = (528, 60)  # x, w: the scores end at 588, inside the card's bands
MESSAGE_LINE = (392, 386)
# Dimmer than the written numbers, yet at least 4.5:1 on the card like every text.
PREVIEW_INK = (100, 86, 66)
# The computer seats: a plate a seat under the two title panels, person or computer, and
# beside a computer's plate its level, clicked apart from it.
SEAT_W, SEAT_H = 76, 26
LEVEL_W = 58
LEVEL_NAMES = ("Beginner", "Casual", "Strong", "Perfect")
# They end 8 pixels above the window's bottom edge.
seats = Cursor(I=146, X=34, Y=446, W=SEAT_W, H=SEAT_H, X2=16, Y2=536)
seat_levels = Cursor(I=146, X=34 + SEAT_W + 4, Y=446, W=LEVEL_W, H=SEAT_H,
                     X2=360, Y2=536)
# A computer's card header covers the background's: the column's chip, a seat a picture.
computer_header = Sprite(X=score_grid.X, Y=HEADER[0], W=score_grid.W + 1,
                         H=HEADER[1] - HEADER[0] + 1)
# The computer's winner plate lies in the dialogs' sheet, the won dialog's plate's size.
computer_winner = Sprite(X=0, Y=0, W=PLATE_W, H=PLATE_H)
# Hurrying the computer: a button where the hint's plate stands, which a computer's turn
# leaves free.
hurry_button = Sprite(X=390, Y=342, W=238, H=40)
# The effects' switch, beside the music's.
effects_button = Sprite(X=444, Y=411, W=46, H=46)
# The hint: its button beside the effects button, its marks on the dice and in the box, and
# its plate over the two lines of advice under the roll button.
hint_button = Sprite(X=496, Y=414, W=60, H=42)
hint_die = Sprite(X=-3, Y=-3, W=DIE + 6, H=DIE + 6)
hint_row = Sprite(X=1, Y=1, W=score_grid.W - 1, H=score_grid.H - 1)
# A dotted line under a previewed number, so that a preview differs from a written score
# by more than its colour; counted from the cell's corner, below the digits.
preview_mark = Sprite(X=14, Y=16, W=score_grid.W - 20, H=2)
hint_score = Sprite(X=390, Y=342, W=238, H=40)
hint_disabled = Sprite(X=hint_button.X, Y=hint_button.Y, W=hint_button.W, H=hint_button.H)
# Keyboard play: the ring round the focused box or button, in the roll button's red so it
# stands out on the paper and on the felt alike.
FOCUS_RING = (200, 40, 20, 2)
# The help screen: the card's ink on the card's paper; its button in the corner beside the
# game's name.
HELP_PAGE = (251, 246, 230)
help_button = Sprite(X=602, Y=17, W=32, H=32)
# The statistics screen: the help's paper and ink, the choices' cost in the roll button's
# red; its title item is a teal plate like the help button's at the high-score card's corner,
# in the sheet right of the seat plates.
STATS_PAGE = (251, 246, 230, 180, 36, 16)
stats_button = Sprite(X=554, Y=157, W=50, H=26, X2=300, Y2=540)
# Undo: a round plate with a back arrow in the other corner beside the game's name, where
# the end-of-game dialogs never cover it.
undo_button = Sprite(X=392, Y=17, W=32, H=32)
SOUNDS = {"RollSound": "roll.wav", "HoldSound": "hold.wav", "WriteSound": "write.wav",
          "BonusSound": "bonus.wav", "EndSound": "end.wav"}


# --- Places in the sheets ----------------------------------------------------

def shelf_pack(area, blocks, gap=4):
    """Places blocks (name, w, h) left to right in rows inside area; returns name -> (x, y)."""
    x0, y0, x1, y1 = area
    x, y, row = x0, y0, 0
    places = {}
    for name, w, h in blocks:
        if x + w > x1:
            x, y, row = x0, y + row + gap, 0
        if x + w > x1 or y + h > y1:
            raise ValueError(f"{name} does not fit the sheet")
        places[name] = (x, y)
        x += w + gap
        row = max(row, h)
    return places


def _pack():
    gui = shelf_pack(GUI_SPRITE_AREA, [
        ("roll", 2 * roll_button.W, roll_button.H),
        ("rolls", 4 * rolls_left.W, rolls_left.H),
        ("dice", 6 * DIE + 5 * 4, DIE),
        ("hold", hold.H, hold.W),
        ("sound", 2 * sound_button.W, sound_button.H),
        ("roll_off", roll_button.W, roll_button.H),
        ("score", score_prompt.W, score_prompt.H),
        ("mark", last_written.W, last_written.H),
        ("hint_button", 2 * hint_button.W, hint_button.H),
        ("hint_die", hint_die.W, hint_die.H),
        ("hint_row", hint_row.W, hint_row.H),
        ("preview_mark", preview_mark.W, preview_mark.H),
        ("hint_score", hint_score.W, hint_score.H),
        ("help_button", help_button.W, help_button.H),
        ("undo_button", 2 * undo_button.W, undo_button.H),
        ("effects", 2 * effects_button.W, effects_button.H),
        ("hint_off", hint_button.W, hint_button.H),
        ("roll_cpu", roll_button.W, roll_button.H),
        ("prompt", roll_prompt.W, roll_prompt.H),
        ("hint", hold_hint.W, hold_hint.H),
        ("cpu_headers", computer_header.W, 4 * computer_header.H),
        ("hurry", hurry_button.W, hurry_button.H),
    ])
    roll_button.X2, roll_button.Y2 = gui["roll"]
    rolls_left.X2, rolls_left.Y2 = gui["rolls"]
    roll_prompt.X2, roll_prompt.Y2 = gui["prompt"]
    for n, die in enumerate(dice):
        die.X2, die.Y2 = gui["dice"][0] + n * (DIE + 4), gui["dice"][1]
    hold.X2, hold.Y2 = gui["hold"]
    sound_button.X2, sound_button.Y2 = gui["sound"]
    effects_button.X2, effects_button.Y2 = gui["effects"]
    roll_disabled.X2, roll_disabled.Y2 = gui["roll_off"]
    roll_computer.X2, roll_computer.Y2 = gui["roll_cpu"]
    computer_header.X2, computer_header.Y2 = gui["cpu_headers"]
    hurry_button.X2, hurry_button.Y2 = gui["hurry"]
    hold_hint.X2, hold_hint.Y2 = gui["hint"]
    score_prompt.X2, score_prompt.Y2 = gui["score"]
    last_written.X2, last_written.Y2 = gui["mark"]
    hint_button.X2, hint_button.Y2 = gui["hint_button"]
    hint_die.X2, hint_die.Y2 = gui["hint_die"]
    hint_row.X2, hint_row.Y2 = gui["hint_row"]
    preview_mark.X2, preview_mark.Y2 = gui["preview_mark"]
    hint_score.X2, hint_score.Y2 = gui["hint_score"]
    help_button.X2, help_button.Y2 = gui["help_button"]
    undo_button.X2, undo_button.Y2 = gui["undo_button"]
    hint_disabled.X2, hint_disabled.Y2 = gui["hint_off"]
    # The tall column tint stands on its own at the sheet's right edge.
    column_tint.X2 = GUI_SHEET[0] - column_tint.W - 4
    column_tint.Y2 = GUI_SPRITE_AREA[1]
    # So does the cover of an unused column, beside it.
    unused_column.X2 = column_tint.X2 - unused_column.W - 4
    unused_column.Y2 = GUI_SPRITE_AREA[1]
    assert GUI_SPRITE_AREA[2] + 4 <= unused_column.X2

    players_number.X2, players_number.Y2 = COUNT_STEP, COUNT_ROW
    cursor.X2, cursor.Y2 = 16, COUNT_ROW
    assert cursor.X2 + cursor.W < COUNT_STEP

    dialogs = shelf_pack((0, 0) + DIALOGS_SHEET, [
        ("won", won_banner.W, won_banner.H),
        ("high", high_score_banner.W, high_score_banner.H),
        ("plates", PLATE_W, 4 * PLATE_H),
        ("your_total", your_total.W, your_total.H),
        ("caret", name_caret.W, name_caret.H),
        ("cpu_plates", PLATE_W, 4 * PLATE_H),
    ])
    won_banner.X2, won_banner.Y2 = dialogs["won"]
    high_score_banner.X2, high_score_banner.Y2 = dialogs["high"]
    # Both dialogs show the same seat plates: they share one panel colour.
    won_player.X2, won_player.Y2 = dialogs["plates"]
    high_score_player.X2, high_score_player.Y2 = dialogs["plates"]
    your_total.X2, your_total.Y2 = dialogs["your_total"]
    name_caret.X2, name_caret.Y2 = dialogs["caret"]
    computer_winner.X2, computer_winner.Y2 = dialogs["cpu_plates"]


_pack()

INDICATOR_SHEET = ((indicator.F + 1) * indicator.W, indicator.H)


# --- The layout files --------------------------------------------------------

def _keys(record, names):
    return [f"{k}:{getattr(record, k)}" for k in names]


POS_SIZE = ("X", "Y", "W", "H")
SPRITE = ("X", "Y", "W", "H", "X2", "Y2")


def layout_files(s=None):
    """The four layout files, in the order the game reads them: one header or key a line.

    s holds the records (this module's, the classic skin's, unless another skin gives its own).
    """
    s = s or sys.modules[__name__]
    title = (["[CURSOR]"] + _keys(s.cursor, ("I",) + SPRITE)
             + ["[LINKS]", "[START]"] + _keys(s.start_link, POS_SIZE)
             + ["[PLAYERS]"] + _keys(s.players_link, POS_SIZE)
             + ["[#]"] + _keys(s.players_number, SPRITE)
             + ["[QUIT]"] + _keys(s.quit_link, POS_SIZE)
             + ["[HIGH SCORE]"] + _keys(s.title_scores, ("X", "Y", "H")))
    gui = (["[GUI]", "[ROLL BUTTON]"] + _keys(s.roll_button, SPRITE)
           + ["[QUIT BUTTON]"] + _keys(s.quit_button, POS_SIZE)
           + ["[ROLLS LEFT]"] + _keys(s.rolls_left, SPRITE)
           + ["[ROLL]"] + _keys(s.roll_prompt, SPRITE)
           + ["[SCORE]"] + _keys(s.score_grid, POS_SIZE)
           + ["[HOLD]"] + _keys(s.hold, ("O", "W", "H", "X2", "Y2"))
           + ["[DICE]"])
    for n, die in enumerate(s.dice):
        gui += [f"[{n + 1}]"] + _keys(die, SPRITE)
    gui += ["[SOUND]"] + _keys(s.sound_button, SPRITE)
    ind = ["[INDICATOR]"] + _keys(s.indicator, ("I", "F", "X", "Y", "W", "H"))
    dialog = (["[DIALOG]", "[WON]"] + _keys(s.won_banner, SPRITE)
              + ["[PLAYER]"] + _keys(s.won_player, SPRITE)
              + ["[HIGH SCORE]"] + _keys(s.high_score_banner, SPRITE)
              + ["[PLAYER]"] + _keys(s.high_score_player, SPRITE)
              + ["[TEXT BOX]"] + _keys(s.text_box, ("X", "Y")))
    return {name: "\n".join(lines) + "\n" for name, lines in
            (("Title.txt", title), ("GUI.txt", gui), ("Indicator.txt", ind),
             ("Dialog.txt", dialog))}


def _values(record, names):
    return " ".join(str(getattr(record, k)) for k in names)


_SPRITE = ("X", "Y", "W", "H", "X2", "Y2")
# The numbers each Extras.txt key that takes a record is written with, in order.
_EXTRAS_FIELDS = {
    "PreviewMark": _SPRITE, "RollDisabled": ("X2", "Y2"), "RollComputer": ("X2", "Y2"),
    "HintDisabled": ("X2", "Y2"), "HoldHint": _SPRITE,
    "ScorePrompt": _SPRITE, "ColumnTint": _SPRITE, "LastWritten": _SPRITE,
    "Standings": ("X", "Y", "H", "W"), "YourTotal": _SPRITE, "NameCaret": ("W", "H", "X2", "Y2"),
    "Seats": ("I",) + _SPRITE, "HintButton": _SPRITE, "HintDie": _SPRITE, "HintRow": _SPRITE,
    "HintScore": _SPRITE, "HelpButton": _SPRITE, "UndoButton": _SPRITE,
    "EffectsButton": _SPRITE, "UnusedColumn": _SPRITE, "StatsButton": _SPRITE,
    "SeatLevels": ("I",) + _SPRITE, "ComputerHeader": _SPRITE, "ComputerWinner": ("X2", "Y2"),
    "HurryButton": _SPRITE,
}


def extras_text(heading, entries):
    """Extras.txt from a comment line and (key, value) pairs, one key a line: a
    record is written as its key's numbers, any other value as it stands."""
    lines = [heading]
    for key, value in entries:
        fields = _EXTRAS_FIELDS.get(key)
        lines.append(f"{key}: {_values(value, fields) if fields else value}")
    return "\n".join(lines) + "\n"


def extras_file():
    """Extras.txt: every extra the game knows, one key a line."""
    return extras_text("# The classic skin's extras; docs/skins.md describes every key.", [
        ("PreviewColour", " ".join(str(c) for c in PREVIEW_INK)),
        ("RollDisabled", roll_disabled),
        ("HoldHint", hold_hint),
        ("ScorePrompt", score_prompt),
        ("ColumnTint", column_tint),
        ("LastWritten", last_written),
        ("CardNumbers", f"right {CARD_NUMBER_INSET} {CARD_NUMBER_DROP}"),
        ("Standings", standings),
        ("YourTotal", your_total),
        ("NameBoxWidth", NAME_BOX_WIDTH),
        ("NameCaret", name_caret),
        ("NameStartsEmpty", "yes"),
        ("ScoreColumn", f"{SCORE_COLUMN[0]} {SCORE_COLUMN[1]}"),
        ("MessageLine", f"{MESSAGE_LINE[0]} {MESSAGE_LINE[1]}"),
    ] + list(SOUNDS.items()) + [
        ("Seats", seats),
        ("HintButton", hint_button),
        ("HintDie", hint_die),
        ("HintRow", hint_row),
        ("HintScore", hint_score),
        ("UndoButton", undo_button),
        ("FocusRing", " ".join(str(c) for c in FOCUS_RING)),
        ("HelpPage", " ".join(str(c) for c in HELP_PAGE)),
        ("HelpButton", help_button),
        ("PreviewMark", preview_mark),
        ("EffectsButton", effects_button),
        ("RollComputer", roll_computer),
        ("HintDisabled", hint_disabled),
        ("QuietEnd", "yes"),
        ("HintExplains", "yes"),
        ("UnusedColumn", unused_column),
        ("DiceTumble", f"{DICE_TUMBLE[0]} {DICE_TUMBLE[1]}"),
        ("StatsPage", " ".join(str(c) for c in STATS_PAGE)),
        ("StatsButton", stats_button),
        ("SeatLevels", seat_levels),
        ("ComputerHeader", computer_header),
        ("ComputerWinner", computer_winner),
        ("HurryButton", hurry_button),
    ])
