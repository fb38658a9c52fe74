/*
 * Draws what lies behind and beside the play field: a plain black clear, the optional background
 * picture and the two side borders. Each draw also advances its own scroll offset in
 * g_backdropForProgram unless the game is paused, so the pictures move only while a screen keeps
 * drawing them. The background goes straight to drawing calls, while the borders go into the top
 * blit queue.
 */
#include "engine/backdrop.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

BackdropForProgram g_backdropForProgram{};
void ResetBackdropForProgram() { g_backdropForProgram = BackdropForProgram{}; }

namespace {

constexpr float kScreenW = static_cast<float>(kScreenWidth);
constexpr float kScreenH = static_cast<float>(kScreenHeight);

// Back into 0..span after a step either way; anything else starts again at 0.
float WrapScroll(float v, float span)
{
    // fmod keeps the sign of v, so -5 over a span of 480 stays -5 and adding the span makes it
    // 475, while 485 becomes 5.
    v = std::fmod(v, span);
    if (v < 0.0f) {
        v += span;
    }
    // A tiny negative value plus the span can round up to the span itself, and not-a-number fails
    // both tests; either starts again at 0.
    return v >= 0.0f && v < span ? v : 0.0f;
}

// The screens whose picture spans the whole width: no side borders there.
bool WholeWidthState(int state)
{
    switch (state) {
        case GS_MAIN_MENU:
        case GS_GAME_OVER:
        case GS_HISCORE_ENTRY:
        case GS_INPUT_CONFIG:
        case GS_ENDING:
            return true;
        default:
            return false;
    }
}

// Truncates first, so 254.9 gives 254, then holds the result within a colour byte.
int Channel(float v) { return std::clamp(TruncToInt(v), 0, 255); }

SysTexture* BorderPicture(int difficulty)
{
    SysTexture* const pictures[] = {g_texBorderEasy, g_texBorder, g_texBorderHard, g_texBorderAce};
    // A difficulty below 0 takes the easy picture and one above 3 the ace picture; the picture
    // itself may be null, which each caller checks.
    return pictures[std::clamp(difficulty, static_cast<int>(DIFFICULTY_EASY), static_cast<int>(DIFFICULTY_ACE))];
}

// One row of border tiles: the left strip at the left edge, the right strip
// at the right edge.
void QueueBorderRow(SysTexture* tile, int y, int height)
{
    // The tile holds the left strip in its first 64 columns and the right strip in the next 64;
    // each goes to its own screen edge.
    QueueTopBlitClipped(0, y, tile, 0, 0, kBorderWidth, height);
    QueueTopBlitClipped(kScreenWidth - kBorderWidth, y, tile, kBorderWidth, 0, kBorderWidth, height);
}

}  // namespace

void FillScreenBlack()
{
    SysFillRect(0.0f, 0.0f, kScreenW, kScreenH, 0.0f, 0.0f, 0.0f, 1.0f);
}

void DrawScrollingBackground()
{
    // Only exactly 1 draws; any other value leaves the background off and its scroll still.
    if (g_settings.backgroundOn != 1) {
        return;
    }
    // Both ships fly as one in a duel; the title's own flight is player 0's.
    const int player =
        g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER || g_gameState == GS_MAIN_MENU ? 0 : g_session.currentPlayer;
    const float speed = *StarSpeedsOf(player).fallSpeed;
    const bool whole = WholeWidthState(g_gameState);
    const float x1 = whole ? 0.0f : static_cast<float>(kBorderWidth);
    const float x2 = whole ? kScreenW : kScreenW - static_cast<float>(kBorderWidth);

    // A warp malfunction keeps this fixed purple tint whatever the speed or brightness.
    int red = 60, green = 0, blue = 50;
    if (g_gameState != GS_WARP_MALFUNCTION) {
        // Speeds up to 30 leave a plain grey tint of the brightness; above that red rises and
        // green and blue fall by a third of the excess. With brightness 100 and speed 90, s is 20:
        // red 120, green and blue 80.
        const float s = std::max(speed - 30.0f, 0.0f) / 3.0f;
        const float b = static_cast<float>(g_settings.backgroundBrightness);
        red = Channel(b + std::min(s, 255.0f));
        green = blue = Channel(b - s);
    }
    const int zone =
        std::clamp(g_sceneryForGame.backgroundZone, 1, kStarBackgroundCount);  // whatever a saved game held
    // Zones count from 1, so zone 1 is picture 0.
    SysTexture* picture = g_texStarBackgrounds[static_cast<size_t>(zone - 1)];
    if (picture) {
        const float w = SysTextureWidth(picture), h = SysTextureHeight(picture);
        const float scroll = g_backdropForProgram.backgroundScrollY;
        SysSetTextureColour(picture, static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                            static_cast<float>(blue) / 255.0f, 1.0f);
        // Two copies stacked, one ending at the scroll offset and one starting there, so for any
        // offset within 0..screen height the pair covers the screen between x1 and x2.
        SysDrawRegion(picture, 0.0f, 0.0f, w, h, x1, scroll - kScreenH, x2, scroll, 1.0f, 0.0f, false, false, 0.0f,
                      0.0f);
        SysDrawRegion(picture, 0.0f, 0.0f, w, h, x1, scroll, x2, scroll + kScreenH, 1.0f, 0.0f, false, false, 0.0f,
                      0.0f);
    }
    // The scroll advances after the draw, so this frame shows the previous offset; a speed of 60
    // moves it 3 pixels per pass.
    if (g_gameState != GS_PAUSED) {
        g_backdropForProgram.backgroundScrollY =
            WrapScroll(g_backdropForProgram.backgroundScrollY + speed / 20.0f, kScreenH);
    }
}

void DrawPlayfieldBorders()
{
    // The tile may be null, yet the scroll below still advances without it.
    SysTexture* tile = BorderPicture(g_settings.difficulty);
    switch (g_settings.scrollingBorder) {
        case 0: {
            if (g_gameState != GS_PAUSED) {
                // An eighth of the current fall speed per pass, wrapped to one tile height; only
                // this mode moves it, so the other modes leave the offset where it was.
                g_backdropForProgram.borderScrollY =
                    WrapScroll(g_backdropForProgram.borderScrollY + CurrentStarFallSpeed() * 0.125f,
                               static_cast<float>(kBorderTileHeight));
            }
            if (!tile) {
                return;
            }
            // Truncated to whole pixels; the rows go at s-480, s and s+480, the last cut to 480-s
            // rows, so at s 100 they start at -380, 100 and 580.
            const int s = static_cast<int>(g_backdropForProgram.borderScrollY);
            QueueBorderRow(tile, s - kBorderTileHeight, kBorderTileHeight);
            QueueBorderRow(tile, s, kBorderTileHeight);
            QueueBorderRow(tile, s + kBorderTileHeight, kBorderTileHeight - s);
            return;
        }
        // Modes 1 and 2 draw the same still picture: a full tile at the top, then the tile's first
        // rows for the rest of the screen height.
        case 1:
        case 2:
            if (tile) {
                QueueBorderRow(tile, 0, kBorderTileHeight);
                QueueBorderRow(tile, kBorderTileHeight, kScreenHeight - kBorderTileHeight);
            }
            return;
        default:
            return;  // no border at all
    }
}
