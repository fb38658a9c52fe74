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
    bool operator==(const MemoryCard&) const = default;
};

inline constexpr int kMemoryKinds = 39;
inline constexpr int kMemoryDealKinds = 35;
inline constexpr int kMemoryJoker = 1;
inline constexpr int kMemoryMedalKind = 38;

extern const std::array<int, kMemoryDealKinds> g_memoryCardKinds;

// ---- Reset for each game; each deal and the station item set the board,
// the cursor, the times and the texts again.
struct MemoryStationForGame {
    int keyLatches[4] = {1, 1, 1, 1};  // left, right, up, down released
    // Column-major: card (column c, row r) is [c][r].
    std::array<std::array<MemoryCard, 8>, 8> cards{};
    int boardX = 0, boardY = 0;
    int cursorCol = 0, cursorRow = 0;
    int cursorFrame = 0;
    Deadline cursorFrameMs = kDeadlineOff;
    Deadline deadline = kDeadlineOff;
    Deadline revealUntil = kDeadlineOff;  // 0: no reveal pause
    int revealedKind = -1;                // -1: none or a mismatch
    int voiceStep = 11;                   // 11..1
    // The card last under the pointer, -1 none.
    int hoverCol = -1, hoverRow = -1;
    Deadline killTimeMs = kDeadlineOff;
    int medalsFound = 0;
    int allFound = 0;
    int resultOn = 0;
    Deadline resultUntil = kDeadlineOff;  // 0 counts as passed
    int introOn = 0;
    Deadline introUntil = kDeadlineOff;
    Deadline tickMs = kDeadlineOff;
    Banner banner{};          // the intro or the result
    char timeText[32] = {};   // "TIME LEFT :%d"
    char countText[48] = {};  // "PAIR LEFT :%d   TRIES :%d"
    // The deal's weight of each kind; the medal's is the player's.
    std::array<int, kMemoryDealKinds> cardWeights = {
        50,  200, 200, 200, 100, 50,  20,  150, 100, 50,  150, 50,  80,  80,  80,  80, 80, 80,
        200, 200, 120, 120, 120, 120, 120, 120, 120, 100, 100, 100, 100, 100, 200, 50, 20,
    };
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
// The station's frame (game/bonusframes.h) is these two around ESC: the
// pointer picks the card under it, then the play of one frame: the kill
// time, the clock, the cards turned and the cursor.
void PickMemoryCardWithMouse();
void UpdateMemoryStationPlay();
void FinishMemoryStation();
void UpdateMemoryIntroBanner();
bool IsMemoryBannerShowing();
void DrawMemoryBoard();
void DrawMemoryBanners();

// Opened by the station item (bonus/bonuseffects.cpp): the intro banner's
// time, the deal, the pointer leaving play and the first voice step.
void OpenMemoryStation();
