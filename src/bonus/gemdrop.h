// The gem drop: a short bonus round in which big gems rain down and every
// gem a ship touches pays points by its colour. A player's gem count reaching
// a multiple of 100 opens it (in play, in the meteor storm or in the memory
// station); at the 1,000th gem it is a super gem drop with higher prizes. The
// ten gems sit in the play field (playfield/roundobjects.h), where the
// autopilot looks for them.
#pragma once

#include "bonus/bonusrounds.h"
#include "core/deadlines.h"

#include <cstdint>

// ---- Reset for each game; StartGemDrop and the opener set them again.
struct GemDropForGame {
    int gemCount = 0;
    float allowance = 1.0f;  // gems allowed in play
    float time = 0.0f;       // drop time left, frame-factor units
    int bannerOn = 0;
    Deadline bannerUntil = kDeadlineOff;
    Banner banner{};
    bool operator==(const GemDropForGame&) const = default;
};
extern GemDropForGame g_gemDropForGame;
void ResetGemDropForGame();

inline constexpr float kGemDropTime = 2680.0f;

// The prize of a caught gem of colour 0..2 before the multiplier.
int64_t DropGemPrize(int colour, bool super);

void StartGemDrop();
void UpdateGemDropBanner();
bool IsGemDropBannerShowing();
void UpdateGemDrop();
void CatchDropGems(int player);
void DrawDropGems();
void DrawGemDropBanner();

// Opened by the hundredth gem (bonus/bonuseffects.cpp): the drop, its
// banner's time and the pointer leaving play.
void OpenGemDrop();
