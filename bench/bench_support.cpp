// The benchmarks' working directory and skin, the started game and its states.
#include "bench_support.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/state.h"
#include "gfx/skin.h"
#include "scores/highscores.h"

namespace fs = std::filesystem;

namespace {

std::string workDirectory;
std::string description;

void removeWorkDirectory() {
    std::error_code ignored;
    fs::remove_all(workDirectory, ignored);
}

void writeText(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The shipped skin is used only when every file the game reads is there; a
// skin still being painted would measure blits of missing pictures.
bool shippedSkinComplete(const fs::path& source, std::string& directory, std::string& musicFile) {
    std::ifstream skinTxt(source / "skin.txt");
    if (!(skinTxt >> directory)) return false;
    skinTxt >> musicFile;
    for (const char* name : {"Title.txt", "GUI.txt", "Indicator.txt", "Dialog.txt", "FontColor.txt",
                             "GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp",
                             "font/font.ini", "font/font.raw", "font/font.dat"}) {
        if (!fs::is_regular_file(source / directory / name)) return false;
    }
    return true;
}

void linkFirstComponent(const fs::path& source, const std::string& relative) {
    if (relative.empty()) return;
    const fs::path first = *fs::path(relative).begin();
    if (fs::exists(fs::symlink_status(first))) return;
    fs::create_directory_symlink(source / first, first);
}

// --- A generated skin with the shipped skin's sizes and places --------------

struct Picture {
    SDL_Surface* surface;
    std::mt19937 noise{7};

    Picture(int w, int h)
        : surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0)) {
        if (!surface) throw std::runtime_error("cannot make a picture for the generated skin");
        fill(0, 0, w, h, 255, 0, 255);
    }
    ~Picture() { SDL_FreeSurface(surface); }

    void put(int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
        Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
        const Uint32 value = SDL_MapRGB(surface->format, r, g, b);
        p[0] = Uint8(value);
        p[1] = Uint8(value >> 8);
        p[2] = Uint8(value >> 16);
    }
    void fill(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect area{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
        SDL_FillRect(surface, &area, SDL_MapRGB(surface->format, r, g, b));
    }
    // Painted like a real picture: shaded and grainy, never exact magenta.
    void paint(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                const int grain = int(noise() % 9) - 4;
                const int shade = (row * 40) / (h ? h : 1);
                auto channel = [&](int base) {
                    return Uint8(std::clamp(base - shade + grain, 0, 254));
                };
                put(x + column, y + row, channel(r), channel(g), channel(b));
            }
        }
    }
    // A rounded plate: its corners stay magenta, so its edges are keyed.
    void plate(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        paint(x, y, w, h, r, g, b);
        const int radius = std::min({8, w / 2, h / 2});
        for (int row = 0; row < radius; ++row) {
            for (int column = 0; column < radius; ++column) {
                const int dx = radius - column, dy = radius - row;
                if (dx * dx + dy * dy <= radius * radius) continue;
                for (auto [px, py] : {std::pair{x + column, y + row},
                                      {x + w - 1 - column, y + row},
                                      {x + column, y + h - 1 - row},
                                      {x + w - 1 - column, y + h - 1 - row}})
                    put(px, py, 255, 0, 255);
            }
        }
    }
    void save(const std::string& path) {
        if (SDL_SaveBMP(surface, path.c_str()) != 0)
            throw std::runtime_error(path + ": cannot be written");
    }
};

const char* const generatedTitle =
    "[CURSOR]\nI:68\nX:50\nY:191\nW:30\nH:32\nX2:16\nY2:488\n[LINKS]\n"
    "[START]\nX:84\nY:184\nW:199\nH:45\n[PLAYERS]\nX:84\nY:252\nW:199\nH:45\n"
    "[#]\nX:216\nY:258\nW:62\nH:34\nX2:72\nY2:488\n[QUIT]\nX:84\nY:320\nW:199\nH:45\n"
    "[HIGH SCORE]\nX:392\nY:196\nH:23\n";

const char* const generatedGui =
    "[GUI]\n[ROLL BUTTON]\nX:392\nY:280\nW:148\nH:58\nX2:648\nY2:8\n"
    "[QUIT BUTTON]\nX:522\nY:414\nW:103\nH:41\n"
    "[ROLLS LEFT]\nX:548\nY:280\nW:78\nH:58\nX2:648\nY2:70\n"
    "[ROLL]\nX:390\nY:242\nW:238\nH:30\nX2:648\nY2:132\n"
    "[SCORE]\nX:172\nY:80\nW:50\nH:20\n"
    "[HOLD]\nO:8\nW:72\nH:72\nX2:648\nY2:226\n[DICE]\n"
    "[1]\nX:405\nY:80\nW:56\nH:56\nX2:648\nY2:166\n"
    "[2]\nX:481\nY:80\nW:56\nH:56\nX2:708\nY2:166\n"
    "[3]\nX:557\nY:80\nW:56\nH:56\nX2:768\nY2:166\n"
    "[4]\nX:443\nY:156\nW:56\nH:56\nX2:828\nY2:166\n"
    "[5]\nX:519\nY:156\nW:56\nH:56\nX2:888\nY2:166\n"
    "[6]\nX:-100\nY:-100\nW:56\nH:56\nX2:948\nY2:166\n"
    "[SOUND]\nX:392\nY:411\nW:46\nH:46\nX2:724\nY2:226\n";

const char* const generatedIndicator = "[INDICATOR]\nI:50\nF:47\nX:166\nY:20\nW:50\nH:58\n";

const char* const generatedDialog =
    "[DIALOG]\n[WON]\nX:140\nY:62\nW:366\nH:174\nX2:0\nY2:0\n"
    "[PLAYER]\nX:228\nY:132\nW:184\nH:40\nX2:370\nY2:0\n"
    "[HIGH SCORE]\nX:110\nY:194\nW:426\nH:182\nX2:0\nY2:178\n"
    "[PLAYER]\nX:228\nY:240\nW:184\nH:40\nX2:370\nY2:0\n"
    "[TEXT BOX]\nX:144\nY:326\n";

void writeGeneratedSheets(const std::string& dir) {
    Picture gui(1024, 580);
    gui.paint(0, 0, 640, 580, 30, 110, 60);
    gui.plate(10, 10, 368, 460, 240, 235, 220);  // the card
    gui.plate(648, 8, 296, 58, 200, 60, 40);     // roll button, up and pressed
    gui.plate(648, 70, 312, 58, 90, 90, 160);    // rolls left 0..3
    gui.plate(648, 132, 238, 30, 250, 220, 80);  // the prompt
    for (int face = 0; face < 6; ++face)
        gui.plate(648 + 60 * face, 166, 56, 56, 250, 250, 250);
    gui.plate(648, 226, 72, 72, 250, 200, 0);  // hold marker
    gui.plate(724, 226, 92, 46, 60, 60, 60);   // sound off and on
    gui.save(dir + "/GUI.bmp");

    Picture title(640, 530);
    title.paint(0, 0, 640, 480, 20, 40, 90);
    title.plate(16, 488, 30, 32, 250, 200, 0);
    for (int count = 1; count <= 4; ++count)
        title.plate(72 * count, 488, 62, 34, 200, 200, 250);
    title.save(dir + "/StartUp.bmp");

    Picture indicator(2400, 58);
    for (int frame = 0; frame < 48; ++frame)
        indicator.plate(50 * frame + 4, 4 + frame % 8, 42, 42, 250, 120, 0);
    indicator.save(dir + "/Indicator.bmp");

    Picture dialogs(600, 400);
    dialogs.plate(0, 0, 366, 174, 60, 60, 120);
    dialogs.plate(370, 0, 184, 160, 200, 180, 60);
    dialogs.plate(0, 178, 426, 182, 120, 60, 60);
    dialogs.save(dir + "/Dialogs.bmp");
}

// 16-pixel cells; each glyph a block of soft coverage, 9 pixels of advance.
void writeGeneratedFont(const std::string& dir) {
    constexpr int size = 256;
    std::string raw(size * size, '\0');
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x % 16, cy = y % 16;
            if (cx >= 4 && cx < 12 && cy >= 2 && cy < 14) raw[y * size + x] = char(96 + 10 * cx);
        }
    }
    writeText(dir + "/font/font.ini", "256\n");
    writeText(dir + "/font/font.raw", raw);
    writeText(dir + "/font/font.dat", std::string(256, char(9)));
    writeText(dir + "/FontColor.txt", "1 1 1\n");
}

void writeSilentMusic(const std::string& path) {
    constexpr uint32_t samples = 22050;
    std::string wav = "RIFF";
    auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += char(v >> (8 * i));
    };
    auto put16 = [&wav](uint16_t v) {
        wav += char(v);
        wav += char(v >> 8);
    };
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(samples * 2);
    wav += std::string(samples * 2, '\0');
    writeText(path, wav);
}

void writeGeneratedSkin() {
    const std::string dir = "generated";
    writeText("skin.txt", dir + "\n" + dir + "/music.wav\n");
    writeText(dir + "/Title.txt", generatedTitle);
    writeText(dir + "/GUI.txt", generatedGui);
    writeText(dir + "/Indicator.txt", generatedIndicator);
    writeText(dir + "/Dialog.txt", generatedDialog);
    writeGeneratedSheets(dir);
    writeGeneratedFont(dir);
    writeSilentMusic(dir + "/music.wav");
}

void fillCard(PlayerCard& card, int rows, int seed) {
    static const int claimable[] = {
        Ones,        Twos,          Threes,        Fours,     Fives,       Sixes, ThreeOfAKind,
        FourOfAKind, SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance};
    card = PlayerCard{};
    card.rowFilled[UpperTotal] = card.rowFilled[LowerTotal] = card.rowFilled[GrandTotal] = 1;
    for (int i = 0; i < rows; ++i) {
        card.rowFilled[claimable[i]] = 1;
        card.rowValue[claimable[i]] = 3 + (seed * 7 + i * 5) % 27;
    }
    card.turnsTaken = rows;
}

}  // namespace

std::string stageSkin() {
    if (!workDirectory.empty()) return description;
    char pattern[] = "/tmp/quintroll-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a working directory in /tmp");
    workDirectory = pattern;
    std::atexit(removeWorkDirectory);
    fs::current_path(workDirectory);

    const fs::path source = QUINTROLL_SOURCE_DIR;
    std::string directory, musicFile;
    if (shippedSkinComplete(source, directory, musicFile)) {
        fs::copy_file(source / "skin.txt", "skin.txt");
        linkFirstComponent(source, directory);
        linkFirstComponent(source, musicFile);
        description = "shipped skin " + directory;
    } else {
        writeGeneratedSkin();
        description = "generated skin (skins/classic is not complete yet)";
    }
    return description;
}

const std::string& skinDescription() {
    return description;
}

Pass& startedGame() {
    static Pass* pass = [] {
        stageSkin();
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto* started = new Pass;
        startUp(*started);
        return started;
    }();
    return *pass;
}

void setUpEndOfGame() {
    resetGame();
    turn.playerCount = maxPlayers;
    for (int player = 0; player < maxPlayers; ++player)
        fillCard(cards[player], turnsPerGame, player);
    for (int die = 0; die < diceCount; ++die) {
        turn.dice[die] = die;
        turn.held[die] = true;
    }
    std::snprintf(turn.nameBuffer, sizeof turn.nameBuffer, "%s", "BENCHMARKER");
    turn.nameLength = int(std::strlen(turn.nameBuffer));
    highScores = HighScoreTable{};  // every place 0, so the winner qualifies
}

void setUpMidGame() {
    resetGame();
    turn.playerCount = maxPlayers;
    for (int player = 0; player < maxPlayers; ++player)
        fillCard(cards[player], 6, player);
    turn.currentPlayer = 2;
    cards[2].rollsLeft = 1;
    for (int die = 0; die < diceCount; ++die)
        turn.dice[die] = (die * 2) % faceCount;
    turn.held[1] = turn.held[3] = true;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
