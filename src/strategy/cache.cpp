// The solved table kept on disk: solved once, then read back in milliseconds by every later run.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "strategy/strategy.h"

namespace {

// Raise formatVersion whenever the solver's values could change: an older cache is then solved
// again instead of being trusted.
constexpr char magic[8] = {'Q', 'T', 'R', 'O', 'L', 'L', 'S', 'T'};
constexpr std::uint32_t formatVersion = 1;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::int32_t fiveOfAKindScore;
    std::uint8_t fiveOfAKindBonus;
    std::uint8_t fullHouseTakesFiveOfAKind;
    std::uint8_t unused[2];
    std::uint32_t count;
};

Header headerFor(const StrategyRules& rules) {
    Header h{};
    std::memcpy(h.magic, magic, sizeof magic);
    h.version = formatVersion;
    h.fiveOfAKindScore = rules.fiveOfAKindScore;
    h.fiveOfAKindBonus = rules.fiveOfAKindBonus;
    h.fullHouseTakesFiveOfAKind = rules.fullHouseTakesFiveOfAKind;
    h.count = std::uint32_t(positionCount());
    return h;
}

// FNV-1a over the values' bytes: enough to tell a cut or damaged file.
std::uint64_t checksum(const std::vector<double>& values) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (size_t i = 0; i < values.size() * sizeof(double); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

bool readAll(std::FILE* file, void* data, size_t size) {
    return std::fread(data, 1, size, file) == size;
}

// One solve at a time over all the game's processes: the others wait and then read its file.
struct SolveLock {
    int descriptor;
    explicit SolveLock(const std::string& path)
        : descriptor(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (descriptor >= 0) flock(descriptor, LOCK_EX);
    }
    ~SolveLock() {
        if (descriptor >= 0) close(descriptor);
    }
};

}  // namespace

bool loadStrategy(const std::string& path, const StrategyRules& rules, StrategyTable& table) {
    const Header wanted = headerFor(rules);
    GameFile in = openGameFile(path, FileKind::Strategy);
    if (!in) return false;
    std::vector<double> values(wanted.count);
    Header found{};
    std::uint64_t sum = 0;
    const bool whole =
        in.size == (long long)(sizeof(Header) + values.size() * sizeof(double) + 8) &&
        readAll(in.file, &found, sizeof found) && std::memcmp(&found, &wanted, sizeof found) == 0 &&
        readAll(in.file, values.data(), values.size() * sizeof(double)) &&
        readAll(in.file, &sum, sizeof sum) && sum == checksum(values);
    std::fclose(in.file);
    if (!whole) return false;
    table = {rules, std::move(values)};
    return true;
}

bool saveStrategy(const std::string& path, const StrategyTable& table) {
    const Header header = headerFor(table.rules);
    const std::uint64_t sum = checksum(table.values);
    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(&header, sizeof header, 1, out) == 1 &&
                   std::fwrite(table.values.data(), sizeof(double), table.values.size(), out) ==
                       table.values.size() &&
                   std::fwrite(&sum, sizeof sum, 1, out) == 1 && std::fflush(out) == 0 &&
                   fsync(fileno(out)) == 0;
    written = std::fclose(out) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

StrategyTable cachedStrategy(const std::string& path, const StrategyRules& rules,
                             const std::atomic<bool>* stop) {
    SolveLock lock(path);
    StrategyTable table;
    if (loadStrategy(path, rules, table)) return table;
    table = solveStrategy(rules, 0, stop);
    if (table.values.empty()) return table;
    if (!saveStrategy(path, table))
        std::fprintf(stderr,
                     "%s: cannot be written (%s); the computer players' table is solved "
                     "again at the next start\n",
                     path.c_str(), std::strerror(errno));
    return table;
}
