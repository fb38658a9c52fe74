// Leaving the shop once its panel has slid out: the promotion (all six rank
// markers held), new top ranks made available instead, the second player's
// visit in the duel, or the next level.
#pragma once

void ExitShop();
// Player 1 shops after player 0 in the duel: he has the money and a life.
bool SecondPlayerMayShop();
// Player 1's own visit, with a shop voice.
void StartSecondPlayerShopVisit();
