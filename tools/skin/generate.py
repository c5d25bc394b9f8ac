"""Writes a skin: layout files, font colour, extras, sprite sheets and font.

    generate.py OUT_DIR [--skin classic|contrast]

The classic skin's numbers are in layout.py and its drawings in sheets.py; the
high-contrast skin keeps both in contrast.py.
"""

import argparse
import os
import shutil

import numpy as np

import font
import layout
import sheets
from paint import save_bmp

LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"


def font_color_line(colour):
    """FontColor.txt for a wanted colour: the game keeps (255 * c) mod 256 of each number."""
    return " ".join(str((256 - v) % 256) for v in colour) + "\n"


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, newline="" if mode == "w" else None) as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--skin", choices=("classic", "contrast"), default="classic")
    args = ap.parse_args()
    out = args.out
    os.makedirs(os.path.join(out, "font"), exist_ok=True)
    if args.skin == "contrast":
        write_contrast(out)
        return

    for name, text in layout.layout_files().items():
        write(os.path.join(out, name), text)
    write(os.path.join(out, "FontColor.txt"), font_color_line(sheets.FONT_INK))
    write(os.path.join(out, "Extras.txt"), layout.extras_file())

    gui, gui_bg = sheets.gui_sheet()
    startup, _ = sheets.startup_sheet()
    made = {
        "GUI.bmp": gui,
        "StartUp.bmp": startup,
        "Indicator.bmp": sheets.indicator_sheet(gui_bg),
        "Dialogs.bmp": sheets.dialogs_sheet(),
    }
    for name in ("GUI.bmp", "StartUp.bmp"):
        visible = made[name][:layout.SCREEN_H, :layout.SCREEN_W]
        assert not np.all(visible == (255, 0, 255), axis=-1).any(), name
    for name, img in made.items():
        save_bmp(os.path.join(out, name), img)

    write_font(out, font.build(), font.SIZE)


def write_font(out, built, size):
    raw, widths = built
    write(os.path.join(out, "font", "font.ini"), f"{size}\n")
    write(os.path.join(out, "font", "font.raw"), raw)
    write(os.path.join(out, "font", "font.dat"), widths)
    shutil.copyfile(LICENCE, os.path.join(out, "font", "LICENSE-DejaVu.txt"))


def write_contrast(out):
    import contrast
    for name, text in contrast.layout_files().items():
        write(os.path.join(out, name), text)
    write(os.path.join(out, "FontColor.txt"), font_color_line(contrast.FONT_INK))
    write(os.path.join(out, "Extras.txt"), contrast.extras_file())
    made = contrast.sheets()
    for name in ("GUI.bmp", "StartUp.bmp"):
        visible = made[name][:layout.SCREEN_H, :layout.SCREEN_W]
        assert not np.all(visible == (255, 0, 255), axis=-1).any(), name
    for name, img in made.items():
        save_bmp(os.path.join(out, name), img)
    write_font(out, font.build(contrast.FONT_CELL, contrast.FONT_POINT, contrast.FONT_BASELINE,
                              contrast.DIGIT_WIDTH),
               16 * contrast.FONT_CELL)


if __name__ == "__main__":
    main()
