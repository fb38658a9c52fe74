// The screen routines of the three bonus rounds. They stack the play field's
// layers (backdrop, stars, ships, messages, HUD) that belong to the game
// layer around the rounds' own pictures and banners (bonus/), which is why
// they live here and not with the rounds.
#pragma once

void DrawMeteorStormFrame();
void DrawMeteorStormEndFrame();
void DrawGemDropFrame();
void DrawMemoryStationFrame();

// One frame of the memory station's play, with ESC as in play.
void UpdateMemoryStation();
