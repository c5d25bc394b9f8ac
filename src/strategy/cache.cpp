// The solved table kept on disk: solved once, then read back in milliseconds by every later run.
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "files/files.h"
#include "i18n/i18n.h"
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
std::uint64_t checksum(const TableValues& values) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (size_t i = 0; i < values.size() * sizeof(double); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

bool readAll(std::FILE* file, void* data, size_t size) {
    return std::fread(data, 1, size, file) == size;
}

// No expected score still to come can lie outside 0 to this: the best score of every row and the
// upper bonus, and a five-of-a-kind bonus in every turn of the thirteen on top. A table whose
// value does is no table the solver made, whatever its checksum says.
constexpr double highestExpectedScore = 105 + 35 + 30 + 30 + 25 + 30 + 40 + 100 + 30 + 13 * 100;

// Every value a game can ask for (valueOf of any card with a free row) is a number in range.
bool valuesPossible(const TableValues& values) {
    for (unsigned written = 0; written < (1u << categoryCount); ++written) {
        if (std::popcount(written) >= categoryCount) continue;
        for (int upperSum = 0; upperSum <= upperCap; ++upperSum)
            for (const bool fiveScored : {false, true}) {
                const int index = positionIndex({written, upperSum, fiveScored});
                if (index < 0) continue;
                const double value = values[size_t(index)];
                if (!std::isfinite(value) || value < 0 || value > highestExpectedScore)
                    return false;
            }
    }
    return true;
}

// The file's values mapped, or where it cannot be (a file read from memory), read.
TableValues valuesOf(const GameFile& in, size_t count) {
    const size_t valuesBytes = count * sizeof(double);
    const size_t bytes = sizeof(Header) + valuesBytes + sizeof(std::uint64_t);
    const int fd = fileno(in.file);
    void* mapping =
        fd < 0 ? MAP_FAILED : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED) return TableValues::mapped(mapping, bytes, sizeof(Header), count);
    std::vector<double> values(count);
    if (std::fseek(in.file, sizeof(Header), SEEK_SET) != 0 ||
        !readAll(in.file, values.data(), valuesBytes))
        return {};
    return values;
}

}  // namespace

TableValues::TableValues(std::vector<double> values)
    : owned_(std::move(values)), data_(owned_.data()), count_(owned_.size()) {}

TableValues::TableValues(const TableValues& other)
    : TableValues(std::vector<double>(other.begin(), other.end())) {}

TableValues::TableValues(TableValues&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingBytes_(std::exchange(other.mappingBytes_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      count_(std::exchange(other.count_, 0)) {}

TableValues& TableValues::operator=(TableValues other) noexcept {
    std::swap(owned_, other.owned_);
    std::swap(mapping_, other.mapping_);
    std::swap(mappingBytes_, other.mappingBytes_);
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    return *this;
}

TableValues::~TableValues() {
    if (mapping_) munmap(mapping_, mappingBytes_);
}

TableValues TableValues::mapped(void* mapping, size_t bytes, size_t offset, size_t count) {
    TableValues values;
    values.mapping_ = mapping;
    values.mappingBytes_ = bytes;
    values.data_ = reinterpret_cast<double*>(static_cast<char*>(mapping) + offset);
    values.count_ = count;
    return values;
}

void TableValues::release() {
    if (mapping_) madvise(mapping_, mappingBytes_, MADV_DONTNEED);
}

// The same bytes: a position no game reaches holds NaN, which equals nothing.
bool TableValues::operator==(const TableValues& other) const {
    return count_ == other.count_ && std::memcmp(data_, other.data_, count_ * sizeof(double)) == 0;
}

// The values are mapped from the file rather than read: once checked, none of them is kept in
// the game's memory until a decision reads it, and then only its page.
bool loadStrategy(const std::string& path, const StrategyRules& rules, StrategyTable& table) {
    const Header wanted = headerFor(rules);
    GameFile in = openGameFile(path, FileKind::Strategy);
    if (!in) return false;
    Header found{};
    std::uint64_t sum = 0;
    TableValues values;
    const bool whole =
        in.size == (long long)(sizeof(Header) + wanted.count * sizeof(double) + sizeof sum) &&
        readAll(in.file, &found, sizeof found) && std::memcmp(&found, &wanted, sizeof found) == 0 &&
        !(values = valuesOf(in, wanted.count)).empty() &&
        std::fseek(in.file, -long(sizeof sum), SEEK_END) == 0 &&
        readAll(in.file, &sum, sizeof sum) && sum == checksum(values);
    std::fclose(in.file);
    if (!whole || !valuesPossible(values)) return false;
    values.release();
    table = {rules, std::move(values)};
    return true;
}

bool saveStrategy(const std::string& path, const StrategyTable& table) {
    const Header header = headerFor(table.rules);
    const std::uint64_t sum = checksum(table.values);
    AtomicFile file(path);
    file.write(&header, sizeof header);
    file.write(table.values.data(), table.values.size() * sizeof(double));
    file.write(&sum, sizeof sum);
    if (file.commit()) return true;
    errno = file.error();
    return false;
}

StrategyTable cachedStrategy(const std::string& path, const StrategyRules& rules,
                             const std::atomic<bool>* stop) {
    StrategyTable table;
    // A cache is only ever renamed into place whole, so it is read without the lock.
    if (!path.empty() && loadStrategy(path, rules, table)) return table;
    // The lock keeps two copies from solving into one file at once. It is only tried: a copy
    // that holds it may be stopped (Ctrl-Z) for good, and this one solves for itself.
    std::optional<FileLock> lock;
    if (!path.empty()) lock.emplace(path + ".lock");
    if (lock && lock->held() && loadStrategy(path, rules, table)) return table;
    table = solveStrategy(rules, 0, stop);
    if (table.values.empty() || !lock) return table;
    if (!lock->held()) {
        // Another copy that is solving keeps the file; anything else is worth a line.
        if (!lock->busy())
            std::fprintf(stderr, _("%s; the computer players' table is not kept\n"),
                         printable(lock->problem()).c_str());
        return table;
    }
    // Under the lock no other copy is writing, so temporary files are leftovers, 1.0.0's too.
    removeLeftoverTemporaries(path);
    unlink((path + ".tmp").c_str());
    if (!saveStrategy(path, table)) {
        std::fprintf(stderr,
                     _("%s: cannot be written (%s); the computer players' table is solved "
                       "again at the next start\n"),
                     printable(path).c_str(), std::strerror(errno));
        return table;
    }
    // The table as every later start has it, mapped from the file, instead of its own memory.
    StrategyTable saved;
    if (!loadStrategy(path, rules, saved) || !(saved.values == table.values)) return table;
    saved.values.release();
    return saved;
}
