// The per-user data directory of an installed game and the skin.txt written into it.
#include "app/userdata.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/files.h"
#include "i18n/i18n.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "strategy/strategy.h"

#ifndef QUINTROLL_LOCALE_FROM_GAMES
#error "QUINTROLL_LOCALE_FROM_GAMES comes from the CMake install layout"
#endif
#ifndef QUINTROLL_DATA_FROM_GAMES
#error "QUINTROLL_DATA_FROM_GAMES comes from the CMake install layout"
#endif

namespace {

const char* const shippedSkin = "classic";

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string homeRelative(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    // A relative XDG directory is invalid and ignored, as the XDG rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quintroll";
    const std::string home = homeDirectory();
    return home.empty() ? "" : home + underHome;
}

// The longest file name the game puts into its directories.
constexpr size_t longestNameInside = sizeof "strategy.cache.saving-XXXXXX" - 1;

// Why path cannot be the game's directory before anything is made: too long for the system, or
// a part of it that is not a directory. "" when it can.
std::string pathProblem(const std::string& path) {
    if (path.size() + 1 + longestNameInside >= PATH_MAX)
        return formatText(_("%s is longer than the %d characters a directory of the game may have"),
                          path.c_str(), int(PATH_MAX - 1 - 1 - longestNameInside));
    for (size_t start = 1; start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash - start > NAME_MAX)
            return formatText(_("%s has a part longer than the %d characters a file name may have"),
                              path.c_str(), NAME_MAX);
        struct stat info;
        const std::string part = path.substr(0, slash);
        if (stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            // TRANSLATORS: the directory the game wants, then the part of it that is a file.
            return formatText(_("%s cannot be made: %s is a file, not a directory"), path.c_str(),
                              part.c_str());
        start = slash + 1;
    }
    return "";
}

}  // namespace

std::string makeUserDirectory(const std::string& path) {
    const std::string problem = pathProblem(path);
    if (!problem.empty()) return problem;
    const std::string failed = makeDirectories(path);
    // TRANSLATORS: the directory the game wants, the part of it that failed, then why.
    if (!failed.empty())
        return formatText(_("%s cannot be made: %s: %s"), path.c_str(), failed.c_str(),
                          std::strerror(errno));
    return pathProblem(path);
}

namespace {

bool hasWhitespace(const std::string& text) {
    return text.find_first_of(" \t\r\n\v\f") != std::string::npos;
}

// What skin.txt's line for one name says when it cannot be written.
struct TokenProblems {
    const char* none;
    const char* blanks;   // %s: the name
    const char* tooLong;  // %d: the longest it may be, %s: the name
};

constexpr TokenProblems skinDirectoryProblems{
    N_("names no skin directory"), N_("cannot name a skin directory holding blanks: %s"),
    N_("cannot name a skin directory longer than %d characters: %s")};
constexpr TokenProblems musicFileProblems{
    N_("names no music file"), N_("cannot name a music file holding blanks: %s"),
    N_("cannot name a music file longer than %d characters: %s")};

std::string checkToken(const TokenProblems& problems, const std::string& token, int maxLength) {
    if (token.empty()) return _(problems.none);
    if (hasWhitespace(token)) return formatText(_(problems.blanks), token.c_str());
    if (token.size() > size_t(maxLength))
        return formatText(_(problems.tooLong), maxLength, token.c_str());
    return "";
}

}  // namespace

std::string installedDataDirectory() {
    const std::string binary = realPath("/proc/self/exe");
    if (binary.empty()) return "";
    const std::string data = realPath(parentOf(binary) + "/" + QUINTROLL_DATA_FROM_GAMES);
    return !data.empty() && isDirectory(data + "/skins") ? data : "";
}

std::string userDataDirectory() {
    return homeRelative("XDG_DATA_HOME", "/.local/share/quintroll");
}

std::string userCacheDirectory() {
    return homeRelative("XDG_CACHE_HOME", "/.cache/quintroll");
}

void useCacheDirectory() {
    const std::string directory = userCacheDirectory();
    const std::string problem =
        directory.empty()
            ? _("quintroll: no home directory for the cache; set HOME or XDG_CACHE_HOME")
            : makeUserDirectory(directory);
    if (!problem.empty()) {
        std::fprintf(stderr, _("%s; the computer players' table is solved at every start\n"),
                     printable(problem).c_str());
        strategyCachePath.clear();
        return;
    }
    strategyCachePath = directory + "/" + strategyCacheName;
}

void moveOldStrategyCache(const std::string& dataDirectory) {
    const std::string old = dataDirectory + "/" + strategyCacheName;
    struct stat info;
    // On another file system, without a cache directory or for a link, the table is solved again.
    const bool moved = !strategyCachePath.empty() && lstat(old.c_str(), &info) == 0 &&
                       S_ISREG(info.st_mode) &&
                       std::rename(old.c_str(), strategyCachePath.c_str()) == 0;
    for (const char* suffix : {"", ".tmp", ".lock"}) {
        const std::string leftover = old + suffix;
        if ((!moved || *suffix) && lstat(leftover.c_str(), &info) == 0 &&
            (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            unlink(leftover.c_str());
    }
}

std::string localeDirectory() {
    const std::string binary = realPath("/proc/self/exe");
    if (binary.empty()) return "";
    const std::string installed = realPath(parentOf(binary) + "/" + QUINTROLL_LOCALE_FROM_GAMES);
    if (!installed.empty() && !installedDataDirectory().empty()) return installed;
    const std::string built = parentOf(binary) + "/locale";
    return isDirectory(built) ? built : "";
}

SkinTxt installedSkin(const std::string& name) {
    const std::string data = installedDataDirectory();
    if (data.empty()) return {};
    const std::string directory = data + "/skins/" + name;
    return {directory, directory + "/music.ogg"};
}

std::string writeSkinTxt(const std::string& path, const SkinTxt& choice) {
    std::string problem =
        checkToken(skinDirectoryProblems, choice.directory, maxSkinDirectoryLength);
    if (problem.empty()) problem = checkToken(musicFileProblems, choice.music, maxMusicFileLength);
    if (!problem.empty()) return path + ": " + problem;
    // Written whole through a temporary file of its own, so a skin.txt is never left half
    // written, and copies started at once each write theirs.
    const std::string failed =
        writeFileAtomically(path, choice.directory + "\n" + choice.music + "\n");
    if (!failed.empty())
        return formatText(_("%s: cannot be written (%s)"), path.c_str(), failed.c_str());
    return "";
}

namespace {

std::string scratchDirectory;

void removeScratchDirectory() {
    std::error_code error;
    // A second pass takes what a file written while the first ran left.
    for (int pass = 0; pass < 2 && !scratchDirectory.empty(); ++pass)
        std::filesystem::remove_all(scratchDirectory, error);
}

// The per-user directory's skin.txt and high scores, copied so the run shows
// them; a link or anything but a regular file is left behind.
void copyFromUserDirectory(const std::string& from, const char* name) {
    std::error_code error;
    const std::string source = from + "/" + name;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(source, error)))
        std::filesystem::copy_file(source, name, error);
}

// A per-user directory that cannot be used must not keep the game from
// playing: it plays in a scratch directory, thrown away at the end, so its
// scores are not kept. Says so in one line.
DataPlace enterScratchDirectory(const std::string& problem, const std::string& userDirectory) {
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quintroll-XXXXXX";
    if (!mkdtemp(directory.data()) || chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "%s\n", printable(problem).c_str());
        return DataPlace::Failed;
    }
    scratchDirectory = directory;
    std::atexit(removeScratchDirectory);
    // Nothing of a scratch run is kept: the computer's table is solved in memory only.
    strategyCachePath.clear();
    if (!userDirectory.empty()) {
        copyFromUserDirectory(userDirectory, "skin.txt");
        copyFromUserDirectory(userDirectory, highScoreFile);
    }
    if (!exists("skin.txt") &&
        !writeSkinTxt(directory + "/skin.txt", installedSkin(shippedSkin)).empty()) {
        std::fprintf(stderr, "%s\n", printable(problem).c_str());
        return DataPlace::Failed;
    }
    std::fprintf(stderr, "%s; %s\n", printable(problem).c_str(), _(scoresNotKeptLine));
    highScores.notKeptNotice = scoresNotKeptNotice;
    return DataPlace::ScratchDirectory;
}

bool writable(const std::string& directory) {
    return access(directory.c_str(), W_OK) == 0;
}

// After an upgrade or a typo, a per-user skin.txt may name a skin that is
// gone: the installed shipped skin plays instead, and skin.txt stays as the
// player wrote it.
void fallBackFromMissingSkin() {
    SkinTxt named;
    try {
        named = readSkinTxt();
    } catch (const SkinError&) {
        return;  // the start-up reports a broken skin.txt as always
    }
    if (isDirectory(named.directory)) return;
    const SkinTxt shipped = installedSkin(shippedSkin);
    std::fprintf(stderr,
                 _("skin.txt: the skin %s does not exist; playing with the installed %s skin\n"),
                 printable(named.directory).c_str(), shippedSkin);
    loadSkinFiles(shipped, nullptr);
}

std::string useUserDirectory(const std::string& directory) {
    if (directory.empty())
        return _("quintroll: no home directory for the per-user data; set HOME or XDG_DATA_HOME");
    std::string problem = makeUserDirectory(directory);
    if (!problem.empty()) return problem;
    if (chdir(directory.c_str()) != 0)
        return formatText(_("%s: cannot be entered (%s)"), directory.c_str(), std::strerror(errno));
    if (!writable(directory))
        return formatText(_("%s: cannot be written (%s)"), directory.c_str(), std::strerror(errno));
    useCacheDirectory();
    moveOldStrategyCache(directory);
    if (exists("skin.txt")) return "";
    return writeSkinTxt(directory + "/skin.txt", installedSkin(shippedSkin));
}

}  // namespace

DataPlace enterDataDirectory() {
    if (exists("skin.txt")) return DataPlace::WorkingDirectory;
    if (installedDataDirectory().empty()) return DataPlace::NoSkin;
    const std::string directory = userDataDirectory();
    const std::string problem = useUserDirectory(directory);
    const DataPlace place =
        problem.empty() ? DataPlace::UserDirectory : enterScratchDirectory(problem, directory);
    if (place != DataPlace::Failed) fallBackFromMissingSkin();
    return place;
}

const char* noSkinHint() {
    // The line before names skin.txt; this one says what to do about it.
    return _(
        "quintroll: start it from the top of its source tree (make run), or install it "
        "(cmake --install) to play from any directory");
}
