// Sheets in every BMP form SDL loads, as image editors save them: magenta is
// transparent in each, and a compressed BMP is refused with what to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "support/support.h"

namespace {

struct Colour {
    Uint8 r, g, b;
};

// The colour that applyColorKey is given in the first test; the picture and the key must agree.
constexpr Colour magenta{255, 0, 255};
// A 4 x 2 picture: magenta where the background must show through.
const Colour picture[2][4] = {
    {magenta, {200, 30, 40}, magenta, {20, 180, 60}},
    {{30, 40, 200}, magenta, {255, 255, 255}, {0, 0, 0}},
};

struct BmpForm {
    const char* name;
    int bitsPerPixel;
    int compression;  // 0 none, 3 bit fields
    int infoSize;     // 40, or 108 for the header that carries an alpha mask
    Uint32 masks[4];  // red, green, blue, alpha; written for bit fields only
    bool topDown;
    bool alphaChannel;  // 32 bits with the alpha byte set to opaque
};

// Writes the lowest byte first, as BMP wants its numbers: 2835, which is 0x0B13, becomes 13 0B 00
// 00. A negative height cast to Uint32 keeps its two's complement bytes.
void put(std::string& out, Uint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
}

// A colour packed into a mask, from 8 bits a channel.
Uint32 pack(Uint8 value, Uint32 mask) {
    // Without this the search for the lowest set bit would never end on an empty mask.
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    // Counts the width of the field. It needs a clear bit above the field, which the red, green
    // and blue masks have; the alpha mask reaches bit 31 and is not passed through here.
    int bits = 0;
    while (mask >> (shift + bits) & 1)
        ++bits;
    // Keeps the top bits of the channel, so a mask may be at most 8 bits wide. For 200 in 0xF800
    // the shift is 11 and the width 5: 200 >> 3 is 25, and 25 << 11 is 0xC800.
    return Uint32(value >> (8 - bits)) << shift;
}

// An uncompressed BMP carries no masks: 16 bits mean five for each channel, and 24 or 32 bits mean
// a byte each, with blue lowest.
Uint32 defaultMask(const BmpForm& form, int channel) {
    if (form.bitsPerPixel == 16) return (Uint32[]){0x7C00, 0x03E0, 0x001F, 0}[channel];
    return (Uint32[]){0xFF0000, 0x00FF00, 0x0000FF, 0}[channel];
}

std::string bmpOf(const BmpForm& form) {
    const int width = 4, height = 2;
    const bool paletted = form.bitsPerPixel == 8;
    const int paletteSize = paletted ? 256 * 4 : 0;
    // BMP rows are padded to a multiple of 4 bytes. Four pixels of 24 bits make 12 bytes, which is
    // already one.
    const int rowBytes = (width * form.bitsPerPixel / 8 + 3) / 4 * 4;
    // After a 40-byte header the three masks follow as a block of their own; the 108-byte header
    // holds them inside.
    const int masksSize = form.compression == 3 && form.infoSize == 40 ? 12 : 0;
    // Where the pixels begin: 14 + 40 + 1024 = 1078 for the paletted form, 14 + 40 + 12 = 66 for
    // 565, and 14 + 108 = 122 with the long header.
    const int offset = 14 + form.infoSize + masksSize + paletteSize;
    std::string out = "BM";
    put(out, Uint32(offset + rowBytes * height), 4);
    put(out, 0, 4);
    put(out, Uint32(offset), 4);
    put(out, Uint32(form.infoSize), 4);
    put(out, width, 4);
    // A negative height tells the reader that the top row comes first.
    put(out, Uint32(form.topDown ? -height : height), 4);
    put(out, 1, 2);
    put(out, Uint32(form.bitsPerPixel), 2);
    put(out, Uint32(form.compression), 4);
    put(out, Uint32(rowBytes * height), 4);
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, paletted ? 256 : 0, 4);
    put(out, 0, 4);
    // The long header is filled up exactly: 40 bytes so far, 16 of masks, 4 of colour space and 48
    // of zeros make 108.
    if (form.infoSize == 108) {
        for (const Uint32 mask : form.masks)
            put(out, mask, 4);
        put(out, 0x73524742, 4);  // sRGB
        out.append(36 + 12, '\0');
    } else if (masksSize) {
        for (int channel = 0; channel < 3; ++channel)
            put(out, form.masks[channel], 4);
    }
    // The palette: entry i is the i-th colour of the picture, row by row.
    std::vector<Colour> palette;
    // Equal colours are not merged, so magenta stands at entries 0, 2 and 5. Making a single
    // palette index transparent would leave the others showing.
    if (paletted) {
        for (const auto& row : picture)
            for (const Colour& c : row)
                palette.push_back(c);
        for (int entry = 0; entry < 256; ++entry) {
            const Colour c = entry < int(palette.size()) ? palette[size_t(entry)] : Colour{};
            out += char(c.b);
            out += char(c.g);
            out += char(c.r);
            out += '\0';
        }
    }
    for (int line = 0; line < height; ++line) {
        const int y = form.topDown ? line : height - 1 - line;
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Colour& c = picture[y][x];
            if (paletted) {
                row += char(y * width + x);
                continue;
            }
            const Uint32* m = form.masks;
            const bool fields = form.compression == 3;
            Uint32 value = pack(c.r, fields ? m[0] : defaultMask(form, 0)) |
                           pack(c.g, fields ? m[1] : defaultMask(form, 1)) |
                           pack(c.b, fields ? m[2] : defaultMask(form, 2));
            // Sets every alpha bit, so the magenta pixels are opaque in the file and only the
            // colour key can hide them.
            if (form.alphaChannel) value |= m[3];
            put(row, value, form.bitsPerPixel / 8);
        }
        row.resize(size_t(rowBytes), '\0');
        out += row;
    }
    return out;
}

const BmpForm forms[] = {
    {"8-bit paletted", 8, 0, 40, {}, false, false},
    {"16-bit 565", 16, 3, 40, {0xF800, 0x07E0, 0x001F, 0}, false, false},
    {"16-bit 555", 16, 0, 40, {}, false, false},
    {"16-bit 555 with its masks", 16, 3, 40, {0x7C00, 0x03E0, 0x001F, 0}, false, false},
    {"24-bit", 24, 0, 40, {}, false, false},
    {"24-bit top-down", 24, 0, 40, {}, true, false},
    {"32-bit without alpha", 32, 0, 40, {}, false, false},
    {"32-bit with alpha", 32, 3, 108, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, false, true},
    {"32-bit with alpha, top-down",
     32,
     3,
     108,
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
     true,
     true},
    {"32-bit with masks, no alpha", 32, 3, 40, {0xFF0000, 0x00FF00, 0x0000FF, 0}, false, false},
};

// Five bits a channel lose up to 7 of the 8-bit value: 30 may come back as 24. The margin of 8
// allows for that.
bool near(Uint32 shown, const Colour& c) {
    const int r = int(shown >> 16 & 0xFF), g = int(shown >> 8 & 0xFF), b = int(shown & 0xFF);
    return std::abs(r - c.r) <= 8 && std::abs(g - c.g) <= 8 && std::abs(b - c.b) <= 8;
}

TEST(SheetForms, MagentaIsTransparentInEveryFormSdlLoads) {
    ScratchDir dir;
    SDL_Surface* screen = testScreen().surface;
    ASSERT_NE(screen, nullptr);
    for (const BmpForm& form : forms) {
        SCOPED_TRACE(form.name);
        writeFile("sheet.bmp", bmpOf(form));
        // As start-up prepares every sheet.
        SpriteSheet sheet("sheet.bmp", 0, 4, 2, 0, 0);
        ASSERT_NE(sheet.surface, nullptr) << SDL_GetError();
        applyColorKey(sheet.getSurface(), 255, 0, 255);
        sheet.prepareForDisplay();
        // Filling again for each form keeps the pixels of the form before from passing for this
        // one's.
        fillSurface(screen, 1, 2, 3);
        sheet.draw(testScreen());
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const Colour& c = picture[y][x];
                const bool transparent = c.r == 255 && c.g == 0 && c.b == 255;
                const Uint32 shown = pixelAt(screen, x, y);
                if (transparent) {
                    EXPECT_EQ(shown, 0x010203u) << "pixel " << x << "," << y;
                } else {
                    EXPECT_TRUE(near(shown, c))
                        << "pixel " << x << "," << y << " shows " << std::hex << shown;
                }
            }
        }
    }
}

TEST(SheetForms, ACompressedBmpIsRefusedWithWhatToDo) {
    ScratchDir dir;
    // The first form must stay the 8-bit one, since RLE8 is a compression of 8-bit pixels.
    std::string rle = bmpOf(forms[0]);
    // The compression field starts at byte 30: 14 bytes of file header and 16 of the info header
    // come before it. Its other three bytes are already zero.
    rle[30] = 1;  // BI_RLE8
    writeFile("sheet.bmp", rle);
    // The constructor loads the file and reports the fault, so the capture has to begin before it.
    testing::internal::CaptureStderr();
    SpriteSheet sheet("sheet.bmp", 0, 4, 2, 0, 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sheet.surface, nullptr);
    EXPECT_EQ(message,
              "sheet.bmp: cannot load the sprite sheet: a compressed BMP (RLE8), which the game "
              "cannot read: save it uncompressed\n");
}

}  // namespace
