// Where the game's files live: the working directory, or for an installed game the per-user data
// directory.
#pragma once

#include <string>

#include "gfx/skin.h"

// Where this run keeps skin.txt and highscore.dat.
enum class DataPlace {
    WorkingDirectory,  // the working directory holds skin.txt: everything as always
    UserDirectory,     // an installed game, now inside its per-user data directory
    ScratchDirectory,  // an installed game whose per-user directory cannot be used: it plays
                       // in a scratch directory, and its scores are not kept
    NoSkin,            // a game run from its build tree, with no skin.txt here
    Failed,            // the per-user directory could not be used; a line said why
};

// The installed game's read-only data (share/games/quintroll beside the games
// directory that holds the binary), as an absolute path; empty when the game
// runs from a build tree.
std::string installedDataDirectory();

// Where the message catalogues are: the installed share/locale beside the
// games directory, or the build tree's locale/ beside the binary; empty when
// neither is there (then only the system's catalogues are asked).
std::string localeDirectory();

// $XDG_DATA_HOME/quintroll, or ~/.local/share/quintroll when XDG_DATA_HOME is
// unset or not absolute; empty when there is no home directory either.
std::string userDataDirectory();
// $XDG_CACHE_HOME/quintroll, or ~/.cache/quintroll, likewise.
std::string userCacheDirectory();

// Makes every missing directory of the absolute path, private to the user.
// Nothing is made when the whole path cannot work (too long, or a part of it
// a file). Returns "" on success, else the one line to show, naming the path.
std::string makeUserDirectory(const std::string& path);

// The strategy cache goes into the user's cache directory, made if need be;
// when it cannot be made, a line says so and the table is kept in memory only.
void useCacheDirectory();
// 1.0.0 kept the strategy cache beside the scores: a cache found there is moved
// to strategyCachePath, or removed (with its lock and temporary) when it cannot be.
void moveOldStrategyCache(const std::string& dataDirectory);

// The installed skin NAME (a directory under the installed data's skins/)
// with the music.ogg inside it, by absolute paths; empty fields when the game
// is not installed. Does not check that the skin exists.
SkinTxt installedSkin(const std::string& name);

// Writes skin.txt at path naming the choice, replacing the file whole. Names
// that skin.txt cannot carry (too long for its fields, holding whitespace, or
// empty) are refused. Returns "" on success, else the one line to show.
std::string writeSkinTxt(const std::string& path, const SkinTxt& choice);

// Start-up: a working directory holding skin.txt is used as it is, the strategy
// cache included. Otherwise an installed game makes and enters its per-user data
// directory, and writes a skin.txt naming the installed classic skin there if it
// has none yet; its strategy cache goes into the cache directory, and a cache
// that 1.0.0 left in the data directory is moved there (or removed). Prints one
// line on stderr when it fails.
DataPlace enterDataDirectory();

// The line shown after "skin.txt: not found" when the game runs from its build tree.
const char* noSkinHint();

// --skin NAME: reads the skin named NAME (skins/NAME of the working
// directory, else the installed one) so that the game starts with it, and
// with remember writes it into skin.txt for the next runs. False, with a line
// on stderr, when there is no such skin.
// Its lines start with asker, the place that named the skin.
bool chooseSkin(const std::string& name, bool remember, const std::string& asker = "--skin");
