// The hint that explains itself: its marks stay while the player follows it and go once the
// holds match or the player departs from it, and it says its aim and next step in a sentence.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/turn.h"
#include "rules/scoring.h"
#include "screens/coaching.h"
#include "screens/input.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

class ExplainedHintTest : public GameTest {
  protected:
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
        waitForGameStrategy();
        startGame();
    }
    void addToSkin() override { writeExtras(aidsText() + explains()); }
    virtual std::string explains() const { return "HintExplains: yes\n"; }

    void askHint() {
        pushRelease(hintButton.x + 5, hintButton.y + 5);
        gameFrame(pass);
    }
    void hold(int die) {
        pushClick(dieSlot(die).x + 12, dieSlot(die).y + 12);
        gameFrame(pass);
    }
    static int firstFreeRow() {
        for (int row = 0; row < scoreRowCount; ++row)
            if (isClaimableRow(row) && !cards[0].rowFilled[row]) return row;
        return Chance;
    }
    Hint tableHint() const { return hintFor(*gameStrategy(), turn, cards[turn.currentPlayer]); }
    bool marked(int die) const {
        return pixel(dieSlot(die).x + 1, dieSlot(die).y + 1) == hintDieColour;
    }
    bool rowMarked(int row) const {
        const Point cell = scoreCell(0, row);
        return pixel(cell.x - cellWidth / 2 + 1, cell.y - cellHeight / 2 + 1) == hintRowColour;
    }
    // The dice the hint keeps, and those it lets go.
    std::vector<int> dice(bool kept) const {
        std::vector<int> chosen;
        const Hint hint = tableHint();
        for (int die = 0; die < diceCount; ++die)
            if (hint.decision.hold[die] == kept) chosen.push_back(die);
        return chosen;
    }
};

class PlainHintTest : public ExplainedHintTest {
    std::string explains() const override { return ""; }
};

TEST_F(ExplainedHintTest, TheMarksStayWhileFollowedAndGoWhenDone) {
    rollsShow(6, 6, 6, 1, 2);
    roll();
    askHint();
    const std::vector<int> keep = dice(true), letGo = dice(false);
    ASSERT_GE(keep.size(), 2u);
    ASSERT_FALSE(letGo.empty());
    EXPECT_TRUE(marked(keep[0]));
    // One die held of those it keeps: the hint and its marks stay.
    hold(keep[0]);
    EXPECT_TRUE(hintShowing());
    EXPECT_TRUE(marked(keep[1]));
    // All of them held: the marks go, the sentence stays until the roll.
    for (std::size_t index = 1; index < keep.size(); ++index)
        hold(keep[index]);
    EXPECT_TRUE(hintShowing());
    for (int die : keep)
        EXPECT_FALSE(marked(die)) << die;
    EXPECT_EQ(pixel(hintPlate.x + 1, hintPlate.y + 1), hintPlateColour);
    roll();
    EXPECT_FALSE(hintShowing());
}

// Each way of leaving the hint's road ends it; each way along it keeps it.
TEST_F(ExplainedHintTest, DepartingEndsTheHint) {
    enum Step { HoldKept, HoldLetGo, HoldKeptThenRelease, Roll, Write };
    const struct {
        Step step;
        bool stands;
    } cases[] = {
        {HoldKept, true}, {HoldLetGo, false}, {HoldKeptThenRelease, false},
        {Roll, false},    {Write, false},
    };
    for (const auto& c : cases) {
        rollsShow(6, 6, 6, 1, 2);
        roll();
        askHint();
        ASSERT_TRUE(hintShowing());
        const std::vector<int> keep = dice(true), letGo = dice(false);
        switch (c.step) {
            case HoldKept:
                hold(keep[0]);
                break;
            case HoldLetGo:
                hold(letGo[0]);
                break;
            case HoldKeptThenRelease:
                hold(keep[0]);
                hold(keep[0]);
                break;
            case Roll:
                roll();
                break;
            case Write:
                claim(firstFreeRow());
                break;
        }
        EXPECT_EQ(hintShowing(), c.stands) << int(c.step);
        // Each case ends its turn, so the next starts afresh.
        if (rolledThisTurn(cards[0])) claim(firstFreeRow());
        EXPECT_FALSE(hintShowing());
    }
}

TEST_F(ExplainedHintTest, AWritesHintStaysWhileOnlyTheHoldsChange) {
    rollsShow(1, 2, 3, 4, 5);
    roll();
    askHint();
    ASSERT_EQ(tableHint().decision.choice, Choice::Write);
    const int row = rowOfCategory(tableHint().decision.category);
    EXPECT_TRUE(rowMarked(row));
    hold(0);
    hold(3);
    EXPECT_TRUE(hintShowing());
    EXPECT_TRUE(rowMarked(row));
    claim(row);
    EXPECT_FALSE(hintShowing());
}

TEST_F(PlainHintTest, WithoutTheKeyAHoldEndsTheHintAsBefore) {
    rollsShow(6, 6, 6, 1, 2);
    roll();
    askHint();
    ASSERT_TRUE(hintShowing());
    hold(dice(true)[0]);
    EXPECT_FALSE(hintShowing());
}

TEST_F(ExplainedHintTest, TheSentenceSaysTheAimAndTheNextStep) {
    // Before the first roll: the roll and the score to expect.
    const Hint first = tableHint();
    EXPECT_EQ(hintSentence(pass.font, first),
              formatText("Roll: expected final score %.1f", first.expectedFinal));
    rollsShow(2, 3, 4, 5, 6);
    roll();
    EXPECT_EQ(hintSentence(pass.font, tableHint()), "Write 40 in Large straight");
    claim(LargeStraight);
    rollsShow(6, 1, 6, 2, 6);
    roll();
    const Hint keep = tableHint();
    ASSERT_EQ(keep.decision.choice, Choice::Roll);
    ASSERT_TRUE(keep.decision.hold[0] && keep.decision.hold[2] && keep.decision.hold[4]);
    const std::string sentence = hintSentence(pass.font, keep);
    EXPECT_EQ(sentence.rfind("Keep 6 6 6", 0), 0u) << sentence;
    EXPECT_NE(sentence.find(" for "), std::string::npos) << sentence;
    EXPECT_EQ(sentence.substr(sentence.size() - 11), ", then roll") << sentence;
}

// The aim of a keep on a card with one row left can only be that row.
TEST(KeepAimTest, ACardWithOneFreeRowAimsAtIt) {
    const StrategyTable table =
        cachedStrategy(QUINTROLL_BUILD_DIR "/strategy-test.cache", gameRules);
    for (int free : {0, 5, 8, 12}) {
        PlayerCard card;
        for (int category = 0; category < categoryCount; ++category)
            if (category != free) {
                card.rowFilled[rowOfCategory(category)] = 1;
                card.rowValue[rowOfCategory(category)] = 0;
            }
        const TurnPlanPtr plan = planTurn(table, positionOfCard(card));
        const int dice[diceCount] = {0, 1, 2, 3, 5};
        const bool hold[diceCount] = {true, false, true, false, false};
        EXPECT_EQ(keepAim(*plan, dice, hold, 2), free) << free;
    }
}

}  // namespace
