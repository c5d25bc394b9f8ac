// The new-game reset: a played game reset is a new one, but for what the title and the name
// entry reuse.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/moves.h"
#include "state/state.h"

namespace {

// A whole game of three seats: each turn rolls five sixes, holds a die, asks for the hint,
// the second seat takes the bonus once, and each writes its first free row.
void playToTheEnd(DetachedGame& played) {
    const GameRecords records = played.records();
    const TurnState& turn = played.state.turn;
    bool bonusTaken = false;
    while (!turn.gameOver) {
        ASSERT_EQ(applyMove(records, {.kind = MoveKind::PressRoll}), MoveOutcome::Applied);
        ASSERT_EQ(applyMove(records, {.kind = MoveKind::Roll, .faces = {5, 5, 5, 5, 5}}),
                  MoveOutcome::Applied);
        ASSERT_EQ(applyMove(records, {.kind = MoveKind::Hold, .die = 0}), MoveOutcome::Applied);
        applyMove(records, {.kind = MoveKind::AskHint});
        if (turn.currentPlayer == 1 && !bonusTaken &&
            applyMove(records, {.kind = MoveKind::TakeBonus}) == MoveOutcome::Applied) {
            bonusTaken = true;
            continue;
        }
        for (int row = 0; row < scoreRowCount; ++row)
            if (applyMove(records, {.kind = MoveKind::WriteRow, .row = row}) ==
                MoveOutcome::Applied)
                break;
    }
}

}  // namespace

TEST(ResetGame, AGameResetAfterItsEndIsANewGameButForWhatTheTitleAndNameEntryReuse) {
    const auto seated = [](DetachedGame& game) {
        TurnState& turn = game.state.turn;
        turn.playerCount = 3;
        turn.computerSeat[2] = true;
        turn.computerLevel[2] = Level::Casual;
        resetGame(game.state, game.ui);
    };
    DetachedGame played;
    seated(played);
    playToTheEnd(played);
    ASSERT_EQ(played.state.turn.leadingPlayer, 1) << "the bonus won it";
    played.ui.nameEntryActive = true;
    played.ui.highScoreQualified = 1;
    played.ui.running = false;
    std::strcpy(played.ui.nameBuffer, "Ada");
    played.ui.nameLength = 3;

    resetGame(played.state, played.ui);
    DetachedGame fresh;
    seated(fresh);
    EXPECT_EQ(played.state, fresh.state) << "every card, the dice, the holds and the turn anew";
    EXPECT_FALSE(played.ui.nameEntryActive);
    EXPECT_EQ(played.ui.highScoreQualified, 0);
    EXPECT_FALSE(hintStands(played.state, played.ui));
    EXPECT_EQ(applyMove(played.records(), {.kind = MoveKind::Undo}), MoveOutcome::Rejected)
        << "nothing of the last game is taken back";
    EXPECT_FALSE(played.ui.running);
    EXPECT_STREQ(played.ui.nameBuffer, "Ada");
    EXPECT_EQ(played.ui.nameLength, 3);
}
