/*
 * Runs the promotion screen after a rank rise. PlayPromotionFanfare starts the promotion music and
 * queues the spoken rank lines that PromotionFanfareLines builds. Each frame, UpdatePromotionWait
 * keeps the banner on while the show deadline runs, and it accepts FIRE from the promoted player
 * only after the wait deadline. DrawPromotionScreen draws lower ranks directly. For higher ranks
 * it queues glows and sets overlayOn and planetOn, which tell the main loop to call
 * DrawPromotionOverlay and DrawPromotionPlanet after the queues flush. EndPromotionScreen cuts
 * both deadlines to now, and PromotionScreenOver then reports the screen as over; the glow angles
 * persist across games.
 */
#include "bonus/promotion.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/iconrow.h"
#include "engine/random.h"
#include "engine/text.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/soundstems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

PromotionForGame g_promotionForGame;

PromotionForProgram g_promotionForProgram{};
void ResetPromotionForProgram() { g_promotionForProgram = PromotionForProgram{}; }

void ResetPromotionForGame() { g_promotionForGame = PromotionForGame{}; }

// The deadlines are set to now rather than switched off, because PromotionScreenOver needs a
// running showUntil to report the screen as over. A switched-off deadline would leave the frame
// driver waiting for good.
void EndPromotionScreen()
{
    PromotionForGame& s = g_promotionForGame;
    s.showUntil = g_nowMs;
    s.waitUntil = g_nowMs;
    s.bannerOn = 0;
    // Clearing this flag stops the blinking FIRE prompt in DrawPromotionScreen.
    g_gameStateForGame.promotionWaitsForFire = 0;
    s.overlayOn = 0;
    s.planetOn = 0;
}

namespace {

// Half period of the blinking prompt: it is on for 400 ms, then off for 400 ms.
constexpr uint32_t kBlinkMs = 400;
// Shortest gap between two bursts of laser flares in the backdrop.
constexpr uint32_t kDebrisEveryMs = 8;
// The fan's lines are 360 / 60 = 6 degrees apart.
constexpr int kFanLines = 60;
// A song this long or longer had no length of its own (the music gives such
// songs 30 minutes).
constexpr int kLongestRealSongMs = 1740000;
constexpr int kFlare16 = 15;  // "flare16.tga" in the flare pictures

const char* const kCongratulations = "C O N G R A T U L A T I O N S";
const char* const kPromotedTo = "YOU ARE HEREBY PROMOTED TO";

// Only the player index is clamped, so a stray session value cannot index past g_players. The rank
// it returns is not clamped here.
int PromotedRank()
{
    const int player = std::clamp(g_session.promotedPlayer, 0, kPlayerSlots - 1);
    return g_players[static_cast<size_t>(player)].rank;
}

// Each glow turns by its own step and is wrapped into 0..360 with fmod. fmod keeps the sign of its
// input, so angle 0.1 with step -0.3 gives -0.2, which becomes 359.8.
void TurnGlows(float a, float b, float c)
{
    const float steps[3] = {a, b, c};
    for (size_t i = 0; i < g_promotionForProgram.glowAngles.size(); ++i) {
        float angle = std::fmod(g_promotionForProgram.glowAngles[i] + steps[i], 360.0f);
        if (!(angle >= 0.0f)) {
            angle = angle < 0.0f ? angle + 360.0f : 0.0f;  // below 0 comes round; NaN starts again
        }
        g_promotionForProgram.glowAngles[i] = angle;
    }
}


// A flare texture that failed to load leaves the glow out instead of queueing a null texture.
void QueueGlow(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b,
               uint8_t alpha, float angle)
{
    if (texture) {
        QueueRotated(texture, x1, y1, x2, y2, r, g, b, alpha, angle);
    }
}

// Behind the texts of the lower ranks: a fan of lines, or laser flares
// streaking above and below the centre with flare effects on.
void DrawBannerBackdrop()
{
    const float cx = kScreenWidth / 2.0f;
    const float cy = kScreenHeight / 2.0f;
    if (g_settings.flareEffects == 0) {
        // 36000 ms modulo, divided by 100, gives 0..359.99 degrees, so the fan makes one full turn
        // every 36 seconds.
        const float turn = static_cast<float>(g_nowMs % 36000u) / 100.0f;
        for (int i = 0; i < kFanLines; ++i) {
            const float radians = (turn + i * (360.0f / kFanLines)) * std::numbers::pi_v<float> / 180.0f;
            SysDrawLine(cx, cy, cx + std::cos(radians) * kScreenWidth, cy + std::sin(radians) * kScreenWidth, 0.2f,
                        0.2f, 0.6f, 0.5f);
        }
        return;
    }
    // Spawning is throttled to one burst per 8 ms. While the deadline is still off, the first call
    // spawns at once.
    if (DeadlineRunning(g_promotionForGame.nextDebrisAt) && g_nowMs < g_promotionForGame.nextDebrisAt) {
        return;
    }
    g_promotionForGame.nextDebrisAt = g_nowMs + kDebrisEveryMs;
    // One streak goes above the centre and one below, 70 to 110 pixels from it, with x kept 64
    // pixels inside each screen edge.
    for (const int side : {-1, 1}) {
        const int y = static_cast<int>(cy) + side * RandInt(70, 110);
        const int x = RandInt(64, kScreenWidth - 64);
        // The streak below (side +1) heads at 270 and the streak above at 90. The pointer to
        // debrisKill lets UpdatePromotionWait end these debris once the show time is over.
        SpawnDebris(g_texFlareLaser, x, y, RandFloat(8.0f, 24.0f), 0.0f, 90.0f, 0.0f, side > 0 ? 270 : 90, 255, 255,
                    255, 200, 40.0f, RandFloat(4.0f, 12.0f), -1, 0.0f, 2, nullptr, &g_promotionForGame.debrisKill, 0);
    }
}

// Cuts the rank's insignia out of the shared insignia sheet at the y offset from the rank table.
void DrawInsignia(int x, int y, int rank)
{
    QueueBlitClipped(x, y, g_texRankInsignia, 0, RankEntry(rank).insigniaY, kInsigniaWidth, kInsigniaHeight);
}

void DrawLowerRank(int rank)
{
    const int w2 = kScreenWidth / 2;
    const int h2 = kScreenHeight / 2;
    DrawBannerBackdrop();
    DrawTextBig(kCongratulations, TEXT_CENTRE, h2 - 55, 1);
    DrawTextBig(kPromotedTo, TEXT_CENTRE, h2 - 28, 1);
    // The title is copied into a bounded buffer, and snprintf truncates a title longer than the
    // slot.
    char title[kRankTitleSlot + 8];
    std::snprintf(title, sizeof title, "%s", RankTitle(rank));
    DrawTextBig(title, TEXT_CENTRE, h2 + 5, 2);
    DrawInsignia(w2 - kInsigniaWidth / 2, h2 + 40, rank);
    const RankInfo& info = RankEntry(rank);
    // Ranks without stars draw no medal row.
    if (info.starCount > 0) {
        DrawIconRow(w2 + 40, h2 + 38, info.starIcon, info.starCount);
    }
}

void DrawHigherRank(int rank)
{
    // Tells the main loop to draw DrawPromotionOverlay's texts above the glows this frame.
    g_promotionForGame.overlayOn = 1;
    SysTexture* flare = g_texFlares[kFlare16];
    // The first picture rank shows the sword and the next rank the bird. The other ranks below the
    // first planet rank have glows only.
    if (rank == kFirstPictureRank) {
        if (g_texPromotionSword) {
            QueueSmoothTinted(g_texPromotionSword, 150, 40, 650, 440, 255, 255, 255, 255);
        }
    } else if (rank == kFirstPictureRank + 1) {
        if (g_texPromotionBird) {
            QueueSmoothTinted(g_texPromotionBird, 150, -10, 650, 490, 255, 255, 255, 255);
        }
    }
    // Three flare layers, each 100 pixels wider on every side than the one before, with alpha
    // halving 128, 64, 32. The first picture rank gets white glows and the others magenta (255, 0,
    // 220).
    if (rank < kFirstPlanetRank) {
        const uint8_t green = rank == kFirstPictureRank ? 255 : 0;
        const uint8_t blue = rank == kFirstPictureRank ? 255 : 220;
        QueueGlow(flare, 150, -10, 650, 490, 255, green, blue, 128, g_promotionForProgram.glowAngles[0]);
        QueueGlow(flare, 50, -110, 750, 590, 255, green, blue, 64, g_promotionForProgram.glowAngles[1]);
        QueueGlow(flare, -50, -210, 850, 690, 255, green, blue, 32, g_promotionForProgram.glowAngles[2]);
        TurnGlows(0.1f, -0.3f, 0.8f);
        return;
    }
    // For planet ranks, all three glows share the rank's colour and size and are centred on (400,
    // 240); only their angles differ. With size 300, half is 150 and each glow spans x 250..550
    // and y 90..390.
    const PlanetGlow* glow = RankPlanetGlow(rank);
    // DrawPromotionPlanet reads this row to pick the planet cell.
    g_promotionForGame.planetRow = RankEntry(rank).planetRow;
    const int half = glow->size / 2;
    for (size_t i = 0; i < g_promotionForProgram.glowAngles.size(); ++i) {
        QueueGlow(g_texPlanetFlare, static_cast<float>(400 - half), static_cast<float>(240 - half),
                  static_cast<float>(400 + half), static_cast<float>(240 + half), glow->red, glow->green, glow->blue,
                  255, g_promotionForProgram.glowAngles[i]);
    }
    // Planet glows turn faster than the picture-rank glows, and all in the same direction.
    TurnGlows(0.15f, 0.3f, 0.6f);
    g_promotionForGame.planetOn = 1;
}

}  // namespace

// Needs all three conditions: the banner is off, the show deadline is running, and it has been
// reached. A promotion never started has its deadline off, so it reports false.
bool PromotionScreenOver()
{
    return g_promotionForGame.bannerOn == 0 && DeadlineRunning(g_promotionForGame.showUntil) &&
           g_nowMs >= g_promotionForGame.showUntil;
}


// Every line is counted, but only the first out.size() lines are written, so a short span gets a
// cut fanfare and the count is capped to it. For example, rank 6 with 2 stars gives six lines:
// congratulations, admiral, rank, VOICE_ONE + 1, bronze, stars. The longest branches give six
// lines, within kMaxFanfareLines.
int PromotionFanfareLines(int rank, std::span<FanfareLine> out)
{
    int count = 0;
    const auto say = [&](int voice, int gapMs) {
        if (count < static_cast<int>(out.size())) {
            out[static_cast<size_t>(count)] = {voice, gapMs};
        }
        ++count;
    };
    const int r = std::clamp(rank, kLowestRank, kHighestRank);
    say(VOICE_CONGRATULATIONS, 100);
    const int starCount = RankEntry(r).starCount;
    // Relies on the number voices following VOICE_ONE in order: 3 stars give VOICE_ONE + 2. A star
    // count of 0 falls back to VOICE_ONE.
    const int countVoice = VOICE_ONE + std::max(starCount - 1, 0);
    const int starVoice = starCount == 1 ? VOICE_STAR : VOICE_STARS;
    // Ranks 1..4 each index their own voice from VOICE_LIEUTENANT; rank 3, for example, says
    // VOICE_LIEUTENANT + 2.
    if (r >= 1 && r <= 4) {
        say(VOICE_LIEUTENANT + (r - 1), 50);
        say(VOICE_RANK, 50);
    } else if (r >= 5 && r <= 13) {
        say(VOICE_ADMIRAL, 100);
        say(VOICE_RANK, 50);
        say(countVoice, 5);
        // The medal metal by rank band: 5..7 bronze, 8..10 silver, 11..13 gold.
        say(r <= 7 ? VOICE_BRONZE : r <= 10 ? VOICE_SILVER : VOICE_GOLD, 5);
        say(starVoice, 0);
    } else if (r >= 14 && r <= 17) {
        say(VOICE_VALKOREN, 20);
        say(VOICE_KNIGHT + (r - 14), 50);
        say(VOICE_RANK, 50);
    } else if (r >= 18 && r <= 20) {
        say(VOICE_VALKOREN, 20);
        say(VOICE_GRANDMASTER, 20);
        say(VOICE_RANK, 50);
        say(countVoice, 5);
        say(VOICE_GOLD, 5);
        say(starVoice, 0);
    } else if (r == 21 || r == 22) {
        say(VOICE_VALKOREN, 40);
        say(r == 21 ? VOICE_CHAMPION : VOICE_GOD, 50);
        say(VOICE_RANK, 50);
    } else if (r >= 23 && r <= 31) {
        say(VOICE_VALKOREN, 40);
        say(VOICE_GOD, 300);
        say(VOICE_PLUTO + (r - 23), 40);
        say(VOICE_RANK, 50);
    } else if (r == 32) {
        say(VOICE_ULTIMATERANK, 150);
        say(VOICE_VALKOREN, 100);
        say(VOICE_GOD, 100);
        say(VOICE_SOL, 40);
        say(VOICE_RANK, 50);
    }
    return std::min(count, static_cast<int>(out.size()));
}

void PlayPromotionFanfare()
{
    // While the player's M3U list plays, the music is left alone. Otherwise the game music
    // position is saved before the promotion song starts.
    if (!M3uListPlays()) {
        SaveGameMusicPosition();
        SetMusicScene(MUSIC_PROMOTED);
        PlayMusicForScene();
    }
    std::array<FanfareLine, kMaxFanfareLines> lines{};
    const int count = PromotionFanfareLines(PromotedRank(), lines);
    for (int i = 0; i < count; ++i) {
        const FanfareLine& line = lines[static_cast<size_t>(i)];
        // Each line is queued with its gap before the next, so the voices play in the order
        // PromotionFanfareLines produced them.
        QueueSpeech(g_voiceSamples[static_cast<size_t>(line.voice)], line.gapMs, 1);
    }
}

void UpdatePromotionWait()
{
    PromotionForGame& s = g_promotionForGame;
    // The banner shows, and its debris lives, only while the show deadline runs. Once it passes,
    // debrisKill removes the laser flares.
    const bool showing = DeadlineRunning(s.showUntil) && g_nowMs < s.showUntil;
    s.debrisKill = showing ? 0 : 1;
    s.bannerOn = showing ? 1 : 0;
    // FIRE is not accepted before the wait deadline, nor at all while that deadline is off.
    if (!DeadlineRunning(s.waitUntil) || g_nowMs < s.waitUntil) {
        return;
    }
    // From here on DrawPromotionScreen blinks the FIRE prompt.
    g_gameStateForGame.promotionWaitsForFire = 1;
    if (IsFireWeapon(g_session.promotedPlayer)) {
        EndPromotionScreen();
    }
}

void LimitPromotionWaitAfterPause()
{
    PromotionForGame& s = g_promotionForGame;
    if (DeadlineRunning(s.waitUntil) &&
        static_cast<int32_t>(s.waitUntil - g_nowMs) > static_cast<int32_t>(kPromotionWaitMs)) {
        s.showUntil = g_nowMs + kPromotionShowMs;
        s.waitUntil = g_nowMs + kPromotionWaitMs;
    }
}

void EndPromotionAtSongEnd(int finishedSongMs)
{
    PromotionForGame& s = g_promotionForGame;
    // Ends the screen only in the promotion state and only once its show time has passed. Songs
    // longer than kLongestRealSongMs are ignored.
    if (finishedSongMs > kLongestRealSongMs || g_gameState != GS_PROMOTION || !DeadlineRunning(s.showUntil) ||
        g_nowMs < s.showUntil) {
        return;
    }
    EndPromotionScreen();
}

void DrawPromotionScreen()
{
    // Both flags are cleared each frame, so the main loop draws the overlay or planet only on
    // frames where DrawHigherRank set them again.
    g_promotionForGame.overlayOn = 0;
    g_promotionForGame.planetOn = 0;
    if (!g_promotionForGame.bannerOn) {
        return;
    }
    if (g_gameStateForGame.promotionWaitsForFire) {
        PromotionForGame& s = g_promotionForGame;
        // Toggles every 400 ms. The first toggle happens at once because the deadline starts off.
        if (!DeadlineRunning(s.blinkToggleAt) || g_nowMs >= s.blinkToggleAt) {
            s.blinkOn ^= 1;
            s.blinkToggleAt = g_nowMs + kBlinkMs;
        }
        if (s.blinkOn) {
            DrawTextBig("PRESS FIRE TO CONTINUE", TEXT_CENTRE, kScreenHeight - 70, 1);
        }
    }
    // The rank is clamped before choosing a layout, which keeps it inside the rank tables.
    const int rank = std::clamp(PromotedRank(), kLowestRank, kHighestRank);
    if (rank < kFirstPictureRank) {
        DrawLowerRank(rank);
    } else {
        DrawHigherRank(rank);
    }
}

void DrawPromotionOverlay()
{
    const int rank = PromotedRank();
    // Each line gets a fresh random colour index every frame, so the texts flicker over the
    // planet.
    DrawTextBig(kCongratulations, TEXT_CENTRE, 420, RandInt(0, 4));
    DrawTextBig(kPromotedTo, TEXT_CENTRE, 435, RandInt(0, 4));
    char title[kRankTitleSlot + 8];
    std::snprintf(title, sizeof title, "%s", RankTitle(rank));
    DrawTextBig(title, TEXT_CENTRE, 460, RandInt(0, 4));
    DrawInsignia(kScreenWidth / 2 - kInsigniaWidth / 2, 480, rank);
}

void DrawPromotionPlanet()
{
    if (!g_promotionForGame.planetOn || !g_texPlanets) {
        return;
    }
    // The row is clamped to the sheet. Its 128-pixel cell at y = row * 128 is drawn stretched to
    // 256 x 256.
    const int row = std::clamp(g_promotionForGame.planetRow, 0, kPlanetCount - 1);
    DrawTextureRect(g_texPlanets, kPromotionPlanetX, kPromotionPlanetY, kPromotionPlanetSize, kPromotionPlanetSize, 0,
                    row * kPromotionPlanetCell, kPromotionPlanetCell, kPromotionPlanetCell);
}
