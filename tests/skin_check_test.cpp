// The skin checker: each kind of fault, made once in a copy of the shipped skin, and its line.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/files.h"
#include "skintools/skintools.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// Sets key's number in the first section headed header of a layout file.
void setKey(const std::string& file, const std::string& header, const std::string& key,
            const std::string& value) {
    // The path is relative, so the edit lands in the copy that the test body put under the working
    // directory, never in the skins below sourceDir(). The copy must exist before this runs.
    const std::string path = "skin/" + file;
    std::string text = readFile(path);
    const size_t section = text.find(header + "\n");
    // ASSERT_NE leaves only this helper, and it compiles only in a function returning void. The
    // caller carries on with the file unedited, so its own comparison then usually fails as well.
    ASSERT_NE(section, std::string::npos) << header;
    // The leading newline and the trailing colon pin the whole key: "X" finds neither "X2:" nor a
    // letter inside another word. The search does not stop at the next header, so the section
    // named has to hold the key itself.
    const size_t line = text.find("\n" + key + ":", section);
    ASSERT_NE(line, std::string::npos) << key;
    // A last line without a newline gives npos here. The count below is then far too large, and
    // replace cuts it off at the end of the text.
    const size_t end = text.find('\n', line + 1);
    // The newlines on both sides stay in place, so the file keeps its number of lines and the line
    // numbers in the expected messages still hold.
    text.replace(line + 1, end - line - 1, key + ":" + value);
    writeFile(path, text);
}

// Changes only the first occurrence of from. Since from may span lines, a header can be included
// to choose the section, as "[ROLLS LEFT]\nX:548" does where "X:548" alone might match elsewhere.
// The replacement may add or drop lines, which moves the line numbers of everything after it.
void replaceText(const std::string& file, const std::string& from, const std::string& to) {
    const std::string path = "skin/" + file;
    std::string text = readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    writeFile(path, text);
}

void paintSheet(const std::string& file, SDL_Rect area, Uint8 r, Uint8 g, Uint8 b) {
    const std::string path = "skin/" + file;
    SDL_Surface* sheet = SDL_LoadBMP(path.c_str());
    ASSERT_NE(sheet, nullptr);
    // The colour is mapped to the sheet's own pixel format. On a sheet of 24 or 32 bits per pixel
    // it is stored exactly, which matters for the magenta case, where only 255 0 255 counts as
    // transparent.
    SDL_FillRect(sheet, &area, SDL_MapRGB(sheet->format, r, g, b));
    // SDL_SaveBMP returns 0 on success. It writes over the file just loaded, which is possible
    // because the surface holds all the pixels in memory by now.
    ASSERT_EQ(SDL_SaveBMP(sheet, path.c_str()), 0);
    SDL_FreeSurface(sheet);
}

// A 2 by 2 picture stored run-length encoded, as some paint programs save.
std::string runLengthBmp() {
    std::string bmp = "BM";
    // Appends the lowest bytes of v, least significant first, as the BMP format stores its numbers
    // whatever the byte order of the machine. For example, 2835 is 0x0B13, so le(2835, 4) appends
    // 13 0B 00 00.
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += char(v >> (8 * i) & 0xFF);
    };
    // Two palette entries of four bytes each, and the length of the encoded pixel data appended at
    // the end. The sizes below build on these: the file is 14 + 40 + 8 + 8 = 70 bytes long and its
    // pixels start at byte 62.
    const uint32_t paletteSize = 2 * 4, pixelsSize = 8;
    le(14 + 40 + paletteSize + pixelsSize, 4);
    le(0, 4);
    le(14 + 40 + paletteSize, 4);
    le(40, 4);
    le(2, 4);
    le(2, 4);
    le(1, 2);
    le(8, 2);
    le(1, 4);  // BI_RLE8
    le(pixelsSize, 4);
    le(2835, 4);
    le(2835, 4);
    le(2, 4);
    le(0, 4);
    le(0x000000, 4);
    le(0xFFFFFF, 4);
    // The length is given because the data contains zero bytes: built from the bare literal, the
    // string would end before the first of them. It has to equal pixelsSize, or the sizes written
    // in the header would no longer match the file.
    bmp += std::string("\x02\x01\x00\x00\x02\x00\x00\x01", 8);
    return bmp;
}

// One row of the table: an edit that damages a good skin, and everything the checker must then say
// about it.
struct BrokenSkin {
    const char* fault;
    // Runs once the fresh copy stands at "skin" in the working directory, and may change, replace
    // or remove files there.
    std::function<void()> edit;
    // The complete output in order, not a selection. A finding that is added, lost or moved fails
    // the row, so an edit with side effects has to list those too.
    std::vector<std::string> lines;
};

// The texts quote line numbers, positions and contrasts of the classic skin, so a change to its
// layout files, sheets or colours can call for new texts here. Positions follow from the edit:
// with F at 61 the indicator frames run from 0 to 61, each 50 wide, so frame 59 ends exactly at
// the sheet's 3000 pixels, while frames 60 and 61 start at 3000 and 3050. That gives one finding
// that names frame 60 and counts 1 more.
const std::vector<BrokenSkin> brokenSkins = {
    {"a blank between a key and its colon stops the pattern, and what follows stays 0",
     [] { replaceText("GUI.txt", "[ROLLS LEFT]\nX:548", "[ROLLS LEFT]\nX :548"); },
     {"skin/GUI.txt:15:1: error: the pattern stops at \"X :548\", expected \"X:<number>\"",
      "skin/GUI.txt:15:1: error: so these stay 0: [ROLLS LEFT] X Y W H X2 Y2, [ROLL] X Y W H X2 "
      "Y2, [SCORE] X Y W H, [HOLD] O W H X2 Y2, [1] X Y W H X2 Y2, [2] X Y W H X2 Y2, [3] X Y W H "
      "X2 Y2, [4] X Y W H X2 Y2, [5] X Y W H X2 Y2, [6] X Y W H X2 Y2, [SOUND] X Y W H X2 Y2; "
      "expected them read from here on"}},
    {"a file that ends early",
     [] { writeFile("skin/Indicator.txt", "[INDICATOR]\nI:50\nF:59\nX:166\nY:20\n"); },
     {"skin/Indicator.txt:6:1: error: the file ends, expected \"W:<number>\"",
      "skin/Indicator.txt:6:1: error: so these stay 0: [INDICATOR] W H; expected them read from "
      "here on"}},
    {"a layout file that is missing",
     [] { fs::remove("skin/Dialog.txt"); },
     {"skin/Dialog.txt: error: cannot be opened (No such file or directory), expected a readable "
      "skin file"}},
    {"FontColor.txt with two numbers",
     [] { writeFile("skin/FontColor.txt", "230 220\n"); },
     {"skin/FontColor.txt:2:1: error: found the end of the file after 2 of the three numbers, "
      "expected red green blue as three numbers"}},
    {"text after the last section",
     [] { replaceText("Dialog.txt", "Y:364\n", "Y:364\n[TEXT BOX]\nX:1\n"); },
     {"skin/Dialog.txt:33:1: warning: text after the last section is ignored, expected the file "
      "to end here"}},
    {"a step of 0",
     [] { setKey("Title.txt", "[HIGH SCORE]", "H", "0"); },
     {"skin/Title.txt:35:1: warning: [HIGH SCORE] H is 0: the ten high-score lines are drawn over "
      "each other, expected a step of at least 1"}},
    {"a picture of size 0",
     [] { setKey("GUI.txt", "[ROLL]", "W", "0"); },
     {"skin/GUI.txt:26:1: warning: [ROLL] picture is 0 by 142: nothing is drawn, expected a W and "
      "an H above 0"}},
    {"a picture outside its sheet",
     [] { setKey("GUI.txt", "[SOUND]", "X2", "1260"); },
     {"skin/GUI.txt:87:1: error: [SOUND] sound off picture (1260, 208) 46 by 46 reaches beyond "
      "GUI.bmp (1280 by 760) and so do 1 more of its pictures, expected it inside the sheet"}},
    {"the pressed state of a button outside the sheet",
     [] { setKey("GUI.txt", "[ROLL BUTTON]", "X2", "1100"); },
     {"skin/GUI.txt:7:1: error: [ROLL BUTTON] pressed picture (1248, 8) 148 by 58 reaches beyond "
      "GUI.bmp (1280 by 760), expected it inside the sheet"}},
    {"player-count pictures beyond the sheet",
     [] { setKey("Title.txt", "[#]", "X2", "150"); },
     {"skin/Title.txt:25:1: error: [#] picture of 4 players (600, 488) 62 by 38 reaches beyond "
      "StartUp.bmp (640 by 640), expected it inside the sheet"}},
    {"indicator frames beyond the sheet",
     [] { setKey("Indicator.txt", "[INDICATOR]", "F", "61"); },
     {"skin/Indicator.txt:3:1: error: [INDICATOR] frame 60 (3000, 0) 50 by 58 reaches beyond "
      "Indicator.bmp (3000 by 58) and so do 1 more of its pictures, expected it inside the "
      "sheet"}},
    {"two hot spots overlapping",
     [] { setKey("Title.txt", "[QUIT]", "Y", "290"); },
     {"skin/Title.txt:16:1: error: [PLAYERS] hot spot overlaps the [QUIT] hot spot (line 28), "
      "expected them apart: a click on both does both, and a hot spot reaches to X + W and Y + H"}},
    {"a hot spot with a negative position",
     [] { setKey("Title.txt", "[START]", "X", "-10"); },
     {"skin/Title.txt:11:1: error: [START] hot spot at (-10, 184) can never be clicked: a hot spot "
      "with a negative X or Y contains no point, expected X and Y of 0 or more"}},
    {"a hot spot outside the window",
     [] { setKey("GUI.txt", "[QUIT BUTTON]", "X", "700"); },
     {"skin/GUI.txt:10:1: error: [QUIT BUTTON] hot spot at (700, 414) lies outside the 640 by 480 "
      "window, expected its corner inside it"}},
    {"a picture pushed partly off screen",
     [] { setKey("GUI.txt", "[SOUND]", "X", "-20"); },
     {"skin/GUI.txt:83:1: warning: [SOUND] sound off picture at (-20, 411) 46 by 46 reaches "
      "beyond the 640 by 480 window and is cut at its edge",
      "skin/GUI.txt:83:1: error: [SOUND] hot spot at (-20, 411) can never be clicked: a hot spot "
      "with a negative X or Y contains no point, expected X and Y of 0 or more"}},
    {"a die larger than its hold marker",
     [] { setKey("GUI.txt", "[HOLD]", "H", "40"); },
     {"skin/GUI.txt:35:1: warning: [1] die picture 56 by 56 is larger than the hold marker drawn "
      "over it (40 wide, 72 high, 8 up and left of the die), expected the marker to reach around "
      "the die"}},
    {"a text outside the window",
     [] { setKey("Dialog.txt", "[TEXT BOX]", "X", "700"); },
     {"skin/Dialog.txt:31:1: error: [TEXT BOX] name at (700, 364) lies outside the 640 by 480 "
      "window and is never seen, expected it inside the window"}},
    {"a digit without a glyph width",
     [] {
         // font.dat is indexed by character code, one byte to a width, so '7' is byte 55. The
         // digit belongs both to the scores and to the characters of a typed name, which is why a
         // single zero yields two findings.
         std::string widths = readFile("skin/font/font.dat");
         widths['7'] = 0;
         writeFile("skin/font/font.dat", widths);
     },
     {"skin/font/font.dat: error: no width for \"7\" (0: drawn as nothing), expected a width "
      "above 0 for the digits of every score",
      "skin/font/font.dat: error: no width for \"7\" (0: drawn as nothing), expected a width "
      "above 0 for the characters a high-score name can be typed with"}},
    {"a name character without a glyph",
     [] {
         std::string raw = readFile("skin/font/font.raw");
         // font.raw is taken as 256 by 256 pixels of one byte each, in 16 rows of 16 cells ordered
         // by character code. 'Q' is 81, so its cell is in row 81 / 16 = 5 and column 81 % 16 = 1,
         // covering x 16 to 31 and y 80 to 95; the first byte cleared is 80 * 256 + 16 = 20496.
         const int cell = 16, size = 256, code = 'Q';
         for (int y = 0; y < cell; ++y)
             for (int x = 0; x < cell; ++x)
                 raw[size_t((code / 16 * cell + y) * size + code % 16 * cell + x)] = 0;
         // The width in font.dat is left alone, so the one finding is about the empty cell and not
         // about a missing width.
         writeFile("skin/font/font.raw", raw);
     },
     {"skin/font/font.raw: error: no glyph for \"Q\" (the cell is empty), expected a glyph for "
      "the characters a high-score name can be typed with"}},
    {"a text colour too close to the card",
     [] { writeFile("skin/FontColor.txt", "60 60 60\n"); },
     {"skin/FontColor.txt:1:1: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.48:1 against the high-score list on StartUp.bmp at (392, 196) (10 of 10 places below "
      "4.50:1), expected at least 4.50:1",
      "skin/FontColor.txt:1:1: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.35:1 against the score card's cells on GUI.bmp at (189, 443) (68 of 68 places below "
      "4.50:1), expected at least 4.50:1",
      "skin/FontColor.txt:1:1: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.74:1 against the name box of the high-score dialog at (408, 364) (1 of 1 places below "
      "4.50:1), expected at least 4.50:1",
      "skin/FontColor.txt:1:1: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.48:1 against the won dialog under the standings at (416, 178) (8 of 8 places below "
      "4.50:1), expected at least 4.50:1",
      "skin/FontColor.txt:1:1: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.03:1 against the HintScore plate at (393, 354) (5 of 5 places below 4.50:1), expected at "
      "least 4.50:1",
      "skin/Extras.txt:28:11: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.61:1 against the help page, expected at least 4.50:1",
      "skin/Extras.txt:38:12: error: the text colour (drawn as 196 196 196) has a contrast of "
      "1.61:1 against the statistics page, expected at least 4.50:1"}},
    {"magenta left in a background",
     [] {
         // 20 by 10 pixels are the 200 that the message counts, and the area it reports is this
         // rectangle.
         paintSheet("GUI.bmp", {SDL_Rect{300, 440, 20, 10}}, 255, 0, 255);
     },
     {"skin/GUI.bmp: error: exact magenta (255 0 255) is transparent and shows through the game "
      "screen: 200 pixels within (300, 440) 20 by 10, expected no magenta where nothing is drawn "
      "over the background"}},
    {"a compressed sheet",
     [] { writeFile("skin/Dialogs.bmp", runLengthBmp()); },
     {"skin/Dialogs.bmp: error: cannot load the sprite sheet: a compressed BMP (RLE8), which the "
      "game cannot read: save it uncompressed"}},
    {"music that SDL_mixer cannot open",
     // An Ogg page header over nothing that Vorbis can decode.
     [] { writeFile("skin/music.ogg", std::string("OggS\0\2", 6) + std::string(32, 'j')); },
     {"skin/music.ogg: error: cannot load the music (Not an Ogg Vorbis audio stream); playing "
      "silently"}},
    {"an extension picture beyond its sheet",
     [] {
         // Only the sheet position changes: 1200 + 238 = 1438 lies beyond the sheet's width of
         // 1280. The place on screen stays as it was, so no warning about the window joins the
         // error.
         replaceText("Extras.txt", "HoldHint: 390 242 238 142 648 532",
                     "HoldHint: 390 242 238 142 1200 532");
     },
     {"skin/Extras.txt:4:11: error: HoldHint pictures (1200, 532) 238 by 142 reach beyond "
      "GUI.bmp (1280 by 760), expected them inside the sheet"}},
    {"a preview mark beyond its sheet",
     [] {
         // 1270 + 49 = 1319 passes the sheet's right edge at 1280, while 300 + 2 stays well above
         // its bottom at 760.
         replaceText("Extras.txt", "PreviewMark: 14 16 30 2 944 270",
                     "PreviewMark: 1 14 49 2 1270 300");
     },
     {"skin/Extras.txt:30:14: error: PreviewMark pictures (1270, 300) 49 by 2 reach beyond "
      "GUI.bmp (1280 by 760), expected them inside the sheet"}},
    {"a preview mark without the preview",
     [] { replaceText("Extras.txt", "PreviewColour: 100 86 66", "# no preview"); },
     {"skin/Extras.txt:30:14: warning: PreviewMark is drawn only with the score preview, and "
      "there is none, expected PreviewColour too"}},
    {"a help page the font's colour cannot be read on",
     [] { replaceText("Extras.txt", "HelpPage: 251 246 230", "HelpPage: 40 50 90"); },
     {"skin/Extras.txt:28:11: error: the text colour (drawn as 26 36 80) has a contrast of "
      "1.19:1 against the help page, expected at least 4.50:1"}},
    {"a statistics cost line that cannot be read on its page",
     [] {
         // The first three numbers, the page colour, stay the same, so the text colour remains
         // legible on it and only the cost colour is reported.
         replaceText("Extras.txt", "StatsPage: 251 246 230 180 36 16",
                     "StatsPage: 251 246 230 250 240 200");
     },
     {"skin/Extras.txt:38:12: error: the cost colour (drawn as 250 240 200) has a contrast of "
      "1.05:1 against the statistics page, expected at least 4.50:1"}},
    {"a statistics item without the statistics",
     [] { replaceText("Extras.txt", "StatsPage: 251 246 230 180 36 16", ""); },
     {"skin/Extras.txt:39:14: warning: StatsButton is drawn only with the statistics screen, "
      "and there is none, expected StatsPage too"}},
    {"a help button without the help",
     [] { replaceText("Extras.txt", "HelpPage: 251 246 230", ""); },
     {"skin/Extras.txt:29:13: warning: HelpButton is drawn only with the help screen, and "
      "there is none, expected HelpPage too"}},
    {"an extension picture partly off screen",
     [] { replaceText("Extras.txt", "HoldHint: 390 242", "HoldHint: 500 242"); },
     {"skin/Extras.txt:4:11: warning: HoldHint at (500, 242) 238 by 142 reaches beyond the 640 "
      "by 480 window and is cut at its edge"}},
    {"an extension picture of the card wholly off screen",
     [] { replaceText("Extras.txt", "HintRow: 1 1", "HintRow: 700 1"); },
     {"skin/Extras.txt:24:10: warning: HintRow at (872, 81) 49 by 19, one of its 52 places, "
      "lies wholly outside the 640 by 480 window and is never seen, expected it on screen "
      "unless it is meant to be hidden"}},
    {"a preview colour too close to the card",
     [] { replaceText("Extras.txt", "PreviewColour: 100 86 66", "PreviewColour: 230 215 170"); },
     {"skin/Extras.txt:2:16: error: the preview colour (drawn as 230 215 170) has a contrast of "
      "1.27:1 against the current player's cells on GUI.bmp at (189, 83) (52 of 52 places below "
      "4.50:1), expected at least 4.50:1"}},
    {"a text colour too close to the won dialog under the standings",
     [] {
         // The dialog's picture is painted in the very colour the text is drawn in, which gives
         // the lowest contrast there is, 1.00:1, at all 8 places.
         paintSheet("Dialogs.bmp", {SDL_Rect{28, 116, 184, 68}}, 26, 36, 80);
     },
     {"skin/FontColor.txt:1:1: error: the text colour (drawn as 26 36 80) has a contrast of 1.00:1 "
      "against the won dialog under the standings at (416, 178) (8 of 8 places below 4.50:1), "
      "expected at least 4.50:1"}},
    {"a text colour too close to the hint's plate",
     [] {
         // The rectangle has the size of the HintScore plate, 238 by 40, and covers it on the
         // sheet with the text colour. On screen the plate is drawn elsewhere, so the message
         // gives a window position and not this one.
         paintSheet("GUI.bmp", {SDL_Rect{648, 336, 238, 40}}, 26, 36, 80);
     },
     {"skin/FontColor.txt:1:1: error: the text colour (drawn as 26 36 80) has a contrast of 1.00:1 "
      "against the HintScore plate at (409, 354) (5 of 5 places below 4.50:1), expected at least "
      "4.50:1"}},
    {"a hint sentence wider than its plate",
     [] { replaceText("Extras.txt", "HintScore: 390 342 238", "HintScore: 390 342 100"); },
     // With HintExplains the sentences are broken into lines, and these four run below it.
     {"skin/Extras.txt:25:12: warning: HintScore sentence \"Expected final score: 888.8\" at "
      "(399, 338) 82 by 44 runs past its plate at (390, 342) 100 by 40, expected the plate to "
      "hold it",
      "skin/FontColor.txt:1:1: error: the text colour (drawn as 26 36 80) has a contrast of 1.24:1 "
      "against the HintScore plate at (393, 330) (7 of 13 places below 4.50:1), expected at least "
      "4.50:1"}},
    {"a hint sentence running off screen",
     [] { replaceText("Extras.txt", "HintScore: 390 342", "HintScore: 500 342"); },
     {"skin/Extras.txt:25:12: warning: HintScore at (500, 342) 238 by 40 reaches beyond the 640 "
      "by 480 window and is cut at its edge",
      "skin/Extras.txt:25:12: warning: HintScore sentence at (519, 354) (\"Expected final "
      "score: 888.8\" is 200 by 15) reaches beyond the window and is cut at its edge"}},
    {"an extension hot spot over a layout one",
     [] { replaceText("Extras.txt", "EffectsButton: 444 411", "EffectsButton: 420 411"); },
     {"skin/GUI.txt:83:1: error: [SOUND] hot spot overlaps the EffectsButton hot spot "
      "(skin/Extras.txt:31), expected them apart: a click on both does both, and a hot spot "
      "reaches to X + W and Y + H"}},
    {"extension hot spots over each other",
     [] { replaceText("Extras.txt", "Seats: 146 34", "Seats: 146 100"); },
     {"skin/Extras.txt:21:8: error: Seats plate 1 hot spot overlaps the SeatLevels plate 1 hot "
      "spot (line 40), expected them apart: a click on both does both, and a hot spot reaches "
      "to X + W and Y + H",
      "skin/Extras.txt:21:8: error: Seats plate 2 hot spot overlaps the SeatLevels plate 2 hot "
      "spot (line 40), expected them apart: a click on both does both, and a hot spot reaches "
      "to X + W and Y + H",
      "skin/Extras.txt:21:8: error: Seats plate 3 hot spot overlaps the SeatLevels plate 3 hot "
      "spot (line 40), expected them apart: a click on both does both, and a hot spot reaches "
      "to X + W and Y + H",
      "skin/Extras.txt:21:8: error: Seats plate 4 hot spot overlaps the SeatLevels plate 4 hot "
      "spot (line 40), expected them apart: a click on both does both, and a hot spot reaches "
      "to X + W and Y + H"}},
    {"a key the extension does not know",
     [] { writeFile("skin/Extras.txt", "Colour: 1 2 3\n"); },
     {"skin/Extras.txt:1:1: error: Colour: unknown key; the line is ignored"}},
    // Quoted skin text reaches the terminal escaped: no title change, no bell, no clear.
    {"control characters where a layout value stands",
     [] { replaceText("GUI.txt", "[ROLL]\nX:", "[ROLL]\n\x1b]0;owned\x07X:"); },
     {"skin/GUI.txt:22:1: error: the pattern stops at \"\\x1b]0;owned\\x07X:390\", expected "
      "\"X:<number>\"",
      "skin/GUI.txt:22:1: error: so these stay 0: [ROLL] X Y W H X2 Y2, [SCORE] X Y W H, [HOLD] "
      "O W H X2 Y2, [1] X Y W H X2 Y2, [2] X Y W H X2 Y2, [3] X Y W H X2 Y2, [4] X Y W H X2 Y2, "
      "[5] X Y W H X2 Y2, [6] X Y W H X2 Y2, [SOUND] X Y W H X2 Y2; expected them read from "
      "here on"}},
    {"control characters in an extension key",
     [] { writeFile("skin/Extras.txt", "Colour\x1b[2J\xc2\x9b: 1 2 3\n"); },
     {"skin/Extras.txt:1:1: error: Colour\\x1b[2J\\xc2\\x9b: unknown key; the line is ignored"}},
};

// Runs the checker on a directory with the music.ogg inside it and formats the findings in the
// order they come. The messages begin with the directory as passed, so the table's "skin/..."
// texts hold only for the relative name "skin". No contrast is passed, so the default limit
// applies, the 4.50:1 of the messages.
std::vector<std::string> checkedLines(const std::string& directory) {
    std::vector<std::string> lines;
    for (const SkinFinding& finding : checkSkin(directory, directory + "/music.ogg"))
        lines.push_back(formatFinding(finding));
    return lines;
}

TEST(SkinCheck, NamesEachFaultOfABrokenSkinWithItsPlace) {
    for (const BrokenSkin& broken : brokenSkins) {
        SCOPED_TRACE(broken.fault);
        // Made anew for each row, before the relative copy below. The copy needs a place without
        // an older "skin": with the recursive option alone, fs::copy throws when a file is already
        // there. It also keeps one row's damage out of the next.
        ScratchDir dir;
        fs::copy(sourceDir() + "/skins/classic", "skin", fs::copy_options::recursive);
        broken.edit();
        // EXPECT rather than ASSERT, so one failing row does not hide the results of the rows
        // after it; the trace above tells which row it was.
        EXPECT_EQ(checkedLines("skin"), broken.lines);
    }
}

TEST(SkinCheck, FindsNothingWrongWithTheShippedSkins) {
    for (const char* name : {"classic", "contrast"}) {
        SCOPED_TRACE(name);
        // Nothing is edited, so the skins are read where they lie, without a copy. Comparing with
        // an empty list, rather than testing a size, makes a failure print the findings
        // themselves.
        EXPECT_EQ(checkedLines(sourceDir() + "/skins/" + name), std::vector<std::string>{});
    }
}

// The high-contrast skin promises 7:1 for its texts and numbers twice the
// classic skin's height.
TEST(SkinCheck, FindsTheHighContrastSkinAsLegibleAsItPromises) {
    const std::string contrast = sourceDir() + "/skins/contrast";
    // The third argument replaces the default contrast limit, so a text between 4.5:1 and 7:1
    // passes the test above but fails here.
    EXPECT_EQ(checkSkin(contrast, contrast + "/music.ogg", 7.0).size(), 0u);
    // Measures the height shared by all ten digits: from the highest row any of them uses to the
    // lowest, in pixels of that font.
    auto digitHeight = [](const std::string& font) {
        const std::string raw = readFile(font + "/font.raw");
        // font.ini begins with the width of the square glyph picture, and stoi stops at the first
        // character after the number. A cell is a sixteenth of it, so the two fonts may differ in
        // size.
        const int size = std::stoi(readFile(font + "/font.ini")), cell = size / 16;
        // Both start beyond the opposite edge, so the first pixel found sets them. A font without
        // any digit pixels gives -1 - cell + 1, a negative height, and not a plausible one.
        int top = cell, bottom = -1;
        for (int code = '0'; code <= '9'; ++code)
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (raw[size_t((code / 16 * cell + y) * size + code % 16 * cell + x)] != 0) {
                        // y counts from the top of the cell, not of the picture, so the result
                        // does not depend on where the digits' cells lie.
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
        // Both rows belong to the digit, hence the 1: rows 2 to 13 make a height of 12.
        return bottom - top + 1;
    };
    EXPECT_GE(digitHeight(contrast + "/font"),
              2 * digitHeight(sourceDir() + "/skins/classic/font"));
}

// Runs the real program through the shell and returns its exit code. The arguments go in unquoted,
// so the caller has to quote whatever the shell would interpret.
int runGame(const std::string& arguments) {
    const std::string command =
        std::string(QUINTROLL_GAME_BINARY) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code. A program killed by a signal shows up as
    // -1, or as 128 plus the signal's number when the shell reports it, so a crash cannot pass for
    // the 0, 1 or 2 expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SkinCheck, ExitsZeroForAGoodSkinOneForAFaultTwoWhenItCannotRun) {
    ScratchDir dir;
    fs::copy(sourceDir() + "/skins/classic", "skin", fs::copy_options::recursive);
    EXPECT_EQ(runGame("--check-skin skin"), 0);
    // The steps build on each other: the same copy has to pass before this edit and stays broken
    // to the end of the test.
    setKey("Title.txt", "[START]", "X", "-10");
    EXPECT_EQ(runGame("--check-skin skin"), 1);
    EXPECT_EQ(runGame("--check-skin no-such-skin"), 2);
    // Without a directory it checks the skin that skin.txt names, and there is none here.
    EXPECT_EQ(runGame("--check-skin"), 2);
    // Names the directory and its music file on two lines. The skin is still the broken one, so
    // exit code 1 shows that the check followed skin.txt to it; a good skin would have given 0.
    writeFile("skin.txt", "skin\nskin/music.ogg\n");
    EXPECT_EQ(runGame("--check-skin"), 1);
}

// Ends the test program when body has not returned within the limit: a
// watch for a hang, far above what body takes (the figures are in
// docs/reliability.md), never a measure of speed.
void failingOnHang(std::chrono::seconds limit, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // The watch gets the second thread while body runs on the caller's, so whatever body writes is
    // there for the caller without further locking.
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before the first wait and after each wake-up, so neither a body
        // that finishes before the watch starts waiting nor a spurious wake-up does harm. The
        // result is false only when the limit has passed with done still unset.
        if (!finished.wait_for(lock, limit, [&] { return done; })) {
            std::fprintf(stderr, "still running after %lld s: hung\n", (long long)limit.count());
            // A hung thread can be neither joined nor stopped, so the whole process goes, without
            // destructors or exit handlers that might wait for it. The tests that would have
            // followed do not run.
            std::_Exit(1);
        }
    });
    // body has to return normally: an exception would destroy watch while it is still joinable,
    // and that calls std::terminate.
    body();
    {
        // Setting done under the mutex closes the gap between the watch testing it and going to
        // sleep. Without the lock the notification could fall into that gap, and the watch would
        // sleep out the limit.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    // The watch uses the mutex, the condition and done by reference, so it must have ended before
    // they go out of scope.
    watch.join();
}

// 65,536 junk lines took a comparison of every finding with every other:
// about thirteen minutes. Read once, each line is a finding of its own.
TEST(SkinCheck, ReadsAFileOfJunkLinesInOnePass) {
    ScratchDir dir;
    fs::copy(sourceDir() + "/skins/classic", "skin", fs::copy_options::recursive);
    std::string junk;
    for (int line = 0; line < 65536; ++line)
        junk += "junk\n";
    // Replaces the whole extension file, so every finding comes from a junk line and the count can
    // be exact; the rest of the copied skin adds none.
    writeFile("skin/Extras.txt", junk);
    size_t found = 0;
    // Thirteen minutes are 780 s, so a return to comparing all pairs would run into this limit of
    // 300 s.
    failingOnHang(std::chrono::seconds(300),
                  [&] { found = checkSkin("skin", "skin/music.ogg").size(); });
    EXPECT_EQ(found, 65536u);
}

// The tools keep nothing half done, so a stop signal ends them at once,
// as killed by it, whenever it came; the game's own stop waits for the frame.
TEST(SkinTools, EndAtTheFirstStopSignal) {
    ScratchDir dir;
    fs::copy(sourceDir() + "/skins/classic", "skin", fs::copy_options::recursive);
    const struct {
        const char* tool;
        std::function<int()> run;
    } tools[] = {
        {"--check-skin", [] { return runSkinCheck("skin"); }},
        {"--preview-skin", [] { return runSkinPreview("skin", "out", false); }},
    };
    for (const auto& tool : tools) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(tool.tool) + " " + strsignal(signal));
            EXPECT_EQ(inChild([&] {
                          // Has to come before raise: under the default action the signal would
                          // kill the child right there, and the test would pass without the tool
                          // ever having started.
                          installStopSignals();
                          // raise returns once the handler has run, so the signal is already
                          // pending business when the tool begins.
                          raise(signal);
                          // Keeps a normal return apart from a death by signal. A tool that
                          // ignored the stop and returned 0, 1 or 2 would give 100 to 102, whereas
                          // SIGINT and SIGTERM must give 128 + 2 = 130 and 128 + 15 = 143.
                          return tool.run() + 100;
                      }),
                      128 + signal);
        }
    }
    // Checked after all four runs: the preview must have stopped before it made its output
    // directory.
    EXPECT_FALSE(fs::exists("out"));
}

bool holdsControlBytes(const std::string& text) {
    // Unsigned, because where char is signed a byte from 0x80 up would be negative, fall below
    // 0x20 and turn every UTF-8 letter into a control character. Newlines are let through since
    // the output consists of lines; a tab is not.
    for (const unsigned char byte : text)
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return true;
    return false;
}

// Both tools print paths and skin text: escaped, none of it can retitle or
// clear the terminal they run in.
TEST(SkinTools, PrintNoControlCharactersOfTheSkin) {
    ScratchDir dir;
    // The directory's own name carries an escape sequence, so the paths at the start of the
    // messages are put to the test as well as the text from the files.
    const std::string skinDir = "skin\x1b]0;owned\x07";
    fs::copy(sourceDir() + "/skins/classic", skinDir, fs::copy_options::recursive);
    // One sequence stands in a key and one in a value, and Title.txt below puts a bell where a
    // layout key is expected, so different kinds of message have to quote them.
    writeFile(skinDir + "/Extras.txt", "Colour\x1b[2J: 1 2 3\nHoldSound: \x1b[2J.wav\n");
    writeFile(skinDir + "/Title.txt", "[START]\n\x07\n");
    for (const std::string& tool :
         {"--check-skin '" + skinDir + "'", "--preview-skin '" + skinDir + "' 'out\x1b[2J'"}) {
        SCOPED_TRACE(tool);
        // The single quotes around the names keep the shell from ending the command at the
        // semicolon. Sending stderr after stdout into said.txt catches both streams; the exit code
        // is not looked at, as only the text matters here.
        const std::string command =
            std::string(QUINTROLL_GAME_BINARY) + " " + tool + " >said.txt 2>&1";
        std::system(command.c_str());
        const std::string said = readFile("said.txt");
        // The name must appear in its escaped form, with a backslash and letters in place of the
        // byte. Without this, a tool that printed nothing at all would pass the check below.
        EXPECT_NE(said.find("skin\\x1b]0;owned\\x07"), std::string::npos) << said;
        EXPECT_FALSE(holdsControlBytes(said)) << said;
    }
}

}  // namespace
