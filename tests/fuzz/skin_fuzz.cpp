// Fuzzes the skin loader with six skin files cut from one input.
//
// The input is skin.txt, Title.txt, GUI.txt, Indicator.txt, Dialog.txt and
// FontColor.txt in that order, separated by the line "--8<--". The layout
// files go to the skin directory "s"; files the input does not reach are
// removed so that missing files are exercised too. The loader names every
// malformed file on stderr, so run with -close_fd_mask=2 to keep the fuzzer's
// own output readable (sanitizer reports still show).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/skin.h"

namespace {

constexpr std::string_view separator = "\n--8<--\n";
const char* const filePaths[] = {"skin.txt",        "s/Title.txt",  "s/GUI.txt",
                                 "s/Indicator.txt", "s/Dialog.txt", "s/FontColor.txt"};

// Memory-backed when the machine has /dev/shm: six file writes an input on a
// disk make the file system, not the loader, the bottleneck.
char scratch[64];

void removeScratchDirectory() {
    if (chdir(scratch) != 0) return;
    for (const char* path : filePaths)
        std::remove(path);
    rmdir("s");
    if (chdir("/") == 0) rmdir(scratch);
}

void makeScratchDirectory() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::snprintf(scratch, sizeof scratch, "%s/quintroll-skin-fuzz-XXXXXX", base);
        if (mkdtemp(scratch)) break;
        scratch[0] = '\0';
    }
    if (!scratch[0]) std::abort();
    if (mkdir((std::string(scratch) + "/s").c_str(), 0700) != 0) std::abort();
    std::atexit(removeScratchDirectory);
}

// The loader reads skin.txt from the working directory, so each input runs
// inside the scratch directory; the fuzzer's own relative paths (its corpus)
// need the original one back afterwards.
class InScratchDirectory {
  public:
    InScratchDirectory() : original_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (original_ < 0 || chdir(scratch) != 0) std::abort();
    }
    ~InScratchDirectory() {
        if (fchdir(original_) != 0) std::abort();
        close(original_);
    }
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

  private:
    int original_;
};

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

void writeFiles(const std::vector<std::string_view>& pieces) {
    for (size_t i = 0; i < std::size(filePaths); ++i) {
        if (i >= pieces.size()) {
            std::remove(filePaths[i]);
            continue;
        }
        FILE* file = std::fopen(filePaths[i], "wb");
        if (!file) std::abort();
        std::fwrite(pieces[i].data(), 1, pieces[i].size(), file);
        std::fclose(file);
    }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = (makeScratchDirectory(), true);
    (void)made;
    InScratchDirectory inScratch;
    writeFiles(splitFiles(std::string_view(reinterpret_cast<const char*>(data), size)));
    Skin loaded{};
    SkinLayout loadedLayout{};
    try {
        loadSkin(loaded, loadedLayout);
    } catch (const SkinError&) {
        if (loaded.loaded) std::abort();
        return 0;
    }
    checkLoaded(loaded);
    checkRecordedLoad(loaded, loadedLayout);
    return 0;
}
