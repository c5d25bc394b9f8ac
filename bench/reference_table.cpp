// Writes tests/data/strategy-reference.txt from the reference solver: a digest of every value
// of this game's table to the nearest 1e-9, and in full the values too close to a rounding
// boundary for the digest to be fair to a solver that sums in another order.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "reference_solver.h"

namespace {

constexpr double cellsPerPoint = 1e9;
// A value this close to halfway between two cells (in cells) is listed, not digested: 1e-11,
// far more than any solver summing the same terms in another order drifts.
constexpr double boundaryMargin = 0.01;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    for (int byte = 0; byte < 8; ++byte)
        hash = (hash ^ (word >> (8 * byte) & 0xff)) * 1099511628211ull;
    return hash;
}

}  // namespace

int writeReferenceTable(const char* path) {
    const std::vector<double> values = referenceSolve(gameRules, 1);
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::perror(path);
        return 1;
    }
    std::uint64_t hash = 14695981039346656037ull;
    std::vector<size_t> listed;
    for (size_t i = 0; i < values.size(); ++i) {
        const double cells = values[i] * cellsPerPoint;
        if (std::isnan(values[i])) {
            hash = mix(hash, 1ull << 63);
        } else if (std::abs(cells - std::floor(cells) - 0.5) < boundaryMargin) {
            hash = mix(hash, (1ull << 63) + 1);
            listed.push_back(i);
        } else {
            hash = mix(hash, std::uint64_t(std::llround(cells)));
        }
    }
    std::fprintf(out,
                 "# This game's strategy table as first solved: positions, the FNV-1a digest of\n"
                 "# each value rounded to 1e-9 (a NaN and a listed value as marks of their own),\n"
                 "# then each value within 1e-11 of a rounding boundary, by index.\n");
    std::fprintf(out, "positions %zu digest %016llx listed %zu margin %g\n", values.size(),
                 (unsigned long long)hash, listed.size(), boundaryMargin);
    for (size_t i : listed)
        std::fprintf(out, "%zu %.17g\n", i, values[i]);
    std::fclose(out);
    std::printf("reference table: %zu positions, %zu listed, written to %s\n", values.size(),
                listed.size(), path);
    return 0;
}
