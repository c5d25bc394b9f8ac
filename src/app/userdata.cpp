// The per-user data directory of an installed game and the skin.txt written into it.
#include "app/userdata.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Makes every missing directory of path, private to the user as XDG asks.
bool makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!isDirectory(part) && mkdir(part.c_str(), 0700) != 0) return false;
        if (slash == std::string::npos) break;
    }
    return isDirectory(path);
}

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
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quintroll";
    const std::string home = homeDirectory();
    return home.empty() ? "" : home + "/.local/share/quintroll";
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
    // Written beside and renamed over, so a skin.txt is never left half written.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return path + ": cannot be written (" + std::strerror(errno) + ")";
    const bool written =
        std::fprintf(file, "%s\n%s\n", choice.directory.c_str(), choice.music.c_str()) > 0;
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return path + ": cannot be written (" + reason + ")";
    }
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
    if (!makeDirectories(directory) || chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be made or entered (%s)\n", directory.c_str(),
                     std::strerror(errno));
        return DataPlace::Failed;
    }
    if (exists("skin.txt")) return DataPlace::UserDirectory;
    const std::string problem = writeSkinTxt(directory + "/skin.txt", installedSkin(shippedSkin));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return DataPlace::Failed;
    }
    return DataPlace::UserDirectory;
}

const char* noSkinHint() {
    // The line before names skin.txt; this one says what to do about it.
    return "quintroll: start it from the top of its source tree (make run), or install it "
           "(cmake --install) to play from any directory";
}
