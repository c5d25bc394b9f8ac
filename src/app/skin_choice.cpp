// Choosing the skin by name on the command line.
#include <cstdio>
#include <filesystem>

#include "app/userdata.h"
#include "screens/cycle.h"
#include "skintools/skintools.h"

namespace {

bool isSkinDirectory(const std::string& directory) {
    std::error_code error;
    return !directory.empty() && std::filesystem::is_directory(directory, error);
}

}  // namespace

bool chooseSkin(const std::string& name, bool remember) {
    // A name, not a path: it cannot lead out of the skins directories.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        std::fprintf(stderr, "--skin %s: a skin is chosen by its name alone, such as classic\n",
                     name.c_str());
        return false;
    }
    // The working directory's own skins first, as a clone or a skin author has them.
    SkinTxt choice{"skins/" + name, ""};
    if (!isSkinDirectory(choice.directory)) choice = installedSkin(name);
    if (!isSkinDirectory(choice.directory)) {
        std::fprintf(stderr, "--skin %s: there is no skin of that name in skins/%s\n", name.c_str(),
                     installedDataDirectory().empty() ? "" : " nor installed");
        return false;
    }
    if (choice.directory.size() > size_t(maxSkinDirectoryLength)) {
        std::fprintf(stderr, "--skin %s: %s is longer than the %d characters skin.txt can name\n",
                     name.c_str(), choice.directory.c_str(), maxSkinDirectoryLength);
        return false;
    }
    choice.music = musicOfSkin(choice.directory);
    if (remember) {
        const std::string problem = writeSkinTxt("skin.txt", choice);
        if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    }
    loadSkinFiles(choice, nullptr);
    return true;
}
