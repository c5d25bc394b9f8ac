// The player's settings: settings.ini in the per-user configuration directory, read and written
// whole.
#pragma once

#include <string>
#include <vector>

inline constexpr int settingsSeats = 4;

// What the player chose and the game remembers from run to run. A field that
// was never chosen keeps its "not chosen" value and is not written, so a run
// that changes the sound does not fix the window's size for later runs.
struct Settings {
    int scale = 0;  // the window's magnification; 0: not chosen
    bool fullscreen = false;
    bool music = true;
    bool effects = true;
    int players = 1;  // the title's player count, 1 to 4
    bool computerSeat[settingsSeats] = {};
    // Each computer seat's level, weakest first: settingsLevelNames' index; Perfect by default.
    int computerLevel[settingsSeats] = {3, 3, 3, 3};
    std::string skin;  // the skin chosen by name (--skin); empty: not chosen
    // Finished games go into the history (a skin with an Extras.txt); "history = off" in the
    // file stops it, and only then is the line written.
    bool history = true;
    // The coach's warning before a write that costs more than coachThreshold points.
    bool coachWarning = false;
    int coachThreshold = 3;

    bool operator==(const Settings&) const = default;
};

inline constexpr int maxSettingsScale = 16;
// How settings.ini names the computer's levels, weakest first.
inline constexpr const char* settingsLevelNames[] = {"beginner", "casual", "strong", "perfect"};

// One line of the file that the game could not use, with what it does instead.
struct SettingsFinding {
    int line = 0;
    std::string problem;
};

// Reads settings text; a line that is broken, unknown or out of range is
// left out and noted, and its setting keeps its default.
Settings parseSettings(const std::string& text, std::vector<SettingsFinding>& findings);
// The whole file as the game writes it.
std::string formatSettings(const Settings& settings);

// $XDG_CONFIG_HOME/quintroll/settings.ini, or ~/.config/quintroll/settings.ini
// when XDG_CONFIG_HOME is unset or not absolute; empty without a home directory.
std::string settingsPath();

// The settings of this run and where they are kept.
struct SettingsFile {
    bool kept = false;  // this run remembers its settings (loadSettings ran)
    std::string path;   // empty: there is no home directory to keep them in
    Settings settings;
    bool existed = false;  // the file was there when the game started
    bool warned = false;   // a failed save has been reported once
    Settings saved;        // as the file holds them, so an unchanged save writes nothing
    bool savedValid = false;
};

// The run's settings. Tests and tools that never load them never save them.
extern SettingsFile playerSettings;

// Reads path; a missing file gives the defaults silently, every finding one
// line on stderr naming the file and the line.
SettingsFile loadSettings(const std::string& path);
// Writes the settings whole when they differ from the file, making the
// directory first. A failure is reported on stderr the first time only, and
// the game plays on. False when the settings are not saved.
bool saveSettings(SettingsFile& file);
