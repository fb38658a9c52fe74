// The shop's frame: the world under the panel, the panel (bonus/shop.h), the
// shopping player's keys, joystick and pointer, the secret viewer, the
// pause's rays, and the exit once the panel has slid out.
//
// RunShopScreen is the screen routine of GS_SHOP and of a pause in the shop:
// it updates and draws in one pass, every frame.
#pragma once

#include <cstdint>

// ---- Kept for the whole program: a control held as one shop closes must
// be let go before it acts in the next shop, whichever game that is in.
// The controls act on the first frame they are down, then wait for release.
struct ShopEdgeLatches {
    uint8_t f1 = 0, f2 = 0, up = 0, down = 0, esc = 0, buy = 0;
    bool operator==(const ShopEdgeLatches&) const = default;
};
struct ShopScreenForProgram {
    ShopEdgeLatches held{};
    // The buy control was let go since the last purchase (the viewer closes
    // only with a fresh press).
    uint8_t buyReleasedSincePurchase = 1;
    bool operator==(const ShopScreenForProgram&) const = default;
};
extern ShopScreenForProgram g_shopScreenForProgram;
void ResetShopScreenForProgram();

void RunShopScreen();
// The pointer is in use in the shop.
bool ShopMouseMode();
// Mouse mode off, the pointer hidden.
void EndShopMouseMode();
