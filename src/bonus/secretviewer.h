// The GAME SECRET viewer: bought in the shop, a frame slides in over the
// panel with one of the secret pictures, drawn at random so that a profile
// game shows every secret it found once before repeating one; fire, a click
// or ESC slides it out again.
#pragma once

#include "platform/texture.h"
#include "playfield/player.h"

#include <array>
#include <cstdint>

inline constexpr int kSecretPictureFiles = 32;
inline constexpr float kSecretViewerParked = 500.0f;

// ---- Constant tables
extern const std::array<const char*, kSecretPictureFiles> g_secretPictures;

// ---- Kept for the whole program: the last secrets shown are not shown
// again at once, across games too; the viewer parks itself when it closes.
struct SecretViewerForProgram {
    int32_t open = 0;
    float slide = kSecretViewerParked;
    float slideFactor = 1.0f;
    int32_t shown = -1;
    int32_t last = -1;
    int32_t beforeLast = -1;
    int32_t pictureCount = 30;  // secrets drawn at random
    bool operator==(const SecretViewerForProgram&) const = default;
};
extern SecretViewerForProgram g_secretViewerForProgram;
void ResetSecretViewerForProgram();
extern SysTexture* g_texSecretPicture;
extern SysTexture* g_texSecretScreen;

// ---- Routines
// Draws a secret for p and opens the viewer; true when it opened (the
// purchase is then charged).
bool BuySecret(Player& p);
// The viewer slides out; a player left with too little money leaves the shop.
void CloseSecretViewer();
bool SecretViewerParked();
bool SecretViewerFullyIn();
void DrawSecretViewer();
void SlideSecretViewer();
void LoadSecretPicture(int index);
void FreeSecretPicture();
void FreeSecretScreen();
