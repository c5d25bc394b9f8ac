// The per-user data directory of an installed game and the skin.txt written into it.
#include "app/userdata.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "strategy/strategy.h"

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

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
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
        return "is longer than the " + std::to_string(PATH_MAX - 1 - 1 - longestNameInside) +
               " characters a directory of the game may have";
    for (size_t start = 1; start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash - start > NAME_MAX)
            return "has a part longer than the " + std::to_string(NAME_MAX) +
                   " characters a file name may have";
        struct stat info;
        const std::string part = path.substr(0, slash);
        if (stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return "cannot be made: " + part + " is a file, not a directory";
        start = slash + 1;
    }
    return "";
}

}  // namespace

std::string makeUserDirectory(const std::string& path) {
    std::string problem = pathProblem(path);
    if (!problem.empty()) return path + " " + problem;
    // Private to the user, as XDG asks; another copy of the game may make a part at the same
    // moment.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!isDirectory(part) && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return path + " cannot be made: " + part + ": " + std::strerror(errno);
        if (slash == std::string::npos) break;
    }
    problem = pathProblem(path);
    if (!problem.empty()) return path + " " + problem;
    return "";
}

namespace {

bool hasWhitespace(const std::string& text) {
    return text.find_first_of(" \t\r\n\v\f") != std::string::npos;
}

std::string checkToken(const std::string& what, const std::string& token, int maxLength) {
    if (token.empty()) return "names no " + what;
    if (hasWhitespace(token)) return "cannot name a " + what + " holding blanks: " + token;
    if (token.size() > size_t(maxLength)) {
        return "cannot name a " + what + " longer than " + std::to_string(maxLength) +
               " characters: " + token;
    }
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
    const std::string problem = directory.empty() ? "quintroll: no home directory for the cache; "
                                                    "set HOME or XDG_CACHE_HOME"
                                                  : makeUserDirectory(directory);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s; the computer players' table is solved at every start\n",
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

SkinTxt installedSkin(const std::string& name) {
    const std::string data = installedDataDirectory();
    if (data.empty()) return {};
    const std::string directory = data + "/skins/" + name;
    return {directory, directory + "/music.ogg"};
}

std::string writeSkinTxt(const std::string& path, const SkinTxt& choice) {
    std::string problem = checkToken("skin directory", choice.directory, maxSkinDirectoryLength);
    if (problem.empty()) problem = checkToken("music file", choice.music, maxMusicFileLength);
    if (!problem.empty()) return path + ": " + problem;
    // Written whole through a temporary file of its own, so a skin.txt is never left half
    // written, and copies started at once each write theirs.
    const std::string failed =
        writeFileAtomically(path, choice.directory + "\n" + choice.music + "\n");
    if (!failed.empty()) return path + ": cannot be written (" + failed + ")";
    return "";
}

DataPlace enterDataDirectory() {
    if (exists("skin.txt")) return DataPlace::WorkingDirectory;
    if (installedDataDirectory().empty()) return DataPlace::NoSkin;
    const std::string directory = userDataDirectory();
    if (directory.empty()) {
        std::fprintf(stderr,
                     "quintroll: no home directory for the per-user data; set HOME or "
                     "XDG_DATA_HOME\n");
        return DataPlace::Failed;
    }
    const std::string problem = makeUserDirectory(directory);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", printable(problem).c_str());
        return DataPlace::Failed;
    }
    if (chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be entered (%s)\n", printable(directory).c_str(),
                     std::strerror(errno));
        return DataPlace::Failed;
    }
    useCacheDirectory();
    moveOldStrategyCache(directory);
    if (exists("skin.txt")) return DataPlace::UserDirectory;
    const std::string failed = writeSkinTxt(directory + "/skin.txt", installedSkin(shippedSkin));
    if (!failed.empty()) {
        std::fprintf(stderr, "%s\n", printable(failed).c_str());
        return DataPlace::Failed;
    }
    return DataPlace::UserDirectory;
}

const char* noSkinHint() {
    // The line before names skin.txt; this one says what to do about it.
    return "quintroll: start it from the top of its source tree (make run), or install it "
           "(cmake --install) to play from any directory";
}
