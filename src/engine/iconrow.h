// A row of the interface sheet's small icons (the ranks' star medals): the
// HUD, the promotion screen, the info pages and the end pages all draw it.
#pragma once

// count icons 16 x 15 from cell (icon x 16, 160), 19 px apart.
void DrawIconRow(int x, int y, int icon, int count);
