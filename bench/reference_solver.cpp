// Today's solver as the game shipped it before the solve was laid out in lanes, kept here only
// as the benchmark's yardstick and as the source of the stored reference table: the same
// positions and the same index, one position at a time.
#include "reference_solver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "rules/scoring.h"

namespace {

constexpr int rollCount = 252;  // unordered throws of five dice
constexpr int keepCount = 462;  // unordered sets of zero to five dice
constexpr int emptyKeep = keepCount - 1;
constexpr int fullHouseCategory = 10;
constexpr int fiveOfAKindCategory = 11;
constexpr int upperMaskCount = 64;
constexpr int completeUpper = upperMaskCount - 1;
constexpr int bonusValue = 100;
constexpr double unreachable = std::numeric_limits<double>::quiet_NaN();

using Counts = std::array<int, faceCount>;

// The dice as unordered sets. The throws of five come first (0 to 251), then the smaller sets
// by falling size, so a set's children (the set plus one more die) always come before it.
struct DiceSets {
    std::vector<Counts> counts;
    std::array<std::array<int, faceCount>, keepCount> child{};
    std::array<std::array<int, faceCount>, keepCount> parent{};  // one die fewer, or -1
    std::vector<int> subsetStart;  // for each throw, where its sub-sets start in subsets
    std::vector<int> subsets;
    std::array<std::array<int, rollCount>, categoryCount> gameScore{};
    std::array<bool, rollCount> fiveOfAKind{};

    int indexOf(const Counts& c) const {
        return int(std::find(counts.begin(), counts.end(), c) - counts.begin());
    }
};

void addSets(std::vector<Counts>& out, Counts& c, int face, int left) {
    if (face == faceCount - 1) {
        c[face] = left;
        out.push_back(c);
        return;
    }
    for (int n = left; n >= 0; --n) {
        c[face] = n;
        addSets(out, c, face + 1, left - n);
    }
}

void toDice(const Counts& c, int dice[diceCount]) {
    int die = 0;
    for (int face = 0; face < faceCount; ++face)
        for (int n = 0; n < c[face]; ++n)
            dice[die++] = face;
}

DiceSets buildDiceSets() {
    DiceSets s;
    for (int size = diceCount; size >= 0; --size) {
        Counts c{};
        addSets(s.counts, c, 0, size);
    }
    for (int k = rollCount; k < keepCount; ++k)
        for (int face = 0; face < faceCount; ++face) {
            Counts c = s.counts[k];
            ++c[face];
            s.child[k][face] = s.indexOf(c);
        }
    for (int k = 0; k < keepCount; ++k)
        for (int face = 0; face < faceCount; ++face) {
            Counts c = s.counts[k];
            --c[face];
            s.parent[k][face] = c[face] < 0 ? -1 : s.indexOf(c);
        }
    for (int r = 0; r < rollCount; ++r) {
        s.subsetStart.push_back(int(s.subsets.size()));
        const Counts& c = s.counts[r];
        for (int k = 0; k < keepCount; ++k) {
            bool inside = true;
            for (int face = 0; face < faceCount; ++face)
                inside = inside && s.counts[k][face] <= c[face];
            if (inside) s.subsets.push_back(k);
        }
        Dice dice;
        toDice(c, dice);
        for (int cat = 0; cat < categoryCount; ++cat)
            s.gameScore[cat][r] = categoryScore(rowOfCategory(cat), dice);
        s.fiveOfAKind[r] = isFiveOfAKind(dice) != 0;
    }
    s.subsetStart.push_back(int(s.subsets.size()));
    return s;
}

const DiceSets& diceSets() {
    static const DiceSets sets = buildDiceSets();
    return sets;
}

// Upper sums a card can show: for each set of written upper rows, the capped sums its face
// totals can add up to, numbered; a complete upper section keeps one slot, since its bonus is
// already counted.
struct UpperSlots {
    std::array<std::array<int, upperCap + 1>, upperMaskCount> rank{};
    std::array<int, upperMaskCount> offset{};
    int total = 0;
};

UpperSlots buildUpperSlots() {
    UpperSlots u;
    for (int mask = 0; mask < upperMaskCount; ++mask) {
        std::array<bool, upperCap + 1> seen{};
        seen[0] = true;
        for (int face = 0; face < faceCount; ++face) {
            if (!(mask >> face & 1)) continue;
            std::array<bool, upperCap + 1> next{};
            for (int sum = 0; sum <= upperCap; ++sum)
                for (int n = 0; seen[sum] && n <= diceCount; ++n)
                    next[std::min(upperCap, sum + (face + 1) * n)] = true;
            seen = next;
        }
        u.offset[mask] = u.total;
        int slots = 0;
        for (int sum = 0; sum <= upperCap; ++sum)
            u.rank[mask][sum] = seen[sum] && (mask != completeUpper || slots == 0) ? slots++ : -1;
        if (mask == completeUpper) u.rank[mask].fill(0);
        u.total += slots;
    }
    return u;
}

const UpperSlots& upperSlots() {
    static const UpperSlots slots = buildUpperSlots();
    return slots;
}

// The five-of-a-kind row: free, written as 0, or written as 100 or more.
int fiveOfAKindState(const CardPosition& p) {
    if (!(p.written >> fiveOfAKindCategory & 1)) return 0;
    return p.fiveOfAKindScored ? 2 : 1;
}

// A set of dice values with, where the bonus can recur, each value's rate of change in the
// value of the bonus's continuation.
struct Lane {
    std::array<double, keepCount> value;
    std::array<double, keepCount> slope;
};

// From the best values of every throw (0 to 251), the expected value of every kept set when
// the rest is thrown: the average over the face of one more die, set by set.
template <bool withSlope>
void spread(const DiceSets& s, Lane& lane) {
    for (int k = rollCount; k < keepCount; ++k) {
        double v = 0, d = 0;
        for (int face = 0; face < faceCount; ++face) {
            v += lane.value[s.child[k][face]];
            if constexpr (withSlope) d += lane.slope[s.child[k][face]];
        }
        lane.value[k] = v / faceCount;
        if constexpr (withSlope) lane.slope[k] = d / faceCount;
    }
}

// Best value of every throw with a roll to go: the best set to keep (keeping all of it means
// no change, so it stands for writing the throw as it is). The best sub-set of a set is the set
// itself or the best sub-set of the set less one die, so the sets are visited smallest first.
template <bool withSlope>
void bestKeeps(const DiceSets& s, const Lane& kept, Lane& out) {
    std::array<int, keepCount> best;
    for (int k = emptyKeep; k >= 0; --k) {
        int b = k;
        for (int face = 0; face < faceCount; ++face) {
            const int smaller = s.parent[k][face];
            if (smaller >= 0 && kept.value[best[smaller]] > kept.value[b]) b = best[smaller];
        }
        best[k] = b;
    }
    for (int r = 0; r < rollCount; ++r) {
        out.value[r] = kept.value[best[r]];
        if constexpr (withSlope) out.slope[r] = kept.slope[best[r]];
    }
}

int scoreOf(const DiceSets& s, const StrategyRules& rules, int cat, int roll) {
    const int score = s.gameScore[cat][roll];
    if (!s.fiveOfAKind[roll]) return score;
    if (cat == fiveOfAKindCategory) return rules.fiveOfAKindScore;
    if (cat == fullHouseCategory && !rules.fullHouseTakesFiveOfAKind) return 0;
    return score;
}

// One position's turn: the successors' values for each row and throw, and the bonus.
struct TurnEvaluator {
    const StrategyRules& rules;
    const std::vector<double>& values;
    const DiceSets& sets = diceSets();

    std::array<double, rollCount> written{};  // best row to write for each throw
    std::array<int, rollCount> writtenCategory{};
    bool bonusOpen = false;
    Lane finalThrow{}, keptLast{}, secondThrow{}, keptFirst{};

    double successor(const CardPosition& p, int cat, int score) const {
        CardPosition next = p;
        next.written |= 1u << cat;
        if (cat < faceCount) next.upperSum = std::min(upperCap, p.upperSum + score);
        if (cat == fiveOfAKindCategory) next.fiveOfAKindScored = score > 0;
        const double gain =
            p.upperSum < upperCap && next.upperSum >= upperCap ? upperBonusValue : 0;
        if (std::popcount(next.written) == categoryCount) return gain;
        return gain + values[positionIndex(next)];
    }

    void prepare(const CardPosition& p) {
        bonusOpen = rules.fiveOfAKindBonus && fiveOfAKindState(p) == 2;
        written.fill(-1);
        for (int cat = 0; cat < categoryCount; ++cat) {
            if (p.written >> cat & 1) continue;
            if (cat < faceCount) {
                double after[diceCount + 1];
                for (int n = 0; n <= diceCount; ++n)
                    after[n] = (cat + 1) * n + successor(p, cat, (cat + 1) * n);
                for (int r = 0; r < rollCount; ++r)
                    offer(r, cat, after[sets.counts[r][cat]]);
                continue;
            }
            const double base = successor(p, cat, 0);
            const double scored = successor(p, cat, 1);
            for (int r = 0; r < rollCount; ++r) {
                const int score = scoreOf(sets, rules, cat, r);
                offer(r, cat, score + (cat == fiveOfAKindCategory && score > 0 ? scored : base));
            }
        }
    }

    void offer(int r, int cat, double v) {
        if (v > written[r]) {
            written[r] = v;
            writtenCategory[r] = cat;
        }
    }

    // The last throw's values when a bonus is worth 100 plus `continuation`.
    template <bool withSlope>
    void settleFinal(double continuation) {
        for (int r = 0; r < rollCount; ++r) {
            const bool bonus =
                bonusOpen && sets.fiveOfAKind[r] && bonusValue + continuation > written[r];
            finalThrow.value[r] = bonus ? bonusValue + continuation : written[r];
            if constexpr (withSlope) finalThrow.slope[r] = bonus ? 1 : 0;
        }
    }

    template <bool withSlope>
    TurnValue run(double continuation) {
        settleFinal<withSlope>(continuation);
        keptLast = finalThrow;
        spread<withSlope>(sets, keptLast);
        bestKeeps<withSlope>(sets, keptLast, secondThrow);
        keptFirst = secondThrow;
        spread<withSlope>(sets, keptFirst);
        Lane firstThrow;
        bestKeeps<withSlope>(sets, keptFirst, firstThrow);
        spread<withSlope>(sets, firstThrow);
        return {firstThrow.value[emptyKeep], withSlope ? firstThrow.slope[emptyKeep] : 0};
    }

    // A position whose bonus is open is worth its turn with the bonus continuing at its own
    // value. The turn's value is convex and piecewise linear in that continuation with slope
    // below one, so Newton's steps from any value below it (the same card without the bonus)
    // climb to the fixed point and stop on its piece.
    double solve(const CardPosition& p, double below) {
        prepare(p);
        if (!bonusOpen) return run<false>(0).value;
        double x = below;
        for (int step = 0; step < 100; ++step) {
            const TurnValue t = run<true>(x);
            const double next = (t.value - t.bonusProbability * x) / (1 - t.bonusProbability);
            const bool settled = std::abs(next - x) <= 1e-12 * std::max(1.0, std::abs(x));
            x = next;
            if (settled) break;
        }
        return x;
    }
};

CardPosition positionAt(unsigned written, int upperSum, int fiveState) {
    return {written, upperSum, fiveState == 2};
}

void solveMask(const StrategyRules& rules, std::vector<double>& values, unsigned written) {
    TurnEvaluator turn{rules, values};
    const UpperSlots& u = upperSlots();
    const int upperMask = int(written & completeUpper);
    const bool fiveWritten = written >> fiveOfAKindCategory & 1;
    for (int sum = 0; sum <= upperCap; ++sum) {
        if (u.rank[upperMask][sum] < 0 || (upperMask == completeUpper && sum > 0)) continue;
        double withoutBonus = 0;
        for (int fiveState = fiveWritten ? 1 : 0; fiveState <= (fiveWritten ? 2 : 0); ++fiveState) {
            const CardPosition p = positionAt(written, sum, fiveState);
            withoutBonus = values[positionIndex(p)] = turn.solve(p, withoutBonus);
        }
    }
}

}  // namespace

std::vector<double> referenceSolve(const StrategyRules& rules, int threads) {
    std::vector<double> values(positionCount(), unreachable);
    diceSets();
    upperSlots();
    threads = std::max(1, threads);
    for (int written = categoryCount - 1; written >= 0; --written) {
        std::vector<unsigned> masks;
        for (unsigned m = 0; m < (1u << categoryCount); ++m)
            if (std::popcount(m) == written) masks.push_back(m);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i = next++; i < masks.size(); i = next++)
                solveMask(rules, values, masks[i]);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
    }
    return values;
}
