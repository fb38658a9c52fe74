// What the shop sells: the rows on offer this frame, what each row gives and
// what it costs, the rank marker's award, CLEAR SHIELDS, and the profile's
// part of the offer (the 250-level save award and the saves left).
#pragma once

// The profile's part of the offer (CLEAR SHIELDS), the 250-level save award
// and the saves left, for the shopping player.
void UpdateShopProfileState();
// Rows 0 .. n - 1 are offered this frame: n is kShopRowsDefault - 65, more
// by the profile's best hit percentage, CLEAR SHIELDS and the demo.
int ComputeOfferedRows();
// The shopping player has the price of row 0..21; false for any other row.
bool CanPayShopRow(int row);
// Buys row 1..21 for the shopping player: the buzzer when he cannot pay; a
// refused item (already fitted, at its limit) plays the refusal and costs
// nothing; a bought one is counted and charged. Other rows buy nothing.
void BuyShopRow(int row);
// Fire or a click on the selected row of the n offered: EXIT starts the
// panel's slide out, an item is bought, and a player left with less than
// the least price leaves.
void BuySelectedShopRow(int n);
void CountShopPurchase();
void PlayShopRefusedSound();
