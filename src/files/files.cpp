// Opening the files the game reads, writing files whole, lock files, escaping file text for
// messages, and the stop signals.
#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

#include "i18n/i18n.h"

namespace {

constexpr long long kibibyte = 1024;
constexpr long long mebibyte = 1024 * kibibyte;

std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return _("a directory, not a regular file");
    if (S_ISFIFO(mode)) return _("a FIFO, not a regular file");
    if (S_ISCHR(mode)) return _("a character device, not a regular file");
    if (S_ISBLK(mode)) return _("a block device, not a regular file");
    if (S_ISSOCK(mode)) return _("a socket, not a regular file");
    if (S_ISLNK(mode)) return _("a symbolic link, not a regular file");
    return _("not a plain file, not a regular file");
}

std::string byteCount(long long bytes) {
    return formatText(P_("%lld byte", "%lld bytes", (unsigned long)bytes), bytes);
}

std::string sizeText(long long bytes) {
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return formatText(_("%lld MiB"), bytes / mebibyte);
    if (bytes >= kibibyte && bytes % kibibyte == 0)
        return formatText(_("%lld KiB"), bytes / kibibyte);
    return byteCount(bytes);
}

// How each kind of file is refused when it is too large, and how large it may
// be: far above anything a skin or the game writes, low enough that junk
// cannot stall the start.
struct KindRule {
    const char* tooLarge;  // %s: the file's size, %s: the most it may have
    long long limit;
};

// TRANSLATORS: the file's size (such as "70000000 bytes"), then the most such a
// file may have (such as "64 MiB").
KindRule ruleOf(FileKind kind) {
    switch (kind) {
        case FileKind::SkinText:
            return {N_("%s, more than the %s allowed for a skin text file"), 1 * mebibyte};
        case FileKind::Sheet:
            return {N_("%s, more than the %s allowed for a sprite sheet"), 64 * mebibyte};
        case FileKind::FontImage:
            return {N_("%s, more than the %s allowed for font.raw"), 16 * mebibyte};
        case FileKind::FontWidths:
            return {N_("%s, more than the %s allowed for font.dat"), 1 * mebibyte};
        case FileKind::Music:
            return {N_("%s, more than the %s allowed for the music"), 32 * mebibyte};
        case FileKind::HighScores:
            return {N_("%s, more than the %s allowed for the high scores"), 1 * mebibyte};
        case FileKind::Strategy:
            return {N_("%s, more than the %s allowed for the strategy cache"), 16 * mebibyte};
        case FileKind::Replay:
            return {N_("%s, more than the %s allowed for a replay"), 16 * mebibyte};
        case FileKind::Settings:
            return {N_("%s, more than the %s allowed for the settings"), 1 * mebibyte};
    }
    return {N_("%s, more than the %s allowed for a file"), 0};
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

// The temporary files of the writes in progress, for the second stop signal to
// remove: a slot is claimed, its path written, and only then marked ready for
// the handler. Writes may run on several threads at once (the high scores on
// the game's, the strategy cache on its solver's).
constexpr int removalSlotCount = 8;
enum : int { slotFree, slotClaimed, slotReady };
struct RemovalSlot {
    std::atomic<int> state{slotFree};
    char path[4096] = {};
};
RemovalSlot removalSlots[removalSlotCount];
static_assert(std::atomic<int>::is_always_lock_free);

int claimRemoval(const std::string& path) {
    if (path.size() >= sizeof removalSlots[0].path) return -1;
    for (int slot = 0; slot < removalSlotCount; ++slot) {
        int expected = slotFree;
        if (!removalSlots[slot].state.compare_exchange_strong(expected, slotClaimed)) continue;
        std::memcpy(removalSlots[slot].path, path.c_str(), path.size() + 1);
        removalSlots[slot].state = slotReady;
        return slot;
    }
    return -1;
}

void releaseRemoval(int& slot) {
    if (slot >= 0) removalSlots[slot].state = slotFree;
    slot = -1;
}

// A tool ends as a program killed by the signal does, so a script that ran
// it sees the signal; the game ends with its usual status.
[[noreturn]] void endOnStop() {
    for (RemovalSlot& slot : removalSlots)
        if (slot.state == slotReady) unlink(slot.path);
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

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One sender often signals twice at once: timeout, and session managers, signal
// the program and then its process group. A signal that comes within
// sameStopRequestMilliseconds of the first is that same request, not the
// player insisting.
constexpr long long sameStopNanoseconds = sameStopRequestMilliseconds * 1000000LL;
std::atomic<long long> firstStopAt{0};
static_assert(std::atomic<long long>::is_always_lock_free);

void onStopSignal(int number) {
    const long long now = monotonicNanoseconds();
    long long first = 0;
    firstStopAt.compare_exchange_strong(first, now);
    lastStopSignal = number;
    if (stopSignals == 0 || (first != 0 && now - first < sameStopNanoseconds)) {
        stopSignals = 1;
    } else {
        stopSignals = stopSignals + 1;
    }
    // The player insists, or a tool has nothing worth finishing: end now,
    // but take every half-written file with us.
    if (stopSignals >= 2 || endAtFirstSignal) endOnStop();
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr const char* temporaryInfix = ".saving-";

std::string randomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // Only the name's uniqueness rests on this; O_EXCL keeps the creation safe.
        static std::atomic<unsigned> counter{0};
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned mixed = unsigned(getpid()) * 2654435761u ^ unsigned(now.tv_nsec) ^ counter++;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed * 1103515245u + 12345u;
        }
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}

// Makes the temporary file beside path, retrying a name another write has taken.
int createTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + temporaryInfix + randomSuffix();
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

void syncDirectoryOf(const std::string& path) {
    const int directory = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    fsync(directory);
    close(directory);
}

constexpr int lockRetryMilliseconds = 10;

}  // namespace

long long sizeLimit(FileKind kind) {
    return ruleOf(kind).limit;
}

namespace {

const std::map<std::string, std::string>* memoryFiles = nullptr;
std::map<std::string, std::string>* writableMemoryFiles = nullptr;

constexpr mode_t memoryFileMode = S_IFREG | 0644;

std::string tooLarge(long long size, FileKind kind) {
    return formatText(_(ruleOf(kind).tooLarge), byteCount(size).c_str(),
                      sizeText(sizeLimit(kind)).c_str());
}

GameFile openMemoryFile(const std::string& path, FileKind kind) {
    const auto found = memoryFiles->find(path);
    if (found == memoryFiles->end()) return refused(-1, ENOENT, std::strerror(ENOENT));
    const std::string& bytes = found->second;
    if ((long long)bytes.size() > sizeLimit(kind))
        return refused(-1, 0, tooLarge(bytes.size(), kind));
    GameFile result;
    result.file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    if (!result.file) return refused(-1, errno, std::strerror(errno));
    result.size = (long long)bytes.size();
    result.mode = memoryFileMode;
    return result;
}

}  // namespace

void readFilesFromMemory(const std::map<std::string, std::string>* files) {
    memoryFiles = files;
    writableMemoryFiles = nullptr;
}

void keepFilesInMemory(std::map<std::string, std::string>* files) {
    memoryFiles = files;
    writableMemoryFiles = files;
}

bool mayWriteGameFile(const std::string& path) {
    if (writableMemoryFiles) return true;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

GameFile openGameFile(const std::string& path, FileKind kind) {
    if (memoryFiles) return openMemoryFile(path, kind);
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // highscore.dat is read and written only as a file of its own: a planted
    // link must not make the game read or copy what it points to.
    if (kind == FileKind::HighScores) flags |= O_NOFOLLOW;
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP && kind == FileKind::HighScores)
            return refused(-1, error, _("a symbolic link, not a regular file"));
        return refused(-1, error, std::strerror(error));
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        return refused(descriptor, error, std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        return refused(descriptor, 0, notRegular(status.st_mode));
    }
    if (status.st_size > sizeLimit(kind)) {
        return refused(descriptor, 0, tooLarge(status.st_size, kind));
    }
    // The status flags are the ones the file was opened with: only O_NONBLOCK goes.
    fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    GameFile result;
    result.file = fdopen(descriptor, "r");
    if (!result.file) {
        const int error = errno;
        return refused(descriptor, error, std::strerror(error));
    }
    result.size = status.st_size;
    result.mode = status.st_mode;
    return result;
}

namespace {

// The length of the whole UTF-8 sequence that starts at text[at], or 0 when
// none starts there.
size_t utf8SequenceAt(const std::string& text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                          : byte >= 0xe0 && byte <= 0xef ? 3
                          : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
    return length;
}

// Whether printable leaves c as it is wherever it stands: ASCII, but no control or backslash.
bool printsAsItIs(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7f && byte != '\\';
}

// Whether printable leaves every byte of text as it is (the usual path).
bool printsAsWritten(const std::string& text) {
    return std::all_of(text.begin(), text.end(), printsAsItIs);
}

}  // namespace

std::string printable(const std::string& text) {
    if (printsAsWritten(text)) return text;
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    const auto escape = [&out](unsigned char byte) {
        const char code[] = {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        out.append(code, sizeof code);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const size_t sequence = byte >= 0x80 ? utf8SequenceAt(text, i) : 0;
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next < 0xa0) {
            // The C1 controls as UTF-8 (CSI among them); other UTF-8 stays as written.
            escape(byte);
            escape(next);
            ++i;
        } else if (sequence > 0) {
            out.append(text, i, sequence);
            i += sequence - 1;
        } else if (byte >= 0x80 && byte < 0xa0) {
            // A byte of no UTF-8 character: a terminal of 8-bit controls takes 0x9b for CSI.
            escape(byte);
        } else {
            // This byte and the run of plain characters after it, in one piece.
            size_t end = i + 1;
            while (end < text.size() && printsAsItIs(text[end]))
                ++end;
            out.append(text, i, end - i);
            i = end - 1;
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
    std::signal(SIGXFSZ, SIG_IGN);
}

void endAtFirstStopSignal() {
    endAtFirstSignal = 1;
    if (stopSignals > 0) endOnStop();
}

bool stopRequested() {
    return stopSignals > 0;
}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    if (writableMemoryFiles) {
        inMemory_ = true;
        return;
    }
    descriptor_ = createTemporary(path_, temporary_);
    if (descriptor_ < 0) {
        fail(errno);
        return;
    }
    removalSlot_ = claimRemoval(temporary_);
}

AtomicFile::~AtomicFile() {
    abandon();
}

bool AtomicFile::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
}

bool AtomicFile::setMode(mode_t mode) {
    if (inMemory_) return true;
    if (descriptor_ < 0) return false;
    return fchmod(descriptor_, mode) == 0 || fail(errno);
}

bool AtomicFile::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    if (inMemory_) {
        memoryBytes_.append(bytes, size);
        return true;
    }
    if (descriptor_ < 0 || error_ != 0) return false;
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return fail(written < 0 ? errno : ENOSPC);
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool AtomicFile::commit() {
    if (inMemory_) {
        if (!writableMemoryFiles) {
            abandon();
            return fail(EIO);
        }
        (*writableMemoryFiles)[path_] = std::move(memoryBytes_);
        inMemory_ = false;
        return true;
    }
    if (descriptor_ < 0 || error_ != 0) {
        abandon();
        return false;
    }
    if (fsync(descriptor_) != 0) fail(errno);
    if (close(descriptor_) != 0) fail(errno);
    descriptor_ = -1;
    // Only a file or a link in its place is replaced: a device, a FIFO or a directory that
    // stands at path is the user's and stays.
    struct stat status;
    if (error_ == 0 && lstat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISLNK(status.st_mode)) {
        error_ = EEXIST;
        problem_ = notRegular(status.st_mode);
    }
    if (error_ == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
    if (error_ != 0) {
        unlink(temporary_.c_str());
        releaseRemoval(removalSlot_);
        return false;
    }
    releaseRemoval(removalSlot_);
    temporary_.clear();
    syncDirectoryOf(path_);
    return true;
}

void AtomicFile::abandon() {
    inMemory_ = false;
    memoryBytes_.clear();
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
        unlink(temporary_.c_str());
    }
    releaseRemoval(removalSlot_);
}

std::string AtomicFile::problem() const {
    if (!problem_.empty()) return problem_;
    return error_ != 0 ? std::strerror(error_) : "";
}

std::string writeFileAtomically(const std::string& path, const std::string& contents) {
    AtomicFile file(path);
    file.write(contents);
    return file.commit() ? "" : file.problem();
}

// The directory's names that are path's own name, the infix and six characters:
// the names an AtomicFile's temporaries take.
void removeLeftoverTemporaries(const std::string& path) {
    // A write in memory never leaves a temporary file.
    if (writableMemoryFiles) return;
    const std::string directory = directoryOf(path);
    const size_t slash = path.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + temporaryInfix;
    DIR* listing = opendir(directory.c_str());
    if (!listing) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            leftovers.push_back(directory + "/" + std::string(name));
    }
    closedir(listing);
    for (const std::string& leftover : leftovers)
        unlink(leftover.c_str());
}

FileLock::FileLock(const std::string& lockPath, const LockWait& wait) {
    // Files in memory belong to this process alone: there is no other copy to keep out.
    if (writableMemoryFiles) {
        inMemory_ = true;
        return;
    }
    descriptor_ = open(lockPath.c_str(),
                       O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor_ < 0) {
        problem_ = formatText(
            "%s: %s", lockPath.c_str(),
            errno == ELOOP ? _("a symbolic link, not a regular file") : std::strerror(errno));
        return;
    }
    struct stat status;
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem_ = formatText(_("%s: not a regular file"), lockPath.c_str());
    } else {
        for (int waited = 0;; waited += lockRetryMilliseconds) {
            if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                problem_ = lockPath + ": " + std::strerror(errno);
                break;
            }
            if (waited >= wait.milliseconds || stopRequested() ||
                (wait.keepWaiting && !wait.keepWaiting())) {
                busy_ = true;
                problem_ =
                    formatText(_("%s: another copy of the game keeps it locked"), lockPath.c_str());
                break;
            }
            const timespec pause{0, lockRetryMilliseconds * 1000000L};
            nanosleep(&pause, nullptr);
        }
    }
    close(descriptor_);
    descriptor_ = -1;
}

FileLock::~FileLock() {
    if (descriptor_ >= 0) close(descriptor_);
}
