// The player's home directory, and the directories the game makes for its files.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/files.h"

// Finds the home directory, from a non-empty HOME or else the password database, and makes a
// path's missing directories from the top down, reporting failure as the part that failed, with
// the reason in errno.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string makeDirectories(const std::string& path) {
    struct stat info;
    // Starting at 1 skips the root slash: /a/b gives /a, then the whole path once slash is npos.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (stat(part.c_str(), &info) != 0) {
            // Another process may make the directory between stat and mkdir; that counts as
            // success.
            if (mkdir(part.c_str(), 0700) != 0 &&
                !(errno == EEXIST && stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
                return part;
        } else if (!S_ISDIR(info.st_mode)) {
            // The stat succeeded, so errno is set by hand for makeUserDirectory's message.
            errno = ENOTDIR;
            return part;
        }
        if (slash == std::string::npos) return "";
    }
}
