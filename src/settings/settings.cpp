// settings.ini: parsed with inih, checked key by key, and written whole through a renamed
// temporary.
#include "settings/settings.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "files/files.h"
#include "i18n/i18n.h"

SettingsFile playerSettings;

namespace {

// The text handed to inih a line at a time, so that each pair it reports is
// known by its line, and lines it passes over silently can be found after.
struct LineReader {
    const std::string& text;
    size_t position = 0;
    int line = 0;
    std::vector<std::string> lines;
    std::vector<bool> taken;  // inih handed the line's pair over
};

// fgets for inih. A line longer than inih's buffer would come back as two;
// it is handed over empty instead and reported as too long.
char* readLine(char* buffer, int size, void* stream) {
    LineReader& reader = *static_cast<LineReader*>(stream);
    if (reader.position >= reader.text.size() || size < 2) return nullptr;
    size_t end = reader.text.find('\n', reader.position);
    end = end == std::string::npos ? reader.text.size() : end + 1;
    std::string line = reader.text.substr(reader.position, end - reader.position);
    reader.position = end;
    ++reader.line;
    reader.lines.push_back(line);
    reader.taken.push_back(false);
    if (line.size() + 1 > size_t(size)) line = "\n";
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return buffer;
}

struct Parse {
    LineReader reader;
    Settings settings;
    std::vector<SettingsFinding>& findings;
};

bool readSwitch(const std::string& value, bool& target) {
    for (const char* yes : {"yes", "on", "true", "1"})
        if (value == yes) return target = true, true;
    for (const char* no : {"no", "off", "false", "0"})
        if (value == no) return target = false, true;
    return false;
}

bool readNumber(const std::string& value, int low, int high, int& target) {
    if (value.empty() || value.size() > 3 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::atoi(value.c_str());
    if (number < low || number > high) return false;
    target = number;
    return true;
}

// A skin is named, never given by a path: the name cannot lead out of the skins directories.
// Only the letters a skin directory is named with are taken, so the name reads back as written
// (a ';' would read back as a comment, a control character not at all).
bool readSkinName(const std::string& value, std::string& target) {
    static const char nameLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
    if (value.empty() || value.size() > 64 || value[0] == '.' ||
        value.find_first_not_of(nameLetters) != std::string::npos)
        return false;
    target = value;
    return true;
}

bool readSeat(const std::string& value, bool& computer) {
    if (value == "person") return computer = false, true;
    if (value == "computer") return computer = true, true;
    return false;
}

bool readLevel(const std::string& value, int& level) {
    for (int index = 0; index < int(std::size(settingsLevelNames)); ++index)
        if (value == settingsLevelNames[index]) return level = index, true;
    return false;
}

// The problem with the pair, or "" when it was taken.
std::string takePair(Settings& settings, const std::string& section, const std::string& name,
                     const std::string& value) {
    const std::string key = section + "." + name;
    if (key == "window.scale")
        return readNumber(value, 1, maxSettingsScale, settings.scale)
                   ? ""
                   // TRANSLATORS: the names and the values in settings.ini's messages
                   // (scale, fullscreen, yes, no, on, off, person, beginner...) are
                   // what the file says: they stay as they are.
                   : formatText(_("scale must be a whole number from 1 to %d"), maxSettingsScale);
    if (key == "window.fullscreen")
        return readSwitch(value, settings.fullscreen) ? "" : _("fullscreen must be yes or no");
    if (key == "sound.music")
        return readSwitch(value, settings.music) ? "" : _("music must be on or off");
    if (key == "sound.effects")
        return readSwitch(value, settings.effects) ? "" : _("effects must be on or off");
    if (key == "game.players")
        return readNumber(value, 1, settingsSeats, settings.players)
                   ? ""
                   : formatText(_("players must be a number from 1 to %d"), settingsSeats);
    if (key == "game.history")
        return readSwitch(value, settings.history) ? "" : _("history must be on or off");
    if (key == "coach.warning")
        return readSwitch(value, settings.coachWarning) ? "" : _("warning must be on or off");
    if (key == "coach.threshold")
        return readNumber(value, 0, 999, settings.coachThreshold)
                   ? ""
                   : _("threshold must be a whole number of points from 0 to 999");
    if (key == "game.skin")
        return readSkinName(value, settings.skin)
                   ? ""
                   : _("skin must be a skin's name, such as classic");
    for (int seat = 0; seat < settingsSeats; ++seat)
        if (key == "game.seat" + std::to_string(seat + 1))
            return readSeat(value, settings.computerSeat[seat])
                       ? ""
                       // TRANSLATORS: %s is the setting's name, such as seat2.
                       : formatText(_("%s must be person or computer"), name.c_str());
    for (int seat = 0; seat < settingsSeats; ++seat)
        if (key == "game.level" + std::to_string(seat + 1))
            return readLevel(value, settings.computerLevel[seat])
                       ? ""
                       // TRANSLATORS: %s is the setting's name, such as level2.
                       : formatText(_("%s must be beginner, casual, strong or perfect"),
                                    name.c_str());
    // TRANSLATORS: the section of settings.ini, then the name within it.
    return formatText(_("unknown setting [%s] %s"), section.c_str(), name.c_str());
}

int onPair(void* user, const char* section, const char* name, const char* value) {
    Parse& parse = *static_cast<Parse*>(user);
    const int line = parse.reader.line;
    if (line > 0) parse.reader.taken[size_t(line - 1)] = true;
    const Settings before = parse.settings;
    const std::string problem = takePair(parse.settings, section, name, value);
    if (!problem.empty()) {
        parse.settings = before;
        parse.findings.push_back({line, formatText(_("%s; left out"), problem.c_str())});
    }
    return 1;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Lines inih passed over without a pair: blanks, comments and section heads
// are fine; anything else is a broken line.
void noteBrokenLines(const LineReader& reader, std::vector<SettingsFinding>& findings) {
    for (size_t index = 0; index < reader.lines.size(); ++index) {
        if (reader.taken[index]) continue;
        const std::string line = trimmed(reader.lines[index]);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.size() + 1 > size_t(ini_max_line)) {
            findings.push_back({int(index + 1), _("line too long; left out")});
            continue;
        }
        if (line[0] == '[' && line.find(']') != std::string::npos) continue;
        findings.push_back({int(index + 1), _("not a setting of the form name = value; left out")});
    }
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The directory made if need be, then the file written whole: "" or what failed.
std::string writeSettingsFile(const SettingsFile& file) {
    if (file.path.empty())
        return _("no home directory for the settings; set HOME or XDG_CONFIG_HOME");
    const std::string failed = makeDirectories(directoryOf(file.path));
    if (!failed.empty())
        return formatText(_("%s: cannot be made (%s)"), printable(failed).c_str(),
                          std::strerror(errno));
    const std::string unwritten = writeFileAtomically(file.path, formatSettings(file.settings));
    if (!unwritten.empty())
        return formatText(_("%s: cannot be written (%s)"), printable(file.path).c_str(),
                          unwritten.c_str());
    return "";
}

}  // namespace

Settings parseSettings(const std::string& text, std::vector<SettingsFinding>& findings) {
    Parse parse{{text, 0, 0, {}, {}}, {}, findings};
    // Each line stands alone: an indented line is no continuation of the one above.
    ini_allow_multiline = false;
    ini_stop_on_first_error = false;
    ini_parse_stream(readLine, &parse.reader, onPair, &parse);
    noteBrokenLines(parse.reader, findings);
    std::sort(findings.begin(), findings.end(),
              [](const SettingsFinding& a, const SettingsFinding& b) { return a.line < b.line; });
    return parse.settings;
}

std::string formatSettings(const Settings& settings) {
    std::string text =
        "; Quintroll's settings, rewritten by the game whenever one of them changes.\n"
        "\n[window]\n";
    if (settings.scale > 0) text += "scale = " + std::to_string(settings.scale) + "\n";
    text += std::string("fullscreen = ") + (settings.fullscreen ? "yes" : "no") + "\n";
    text += std::string("\n[sound]\nmusic = ") + onOff(settings.music) +
            "\neffects = " + onOff(settings.effects) + "\n\n[game]\n";
    text += "players = " + std::to_string(settings.players) + "\n";
    for (int seat = 0; seat < settingsSeats; ++seat)
        text += "seat" + std::to_string(seat + 1) + " = " +
                (settings.computerSeat[seat] ? "computer" : "person") + "\n";
    for (int seat = 0; seat < settingsSeats; ++seat)
        text += "level" + std::to_string(seat + 1) + " = " +
                settingsLevelNames[settings.computerLevel[seat]] + "\n";
    if (!settings.skin.empty()) text += "skin = " + settings.skin + "\n";
    if (!settings.history) text += "history = off\n";
    text += std::string("\n[coach]\nwarning = ") + onOff(settings.coachWarning) +
            "\nthreshold = " + std::to_string(settings.coachThreshold) + "\n";
    return text;
}

std::string settingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quintroll/settings.ini";
    const std::string home = homeDirectory();
    return home.empty() ? "" : home + "/.config/quintroll/settings.ini";
}

SettingsFile loadSettings(const std::string& path) {
    SettingsFile file;
    file.kept = true;
    file.path = path;
    if (path.empty()) return file;
    GameFile opened = openGameFile(path, FileKind::Settings);
    // Until the player changes something, a first start writes nothing.
    file.savedValid = true;
    if (!opened) {
        if (opened.error != ENOENT)
            std::fprintf(stderr, _("%s: %s; the defaults are used\n"), printable(path).c_str(),
                         opened.problem.c_str());
        return file;
    }
    std::string text;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, opened.file)) > 0;)
        text.append(chunk, got);
    std::fclose(opened.file);
    file.existed = true;
    std::vector<SettingsFinding> findings;
    file.settings = parseSettings(text, findings);
    for (const SettingsFinding& finding : findings)
        std::fprintf(stderr, "%s:%d: %s\n", printable(path).c_str(), finding.line,
                     printable(finding.problem).c_str());
    // A file with faults is written anew at the first save, without them.
    file.saved = file.settings;
    file.savedValid = findings.empty();
    return file;
}

bool saveSettings(SettingsFile& file) {
    if (!file.kept || (file.savedValid && file.saved == file.settings)) return true;
    if (file.warned) return false;
    const std::string problem = writeSettingsFile(file);
    if (problem.empty()) {
        file.saved = file.settings;
        file.savedValid = true;
        return true;
    }
    // Once: a game that cannot save would otherwise say so at every change.
    std::fprintf(stderr, _("quintroll: %s; the game plays on without remembering its settings\n"),
                 problem.c_str());
    file.warned = true;
    return false;
}
