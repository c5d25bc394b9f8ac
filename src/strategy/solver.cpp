// The exact solve: every card position's expected score to come, from the full cards back to
// the empty one, and one turn's best play from the values of the positions it can lead to.
#include <errno.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "files/files.h"
#include "rules/scoring.h"
#include "strategy/strategy.h"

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
    // Each set's parents (the set less one die) in one list, each set's from parentStart[k].
    std::vector<short> parents;
    std::array<int, keepCount + 1> parentStart{};
    // For each face the throws that hold it, with how many of it; for each lower row the throws
    // it can score on under some rules.
    std::array<std::vector<std::pair<short, short>>, faceCount> withFace;
    std::array<std::vector<short>, categoryCount - faceCount> scoring;
    // Every set's counts as one number, sorted, with the set: a set is found by its counts in a
    // few steps.
    std::vector<std::pair<int, short>> byCode;

    static int codeOf(const Counts& c) {
        int code = 0;
        for (int n : c)
            code = code * (diceCount + 1) + n;
        return code;
    }
    int indexOf(const Counts& c) const {
        const auto found = std::lower_bound(byCode.begin(), byCode.end(),
                                            std::pair<int, short>{codeOf(c), short(-1)});
        return found != byCode.end() && found->first == codeOf(c) ? found->second : keepCount;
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
    for (int k = 0; k < keepCount; ++k)
        s.byCode.push_back({DiceSets::codeOf(s.counts[k]), short(k)});
    std::sort(s.byCode.begin(), s.byCode.end());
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
    for (int k = 0; k < keepCount; ++k) {
        s.parentStart[k] = int(s.parents.size());
        for (int face = 0; face < faceCount; ++face)
            if (s.parent[k][face] >= 0) s.parents.push_back(short(s.parent[k][face]));
    }
    s.parentStart[keepCount] = int(s.parents.size());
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
        for (int face = 0; face < faceCount; ++face)
            if (c[face] > 0) s.withFace[face].push_back({short(r), short(c[face])});
        for (int cat = faceCount; cat < categoryCount; ++cat)
            if (s.gameScore[cat][r] > 0 || s.fiveOfAKind[r])
                s.scoring[cat - faceCount].push_back(short(r));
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

int lowerBits(unsigned written) {
    const unsigned lower = written >> faceCount;
    return int((lower & 0x1f) | (lower >> 6 & 1) << 5);  // categories 6-10 and Chance
}

// A set of dice values with, where the bonus can recur, each value's rate of change in the
// value of the bonus's continuation.
struct Lane {
    std::array<double, keepCount> value;
    std::array<double, keepCount> slope;
};

template <bool withSlope>
void copyLane(const Lane& from, Lane& to) {
    to.value = from.value;
    if constexpr (withSlope) to.slope = from.slope;
}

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
    if constexpr (!withSlope) {
        // Without slopes the best value alone is carried.
        std::array<double, keepCount> best;
        for (int k = emptyKeep; k >= 0; --k) {
            double b = kept.value[k];
            for (int i = s.parentStart[k]; i < s.parentStart[k + 1]; ++i)
                b = std::max(b, best[s.parents[i]]);
            best[k] = b;
        }
        std::copy_n(best.begin(), rollCount, out.value.begin());
        return;
    }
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

// What writing `score` into category `cat` leads to: the upper bonus if it is reached now, and
// the value of the position after.
double successorValue(const TableValues& values, const CardPosition& p, int cat, int score) {
    CardPosition next = p;
    next.written |= 1u << cat;
    if (cat < faceCount) next.upperSum = std::min(upperCap, p.upperSum + score);
    if (cat == fiveOfAKindCategory) next.fiveOfAKindScored = score > 0;
    const double gain = p.upperSum < upperCap && next.upperSum >= upperCap ? upperBonusValue : 0;
    if (next.written == (1u << categoryCount) - 1) return gain;
    return gain + values[positionIndex(next)];
}

// One position's turn: the successors' values for each row and throw, and the bonus.
struct TurnEvaluator {
    const StrategyRules& rules;
    const TableValues& values;
    const DiceSets& sets = diceSets();

    std::array<double, rollCount> written{};  // best row to write for each throw
    std::array<int, rollCount> writtenCategory{};
    bool bonusOpen = false;
    Lane finalThrow{}, keptLast{}, secondThrow{}, keptFirst{};

    double successor(const CardPosition& p, int cat, int score) const {
        return successorValue(values, p, cat, score);
    }

    // The best row to write for every throw, the first of equals. As for the lanes, every throw
    // starts from the best free row written as nought, and only the rows that score on it are
    // weighed for it.
    void prepare(const CardPosition& p) {
        bonusOpen = rules.fiveOfAKindBonus && fiveOfAKindState(p) == 2;
        double nought = -1;
        int noughtCategory = 0;
        for (int cat = 0; cat < categoryCount; ++cat)
            if (!(p.written >> cat & 1))
                if (const double v = successor(p, cat, 0); v > nought) {
                    nought = v;
                    noughtCategory = cat;
                }
        written.fill(nought);
        writtenCategory.fill(noughtCategory);
        for (int cat = 0; cat < categoryCount; ++cat) {
            if (p.written >> cat & 1) continue;
            if (cat < faceCount) {
                double after[diceCount + 1];
                for (int n = 1; n <= diceCount; ++n)
                    after[n] = (cat + 1) * n + successor(p, cat, (cat + 1) * n);
                for (const auto& [r, n] : sets.withFace[cat])
                    offer(r, cat, after[n]);
                continue;
            }
            const double base = successor(p, cat, 0);
            const double scored = cat == fiveOfAKindCategory ? successor(p, cat, 1) : base;
            for (const int r : sets.scoring[cat - faceCount])
                if (const int score = scoreOf(sets, rules, cat, r); score > 0)
                    offer(r, cat, score + scored);
        }
    }

    void offer(int r, int cat, double v) {
        if (v > written[r] || (v == written[r] && cat < writtenCategory[r])) {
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

    // The values of the last two rolls' throws and kept sets, which the decisions read.
    template <bool withSlope>
    void runLastRolls(double continuation) {
        settleFinal<withSlope>(continuation);
        copyLane<withSlope>(finalThrow, keptLast);
        spread<withSlope>(sets, keptLast);
        bestKeeps<withSlope>(sets, keptLast, secondThrow);
        copyLane<withSlope>(secondThrow, keptFirst);
        spread<withSlope>(sets, keptFirst);
    }

    template <bool withSlope>
    TurnValue run(double continuation) {
        runLastRolls<withSlope>(continuation);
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

// --- The solve: the upper sums of one card side by side -----------------------------------
//
// Positions that differ only in their upper sum throw the same dice and keep the same sets;
// only what writing a row leads to differs. The solve lays up to laneWidth such sums side by
// side and runs one turn for all of them in element-wise vector operations. Everywhere that is
// two pairs of doubles, which the baseline target's vector registers hold (SSE2 on x86-64);
// a wider type the compiler would take apart. Where the processor has AVX2, the same solve
// runs on the four lanes as one register. Both do the same operations in the same order, so
// their tables are the same to the last bit.
constexpr int laneWidth = 4;
constexpr size_t laneBytes = laneWidth * sizeof(double);

using Pair = double __attribute__((vector_size(2 * sizeof(double))));

struct PairLanes {
    Pair pair[2] = {};

    static PairLanes all(double v) { return {{Pair{v, v}, Pair{v, v}}}; }
    double get(int lane) const { return pair[lane / 2][lane % 2]; }
    void set(int lane, double v) { pair[lane / 2][lane % 2] = v; }
    PairLanes& operator+=(const PairLanes& o) {
        pair[0] += o.pair[0];
        pair[1] += o.pair[1];
        return *this;
    }
};

PairLanes operator+(PairLanes l, double v) {
    return {{l.pair[0] + v, l.pair[1] + v}};
}

PairLanes operator*(double v, PairLanes l) {
    return {{v * l.pair[0], v * l.pair[1]}};
}

// Lane by lane the larger; b where they are equal.
PairLanes larger(const PairLanes& a, const PairLanes& b) {
    return {{a.pair[0] > b.pair[0] ? a.pair[0] : b.pair[0],
             a.pair[1] > b.pair[1] ? a.pair[1] : b.pair[1]}};
}

// GCC takes everything a function marked flatten calls inline, at every depth, in its target;
// clang does not, so there the solve keeps to the baseline's pairs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUINTROLL_WIDE_LANES 1
#define WIDE __attribute__((target("avx2")))
using Quad = double __attribute__((vector_size(4 * sizeof(double))));

// The four lanes as one AVX2 register, worked on only by the solve built for AVX2
// (solveLayerWide, which takes all of it inline).
struct WideLanes {
    Quad quad = {};

    WIDE static WideLanes all(double v) { return {Quad{v, v, v, v}}; }
    WIDE double get(int lane) const { return quad[lane]; }
    WIDE void set(int lane, double v) { quad[lane] = v; }
    WIDE WideLanes& operator+=(const WideLanes& o) {
        quad += o.quad;
        return *this;
    }
};

WIDE WideLanes operator+(WideLanes l, double v) {
    return {l.quad + v};
}

WIDE WideLanes operator*(double v, WideLanes l) {
    return {v * l.quad};
}

WIDE WideLanes larger(const WideLanes& a, const WideLanes& b) {
    return {a.quad > b.quad ? a.quad : b.quad};
}

static_assert(sizeof(WideLanes) == laneBytes);
#endif

static_assert(sizeof(PairLanes) == laneBytes);

// A set's place in a turn's array of lanes, in bytes, so that following a link costs one load.
using SetOffset = std::uint16_t;
static_assert(keepCount * laneBytes <= 0xffff);

SetOffset offsetOf(int set) {
    return SetOffset(set * laneBytes);
}

template <class Lanes>
Lanes& at(Lanes* value, SetOffset offset) {
    return *reinterpret_cast<Lanes*>(reinterpret_cast<char*>(value) + offset);
}

// The dice sets' links as flat lists, and the chance of each throw of five dice. A turn's values
// live in one array of every set's lanes, throws first, and each step rewrites it in place.
struct LaneShape {
    // The sets of four dice or fewer, largest first, each with its six sets one die larger.
    std::array<std::array<SetOffset, faceCount>, keepCount - rollCount> children;
    // For the best sub-sets: the sets in groups of the same size and number of parents (the set
    // less one die), smallest sets first, so a group's parents are done before it; each entry is
    // the set, then its parents.
    struct Group {
        int parents;
        int begin;  // where its entries start in entries
        int count;
    };
    std::vector<Group> groups;
    std::vector<SetOffset> entries;
    std::array<double, rollCount> chance;
    std::array<short, faceCount> fives;  // the throws that are five of a kind
    // For each face, the throws that hold it, with how many of it.
    std::array<std::vector<std::pair<short, short>>, faceCount> withFace;
};

LaneShape buildLaneShape() {
    const DiceSets& s = diceSets();
    LaneShape shape;
    for (int k = rollCount; k < keepCount; ++k)
        for (int face = 0; face < faceCount; ++face)
            shape.children[k - rollCount][face] = offsetOf(s.child[k][face]);
    for (int size = 0; size <= diceCount; ++size)
        for (int parents = 0; parents <= faceCount; ++parents) {
            const int begin = int(shape.entries.size());
            int count = 0;
            for (int k = emptyKeep; k >= 0; --k) {
                int dice = 0, found = 0;
                for (int face = 0; face < faceCount; ++face) {
                    dice += s.counts[k][face];
                    found += s.parent[k][face] >= 0;
                }
                if (dice != size || found != parents) continue;
                shape.entries.push_back(offsetOf(k));
                for (int face = 0; face < faceCount; ++face)
                    if (s.parent[k][face] >= 0)
                        shape.entries.push_back(offsetOf(s.parent[k][face]));
                ++count;
            }
            if (count > 0) shape.groups.push_back({parents, begin, count});
        }
    const int factorial[diceCount + 1] = {1, 1, 2, 6, 24, 120};
    int five = 0;
    for (int r = 0; r < rollCount; ++r) {
        int orders = factorial[diceCount];
        for (int face = 0; face < faceCount; ++face) {
            orders /= factorial[s.counts[r][face]];
            if (s.counts[r][face] > 0)
                shape.withFace[face].push_back({short(r), short(s.counts[r][face])});
        }
        shape.chance[r] = orders / 7776.0;
        if (s.fiveOfAKind[r]) shape.fives[five++] = short(r);
    }
    return shape;
}

const LaneShape& laneShape() {
    static const LaneShape shape = buildLaneShape();
    return shape;
}

// One turn of up to laneWidth positions at once: the best row to write for every throw, and
// the values of every set of dice, throws first.
template <class Lanes>
struct LaneTurn {
    // For each lower row, the throws it scores on, with the score.
    std::array<std::vector<std::pair<short, double>>, categoryCount - faceCount> scoring;
    Lanes written[rollCount];
    Lanes value[keepCount];
};

// The positions of one block: the same card, each lane its own upper sum.
struct LaneBlock {
    CardPosition position[laneWidth];
    bool bonusOpen = false;
};

template <class Lanes>
std::unique_ptr<LaneTurn<Lanes>> laneTurnFor(const StrategyRules& rules) {
    auto t = std::make_unique<LaneTurn<Lanes>>();
    for (int cat = faceCount; cat < categoryCount; ++cat)
        for (int r = 0; r < rollCount; ++r)
            if (const int score = scoreOf(diceSets(), rules, cat, r); score > 0)
                t->scoring[cat - faceCount].push_back({short(r), double(score)});
    return t;
}

// The best row to write for every throw. A row that scores is worth more than the same row
// written as nought (by its score at least: a higher upper sum or a scored five of a kind never
// makes the card worth less), so every throw starts from the best of the free rows written as
// nought, and only the rows that score on a throw are weighed for it.
template <class Lanes>
void prepareLanes(LaneTurn<Lanes>& t, const TableValues& values, const LaneBlock& block) {
    const LaneShape& shape = laneShape();
    const unsigned written = block.position[0].written;
    auto successors = [&](int cat, int score) {
        Lanes into;
        for (int lane = 0; lane < laneWidth; ++lane)
            into.set(lane, successorValue(values, block.position[lane], cat, score));
        return into;
    };
    Lanes nought = Lanes::all(-1);
    Lanes upper[faceCount][diceCount + 1], nothing[categoryCount - faceCount],
        scored[categoryCount - faceCount];
    for (int cat = 0; cat < categoryCount; ++cat) {
        if (written >> cat & 1) continue;
        if (cat < faceCount) {
            for (int n = 0; n <= diceCount; ++n)
                upper[cat][n] = successors(cat, (cat + 1) * n) + double((cat + 1) * n);
            nought = larger(upper[cat][0], nought);
            continue;
        }
        const int lower = cat - faceCount;
        nothing[lower] = successors(cat, 0);
        scored[lower] = cat == fiveOfAKindCategory ? successors(cat, 1) : nothing[lower];
        nought = larger(nothing[lower], nought);
    }
    for (Lanes& w : t.written)
        w = nought;
    for (int cat = 0; cat < categoryCount; ++cat) {
        if (written >> cat & 1) continue;
        if (cat < faceCount) {
            for (const auto& [r, n] : shape.withFace[cat])
                t.written[r] = larger(upper[cat][n], t.written[r]);
            continue;
        }
        const Lanes& base = scored[cat - faceCount];
        for (const auto& [r, score] : t.scoring[cat - faceCount])
            t.written[r] = larger(base + score, t.written[r]);
    }
}

// The values of every kept set when the rest is thrown, from the values of the throws at the
// end of this roll: the average over the face of one more die, largest sets first.
template <class Lanes>
void spreadLanes(Lanes* value, const LaneShape& shape) {
    constexpr double oneDie = 1.0 / faceCount;
    for (int k = rollCount; k < keepCount; ++k) {
        const auto& c = shape.children[k - rollCount];
        Lanes v = at(value, c[0]), w = at(value, c[1]), u = at(value, c[2]);
        v += at(value, c[3]);
        w += at(value, c[4]);
        u += at(value, c[5]);
        v += w;
        v += u;
        value[k] = oneDie * v;
    }
}

template <int parents, class Lanes>
void bestOfGroup(Lanes* value, const SetOffset* entry, int count) {
    for (int e = 0; e < count; ++e, entry += 1 + parents) {
        Lanes b = at(value, entry[0]);
        if constexpr (parents >= 2) {
            Lanes c = larger(at(value, entry[1]), at(value, entry[2]));
            if constexpr (parents >= 4)
                c = larger(c, larger(at(value, entry[3]), at(value, entry[4])));
            if constexpr (parents % 2 == 1) b = larger(at(value, entry[parents]), b);
            b = larger(c, b);
        } else if constexpr (parents == 1) {
            b = larger(at(value, entry[1]), b);
        }
        at(value, entry[0]) = b;
    }
}

// The best sub-set of every set, carried as a value: the set itself or the best sub-set of the
// set less one die.
template <class Lanes>
void bestLanes(Lanes* value, const LaneShape& shape) {
    for (const LaneShape::Group& g : shape.groups) {
        const SetOffset* entry = shape.entries.data() + g.begin;
        switch (g.parents) {
            case 0:
                break;
            case 1:
                bestOfGroup<1>(value, entry, g.count);
                break;
            case 2:
                bestOfGroup<2>(value, entry, g.count);
                break;
            case 3:
                bestOfGroup<3>(value, entry, g.count);
                break;
            case 4:
                bestOfGroup<4>(value, entry, g.count);
                break;
            default:
                bestOfGroup<5>(value, entry, g.count);
                break;
        }
    }
}

// The turn's value in each lane, a bonus being worth 100 plus `continuation`.
template <class Lanes>
void runLanes(LaneTurn<Lanes>& t, const LaneBlock& block, const Lanes& continuation,
              Lanes& result) {
    const LaneShape& shape = laneShape();
    Lanes* value = t.value;
    // The last throw: the best row, or the bonus.
    std::copy(std::begin(t.written), std::end(t.written), value);
    if (block.bonusOpen)
        for (int r : shape.fives)
            value[r] = larger(continuation + bonusValue, t.written[r]);
    // The keep before the last throw, then the one before the second.
    spreadLanes(value, shape);
    bestLanes(value, shape);
    spreadLanes(value, shape);
    bestLanes(value, shape);
    // The first throw keeps nothing: the chance-weighted sum of the throws' best values.
    result = Lanes{};
    for (int r = 0; r < rollCount; ++r)
        result += shape.chance[r] * value[r];
}

// Whether a step from x to next has reached the fixed point.
bool settledAt(double next, double x) {
    return std::abs(next - x) <= 1e-13 * std::max(1.0, std::abs(x));
}

// Each lane's value. With the bonus open, a position is worth its turn with the bonus
// continuing at its own value: the turn's value is convex and piecewise linear in that
// continuation with slope below one, so steps through two points of it from `from` (a guess
// near the fixed point) reach the fixed point and land on it once both points lie on its
// piece. The first step is the turn's own value, the later ones secants; each lane keeps its
// value once it has settled.

template <class Lanes>
void solveLanes(LaneTurn<Lanes>& t, const LaneBlock& block, const Lanes& from, Lanes& x) {
    if (!block.bonusOpen) {
        runLanes(t, block, Lanes{}, x);
        return;
    }
    Lanes x0 = from, t0, t1;
    runLanes(t, block, x0, t0);
    x = t0;
    // A lane that starts on its fixed point (the same gain as the last block's) ends there.
    bool settled[laneWidth];
    bool all = true;
    for (int lane = 0; lane < laneWidth; ++lane) {
        settled[lane] = settledAt(t0.get(lane), x0.get(lane));
        all = all && settled[lane];
    }
    for (int step = 0; step < 100 && !all; ++step) {
        runLanes(t, block, x, t1);
        all = true;
        for (int lane = 0; lane < laneWidth; ++lane) {
            if (settled[lane]) continue;
            const double a = x0.get(lane), b = x.get(lane), ta = t0.get(lane), tb = t1.get(lane);
            const double slope = b == a ? 0 : (tb - ta) / (b - a);
            const double next = b + (tb - b) / (1 - slope);
            settled[lane] = settledAt(next, b);
            x0.set(lane, b);
            t0.set(lane, tb);
            x.set(lane, next);
            all = all && settled[lane];
        }
    }
}

CardPosition positionAt(unsigned written, int upperSum, int fiveState) {
    return {written, upperSum, fiveState == 2};
}

// The upper sums a card's position needs solving for. Two sums are worth the same when the
// free upper rows can add nothing that lifts one of them to 63 and not the other: then each
// row written leads both to positions worth the same, the bonus at the same turn. So only the
// first sum of each such run is solved, and the others are its copies. Among them are all the
// sums that the free rows cannot lift to 63 at all.
struct UpperSums {
    std::vector<int> solved;
    std::vector<std::pair<int, int>> copies;  // a sum, and the solved sum it copies
};

UpperSums upperSumsOf(unsigned written) {
    const UpperSlots& u = upperSlots();
    const int upperMask = int(written & completeUpper);
    // What the free upper rows can still add, each between none and five of its face.
    constexpr int mostAdded = diceCount * (1 + 2 + 3 + 4 + 5 + 6);
    std::array<bool, mostAdded + 1> addable{};
    addable[0] = true;
    for (int face = 0; face < faceCount; ++face) {
        if (upperMask >> face & 1) continue;
        for (int sum = mostAdded; sum >= 0; --sum)
            for (int n = 1; n <= diceCount && !addable[sum]; ++n)
                addable[sum] = sum >= n * (face + 1) && addable[sum - n * (face + 1)];
    }
    // A sum's run: the least it can add that reaches 63, or none.
    auto runOf = [&](int sum) {
        for (int added = upperCap - sum; added <= mostAdded; ++added)
            if (added >= 0 && addable[added]) return added;
        return -1;
    };
    UpperSums sums;
    int lastRun = -2, lastSolved = -1;
    for (int sum = 0; sum <= upperCap; ++sum) {
        if (u.rank[upperMask][sum] < 0 || (upperMask == completeUpper && sum > 0)) continue;
        const int run = runOf(sum);
        if (run == lastRun) {
            sums.copies.push_back({sum, lastSolved});
            continue;
        }
        lastRun = run;
        lastSolved = sum;
        sums.solved.push_back(sum);
    }
    return sums;
}

template <class Lanes>
void solveMask(const StrategyRules& rules, TableValues& values, unsigned written,
               LaneTurn<Lanes>& t) {
    const UpperSums sums = upperSumsOf(written);
    const int states = written >> fiveOfAKindCategory & 1 ? 2 : 1;
    for (int fiveState = states == 2 ? 1 : 0; fiveState <= states; ++fiveState) {
        LaneBlock block;
        block.bonusOpen = rules.fiveOfAKindBonus && fiveState == 2;
        // What the bonus adds to the card's value changes little from one upper sum to the
        // next: the last block's gain is where the next block's steps start.
        double gain = 0;
        for (size_t first = 0; first < sums.solved.size(); first += laneWidth) {
            const size_t lanes = std::min(sums.solved.size() - first, size_t(laneWidth));
            Lanes below{};
            for (int lane = 0; lane < laneWidth; ++lane) {
                // A block short of lanes repeats its last sum.
                const int sum = sums.solved[first + std::min(size_t(lane), lanes - 1)];
                block.position[lane] = positionAt(written, sum, fiveState);
                if (block.bonusOpen)
                    below.set(lane, values[positionIndex(positionAt(written, sum, 1))]);
            }
            prepareLanes(t, values, block);
            Lanes solved;
            solveLanes(t, block, below + gain, solved);
            for (size_t lane = 0; lane < lanes; ++lane)
                values[positionIndex(block.position[lane])] = solved.get(int(lane));
            gain = solved.get(int(lanes) - 1) - below.get(int(lanes) - 1);
        }
        for (const auto& [sum, solved] : sums.copies)
            values[positionIndex(positionAt(written, sum, fiveState))] =
                values[positionIndex(positionAt(written, solved, fiveState))];
    }
}

// The game closing (*stop) or a stop signal ends the solve between two cards' positions.
bool stopped(const std::atomic<bool>* stop) {
    return (stop && *stop) || stopRequested();
}

// The cards of one number of written rows, shared by the threads that solve them: each takes
// the next from `next` until none is left.
struct Layer {
    const StrategyRules& rules;
    TableValues& values;
    const std::vector<unsigned>& masks;
    std::atomic<size_t>& next;
    const std::atomic<bool>* stop;
};

template <class Lanes>
void solveLayer(const Layer& layer) {
    const auto turn = laneTurnFor<Lanes>(layer.rules);
    for (size_t i = layer.next++; i < layer.masks.size() && !stopped(layer.stop); i = layer.next++)
        solveMask(layer.rules, layer.values, layer.masks[i], *turn);
}

void solveLayerPortable(const Layer& layer) {
    solveLayer<PairLanes>(layer);
}

#ifdef QUINTROLL_WIDE_LANES
// Everything the layer's solve calls is taken inline here and so built for AVX2 too.
WIDE __attribute__((flatten)) void solveLayerWide(const Layer& layer) {
    solveLayer<WideLanes>(layer);
}
#endif

using LayerSolver = void (*)(const Layer&);

LayerSolver layerSolver(SolveLanes lanes) {
#ifdef QUINTROLL_WIDE_LANES
    if (lanes == SolveLanes::Fastest && __builtin_cpu_supports("avx2")) return solveLayerWide;
#endif
    (void)lanes;
    return solveLayerPortable;
}

}  // namespace

int rowOfCategory(int category) {
    return category < faceCount ? category : category + 3;
}

int categoryOfRow(int row) {
    if (row >= Ones && row <= Sixes) return row;
    if (row >= ThreeOfAKind && row <= Chance) return row - 3;
    return -1;
}

int strategyScore(const StrategyRules& rules, int category, const int dice[5]) {
    Counts c{};
    for (int die = 0; die < diceCount; ++die)
        ++c[dice[die]];
    return scoreOf(diceSets(), rules, category, diceSets().indexOf(c));
}

int positionCount() {
    return 3 * 64 * upperSlots().total;
}

int positionIndex(const CardPosition& p) {
    const UpperSlots& u = upperSlots();
    const int upperMask = int(p.written & completeUpper);
    if (p.upperSum < 0 || p.upperSum > upperCap) return -1;
    const int rank = u.rank[upperMask][p.upperSum];
    if (rank < 0) return -1;
    return (fiveOfAKindState(p) * 64 + lowerBits(p.written)) * u.total + u.offset[upperMask] + rank;
}

double StrategyTable::valueOf(const CardPosition& p) const {
    if (std::popcount(p.written) >= categoryCount) return 0;
    const int index = positionIndex(p);
    return index < 0 ? unreachable : values[index];
}

// The processors this process may run on, which under taskset or a container's
// CPU limit is fewer than the machine has. A machine with more processors than
// a cpu_set_t holds gets a set sized for it; a failure leaves one thread.
int availableProcessors() {
    for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set) return 1;
        const size_t size = CPU_ALLOC_SIZE(processors);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const int count = known ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (known) return std::max(1, count);
        if (errno != EINVAL) return 1;
    }
    return 1;
}

StrategyTable solveStrategy(const StrategyRules& rules, int threads, const std::atomic<bool>* stop,
                            SolveLanes lanes) {
    StrategyTable table{rules, std::vector<double>(positionCount(), unreachable)};
    diceSets();
    upperSlots();
    laneShape();
    if (threads <= 0) threads = availableProcessors();
    const LayerSolver solveLayerOn = layerSolver(lanes);
    for (int written = categoryCount - 1; written >= 0; --written) {
        std::vector<unsigned> masks;
        for (unsigned m = 0; m < (1u << categoryCount); ++m)
            if (std::popcount(m) == written) masks.push_back(m);
        std::atomic<size_t> next{0};
        const Layer layer{rules, table.values, masks, next, stop};
        auto work = [&] { solveLayerOn(layer); };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
        if (stopped(stop)) return {rules, {}};
    }
    return table;
}

double solvePosition(const StrategyTable& table, const CardPosition& position) {
    if (std::popcount(position.written) >= categoryCount) return 0;
    TurnEvaluator turn{table.rules, table.values};
    return turn.solve(position, 0);
}

void throwDice(int index, int dice[5]) {
    toDice(diceSets().counts[index], dice);
}

double bestTurn(const double (&lastThrow)[throwCount]) {
    const DiceSets& s = diceSets();
    Lane last{}, second{}, first{};
    std::copy(std::begin(lastThrow), std::end(lastThrow), last.value.begin());
    spread<false>(s, last);
    bestKeeps<false>(s, last, second);
    spread<false>(s, second);
    bestKeeps<false>(s, second, first);
    spread<false>(s, first);
    return first.value[emptyKeep];
}

TurnValue turnValue(const StrategyTable& table, const CardPosition& position,
                    double bonusContinuation) {
    if (std::popcount(position.written) >= categoryCount) return {};
    TurnEvaluator turn{table.rules, table.values};
    turn.prepare(position);
    return turn.run<true>(bonusContinuation);
}

namespace {

int throwOf(const DiceSets& s, const int dice[5]) {
    Counts c{};
    for (int die = 0; die < diceCount; ++die)
        ++c[dice[die]];
    return s.indexOf(c);
}

int keptSetOf(const DiceSets& s, const int dice[5], const bool hold[5]) {
    Counts c{};
    for (int die = 0; die < diceCount; ++die)
        if (hold[die]) ++c[dice[die]];
    return s.indexOf(c);
}

// The dice of `dice` that make up the kept set k, as hold flags.
void holdsOfSet(const DiceSets& s, int k, const int dice[5], bool hold[5]) {
    Counts left = s.counts[k];
    for (int die = 0; die < diceCount; ++die) {
        hold[die] = left[dice[die]] > 0;
        if (hold[die]) --left[dice[die]];
    }
}

}  // namespace

struct TurnPlan {
    TurnEvaluator turn;
    CardPosition position;
    double value;
};

void TurnPlanDeleter::operator()(TurnPlan* plan) const {
    delete plan;
}

TurnPlanPtr planTurn(const StrategyTable& table, const CardPosition& position) {
    TurnPlanPtr plan(new TurnPlan{{table.rules, table.values}, position, table.valueOf(position)});
    if (std::popcount(position.written) < categoryCount) {
        plan->turn.prepare(position);
        plan->turn.runLastRolls<false>(plan->value);
    }
    return plan;
}

TurnDecision decideTurn(const StrategyTable& table, const CardPosition& position, const int dice[5],
                        int rollsLeft) {
    return decideTurn(*planTurn(table, position), dice, rollsLeft);
}

TurnDecision decideTurn(const TurnPlan& plan, const int dice[5], int rollsLeft) {
    TurnDecision decision;
    decision.expected = plan.value;
    if (rollsLeft >= rollsPerTurn || std::popcount(plan.position.written) >= categoryCount)
        return decision;
    const TurnEvaluator& turn = plan.turn;
    const DiceSets& s = turn.sets;
    const int roll = throwOf(s, dice);

    // Keeping every die is the same as writing now, and on a tie writing now saves a roll.
    int keep = -1;
    if (rollsLeft > 0) {
        const Lane& kept = rollsLeft == 1 ? turn.keptLast : turn.keptFirst;
        for (int i = s.subsetStart[roll]; i < s.subsetStart[roll + 1]; ++i) {
            const int k = s.subsets[i];
            if (k != roll && (keep < 0 || kept.value[k] > kept.value[keep])) keep = k;
        }
        if (kept.value[keep] <= turn.finalThrow.value[roll] + 1e-9)
            keep = -1;
        else
            decision.expected = kept.value[keep];
    }
    if (keep >= 0) {
        holdsOfSet(s, keep, dice, decision.hold);
        return decision;
    }
    decision.expected = turn.finalThrow.value[roll];
    const bool bonus = turn.finalThrow.value[roll] > turn.written[roll];
    decision.choice = bonus ? Choice::TakeBonus : Choice::Write;
    decision.category = bonus ? -1 : turn.writtenCategory[roll];
    return decision;
}

// --- What each choice of a throw is worth ------------------------------------

namespace {

bool turnLeft(const TurnPlan& plan) {
    return std::popcount(plan.position.written) < categoryCount;
}

double writeValueOfThrow(const StrategyRules& rules, const TableValues& values,
                         const CardPosition& position, int roll, int category) {
    if (category < 0 || category >= categoryCount || (position.written >> category & 1))
        return -std::numeric_limits<double>::infinity();
    const int score = scoreOf(diceSets(), rules, category, roll);
    return score + successorValue(values, position, category, score);
}

double writeValueOfThrow(const TurnPlan& plan, int roll, int category) {
    return writeValueOfThrow(plan.turn.rules, plan.turn.values, plan.position, roll, category);
}

}  // namespace

double keepValue(const TurnPlan& plan, const int dice[5], const bool hold[5], int rollsLeft) {
    if (!turnLeft(plan) || rollsLeft < 1 || rollsLeft > 2) return 0;
    const TurnEvaluator& turn = plan.turn;
    const Lane& kept = rollsLeft == 1 ? turn.keptLast : turn.keptFirst;
    return kept.value[keptSetOf(turn.sets, dice, hold)];
}

double writeValue(const TurnPlan& plan, const int dice[5], int category) {
    return writeValueOfThrow(plan, throwOf(plan.turn.sets, dice), category);
}

double writeValue(const StrategyTable& table, const CardPosition& position, const int dice[5],
                  int category) {
    return writeValueOfThrow(table.rules, table.values, position, throwOf(diceSets(), dice),
                             category);
}

double bonusTakenValue(const TurnPlan& plan) {
    return bonusValue + plan.value;
}

double bestValue(const TurnPlan& plan, const int dice[5], int rollsLeft) {
    if (!turnLeft(plan)) return 0;
    const TurnEvaluator& turn = plan.turn;
    const DiceSets& s = turn.sets;
    const int roll = throwOf(s, dice);
    if (rollsLeft <= 0) return turn.finalThrow.value[roll];
    if (rollsLeft == 1) return turn.secondThrow.value[roll];
    double best = -std::numeric_limits<double>::infinity();
    for (int i = s.subsetStart[roll]; i < s.subsetStart[roll + 1]; ++i)
        best = std::max(best, turn.keptFirst.value[s.subsets[i]]);
    return best;
}

void listTurnOptions(const TurnPlan& plan, const int dice[5], int rollsLeft, TurnOptions& out) {
    out.count = 0;
    if (!turnLeft(plan) || rollsLeft >= rollsPerTurn) return;
    const TurnEvaluator& turn = plan.turn;
    const DiceSets& s = turn.sets;
    const int roll = throwOf(s, dice);
    if (rollsLeft > 0) {
        const Lane& kept = rollsLeft == 1 ? turn.keptLast : turn.keptFirst;
        // Keeping all five is no roll at all: writing stands for it.
        for (int i = s.subsetStart[roll]; i < s.subsetStart[roll + 1]; ++i) {
            const int k = s.subsets[i];
            if (k == roll) continue;
            TurnDecision& option = out.option[out.count++];
            option = {.choice = Choice::Roll, .expected = kept.value[k]};
            holdsOfSet(s, k, dice, option.hold);
        }
    }
    for (int category = 0; category < categoryCount; ++category)
        if (!(plan.position.written >> category & 1))
            out.option[out.count++] = {.choice = Choice::Write,
                                       .category = category,
                                       .expected = writeValueOfThrow(plan, roll, category)};
    if (turn.bonusOpen && s.fiveOfAKind[roll])
        out.option[out.count++] = {.choice = Choice::TakeBonus, .expected = bonusTakenValue(plan)};
}
