// Choosing the skin by name on the command line.
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/userdata.h"
#include "i18n/i18n.h"
#include "screens/cycle.h"

namespace {

bool isSkinDirectory(const std::string& directory) {
    std::error_code error;
    return !directory.empty() && std::filesystem::is_directory(directory, error);
}

// The skins --skin can choose: the directories in skins/ here and installed.
std::string availableSkins() {
    std::set<std::string> names;
    const std::string installed = installedDataDirectory();
    for (const std::string& skins :
         {std::string("skins"), installed.empty() ? "" : installed + "/skins"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(skins, error)) {
            if (entry.is_directory(error)) names.insert(entry.path().filename().string());
        }
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? _("none") : list;
}

}  // namespace

bool chooseSkin(const std::string& name, bool remember, const std::string& asker) {
    // A name, not a path: it cannot lead out of the skins directories.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        std::fprintf(stderr, _("%s %s: a skin is chosen by its name alone, such as classic\n"),
                     asker.c_str(), name.c_str());
        return false;
    }
    // The working directory's own skins first, as a clone or a skin author has them.
    SkinTxt choice{"skins/" + name, ""};
    if (!isSkinDirectory(choice.directory)) choice = installedSkin(name);
    if (!isSkinDirectory(choice.directory)) {
        // TRANSLATORS: who asks (--skin or the settings' skin), the name asked
        // for, then the skins there are.
        const char* missing =
            installedDataDirectory().empty()
                ? _("%s %s: there is no skin of that name in skins/; the skins are: %s\n")
                : _("%s %s: there is no skin of that name in skins/ nor installed; the skins are: "
                    "%s\n");
        std::fprintf(stderr, missing, asker.c_str(), name.c_str(), availableSkins().c_str());
        return false;
    }
    if (choice.directory.size() > size_t(maxSkinDirectoryLength)) {
        std::fprintf(stderr, _("%s %s: %s is longer than the %d characters skin.txt can name\n"),
                     asker.c_str(), name.c_str(), choice.directory.c_str(), maxSkinDirectoryLength);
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
