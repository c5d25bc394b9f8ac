// Fuzzes the font loader and text drawing with arbitrary font.ini, font.raw and font.dat files.
//
// Input: a 24-byte header, then font.ini, font.dat and font.raw back to back.
//   byte 0        which files exist: bit 0 font.ini, bit 1 font.raw, bit 2 font.dat
//   byte 1        length of font.ini (0..255)
//   bytes 2-3     length of font.dat, little-endian (0..65535)
//   bytes 4-15    red, green and blue as raw floats; bytes 16-19 are not read
//   bytes 20-23   x and y of the text, signed 16-bit little-endian
// The rest of the input, after font.ini and font.dat, is font.raw.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "files/files.h"
#include "gfx/display.h"
#include "gfx/font.h"

namespace {

constexpr size_t headerSize = 24;
// Sizes above this are loaded faithfully but slowly; the loader's own limit
// is reached cheaply with any larger number, so only these are skipped.
constexpr int largestLoadedSize = 256;
constexpr int loaderLimit = 4096;

const std::string fontDirectory = "font/";
Screen* screen = nullptr;

float floatAt(const uint8_t* data) {
    float value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

int int16At(const uint8_t* data) {
    return int16_t(uint16_t(data[0] | data[1] << 8));
}

bool tooSlowToLoad(const uint8_t* ini, size_t size) {
    const std::string text(reinterpret_cast<const char*>(ini), size);
    int textureSize = 0;
    return std::sscanf(text.c_str(), "%d", &textureSize) == 1 && textureSize > largestLoadedSize &&
           textureSize <= loaderLimit;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    screen = new Screen(640, 480, 32, SDL_SWSURFACE);
    if (!screen->surface) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < headerSize) return 0;
    const int presence = data[0];
    const size_t iniSize = std::min<size_t>(data[1], size - headerSize);
    const uint8_t* ini = data + headerSize;
    const size_t datSize = std::min<size_t>(data[2] | data[3] << 8, size - headerSize - iniSize);
    const uint8_t* dat = ini + iniSize;
    const uint8_t* raw = dat + datSize;
    const size_t rawSize = size - headerSize - iniSize - datSize;
    if ((presence & 1) && tooSlowToLoad(ini, iniSize)) return 0;

    // The three files lie in memory, where the loader's opener finds them.
    std::map<std::string, std::string> files;
    const auto bytes = [](const uint8_t* from, size_t length) {
        return std::string(reinterpret_cast<const char*>(from), length);
    };
    if (presence & 1) files[fontDirectory + "font.ini"] = bytes(ini, iniSize);
    if (presence & 2) files[fontDirectory + "font.raw"] = bytes(raw, rawSize);
    if (presence & 4) files[fontDirectory + "font.dat"] = bytes(dat, datSize);
    readFilesFromMemory(&files);
    BitmapFont* font =
        loadFont(fontDirectory.c_str(), floatAt(data + 4), floatAt(data + 8), floatAt(data + 12));
    readFilesFromMemory(nullptr);
    char text[256];
    for (int code = 1; code < 256; ++code)
        text[code - 1] = char(code);
    text[255] = '\0';
    drawText(screen->surface, font, int16At(data + 20), int16At(data + 22), "%s: %d", text,
             int16At(data + 20));
    if (measureText(font, "%s", text) < 0) std::abort();
    freeFont(font);
    return 0;
}
