// The pages a game's end shows while the tally runs: the bonus tally that
// counts up what each player still held, the rings page with the zooming
// skull and "GAME OVER", the duel's result, and the plain backdrop that
// stands while the name entry or the title takes over. The tally
// (game/tally.h) chooses the page and its time; these only draw, and the
// bonus page holds its page open while the count goes on.
#pragma once

#include <array>
#include <cstdint>

// ---- Reset for each game
struct EndScreensForGame {
    // The rings page has queued the game-over voice.
    uint8_t gameOverVoiceSaid = 0;
    bool operator==(const EndScreensForGame&) const = default;
};
extern EndScreensForGame g_endScreensForGame;
void ResetEndScreensForGame();

// The tally's rows are lines of this many characters: the label from the
// left, the value ending at the last column.
inline constexpr int kTallyRowChars = 52;
using TallyRow = std::array<char, kTallyRowChars + 1>;

// The tips of a game over, 1..kEndTipCount (0 shows none); each line fits
// the screen in the big font.
inline constexpr int kEndTipCount = 18;
inline constexpr int kEndTipMaxChars = 66;
struct EndTip {
    const char* first;
    const char* second;  // "" for a tip of one line
};
// Tip n (1..18); any other n gives the empty tip.
const EndTip& EndTipText(int n);

// The rank row's value line of a player of `rank`, its rank bonus points
// `points`: the title ending at column 36 (2 columns further left per star),
// then " = " and the points ending at column 52. Stars gives the number of
// star icons the line is drawn with.
TallyRow FormatRankLine(int rank, int64_t points, int* stars);
// A value line: `left` ending at column 38, the grouped value at column 52.
TallyRow FormatTallyValueRow(const char* left, int64_t value);

// Screen routines, one call per frame.
void RunGameBonusesScreen();
void RunGameOverRingsScreen();
void RunDuelResultScreen();
void RunBlankScreen();
// The skull and the "GAME OVER" picture zooming out of the centre (burst
// sprites 0 and 1); says the game-over voice once per game.
void DrawZoomRings();
