// The ten burst sprites: big pictures drawn over the whole screen, shared by
// the pause screen (two fans of rays that turn) and the game-over pages
// (zooming rings, the skull). Whoever shows them fills them; each reader
// draws only the active ones.
#pragma once

#include "platform/texture.h"

#include <array>
#include <cstdint>

struct BurstSprite {
    int32_t active = 0;   // 1 = drawn
    float alpha = 0.0f;   // 0..255
    float height = 0.0f;  // a ray's height; 1.0 for the game-over pictures
    float size = 0.0f;    // a ray's width; the size of a game-over picture
    SysTexture* picture = nullptr;
    float x = 0.0f;  // a ray's top-left corner; a game-over picture's centre
    float y = 0.0f;
    int32_t red = 0;  // tint, 0..255 each
    int32_t green = 0;
    int32_t blue = 0;
    bool operator==(const BurstSprite&) const = default;
};

inline constexpr int kBurstSprites = 10;

// ---- Kept for the whole program: each screen that shows them sets them
// all, so no game needs them set back.
struct BurstsForProgram {
    std::array<BurstSprite, kBurstSprites> sprites{};
    bool operator==(const BurstsForProgram&) const = default;
};
extern BurstsForProgram g_burstsForProgram;
void ResetBurstsForProgram();
