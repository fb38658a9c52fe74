// The end of a game: the bookkeeping when the last life is gone (play time,
// the profile's statistics, the game log's last entry, the tally), and the
// hiscore name entry that follows the tally when someone placed. The tally
// itself is game/tally.h; the tables are persist/hiscores.h.
#pragma once

#include <cstdint>

// ---- Reset for each game
struct EndGameForGame {
    // The game's play time is in the settings' total.
    uint8_t settingsPlayTimeAdded = 0;
    bool operator==(const EndGameForGame&) const = default;
};
extern EndGameForGame g_endGameForGame;
void ResetEndGameForGame();

// ---- Kept for the whole program: the music of one game's end is still on
// when the next game starts, which hands back to the title's music first.
struct EndGameForProgram {
    // The hiscore music of a game's end plays.
    uint8_t hallOfFameMusicOn = 0;
    bool operator==(const EndGameForProgram&) const = default;
};
extern EndGameForProgram g_endGameForProgram;
void ResetEndGameForProgram();

inline constexpr uint32_t kEndGameIdleMs = 120000;
inline constexpr int kNameEntryGuardFrames = 100;
inline constexpr int kBackspaceGuardFrames = 8;
// Positions 0..28 take typed characters; the last stays blank.
inline constexpr int kMaxTypedNameLength = 29;

// The game is over: bookkeeping, then the tally's first page.
void EndGame();
// Both ways out of a game, its end and a return to the title, give back the
// difficulty a time trial borrowed and leave NORMAL's pace, so the next
// game's pace does not hang on how this one ended.
void RestoreDifficultyAfterGame();
// A profile that plays one player or the time trial, outside the demo: the
// games whose statistics count.
bool ProfileGameEnded();
// The profile's statistics and records of the game; the counters handed
// over are cleared.
void RecordProfileGameStatistics();
// The name entry of the current player: an empty name and GS_HISCORE_ENTRY.
void OpenNameEntry();
// The screen routine of GS_HISCORE_ENTRY: typing, confirming, drawing.
void RunHiscoreEntryScreen();
