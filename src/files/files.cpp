// Opening the files the game reads, escaping file text for messages, and the stop signals.
#include "files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr long long kibibyte = 1024;
constexpr long long mebibyte = 1024 * kibibyte;

const char* kindOfNonRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a plain file";
}

std::string sizeText(long long bytes) {
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    if (bytes >= kibibyte && bytes % kibibyte == 0)
        return std::to_string(bytes / kibibyte) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// What each kind of file is called in a message, and how large it may be: far
// above anything a skin or the game writes, low enough that junk cannot stall
// the start.
struct KindRule {
    const char* name;
    long long limit;
};

KindRule ruleOf(FileKind kind) {
    switch (kind) {
        case FileKind::SkinText:
            return {"a skin text file", 1 * mebibyte};
        case FileKind::Sheet:
            return {"a sprite sheet", 64 * mebibyte};
        case FileKind::FontImage:
            return {"font.raw", 16 * mebibyte};
        case FileKind::FontWidths:
            return {"font.dat", 1 * mebibyte};
        case FileKind::Music:
            return {"the music", 32 * mebibyte};
        case FileKind::HighScores:
            return {"the high scores", 1 * mebibyte};
        case FileKind::Strategy:
            return {"the strategy cache", 16 * mebibyte};
    }
    return {"a file", 0};
}

GameFile refused(int descriptor, int error, std::string problem) {
    if (descriptor >= 0) close(descriptor);
    GameFile result;
    result.error = error;
    result.problem = std::move(problem);
    return result;
}

volatile std::sig_atomic_t stopSignals = 0;
volatile std::sig_atomic_t lastStopSignal = 0;
volatile std::sig_atomic_t endAtFirstSignal = 0;
// Written only outside the handler while signals may come; the handler reads it.
char fileToRemove[4096] = {};
volatile std::sig_atomic_t fileToRemoveSet = 0;

// A tool ends as a program killed by the signal does, so a script that ran
// it sees the signal; the game ends with its usual status.
[[noreturn]] void endOnStop() {
    if (fileToRemoveSet) unlink(fileToRemove);
    if (endAtFirstSignal) {
        // Within the handler the signal is blocked: let it through, undefended.
        signal(lastStopSignal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, lastStopSignal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(lastStopSignal);
    }
    _exit(0);
}

void onStopSignal(int number) {
    stopSignals = stopSignals + 1;
    lastStopSignal = number;
    // The player insists, or a tool has nothing worth finishing: end now,
    // but take a half-written file with us.
    if (stopSignals >= 2 || endAtFirstSignal) endOnStop();
}

}  // namespace

long long sizeLimit(FileKind kind) {
    return ruleOf(kind).limit;
}

GameFile openGameFile(const std::string& path, FileKind kind) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // highscore.dat is read and written only as a file of its own: a planted
    // link must not make the game read or copy what it points to.
    if (kind == FileKind::HighScores) flags |= O_NOFOLLOW;
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP && kind == FileKind::HighScores)
            return refused(-1, error, "a symbolic link, not a regular file");
        return refused(-1, error, std::strerror(error));
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        return refused(descriptor, error, std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        return refused(descriptor, 0,
                       std::string(kindOfNonRegular(status.st_mode)) + ", not a regular file");
    }
    if (status.st_size > sizeLimit(kind)) {
        return refused(descriptor, 0,
                       std::to_string(status.st_size) + " bytes, more than the " +
                           sizeText(sizeLimit(kind)) + " allowed for " + ruleOf(kind).name);
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    GameFile result;
    result.file = fdopen(descriptor, "r");
    if (!result.file) {
        const int error = errno;
        return refused(descriptor, error, std::strerror(error));
    }
    result.size = status.st_size;
    return result;
}

std::string printable(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    const auto escaped = [](unsigned char byte) {
        return std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += escaped(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next < 0xa0) {
            // The C1 controls as UTF-8 (CSI among them); other UTF-8 stays as written.
            out += escaped(byte) + escaped(next);
            ++i;
        } else {
            out += char(byte);
        }
    }
    return out;
}

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void endAtFirstStopSignal() {
    endAtFirstSignal = 1;
    if (stopSignals > 0) endOnStop();
}

bool stopRequested() {
    return stopSignals > 0;
}

void setFileToRemoveOnStop(const char* path) {
    fileToRemoveSet = 0;
    if (!path) return;
    const size_t length = std::strlen(path);
    if (length >= sizeof fileToRemove) return;
    std::memcpy(fileToRemove, path, length + 1);
    fileToRemoveSet = 1;
}
