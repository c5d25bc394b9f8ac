// The command line: one table of options, read by the parser, printed by --help and the manual.
#include "app/options.h"

#include <getopt.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "i18n/i18n.h"

#ifndef QUINTROLL_VERSION
#error "QUINTROLL_VERSION comes from the CMake project"
#endif

namespace {

// How an option takes its values: `argument` names them for --help and the
// manual ("FILE", "[DIR]", "DIR OUTDIR").
enum class Takes {
    Nothing,
    Value,          // the next argument, or --name=VALUE
    OptionalValue,  // the next argument when it is not an option
    TwoValues,      // the next two arguments
};

// One option. `help` is the one line --help prints; the manual prints it as a
// sentence followed by `manual`, which says the rest.
struct OptionSpec {
    // Without the leading dashes, which the messages, --help and the manual add themselves.
    const char* name;
    Takes takes;
    // Null for a row that takes nothing. A row that needs a value must have it, since needsValue
    // prints it.
    const char* argument;
    // Marked with N_ but stored untranslated: helpText translates it when it prints, while the
    // manual uses the English as it stands. It starts in lower case and has no full stop, because
    // manualOptions supplies both.
    const char* help;
    // Null when the help line says it all.
    const char* manual;
    // Stores the values in the options. `value` is null for a row that takes nothing and for an
    // optional value left out; `second` is set for TwoValues alone. A value that will not do is
    // reported by filling options.error, which applyRow hands on.
    void (*apply)(Options& options, const char* value, const char* second);
};

// Declared ahead of its definition because the --scale row in the table below already calls it.
std::string quoted(const std::string& text);

// Adding an option is adding a row: the parser, --help and the manual page
// all read this table.
const OptionSpec optionTable[] = {
    {"help", Takes::Nothing, nullptr, N_("print this help and exit"), nullptr,
     [](Options& options, const char*, const char*) { options.showHelp = true; }},
    {"version", Takes::Nothing, nullptr, N_("print the version and exit"), nullptr,
     [](Options& options, const char*, const char*) { options.showVersion = true; }},
    {"record", Takes::Value, "FILE", N_("write every move of the run into FILE"),
     "FILE must not exist yet, unless --replace-record is given; it is never "
     "highscore.dat or the file being replayed. The replay holds the high-score table "
     "the run started from and every move with its frame, as text. A write that fails "
     "ends the recording with one line; the game plays on.",
     [](Options& options, const char* file, const char*) { options.recordFile = file; }},
    {"replace-record", Takes::Nothing, nullptr, N_("with --record: replace FILE if it exists"),
     "The old file is replaced at once by the new recording, never followed through a "
     "symbolic link.",
     [](Options& options, const char*, const char*) { options.replaceRecord = true; }},
    {"replay", Takes::Value, "FILE", N_("play the run in FILE back at its own pace, then carry on"),
     "The replay plays in a scratch copy of the high-score table it holds, so the "
     "player's own table is never touched. When its moves run out, the players take "
     "over from there, still on that copy: the run's scores are not kept, and the game "
     "says so.",
     [](Options& options, const char* file, const char*) {
         // Both replay rows set the file and the pace together, so the later one wins whole:
         // `--replay a --replay-fast b` plays b fast, with nothing left over from a.
         options.replayFile = file;
         options.replayFast = false;
     }},
    {"replay-fast", Takes::Value, "FILE", N_("play the run in FILE back as fast as frames go"),
     "Of several replay options the last one counts.",
     [](Options& options, const char* file, const char*) {
         options.replayFile = file;
         options.replayFast = true;
     }},
    {"skin", Takes::Value, "NAME",
     N_("play with the skin NAME: an installed skin or one in skins/"),
     "The skin skins/NAME of the working directory is taken first, else the installed "
     "skin of that name. An installed game remembers the choice in its per-user "
     "skin.txt. The shipped skins are classic and contrast.",
     [](Options& options, const char* name, const char*) { options.skinName = name; }},
    {"scale", Takes::Value, "N", N_("show the 640 x 480 picture magnified N times (1 to 16)"),
     "Each pixel becomes N by N pixels. For this run only: a scale the player picks in the "
     "game (Ctrl with + or -, or dragging the window's edge) is what the game remembers. "
     "A scale larger than the desktop takes is cut to the largest that fits.",
     [](Options& options, const char* value, const char*) {
         char* end = nullptr;
         const long scale = std::strtol(value, &end, 10);
         // `end == value` catches text with no number in it, such as "big" or an empty value, and
         // `*end` catches trailing characters, as in "2x" or "1.5". A number too large for a long
         // comes back from strtol as the largest long, so the range check refuses it too.
         if (end == value || *end != '\0' || scale < 1 || scale > 16)
             options.error =
                 formatText(_("option '--scale' needs a whole number from 1 to 16, not %s"),
                            quoted(value).c_str());
         else
             options.scale = int(scale);
     }},
    {"fullscreen", Takes::Nothing, nullptr, N_("play fullscreen at the desktop's resolution"),
     "The picture is magnified by the largest whole number that fits and centred, with a "
     "border around it. For this run only; F11 or Alt+Return switches in the game.",
     [](Options& options, const char*, const char*) {
         options.windowMode = Options::WindowMode::Fullscreen;
     }},
    {"window", Takes::Nothing, nullptr, N_("play in a window, whatever the settings say"),
     "With --scale 1, the game opens exactly as it always did, in a 640 x 480 window.",
     [](Options& options, const char*, const char*) {
         options.windowMode = Options::WindowMode::Window;
     }},
    {"check-skin", Takes::OptionalValue, "[DIR]",
     N_("list every fault of the skin in DIR (or of skin.txt's); exit 1 on a fault"),
     "Each fault is one line naming the file, line and column. Exits 0 when nothing is "
     "wrong, 1 when something is, and 2 when the check cannot run. No window opens.",
     [](Options& options, const char* directory, const char*) {
         // The flag is separate from the directory because the directory may be left out;
         // checkSkinDirectory then keeps the value it had.
         options.checkSkin = true;
         if (directory) options.checkSkinDirectory = directory;
     }},
    {"preview-skin", Takes::TwoValues, "DIR OUTDIR",
     N_("write pictures of every screen of the skin in DIR"),
     "The pictures are PNG files drawn by the game's own frames, written into OUTDIR "
     "only. No window opens.",
     [](Options& options, const char* directory, const char* out) {
         options.previewSkin = true;
         options.previewSkinDirectory = directory;
         options.previewOutDirectory = out;
     }},
    {"hot-spots", Takes::Nothing, nullptr, N_("with --preview-skin: outline every hot spot"),
     nullptr, [](Options& options, const char*, const char*) { options.outlineHotSpots = true; }},
    {"analyse", Takes::Value, "FILE",
     N_("print what every decision in the replay FILE cost against the best play"),
     "For each game of the replay, each person's keeps and written rows with the "
     "expected final points each gave up against the best choice (0 when it was the best) and "
     "what was best; then for every seat its total, the expected score at the start, what "
     "luck gave and what the choices cost, which add up to the total, and the three "
     "costliest decisions. No window opens.",
     [](Options& options, const char* file, const char*) { options.analyseFile = file; }},
    {"json", Takes::Nothing, nullptr, N_("with --analyse: print the same as JSON"), nullptr,
     [](Options& options, const char*, const char*) { options.json = true; }},
    {"stats", Takes::Nothing, nullptr, N_("print the figures of the games kept in the history"),
     "The history is $XDG_DATA_HOME/quintroll/history.sqlite (by default "
     "~/.local/share/quintroll/history.sqlite), where a skin with the history switched on keeps "
     "every finished game. Prints the games played, each person's mean and best total, a "
     "histogram of the totals and the last 100 results with what their choices cost. No window "
     "opens.",
     [](Options& options, const char*, const char*) { options.showStats = true; }},
};

constexpr int optionCount = int(sizeof optionTable / sizeof optionTable[0]);
// getopt_long hands back a row's index plus this, clear of every character.
constexpr int firstRowCode = 256;

// Turns the table into the array getopt_long wants. getopt knows of one value at most, so a
// TwoValues row is declared as needing one and applyRow fetches the second. The names are pointers
// into the static table, so the returned vector stays valid.
std::vector<option> longOptions() {
    std::vector<option> options;
    for (int row = 0; row < optionCount; ++row) {
        const Takes takes = optionTable[row].takes;
        const int hasArgument = takes == Takes::Value || takes == Takes::TwoValues
                                    ? required_argument
                                : takes == Takes::OptionalValue ? optional_argument
                                                                : no_argument;
        // With a null flag, getopt_long returns the last field itself: row 2, --record, comes back
        // as 258, and taking firstRowCode off gives the row again.
        options.push_back({optionTable[row].name, hasArgument, nullptr, firstRowCode + row});
    }
    // getopt_long finds the end of the array by this row of zeros.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The option as the player typed it, without a value given with '='.
std::string typedName(const char* argument) {
    // "--skni=classic" becomes "--skni". Without a '=' find returns npos, and substr then takes
    // the whole text.
    const std::string text = argument;
    return text.substr(0, text.find('='));
}

// Counts the options a shortened name could mean: "--re" fits record, replace-record, replay and
// replay-fast, so 4. The text must begin with the two dashes, which are cut off unchecked; refusal
// tests for them before it calls this.
int rowsStartingWith(const std::string& typed) {
    const std::string prefix = typed.substr(2);
    int count = 0;
    for (const OptionSpec& spec : optionTable) {
        if (std::strncmp(spec.name, prefix.c_str(), prefix.size()) == 0) ++count;
    }
    return count;
}

// Words the error for an option getopt_long refused with '?'. `shortOption` is its optopt, which
// tells the cases apart: a row's code when a value was given to an option that takes none
// (`--help=1` gives 256), the character of an unknown short option, or 0 for a long name that is
// unknown or ambiguous.
std::string refusal(const char* argument, int shortOption) {
    if (shortOption >= firstRowCode) {
        return formatText(
            _("option %s takes no value"),
            quoted(std::string("--") + optionTable[shortOption - firstRowCode].name).c_str());
    }
    if (shortOption > 0)
        return formatText(_("unknown option %s"),
                          quoted(std::string("-") + char(shortOption)).c_str());
    const std::string typed = typedName(argument);
    // getopt_long accepts a shortened name that fits one option and refuses one that fits several,
    // with the same '?' as for a name that fits none. Counting the rows separates the two: "--re"
    // is ambiguous, "--skni" is unknown.
    if (typed.rfind("--", 0) == 0 && typed.size() > 2 && rowsStartingWith(typed) > 1)
        return formatText(_("option %s is ambiguous"), quoted(typed).c_str());
    return formatText(_("unknown option %s"), quoted(typed).c_str());
}

// Names everything the row takes, even when only part is missing: `--preview-skin DIR` alone is
// answered with "needs DIR OUTDIR".
std::string needsValue(const OptionSpec& spec) {
    return formatText(_("option %s needs %s"), quoted(std::string("--") + spec.name).c_str(),
                      spec.argument);
}

// A lone "-" does not count as an option and can be taken as a value. An empty argument fails the
// first test, so the second character is not read.
bool looksLikeOption(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0';
}

// Reads the values the table says a row takes, starting at its own getopt
// value, and applies them; returns the error to show or "".
std::string applyRow(const OptionSpec& spec, Options& options, const char* value, int argc,
                     char** argv) {
    // getopt_long fills an optional value only from `--check-skin=DIR`. For `--check-skin DIR` the
    // next argument is taken here, and optind moves past it so that the parse loop does not meet
    // it again as a stray argument.
    if (spec.takes == Takes::OptionalValue && !value && optind < argc &&
        !looksLikeOption(argv[optind]))
        value = argv[optind++];
    const char* second = nullptr;
    if (spec.takes == Takes::TwoValues) {
        // The first value is already in `value`. When the second is missing or looks like an
        // option, the row is refused before apply runs, so the options stay as they were.
        if (optind >= argc || looksLikeOption(argv[optind])) return needsValue(spec);
        second = argv[optind++];
    }
    spec.apply(options, value, second);
    // The parse loop stops at the first error, so this was empty on entry and any text in it comes
    // from the apply just made.
    return options.error;
}

}  // namespace

// Applies the options from left to right, so a later one overrides an earlier one that sets the
// same field. The first error ends the parse with the options before it already applied, so the
// caller has to look at `error` before using the rest.
Options parseOptions(int argc, const char* const* argv) {
    Options options;
    // getopt_long may reorder what it is given: it gets a copy.
    std::vector<char*> arguments;
    // Only the pointers are copied, so reordering them leaves the caller's array alone. The cast
    // is there because getopt_long takes pointers to non-const char.
    for (int i = 0; i < argc; ++i)
        arguments.push_back(const_cast<char*>(argv[i]));
    // Ends the list with a null pointer, as argv itself ends; argc does not count it.
    arguments.push_back(nullptr);
    const std::vector<option> table = longOptions();
    // '-' hands back stray arguments in place; ':' tells a missing value from
    // an unknown option; 0 starts afresh for every parse.
    optind = 0;
    // Keeps getopt_long from printing messages of its own; every refusal goes into options.error
    // instead.
    opterr = 0;
    for (;;) {
        // The option string names no short options, so any "-x" comes back as '?'. Its '-' has to
        // stand before the ':' for both to be understood.
        const int code = getopt_long(argc, arguments.data(), "-:", table.data(), nullptr);
        if (code == -1) break;
        if (code == 1) {
            options.error = formatText(_("unexpected argument %s"), quoted(optarg).c_str());
        } else if (code == ':') {
            // optopt holds the code of the row whose value is missing. With no short options
            // declared, only a long one can lead here, so the subtraction gives a valid row.
            const OptionSpec& spec = optionTable[optopt - firstRowCode];
            options.error = needsValue(spec);
        } else if (code == '?') {
            // For a long option optind has already moved past it, so the refused text lies one
            // before. For a short one refusal goes by optopt and does not look at this text.
            options.error = refusal(arguments[optind - 1], optopt);
        } else {
            options.error =
                applyRow(optionTable[code - firstRowCode], options, optarg, argc, arguments.data());
        }
        if (!options.error.empty()) return options;
    }
    // Stray arguments are reported inside the loop, so what remains here stood behind a "--",
    // which ends the options: `-- file` is refused with 'file'.
    if (optind < argc)
        options.error = formatText(_("unexpected argument %s"), quoted(arguments[optind]).c_str());
    return options;
}

std::string versionText() {
    // The compiler joins the two literals, so QUINTROLL_VERSION has to be defined as a quoted
    // string.
    return "quintroll " QUINTROLL_VERSION;
}

std::string tryHelpLine() {
    return _("Try 'quintroll --help' for more information.");
}

namespace {

// The files, one message so translators see the paragraph whole.
const char* const usageHead =
    N_("Usage: quintroll [OPTION]...\n"
       "A dice game for one to four players on one screen, played by mouse or keyboard.\n"
       "\n"
       "Files:\n"
       "  skin.txt        names the skin directory and the music file\n"
       "  highscore.dat   the ten best results, written after a new high score\n"
       "  strategy.cache  the computer players' solved table, a cache\n"
       "All three are used in the working directory when it holds a skin.txt.\n"
       "Otherwise an installed game uses its per-user data directory,\n"
       "$XDG_DATA_HOME/quintroll (~/.local/share/quintroll by default), and writes a\n"
       "skin.txt there naming the installed skin; edit it to choose another skin. Its\n"
       "strategy.cache then lies in $XDG_CACHE_HOME/quintroll (~/.cache/quintroll).\n"
       "  settings.ini    the window, the sound, the seats and the skin chosen by name,\n"
       "                  in $XDG_CONFIG_HOME/quintroll (~/.config/quintroll by default)\n"
       "\n");
const char* const keysLine =
    N_("Keys: Ctrl with + or - scales the window, F11 or Alt+Return switches fullscreen.\n");

// One message a variable, so that a new one leaves the others translated.
const char* const environmentLines[] = {
    N_("  SDL_VIDEODRIVER  the SDL video driver to use (dummy draws nowhere);\n                   "
       "unset, the game needs a graphical display\n"),
    N_("  SDL_AUDIODRIVER  the SDL audio driver to use (dummy plays nothing)\n"),
    N_("  XDG_DATA_HOME    where the per-user data directory lies\n"),
    N_("  XDG_CACHE_HOME   where the per-user cache directory lies\n"),
    N_("  XDG_CONFIG_HOME  where the settings lie\n"),
    N_("  LANGUAGE, LANG   the language of the messages\n"),
};

std::string optionWithArgument(const OptionSpec& spec) {
    std::string text = std::string("--") + spec.name;
    if (spec.argument) text += std::string(" ") + spec.argument;
    return text;
}

// Roff text: backslashes doubled, every hyphen a minus sign as in a command.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Each character is looked at once and written to a new string, so a backslash added here
        // is not escaped again. \e is roff's way to print the escape character itself.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // One sentence a line, as roff wants to space sentences.
    for (size_t stop = out.find(". "); stop != std::string::npos; stop = out.find(". ", stop))
        out.replace(stop, 2, ".\n");
    return out;
}

}  // namespace

// Texts marked with N_ are looked up here, when the help is asked for, so they come out in the
// language in force at that moment.
std::string helpText() {
    std::string text = _(usageHead);
    text += std::string(_(keysLine)) + "\n";
    text += std::string(_("Environment:")) + "\n";
    for (const char* line : environmentLines)
        text += _(line);
    text += std::string("\n") + _("Options:") + "\n";
    for (const OptionSpec& spec : optionTable) {
        std::string left = "  " + optionWithArgument(spec);
        // Lines the descriptions up at column 20. "  --replace-record" is 18 characters and is
        // padded to 20; "  --replay-fast FILE" is already 20, so it gets two spaces and its
        // description starts at 22.
        if (left.size() < 20)
            left.resize(20, ' ');
        else
            left += "  ";
        text += left + _(spec.help) + "\n";
    }
    return text;
}

std::string manualOptions() {
    std::string text;
    for (const OptionSpec& spec : optionTable) {
        text += ".TP\n.B " + roff(std::string("--") + spec.name);
        if (spec.argument) text += std::string(" ") + "\\fI" + roff(spec.argument) + "\\fR";
        std::string sentence = spec.help;
        // toupper is undefined for negative values, which a plain char can hold; hence the cast to
        // unsigned char.
        sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
        text += '\n';
        text += roff(sentence) + ".\n";
        if (spec.manual) text += roff(spec.manual) + "\n";
    }
    return text;
}

// Puts each option in brackets on a line of its own, as in [\fB\-\-record\fR \fIFILE\fR]. Roff
// fills these lines into one paragraph, so the line breaks do not show on the page.
std::string manualSynopsis() {
    std::string text;
    for (const OptionSpec& spec : optionTable) {
        text += "[\\fB" + roff(std::string("--") + spec.name) + "\\fR";
        if (spec.argument) text += " \\fI" + roff(spec.argument) + "\\fR";
        text += "]\n";
    }
    return text;
}
