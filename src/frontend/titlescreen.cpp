/*
 * Draws the animated title and the shared parts of every attract page. The intro is a chain of
 * stage flags in g_titleScreenForProgram.intro: the bird grows and starts sword 1, sword 1 starts
 * sword 2, sword 2 starts the fighter, and the fighter's landing starts the logo and the shake,
 * which in turn starts the glow. Each stage's one-shot sound fires through Cue, whose arming
 * ResetTitleIntro renews. ReturnToTitle leaves a game: it books play time, resets the title state
 * and restarts the intro.
 */
#include "frontend/titlescreen.h"

#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/pictures.h"
#include "core/saturating.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "frontend/titlesettings.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/messages.h"
#include "game/videooptions.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cmath>

// All title-screen state lives in this one object, shared by the intro stages, the sparks and the
// flare sweep.
TitleScreenForProgram g_titleScreenForProgram{};

void ResetTitleScreenForProgram() { g_titleScreenForProgram = TitleScreenForProgram{}; }

namespace {

constexpr float kW = static_cast<float>(kScreenWidth);
constexpr float kH = static_cast<float>(kScreenHeight);
constexpr float kCentreX = kW / 2.0f;
// Vertical centre of the emblem (bird, swords and sparks).
constexpr float kEmblemY = 350.0f;

constexpr int kLogoWidth = 693;
constexpr int kLogoHeight = 110;
// The logo starts 600 px above its resting place, and its "coming" cue fires once it is within 500
// px.
constexpr int kLogoStartDrop = 600;
constexpr int kLogoComingDrop = 500;
constexpr int kLogoTop = 50;
// The logo glow's centre line at rest; it moves with the logo's drop.
constexpr int kLogoGlowLine = 155;

// Alpha change per frame of a flare sweep: 255 / 6.375 = 40 frames to full strength, then 40
// frames back to 0.
constexpr float kSweepStep = 6.375f;
// On a frame with no sweep running, a new one starts only when RandInt over 0..900 gives exactly
// 1.
constexpr int kSweepChance = 900;

// While a window is open, the title page's duration is renewed to this every frame.
constexpr uint32_t kTitleHoldMs = 60000;
constexpr uint32_t kReturnPageMs = 30000;
// After a game, the title page lasts 30 s and the idle demo waits 120 s.
constexpr uint32_t kReturnIdleMs = 120000;
constexpr int kTitleFrameRate = 60;

// The heading ornaments' places, left and right of the centre, pages 1..5.
struct HeadingOrnaments {
    int left, right;
};
// Indexed by page. Each ornament is drawn at the screen centre minus left or plus right, so page 1
// puts its pair at centre − 144 and centre + 98.
constexpr std::array<HeadingOrnaments, 6> kHeadingOrnaments = {{
    {0, 0},  // the title page has no heading
    {144, 98},
    {123, 77},
    {137, 91},
    {179, 133},
    {130, 84},
}};

constexpr const char* kRestartNotice = "GAME MUST BE RESTARTED FOR CHANGES TO TAKE EFFECT";

struct CueSound {
    int sample;
    int rate;  // its use in the effect rate table, or -1 for the sample's own rate
    int volume;
};
// Indexed by TitleCue, so the order of this table must match that enum.
constexpr std::array<CueSound, TITLE_CUE_COUNT> kCueSounds = {{
    {SFX_THUMPBIG, RATE_TITLE_THUMPBIG, 255},
    {SFX_THUMP, RATE_TITLE_THUMP, 255},
    {SFX_WHIP, RATE_TITLE_WHIP, 200},
    {SFX_SWORD, RATE_TITLE_SWORD, 200},
    {SFX_WHIP, RATE_TITLE_WHIP, 200},
    {SFX_SWORD, RATE_TITLE_SWORD, 200},
    {SFX_SWOOSH, -1, 255},
    {SFX_METAL, -1, 255},
    {SFX_COMING, RATE_TITLE_COMING, 255},
}};

void Cue(TitleCue cue)
{
    // Each cue sounds at most once per intro; later calls after the first do nothing until
    // ResetTitleIntro arms it again.
    if (!g_titleScreenForProgram.intro.cueArmed[cue]) {
        return;
    }
    g_titleScreenForProgram.intro.cueArmed[cue] = 0;
    const CueSound& s = kCueSounds[cue];
    // A rate of -1 passes -1 as the frequency, in place of a table entry.
    const int hz = s.rate < 0 ? -1 : kEffectRates[static_cast<size_t>(s.rate)].lowHz;
    PlaySample(g_effectSamples[static_cast<size_t>(s.sample)], hz, s.volume, 0.0f);
}

float WrapDegrees(float a)
{
    // Works for any distance from the range: 725 becomes 5, and -10 becomes 350.
    while (a >= 360.0f) {
        a -= 360.0f;
    }
    while (a < 0.0f) {
        a += 360.0f;
    }
    return a;
}

// Clamped before the cast, so 300 gives 255 and -4 gives 0, with no wrap-around.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

void QueueSquare(void (*queue)(SysTexture*, float, float, float, float, uint8_t, uint8_t, uint8_t, uint8_t, float),
                 SysTexture* texture, float cx, float cy, float half, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 float angle)
{
    if (texture) {
        // Draws a square of side 2 × half centred on (cx, cy); a null texture draws nothing.
        queue(texture, cx - half, cy - half, cx + half, cy + half, r, g, b, a, angle);
    }
}

// The whole frame's first lines: the demo may have changed the game mode.
void RestoreModeAfterDemo()
{
    // The frame that starts the demo still draws the title page it left:
    // the mode comes back only once the demo is over.
    if (g_session.gameModeBeforeDemo != kDemoModeNone && !DemoRunning()) {
        g_session.gameMode = g_session.gameModeBeforeDemo;
        // Clearing the saved mode makes the restore happen once per demo.
        g_session.gameModeBeforeDemo = kDemoModeNone;
    }
}

// ---- The intro's stage blocks, in the order a frame runs them

void DrawFlareSweep(float lineY)
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.sweepActive) {
        // With no sweep running, the frame may only start one; drawing begins on the next frame.
        if (RandInt(0, kSweepChance) == 1) {
            StartFlareSweep(255, RandFloat(-10.0f, 10.0f), RandFloat(-10.0f, 10.0f), RandFloat(-10.0f, 10.0f));
        }
        return;
    }
    // The sweep moves 10 px right per frame. Its alpha climbs to 255, then falls to 0 and stays
    // there with step 0 until the sweep leaves the screen.
    t.sweepX += 10.0f;
    t.sweepAlpha += t.sweepStep;
    if (t.sweepAlpha > 255.0f) {
        t.sweepAlpha = 255.0f;
        t.sweepStep = -kSweepStep;
    }
    if (t.sweepAlpha < 0.0f) {
        t.sweepAlpha = 0.0f;
        t.sweepStep = 0.0f;
    }
    for (size_t i = 0; i < 3; ++i) {
        t.sweepAngles[i] = WrapDegrees(t.sweepAngles[i] + t.sweepSpins[i]);
    }
    const int x = static_cast<int>(t.sweepX);
    const int y = static_cast<int>(lineY);
    const int r = t.sweepRed;
    struct Flare {
        SysTexture* texture;
        int half, r;
        float alpha;
    };
    // Three layered flares: the outer two are larger, with half and a quarter of the red and a
    // quarter and an eighth of the alpha.
    const Flare flares[3] = {
        {g_texFlares[4], 400, r, t.sweepAlpha},
        {g_texFlares[7], 560, r / 2, t.sweepAlpha / 4.0f},
        {g_texFlares[7], 720, r / 4, t.sweepAlpha / 8.0f},
    };
    // Drawn additively, so the flares brighten whatever lies beneath them.
    SysBeginAdditiveRun();
    for (size_t i = 0; i < 3; ++i) {
        const Flare& f = flares[i];
        DrawTextureTinted(f.texture, x - f.half, y - f.half, x + f.half, y + f.half, static_cast<uint8_t>(f.r), 0, 0,
                          Byte(f.alpha), t.sweepAngles[i]);
    }
    SysEndAdditiveRun();
    if (t.sweepX > kW) {
        t.sweepActive = 0;
    }
}

void RunLogoStage()
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.logo) {
        return;
    }
    // The drop speed starts at 0.5 and grows 5% a frame, and the int cast truncates it, so the
    // logo stays still until the speed reaches 1, about 15 frames in.
    t.logoDrop -= static_cast<int>(t.logoDropSpeed);
    t.logoDropSpeed *= 1.05f;
    // Landing is seen once only: with drop and speed both set to 0, later frames subtract 0 and
    // never go below 0 again.
    if (t.logoDrop < 0) {
        t.logoDrop = 0;
        t.logoDropSpeed = 0.0f;
        Cue(CUE_LOGO_THUMP);
        StartFlareSweep(255, RandFloat(-10.0f, 10.0f), RandFloat(-10.0f, 10.0f), RandFloat(-10.0f, 10.0f));
    }
    if (t.logoDrop < kLogoComingDrop) {
        Cue(CUE_LOGO_COMING);
    }
    if (g_texTitleLogo) {
        const IntRect whole{0, 0, kLogoWidth, kLogoHeight};
        // Centred horizontally; its top is kLogoTop minus the remaining drop, so it comes down
        // from above.
        QueueBlit(static_cast<float>((kScreenWidth - kLogoWidth) / 2), static_cast<float>(kLogoTop - t.logoDrop),
                  g_texTitleLogo, &whole);
    }
    t.logoGlowAlpha += t.logoGlowStep;
    // The glow alpha bounces between 150 and 255 by its step, which reverses each time it reaches
    // an edge.
    if (t.logoGlowAlpha < 150.0f || t.logoGlowAlpha > 255.0f) {
        t.logoGlowAlpha = std::clamp(t.logoGlowAlpha, 150.0f, 255.0f);
        t.logoGlowStep = -t.logoGlowStep;
    }
    const float glowLine = static_cast<float>(kLogoGlowLine - t.logoDrop);
    if (g_texTitleLogoGlow) {
        QueueTinted(g_texTitleLogoGlow, 0.0f, glowLine - 200.0f, kW, glowLine + 200.0f, 255, 0, 0,
                    Byte(t.logoGlowAlpha));
    }
    // The flare sweep runs 40 px above the glow line, so it follows the falling logo too.
    DrawFlareSweep(glowLine - 40.0f);
}

void StartSpark()
{
    // Takes the first inactive slot; when all are active, no spark starts.
    for (TitleSpark& s : g_titleScreenForProgram.sparks) {
        if (s.active) {
            continue;
        }
        s.active = 1;
        s.x = kCentreX;
        s.y = kEmblemY;
        s.alpha = RandFloat(100.0f, 150.0f);
        s.fade = RandFloat(2.0f, 5.0f);
        s.r = 255;
        s.g = RandInt(0, 100);
        s.b = RandInt(0, 100);
        s.life = RandFloat(100.0f, 200.0f);
        s.size = RandFloat(50.0f, 200.0f);
        s.angle = RandInt(0, 359);
        const float speed = RandFloat(2.0f, 12.0f);
        // The degree tables give the direction: angle 0 moves straight up (negative vy), and 90
        // moves right.
        s.vx = speed * g_sinDeg[s.angle];
        s.vy = -speed * g_cosDeg[s.angle];
        return;
    }
}

void RunGlowStage()
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.glow) {
        return;
    }
    struct GlowSprite {
        SysTexture* texture;
        float extra, spin;
    };
    const GlowSprite sprites[5] = {
        {g_texFlareAtmos, 20.0f, 1.2f}, {g_texStar1, 40.0f, 2.0f},     {g_texStar3, -20.0f, 3.2f},
        {g_texStar2, 0.0f, -4.5f},      {g_texFlares[9], 60.0f, 5.2f},
    };
    for (size_t i = 0; i < 5; ++i) {
        t.glowAngles[i] = WrapDegrees(t.glowAngles[i] + sprites[i].spin);
        // Each sprite is centred on the screen with half-size glowScale plus its own extra; the
        // fighter stage grows glowScale to at most 300.
        QueueSquare(QueueRotated, sprites[i].texture, kCentreX, kH / 2.0f, t.glowScale + sprites[i].extra, 255, 0, 0,
                    128, t.glowAngles[i]);
    }
    if (g_texValkorenLogoBirdFlare) {
        QueueTinted(g_texValkorenLogoBirdFlare, 170.0f, 125.0f, 630.0f, 585.0f, 255, 0, 0, Byte(t.glowAlpha));
    }
    t.glowAlpha += t.glowSpeed;
    // Alpha bounces between 50 and 255, reversing its speed at each edge.
    if (t.glowAlpha < 50.0f || t.glowAlpha > 255.0f) {
        t.glowAlpha = std::clamp(t.glowAlpha, 50.0f, 255.0f);
        t.glowSpeed = -t.glowSpeed;
    }
    if (RandInt(0, 200) == 2) {
        // Now and then a new, always negative, speed is drawn, so the glow starts to fade.
        t.glowSpeed = -(RandFloat(1.0f, 4.0f) / 1.5f);
    }

    // A spark starts when RandInt over 0..100 gives less than 30.
    if (RandInt(0, 100) < 30) {
        StartSpark();
    }
    UpdateTitleSparks();
    if (!g_texFlareStreak) {
        return;
    }
    SysBeginAdditiveRun();
    for (const TitleSpark& s : g_titleScreenForProgram.sparks) {
        if (!s.active) {
            continue;
        }
        // The spark's angle is mirrored to draw its streak: 90 becomes 270, and 0 stays 0 and does
        // not become 360.
        const float angle = s.angle == 0 ? 0.0f : static_cast<float>(360 - s.angle);
        DrawTextureTinted(g_texFlareStreak, static_cast<int>(s.x - s.size), static_cast<int>(s.y - s.size),
                          static_cast<int>(s.x + s.size), static_cast<int>(s.y + s.size), static_cast<uint8_t>(s.r),
                          static_cast<uint8_t>(s.g), static_cast<uint8_t>(s.b), Byte(s.alpha), angle);
    }
    SysEndAdditiveRun();
}

// Sword 0 flies in from the lower right turning back to 50 degrees, sword 1
// mirrored from the lower left to 310 degrees.
void RunSwordStage(int which)
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    TitleSword& s = t.swords[static_cast<size_t>(which)];
    const bool first = which == 0;
    if (!(first ? t.sword1 : t.sword2)) {
        return;
    }
    // The swords sit 34 px left and right of centre, plus their flying-in offsets.
    const float cx = kCentreX + s.xOffset + (first ? -34.0f : 34.0f);
    const float cy = kEmblemY + s.yOffset;
    // The shake shrinks both swords while it decays.
    const float h = s.halfSize - t.shakeOffset;
    const float angle = WrapDegrees(first ? s.baseAngle + s.turn : s.baseAngle - s.turn);
    QueueSquare(QueueOverlay, g_texValkorenLogoSwordGlow, cx, cy, h + 57.0f, 255, 64, 0,
                Byte(std::min(255.0f, 1.2f * t.glowAlpha)), angle);
    QueueSquare(QueueOverlay, g_texValkorenLogoSword, cx, cy, h, 255, 255, 255, 255, angle);
    // The sword grows 10% a frame from 20, while its offsets and turn decay. After 26 frames it
    // passes 230 (20 × 1.1^26 ≈ 238) and snaps to its rest pose.
    if (s.halfSize < 230.0f) {
        s.halfSize *= 1.1f;
        s.yOffset *= 0.8f;
        s.xOffset *= 0.87f;
        s.turn *= 0.85f;
        if (s.halfSize >= 230.0f) {
            s.halfSize = 230.0f;
            s.yOffset = 5.0f;
            s.xOffset = first ? 18.0f : -18.0f;
            s.turn = 0.0f;
        }
    }
    if (s.halfSize > 160.0f) {
        Cue(first ? CUE_SWORD1 : CUE_SWORD2);
    }
    // Sword 1 starts sword 2 during the same frame, because RunSwordStage(1) runs after it.
    if (first && s.halfSize > 180.0f) {
        t.sword2 = 1;
        Cue(CUE_SWORD1_WHIP);
    }
    // Sword 2 starts the fighter, whose stage runs later in the same frame.
    if (!first && s.halfSize > 188.0f) {
        t.fighter = 1;
        Cue(CUE_SWORD2_SWOOSH);
    }
}

void RunBirdStage()
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.bird) {
        return;
    }
    QueueSquare(QueueOverlay, g_texValkorenLogoBird, kCentreX, kEmblemY, t.birdHalfSize - t.shakeOffset, 255, 255, 255,
                255, 0.0f);
    // The bird grows 10% a frame from 1 and passes 180 after 55 frames (1.1^55 ≈ 190). After that
    // it is pushed back to 180 every frame, and sword 1 starts on the next frame.
    t.birdHalfSize *= 1.1f;
    if (t.birdHalfSize > 180.0f) {
        t.birdHalfSize = 180.0f;
        t.sword1 = 1;
        Cue(CUE_BIRD_THUMP);
        Cue(CUE_BIRD_WHIP);
    }
}

void RunFighterStage()
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.fighter) {
        return;
    }
    // The fighter starts 5500 px low, and both its offset and its extra size shrink 20% a frame.
    const float y = kEmblemY + t.fighterYOffset;
    const float e = t.fighterExtra;
    QueueSquare(QueueOverlay, g_texValkorenLogoFightershadow, 415.0f, y - 35.0f, e + 84.0f, 255, 255, 255, 140, 0.0f);
    QueueSquare(QueueOverlay, g_texValkorenLogoFightershadow, 408.0f, y - 42.0f, e + 75.0f, 255, 255, 255, 200, 0.0f);
    QueueSquare(QueueOverlay, g_texValkorenLogoFighter, kCentreX, y - 50.0f, e + 84.0f, 255, 255, 255, 255, 0.0f);
    t.glowScale = std::min(300.0f, t.glowScale * 1.2f);
    if (t.fighterYOffset > 0.0f) {
        t.fighterYOffset *= 0.8f;
        t.fighterExtra *= 0.8f;
        // Below 5 px, after 32 frames (5500 × 0.8^32 ≈ 4.3), the fighter lands with a 100 px shake
        // and the metal cue.
        if (t.fighterYOffset < 5.0f) {
            t.fighterYOffset = 0.0f;
            t.fighterExtra = 0.0f;
            t.shakeOffset = 100.0f;
            t.shake = 1;
            Cue(CUE_FIGHTER_METAL);
        }
    }
    // The logo starts once the offset is below 10, after 29 frames, which is three frames before
    // the landing.
    if (t.fighterYOffset < 10.0f) {
        t.logo = 1;
    }
}

void RunShakeStage()
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    if (!t.shake) {
        return;
    }
    // The shake decays by 40% a frame: 100 × 0.6^10 ≈ 0.6, so after 10 frames it ends and the glow
    // stage begins on the next frame.
    t.shakeOffset *= 0.6f;
    if (t.shakeOffset < 1.0f) {
        t.shakeOffset = 0.0f;
        t.shake = 0;
        t.glow = 1;
    }
}

void ToggleBlink()
{
    // Unsigned subtraction gives the time elapsed since the last toggle; the blink flips once per
    // kBlinkPeriodMs.
    if (g_nowMs - g_shopForProgram.blinkTime > kBlinkPeriodMs) {
        g_shopForProgram.blinkOn = g_shopForProgram.blinkOn ? 0 : 1;
        g_shopForProgram.blinkTime = g_nowMs;
    }
}

void DrawFooterTexts()
{
    if (AnyGuiWindowOpen() || !g_shopForProgram.blinkOn) {
        return;
    }
    // The restart notice shows whenever a changed setting asks for it or the renderer in use is
    // not the configured one. Its colour is picked at random each frame, so it flickers.
    if (g_titleSettingsForProgram.restartNeeded || g_rendererInUse != ValidRendererIndex(g_settings.renderer)) {
        DrawTextBig(kRestartNotice, TEXT_CENTRE, kScreenHeight - 56, RandInt(0, 100) < 50 ? 0 : 5);
    }
    const int device = g_settings.inputDevice[0];
    // Only player one's device chooses the prompt: either joystick gives FIRE, and anything else
    // gives SPACE.
    const bool stick = device == INPUT_JOYSTICK_1 || device == INPUT_JOYSTICK_2;
    DrawTextBig(stick ? "PRESS FIRE TO PLAY" : "PRESS SPACE TO PLAY", TEXT_CENTRE, kScreenHeight - 42, 5);
}

}  // namespace

void ClearTitleSparks()
{
    for (TitleSpark& s : g_titleScreenForProgram.sparks) {
        s.active = 0;
    }
}

void UpdateTitleSparks()
{
    for (TitleSpark& s : g_titleScreenForProgram.sparks) {
        if (!s.active) {
            continue;
        }
        s.life -= 1.0f;
        // A spark whose life runs out is switched off but still fades and moves on this last
        // frame.
        if (s.life < 0.0f) {
            s.active = 0;
        }
        s.alpha = std::max(0.0f, s.alpha - s.fade);
        s.x += s.vx;
        s.y += s.vy;
    }
}

void StartFlareSweep(int red, float spin0, float spin1, float spin2)
{
    TitleIntro& t = g_titleScreenForProgram.intro;
    // Restarts the sweep from the left edge even when one is already running.
    t.sweepActive = 1;
    t.sweepX = 0.0f;
    t.sweepAlpha = 0.0f;
    t.sweepStep = kSweepStep;
    t.sweepRed = std::clamp(red, 0, 255);
    t.sweepSpins = {spin0, spin1, spin2};
}

void ResetTitleIntro()
{
    ClearTitleSparks();
    TitleIntro& t = g_titleScreenForProgram.intro;
    // Only the bird starts active; each of the other stage flags is set by the stage before it.
    t.bird = 1;
    t.sword1 = t.sword2 = t.fighter = t.logo = t.shake = t.glow = 0;
    t.birdHalfSize = 1.0f;
    t.shakeOffset = 0.0f;
    t.logoDrop = kLogoStartDrop;
    t.logoDropSpeed = 0.5f;
    t.logoGlowAlpha = 150.0f;
    t.logoGlowStep = 2.0f;
    t.swords[0] = TitleSword{20.0f, 600.0f, 1300.0f, 50.0f, 110.0f};
    t.swords[1] = TitleSword{20.0f, -600.0f, 1300.0f, 310.0f, 110.0f};
    t.fighterYOffset = 5500.0f;
    t.fighterExtra = 5500.0f;
    // Clearing titleEntered keeps RunTitleScreen from resetting the intro again on the next frame.
    g_attractCycleForProgram.titleEntered = 0;
    t.glowScale = 1.0f;
    t.glowAlpha = 50.0f;
    t.glowSpeed = RandFloat(1.0f, 4.0f) / 1.5f;
    const EffectRate& zoom = kEffectRates[RATE_TITLE_ZOOM];
    PlaySample(g_effectSamples[zoom.sample], zoom.lowHz, 200, 0.0f);
    // The zoom sample plays directly; every cue is armed for the new intro.
    t.cueArmed.fill(1);
}

void DrawPageBackdrop(int page)
{
    // The story, settings and bonuses pages end the hiscore tune.
    if (page == 2 || page == 3 || page == 4) {
        if (g_titleScreenForProgram.hiscoreMusicPlaying) {
            ReturnToTitleMusic();
            g_titleScreenForProgram.hiscoreMusicPlaying = 0;
        }
    }
    if (page == 0 || page == 5) {
        // The title page and the hiscore page are where a finished demo's mode comes back.
        RestoreModeAfterDemo();
    }
    SysFillRect(0.0f, 0.0f, kW, kH, 0.0f, 0.0f, 0.0f, 1.0f);
    DrawScrollingBackground();
    if (g_drawStarsFn) {
        g_drawStarsFn();
    }
    if (g_debrisForProgram.fireworksLive) {
        DrawFireworks();
    }
}

void DrawPageHeading(int page, const char* title)
{
    if (title) {
        DrawTextBig(title, TEXT_CENTRE, 22, 2);
    }
    // Pages outside 1..5 have no ornaments.
    if (page < 1 || page > 5 || !g_texInterfaceIcons) {
        return;
    }
    const HeadingOrnaments& o = kHeadingOrnaments[static_cast<size_t>(page)];
    QueueBlitClipped(kScreenWidth / 2 - o.left, 4, g_texInterfaceIcons, 0, 286, 48, 44);
    QueueBlitClipped(kScreenWidth / 2 + o.right, 4, g_texInterfaceIcons, 48, 286, 48, 44);
}

void DrawPageTail(int page)
{
    // The voice pack's loading message is set on the title as in play.
    DrawCentreMessage();
    if (page != 0) {
        DrawTitleFooter();
    }
    // Menu page 1 is shown only with page 3, and menu page 3 is hidden everywhere except page 5.
    if (page == 3) {
        UpdateAndDrawMenuPage(1);
    } else {
        HideMenuPage(1);
    }
    UpdateAndDrawMenuPage(0);
    if (page != 5) {
        HideMenuPage(3);
    }
}

void DrawTitleFooter()
{
    ToggleBlink();
    DrawFooterTexts();
}

void RunTitleScreen()
{
    // Stages run in this order, so a flag set by a stage that runs later in the frame takes effect
    // on the next frame: sword 1 (set by the bird), the logo (set by the fighter) and the glow
    // (set by the shake) start one frame late.
    RestoreModeAfterDemo();
    g_promotionForGame.overlayOn = 0;
    DrawPageBackdrop(0);
    if (AnyGuiWindowOpen()) {
        // A window holds the title on screen and keeps the intro as it is.
        g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
        g_attractCycleForProgram.pageDuration = static_cast<int>(kTitleHoldMs);
    } else if (g_attractCycleForProgram.titleEntered) {
        ResetTitleIntro();
    }
    RunLogoStage();
    RunGlowStage();
    RunSwordStage(0);
    RunSwordStage(1);
    RunBirdStage();
    RunFighterStage();
    RunShakeStage();
    DrawTitleFooter();
    DrawPageTail(0);
}

void ReturnToTitle()
{
    // The title runs at 60 frames a second.
    SysSetFrameRate(kTitleFrameRate);
    g_sceneryForGame.backgroundZone = 1;
    EndPromotionScreen();
    ResetDrawQueues();
    g_shopForGame.leftOnce = 1;
    g_attractCycleForProgram.titleEntered = 1;
    // A time trial that was quit leaves no clock behind to end it later.
    StopTimeTrialClock();
    // The title draws the centre message (for the voice pack's loading line):
    // one the game left running must not follow the player there.
    g_messagesForGame.centreMessageUntil = kDeadlineOff;
    // Resets the game's leftovers before the title state: promotion screen, draw queues,
    // time-trial clock and centre message.
    RestoreDifficultyAfterGame();
    // The computer's play is nobody's play time.
    if (!DemoRunning()) {
        StampGameStop();
        g_hiscoresForProgram.playStartTicks = g_timestampsForProgram.gameStartTime;
        g_hiscoresForProgram.playStopTicks = g_timestampsForProgram.gameStopTime;
        // Each flag makes its play-time booking happen once per game, however often ReturnToTitle
        // runs.
        if (!g_endGameForGame.settingsPlayTimeAdded) {
            // SaturatingAdd caps the total rather than letting it overflow; PlaySpan works from
            // the stop and start ticks and the paused time.
            g_settings.totalPlayTime =
                SaturatingAdd(g_settings.totalPlayTime,
                              PlaySpan(g_hiscoresForProgram.playStopTicks, g_hiscoresForProgram.playStartTicks,
                                       g_timestampsForGame.pausedPlayTime));
            g_endGameForGame.settingsPlayTimeAdded = 1;
        }
        if (!g_profileStatsForGame.playTimeAdded) {
            AddProfilePlayTime(g_currentProfile, g_hiscoresForProgram.playStopTicks,
                               g_hiscoresForProgram.playStartTicks, g_timestampsForGame.pausedPlayTime);
        }
    }
    g_attractCycleForProgram.page = 0;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = static_cast<int>(kReturnPageMs);
    g_attractCycleForProgram.advance = 0;
    g_gameState = GS_MAIN_MENU;
    // The warp is put at rest first, so the ResetStarfield call below decides player one's star
    // speeds.
    PutWarpAtRest(g_players[0]);
    // After the warp's reset: player one's star speeds are the title's star
    // field's, not the rest speeds of play.
    ResetStarfield();
    g_demoRunning = false;
    g_playerControlFn = ControlShipHuman;
    g_idleDeadline = g_nowMs + kReturnIdleMs;
    PlayTitleMusic();
    SetInputLock();
    // The guard keeps the ESC that left the game from opening the quit window on the title (see
    // RunEsc).
    g_demoExitGuard = kDemoExitGuardFrames;
    g_titleScreenForProgram.menuFireReleased = 0;
    g_gameState = GS_MAIN_MENU;
    // The intro restarts from the bird, and the draw queues are emptied again after the reset.
    ResetTitleIntro();
    ResetDrawQueues();
}
