// The shop's frame: the world under the panel, the panel (bonus/shop.h), the
// shopping player's keys, joystick and pointer, the secret viewer, the
// pause's rays, and the exit once the panel has slid out.
//
// RunShopScreen is the screen routine of GS_SHOP and of a pause in the shop:
// it updates and draws in one pass, every frame.
#pragma once

void RunShopScreen();
// The pointer is in use in the shop.
bool ShopMouseMode();
// Mouse mode off, the pointer hidden.
void EndShopMouseMode();
