// The memory station: a bonus round of face-down cards. The player turns two
// at a time with a cursor, and a matching pair pays the prize of its kind;
// some kinds pay on a single card. The time is limited and can be traded for
// small points ("kill time"). Clearing the board pays a growing board bonus
// and makes the next boards larger; board size, bonus and medal weight stay
// in the player record for the whole game.
#pragma once

#include "bonus/bonusrounds.h"
#include "core/deadlines.h"

#include <array>
#include <cstdint>

struct MemoryCard {
    int32_t present = 0;
    int32_t faceDown = 1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = 0;  // 0..38
};

inline constexpr int kMemoryKinds = 39;
inline constexpr int kMemoryDealKinds = 35;
inline constexpr int kMemoryJoker = 1;
inline constexpr int kMemoryMedalKind = 38;

// ---- Kept for the whole program: each deal and the item set them.
// Column-major: card (column c, row r) is [c][r].
extern std::array<std::array<MemoryCard, 8>, 8> g_memoryCards;
extern int g_memoryBoardX, g_memoryBoardY;
extern int g_memoryCursorCol, g_memoryCursorRow;
extern int g_memoryCursorFrame;
extern Deadline g_memoryCursorFrameMs;
extern Deadline g_memoryDeadline;
extern Deadline g_memoryRevealUntil;  // 0: no reveal pause
extern int g_memoryRevealedKind;      // -1: none or a mismatch
extern int g_memoryVoiceStep;         // 11..1
// The card last under the pointer, -1 none.
extern int g_memoryHoverCol, g_memoryHoverRow;
extern Deadline g_memoryKillTimeMs;
extern int g_memoryMedalsFound;
extern int g_memoryAllFound;
extern int g_memoryResultOn;
extern Deadline g_memoryResultUntil;  // 0 counts as passed
extern int g_memoryIntroOn;
extern Deadline g_memoryIntroUntil;
extern Deadline g_memoryTickMs;
extern int g_memoryResultDebrisKill;
extern Banner g_memoryBanner;       // the intro or the result
extern char g_memoryTimeText[32];   // "TIME LEFT :%d"
extern char g_memoryCountText[48];  // "PAIR LEFT :%d   TRIES :%d"

extern const std::array<int, kMemoryDealKinds> g_memoryCardKinds;
extern std::array<int, kMemoryDealKinds> g_memoryCardWeights;

// ---- Reset for each game
struct MemoryStationForGame {
    int keyLatches[4] = {1, 1, 1, 1};  // left, right, up, down released
    bool operator==(const MemoryStationForGame&) const = default;
};
extern MemoryStationForGame g_memoryStationForGame;
void ResetMemoryStationForGame();

bool IsSingleMemoryKind(int kind);
// Seconds the station lasts for the player's timed-power seconds.
int MemoryStationSeconds(int powerSeconds);

void DealMemoryBoard();
bool BoardHasNoPair();
int MemoryPairsLeft();
void UpdateMemoryStation();
void FinishMemoryStation();
void UpdateMemoryIntroBanner();
bool IsMemoryBannerShowing();
void DrawMemoryBoard();
void DrawMemoryBanners();

// Opened by the station item (bonus/bonuseffects.cpp): the intro banner's
// time, the deal, the pointer leaving play and the first voice step.
void OpenMemoryStation();
