// Fuzzes the skin loader with six skin files cut from one input, loaded as a start-up loads them.
//
// The input is skin.txt, Title.txt, GUI.txt, Indicator.txt, Dialog.txt and
// FontColor.txt in that order, separated by the line "--8<--". The layout
// files lie in the skin directory "s", all of them in memory, where the
// loader's opener finds them; files the input does not reach are missing, so
// that missing files are exercised too. The loader names every
// malformed file on stderr, so run with -close_fd_mask=2 to keep the fuzzer's
// own output readable (sanitizer reports still show); stderr is then buffered.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "gfx/extras.h"
#include "gfx/skin.h"
#include "screens/cycle.h"

namespace {

constexpr std::string_view separator = "\n--8<--\n";
const char* const filePaths[] = {"skin.txt",        "s/Title.txt",  "s/GUI.txt",
                                 "s/Indicator.txt", "s/Dialog.txt", "s/FontColor.txt"};

std::vector<std::string_view> splitFiles(std::string_view input) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < std::size(filePaths)) {
        const size_t at = input.find(separator);
        if (at == std::string_view::npos) break;
        pieces.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    pieces.push_back(input);
    return pieces;
}

// The files the input reaches, as the loader finds them; the others are missing.
std::map<std::string, std::string> filesOf(const std::vector<std::string_view>& pieces) {
    std::map<std::string, std::string> files;
    for (size_t i = 0; i < std::size(filePaths) && i < pieces.size(); ++i)
        files[filePaths[i]] = std::string(pieces[i]);
    return files;
}

template <size_t N>
void requireTerminated(const char (&field)[N]) {
    if (!std::memchr(field, '\0', N)) std::abort();
}

// What the rest of the game relies on after a load that did not refuse the skin.
void checkLoaded(const Skin& loaded) {
    requireTerminated(loaded.directory);
    requireTerminated(loaded.guiPath);
    requireTerminated(loaded.startUpPath);
    requireTerminated(loaded.indicatorPath);
    requireTerminated(loaded.dialogsPath);
    requireTerminated(loaded.fontDirectory);
    requireTerminated(loaded.fontColorPath);
    requireTerminated(loaded.musicFile);
    const size_t length = std::strlen(loaded.directory);
    if (!loaded.loaded || length == 0 || length > size_t(maxSkinDirectoryLength)) std::abort();
    if (std::strncmp(loaded.fontColorPath, loaded.directory, length) != 0) std::abort();
    if (std::strcmp(loaded.fontColorPath + length, "/FontColor.txt") != 0) std::abort();
}

// The skin checker's load, which keeps a record of every value and stop,
// must read exactly the values the game reads, and its record must hold.
void checkRecordedLoad(const Skin& loaded, const SkinLayout& loadedLayout) {
    Skin checked{};
    SkinLayout checkedLayout{};
    SkinLoadRecord record;
    loadSkinDirectory(loaded.directory, checked, checkedLayout, &record);
    if (std::memcmp(&checkedLayout, &loadedLayout, sizeof checkedLayout) != 0) std::abort();
    if (checked.fontRed != loaded.fontRed || checked.fontGreen != loaded.fontGreen ||
        checked.fontBlue != loaded.fontBlue)
        std::abort();
    for (const SkinValueRecord& value : record.values) {
        if (value.read && (value.place.line < 1 || value.place.column < 1)) std::abort();
        if (!value.read && (value.stop < 0 || size_t(value.stop) >= record.stops.size()))
            std::abort();
        if (!record.find(*value.field)) std::abort();
    }
}

// Once -close_fd_mask=2 has sent stderr to /dev/null, the loaders' lines for the player need
// not each be a write of their own: stderr is buffered, and what it holds is discarded anyway.
void bufferDiscardedStderr() {
    struct stat errors = {};
    struct stat null = {};
    if (fstat(2, &errors) != 0 || stat("/dev/null", &null) != 0) return;
    if (!S_ISCHR(errors.st_mode) || errors.st_rdev != null.st_rdev) return;
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer closes stderr after its own start, so this is decided at the first input.
    static const bool stderrSet = (bufferDiscardedStderr(), true);
    (void)stderrSet;
    const auto files =
        filesOf(splitFiles(std::string_view(reinterpret_cast<const char*>(data), size)));
    readFilesFromMemory(&files);
    skin = Skin{};
    layout = SkinLayout{};
    extras = Extras{};
    try {
        loadSkinFiles(readSkinTxt(), nullptr);
    } catch (const SkinError&) {
        readFilesFromMemory(nullptr);
        if (skin.loaded) std::abort();
        return 0;
    }
    checkLoaded(skin);
    checkRecordedLoad(skin, layout);
    readFilesFromMemory(nullptr);
    return 0;
}
