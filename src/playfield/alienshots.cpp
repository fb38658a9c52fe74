/*
 * Keeps the pool of alien shots (plain bombs and aimed shots, steering missiles, boss port and gun
 * shots, and guard beam segments), creates them, moves them and draws them. Each creator takes the
 * first free record, wipes it with Fresh, then fills in the pictures, hit box and motion for its
 * kind. UpdateAlienShots moves every active record: missiles go through their own steering and
 * burn-out path, and the other kinds follow their velocity until they pass the bottom of the
 * screen. The draw routines take their sheet cell from AlienShotCell, and collisions read
 * AlienShotBox. Any active shot arms the no-fire reward of g_aliensForLevel on each update.
 */
#include "playfield/alienshots.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/slots.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// A record counts as flying only while active is 1; every loop here skips the rest.
std::array<AlienShot, kAlienShotCount> g_alienShots{};

namespace {

// Entry k is the unit vector of heading k, in 11.25-degree steps: x is sin and y is -cos, so with
// y growing down the screen, 1 points up, 9 right, 17 down and 25 left. Entry 0 stays zero, and
// callers clamp to 1 and above.
std::array<float, kDirections + 1> DirectionTable(bool xPart)
{
    std::array<float, kDirections + 1> t{};
    for (int k = 1; k <= kDirections; ++k) {
        const double a = (k - 1) * 11.25 * std::numbers::pi / 180.0;
        t[static_cast<size_t>(k)] = static_cast<float>(xPart ? std::sin(a) : -std::cos(a));
    }
    return t;
}

// Sheet geometry: plain shots use the 32-pixel columns at 448 (aimed) and 480 (bomb), and boss
// shots use the 32-pixel cells at x 512 and y 64.
constexpr int kPlainCellSize = 32;
constexpr int kBombCellX = 480;
constexpr int kAimedCellX = 448;
constexpr int kBossGunCellY = 64;
constexpr int kBossCellSize = 32;
constexpr int kFormationCellX0 = 512;

bool Paused() { return g_gameState == GS_PAUSED; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A record made fresh for a creator: nothing of an earlier shot is left.
AlienShot& Fresh(AlienShot& s, int32_t kind)
{
    // The wipe also clears the blink phase, so a creator that keeps the phase must read it first.
    s = AlienShot{};
    s.active = 1;
    s.kind = kind;
    s.period = g_session.shotBlinkFrames;
    return s;
}

void TakeSlotOnePictures(AlienShot& s)
{
    // Boss shots draw from graphic slot index 0: its sheet, its hit sheet and its mask.
    s.sheet = g_slotSheets[0].sheet;
    s.hitSheet = g_slotSheets[0].hitSheet;
    s.hitMask = g_slotHitMasks[0];
    s.maskPitch = g_slotMaskPitches[0];
    s.maskHeight = g_slotMaskHeights[0];
}

// ---- Missiles

// The way to the target in the four quarters; the ship counts as right of
// the missile when straight below or above it.
int WantedDirection(const AlienShot& m, const Player& target)
{
    // Returns one of four diagonals: 13 down-right, 21 down-left, 5 up-right, 29 up-left. A target
    // on the same row counts as below.
    const bool below = target.y >= m.y;
    const bool right = m.x <= target.x;
    if (below) {
        return right ? 13 : 21;
    }
    return right ? 5 : 29;
}

int WrapDirection(int d)
{
    // Only one step of overshoot is brought back: 0 becomes kDirections, and kDirections + 1
    // becomes 1.
    if (d <= 0) {
        return d + kDirections;
    }
    return d > kDirections ? d - kDirections : d;
}

void SteerMissile(AlienShot& m, float s)
{
    // Steering acts only when the countdown drops below zero, and then reloads with the shot's
    // period, so the missile turns at most one step per period.
    m.steerCountdown -= s;
    if (!(m.steerCountdown < 0.0f)) {
        return;
    }
    m.steerCountdown = m.period;
    const Player& target = g_players[static_cast<size_t>(Clamp(m.targetPlayer, 0, kPlayerSlots - 1))];
    // Against a target that is dead or out of lives, the heading stays as it is.
    if (!HasLivesLeft(target) || target.destroyed) {
        return;
    }
    int d = Clamp(m.direction, 1, kDirections);
    // A draw under missileSteerChance makes the missile wobble instead of homing: two separate
    // draws may step it one way, the other way, both (no change) or neither.
    if (static_cast<float>(RandInt(0, 102 - target.aimDrawReduction)) < g_session.missileSteerChance) {
        if (RandInt(0, 100) < 33) {
            d -= 1;
        }
        if (RandInt(0, 100) > 66) {
            d += 1;
        }
    } else {
        const int wanted = WantedDirection(m, target);
        if (wanted != d) {
            // This counts clockwise steps from d to wanted. For example, wanted two steps
            // clockwise gives 2, so d rises by one. Exactly half a turn away has no short side, so
            // a draw picks one.
            const int clockwise = (wanted - d + kDirections) % kDirections;  // steps by +1
            if (clockwise < kDirections / 2) {
                d += 1;
            } else if (clockwise > kDirections / 2) {
                d -= 1;
            } else {
                d += RandInt(0, 100) > 49 ? 1 : -1;
            }
        }
    }
    m.direction = WrapDirection(d);
}

// The glows and trails of the shots are flares that stay where they were
// left and fade (flare effects only); their look is free.
constexpr uint8_t kGlowTag = 1;

void Glow(SysTexture* flare, float x, float y, float size, int red, int green, int blue, int alpha, float life)
{
    // The position is truncated to whole pixels. kGlowTag marks the debris as a shot glow.
    SpawnDebris(flare, TruncToInt(x), TruncToInt(y), size, -size / life, 0.0f, 0.0f, 0, red, green, blue, alpha, life,
                0.0f, kNoTrail, 0.0f, DEBRIS_FREE, nullptr, nullptr, kGlowTag);
}

// False when the missile burnt out and was freed.
bool UpdateMissile(AlienShot& m, float s)
{
    // Life runs down at game speed. On burn-out the record is freed where it stands, with a sound
    // panned by x, a small explosion and a glow centred on the missile's cell.
    m.life -= s;
    if (m.life < 0.0f) {
        m.active = 0;
        const int hz = RandInt(kEffectRates[RATE_MISSILE_BURNT_OUT].lowHz, kEffectRates[RATE_MISSILE_BURNT_OUT].highHz);
        PlaySample(g_effectSamples[SFX_EXPLO1], hz, VolumeForY(m.y), PanForX(m.x));
        SpawnSmallExplosion(m.x, m.y, kMissileCell, kMissileCell, 0, kGlowTag, 255, 160, 60);
        Glow(g_flareTable[0], m.x + kMissileCell / 2, m.y + kMissileCell / 2, 96.0f, 255, 160, 60, 255, 30.0f);
        return false;
    }
    if (!Paused()) {
        // The animation counts whole updates rather than game speed, and only while unpaused. The
        // frame advances on the update after the countdown reaches zero, so a frameDelay of 2
        // holds each frame for three updates.
        const bool due = m.frameCountdown <= 0.0f;
        m.frameCountdown -= 1.0f;
        if (due) {
            m.animFrame = m.animFrame + 1 >= kMissileFrames ? 0 : m.animFrame + 1;
            m.frameCountdown = m.frameDelay;
        }
    }
    // Steering, pinging and movement go on even while paused; only the animation stops.
    SteerMissile(m, s);
    const Player& target = g_players[static_cast<size_t>(Clamp(m.targetPlayer, 0, kPlayerSlots - 1))];
    if (HasLivesLeft(target) && !target.destroyed) {
        m.pingCountdown -= s;
        if (m.pingCountdown < 0.0f) {
            const float d = std::hypot(m.x - target.x, m.y - target.y);
            // The next ping comes sooner the closer the missile is. At 400 pixels it waits 2 + 50
            // = 52 frames and plays at volume (500 - 400) / 3 = 33. From 500 pixels out the ping
            // is silent.
            m.pingCountdown = 2.0f + d / 8.0f;
            const int volume = d < 500.0f ? TruncToInt((500.0f - d) / 3.0f) : 0;
            PlaySample(g_effectSamples[SFX_PING2], -1, volume, PanForX(m.x));
        }
    }
    const int dir = Clamp(m.direction, 1, kDirections);
    m.x += m.missileSpeed * g_dir32X[static_cast<size_t>(dir)] * s;
    m.y += m.missileSpeed * g_dir32Y[static_cast<size_t>(dir)] * s;
    return true;
}

// One animated step of a boss shot over `frames` cells.
void AnimateBossShot(AlienShot& b, float s, int frames, float glowLife)
{
    // Unlike the missile, boss shots count their frame delay down at game speed.
    b.frameCountdown -= s;
    if (b.frameCountdown < 0.0f) {
        b.frameCountdown = b.frameDelay;
        b.animFrame = b.animFrame + 1 >= frames ? 0 : b.animFrame + 1;
    }
    // At bullet intensity 2, a Rand128 draw under 64 leaves a red glow at the centre of the hit
    // box.
    if (g_settings.bulletIntensity == 2 && Rand128() < 64) {
        const IntRect box = AlienShotBox(b);
        Glow(g_flareTable[1], static_cast<float>(box.x1 + box.x2) / 2.0f, static_cast<float>(box.y1 + box.y2) / 2.0f,
             32.0f, 255, 100, 100, 60, glowLife);
    }
}

// ---- Drawing

// The shot keeps the cell it drew, cut as the clipped blit cuts it.
void DrawCell(AlienShot& shot, SysTexture* texture, const IntRect& cell)
{
    const int x = TruncToInt(shot.x);
    const int y = TruncToInt(shot.y);
    // Nothing is queued when ClippedCell reports the cell fully off screen.
    if (ClippedCell(x, y, cell, shot.srcRect)) {
        QueueBlitClipped(x, y, texture, cell.x1, cell.y1, cell.x2 - cell.x1, cell.y2 - cell.y1);
    }
}

// Bombs and aimed shots share the blinking two-cell drawing. Every other kind is drawn as a
// special shot.
bool IsPlain(const AlienShot& s) { return s.kind == SHOT_BOMB || s.kind == SHOT_AIMED; }

void DrawSpecialShot(AlienShot& s)
{
    const IntRect cell = AlienShotCell(s);
    switch (s.kind) {
        case SHOT_MISSILE:
            if (g_settings.flareEffects && !Paused()) {
                const float speed = g_gameSpeed > 0.0f ? g_gameSpeed : 1.0f;
                // The trail chance follows game speed: at speed 1 the draw is RandInt(0, 1), and
                // at 0.5 it is RandInt(0, 2), so a slower game adds fewer glows per update. The
                // glow sits 6 pixels behind the missile along its heading.
                if (RandInt(0, static_cast<int>(1.0f / speed)) == 0) {
                    const size_t dir = static_cast<size_t>(std::clamp(s.direction, 1, kDirections));
                    Glow(g_flareTable[26], s.x + 12.0f - 6.0f * g_dir32X[dir], s.y + 12.0f - 6.0f * g_dir32Y[dir],
                         24.0f, 255, 200, 150, 200, 20.0f);
                }
            }
            DrawCell(s, s.sheet, cell);
            break;
        case SHOT_GUARD_BEAM:
            if (FlareEffects()) {
                // The flare streak stands in for the beam picture over the
                // beam's own cell.
                if (ClippedCell(TruncToInt(s.x), TruncToInt(s.y), cell, s.srcRect)) {
                    QueueTinted(g_texFlareStreakGuard, s.x, s.y, s.x + kGuardBeamWidth, s.y + kGuardBeamHeight, 255,
                                255, 255, 255);
                }
            } else {
                DrawCell(s, s.sheet, cell);
            }
            break;
        default:
            DrawCell(s, s.sheet, cell);
            break;
    }
}

void DrawPlainShot(AlienShot& s, SysTexture* texture)
{
    // A Rand128 draw under 100 leaves a white glow on the hit box, but only at bullet intensity 2
    // and never while paused.
    if (g_settings.bulletIntensity == 2 && !Paused() && Rand128() < 100) {
        const IntRect box = AlienShotBox(s);
        Glow(g_flareTable[1], static_cast<float>(box.x1 + box.x2) / 2.0f, static_cast<float>(box.y1 + box.y2) / 2.0f,
             24.0f, 255, 255, 255, 60, 10.0f);
    }
    DrawCell(s, texture, AlienShotCell(s));
}

}  // namespace

// Both tables are built once, when the program starts.
const std::array<float, kDirections + 1> g_dir32X = DirectionTable(true);
const std::array<float, kDirections + 1> g_dir32Y = DirectionTable(false);

// ---------------------------------------------------------------------------
// Level and turn

void ResetAlienShotsForLevel()
{
    for (AlienShot& s : g_alienShots) {
        s.active = 0;
        s.kind = SHOT_BOMB;
        s.x = s.y = 0.0f;
        s.dx = s.dy = 0.0f;
        s.hitBox = HitBox{0, 0, 0, 0};
        s.period = g_session.shotBlinkFrames;
        // The random blink phase stays with the record across spawns. Phase 1 shows the lower cell
        // and any other value shows the upper one. A phase of 2 first turns to 0 at the next
        // blink, then alternates with 1.
        s.phase = static_cast<float>(RandInt(0, 2));
    }
}

void ClearAlienShots()
{
    // Only the active flag is cleared, so each record keeps the blink phase drawn at the level
    // start.
    for (AlienShot& s : g_alienShots) {
        s.active = 0;
    }
}

// ---------------------------------------------------------------------------
// Creators

bool SpawnPlainAlienShot(int32_t kind, const PlainShotSource& source, float x, float y, float dx, float dy)
{
    // Returns false, and nothing changes, when every record is flying.
    AlienShot* free = FirstFree(g_alienShots);
    if (!free) {
        return false;
    }
    // The blink phase the level start drew stays with the record.
    const float phase = free->phase;
    // Any kind other than SHOT_AIMED becomes a bomb.
    AlienShot& s = Fresh(*free, kind == SHOT_AIMED ? SHOT_AIMED : SHOT_BOMB);
    s.phase = phase;
    s.sheet = source.sheet;
    s.hitSheet = source.hitSheet;
    s.hitMask = source.hitMask;
    s.maskPitch = source.maskPitch;
    s.maskHeight = source.maskHeight;
    s.hitBox = source.box;
    s.x = x;
    s.y = y;
    s.dx = dx;
    s.dy = dy;
    return true;
}

bool SpawnMissileShot(const MissileLaunch& launch)
{
    AlienShot* free = FirstFree(g_alienShots);
    if (!free) {
        return false;
    }
    AlienShot& s = Fresh(*free, SHOT_MISSILE);
    // With no rocket texture loaded, the mask sizes fall to 0.
    s.sheet = g_texRocket;
    s.hitSheet = g_texRocket;
    s.hitMask = g_hitMaskRocket;
    s.maskPitch = g_texRocket ? g_texRocket->width : 0;
    s.maskHeight = g_texRocket ? g_texRocket->height : 0;
    s.hitBox = kMissileHitBox;
    s.x = launch.x;
    s.y = launch.y;
    s.direction = 17;  // straight down
    s.missileSpeed = launch.speed;
    s.life = launch.life;
    s.targetPlayer = Clamp(launch.targetPlayer, 0, kPlayerSlots - 1);
    s.animFrame = 0;
    s.frameDelay = launch.frameDelay;
    s.frameCountdown = launch.frameCountdown;
    // The steering period replaces the blink period Fresh set, and steering first acts one full
    // period after launch.
    s.period = launch.steerPeriod;
    s.steerCountdown = launch.steerPeriod;
    // The first ping is due about one frame after launch.
    s.pingCountdown = 1.0f;
    return true;
}

bool SpawnBossPortShot(float x, float y, float dx, float dy, float frameDelay)
{
    AlienShot* free = FirstFree(g_alienShots);
    if (!free) {
        return false;
    }
    AlienShot& s = Fresh(*free, SHOT_BOSS_PORT);
    TakeSlotOnePictures(s);
    s.hitBox = kBossPortHitBox;
    s.x = x;
    s.y = y;
    s.dx = dx;
    s.dy = dy;
    s.frameDelay = frameDelay;
    // The frame countdown starts full, so the first animation step waits one whole delay.
    s.frameCountdown = frameDelay;
    return true;
}

bool SpawnBossGunShot(float x, float y, float dx, float dy)
{
    AlienShot* free = FirstFree(g_alienShots);
    if (!free) {
        return false;
    }
    AlienShot& s = Fresh(*free, SHOT_BOSS_GUN);
    TakeSlotOnePictures(s);
    s.hitBox = kBossGunHitBox;
    s.x = x;
    s.y = y;
    s.dx = dx;
    s.dy = dy;
    return true;
}

bool SpawnGuardBeamSegment(float x, float y)
{
    AlienShot* free = FirstFree(g_alienShots);
    if (!free) {
        return false;
    }
    AlienShot& s = Fresh(*free, SHOT_GUARD_BEAM);
    // The beam has no mask file: it is tested by its rectangle.
    s.sheet = g_texBeam;
    s.hitSheet = g_texBeam;
    s.hitMask = nullptr;
    s.maskPitch = kGuardBeamWidth;
    s.maskHeight = kGuardBeamHeight;
    s.hitBox = kGuardBeamHitBox;
    s.x = x;
    s.y = y;
    // For a beam, phase holds the remaining life. The update frees the segment once it drops below
    // 1.
    s.phase = static_cast<float>(kGuardBeamLife);
    return true;
}

// ---------------------------------------------------------------------------
// The frame

void UpdateAlienShots()
{
    // Plain shots add dx and dy as they stand: MakeAlienBomb already scales the bomb's velocity by
    // the movement factor.
    const float s = g_gameSpeed;
    const Player& current = CurrentPlayer();
    for (AlienShot& shot : g_alienShots) {
        if (shot.active != 1) {
            continue;
        }
        g_aliensForLevel.noFireRewardArmed = 1;
        // During the current player's warp, every shot only slides down at warp speed: no
        // animation and no freeing at the bottom.
        if (current.warpRunning > 0.0f) {
            shot.y += s * current.warpSpeed;
            continue;
        }
        if (shot.kind == SHOT_MISSILE) {
            UpdateMissile(shot, s);
            // The missile's own update moves it and frees it when its life ends.
            continue;  // a missile never leaves by the edges
        }
        if (!Paused()) {
            switch (shot.kind) {
                case SHOT_BOSS_PORT:
                    AnimateBossShot(shot, s, kBossPortFrames, 200.0f);
                    break;
                case SHOT_BOSS_GUN:
                    AnimateBossShot(shot, s, kBossGunFrames, 300.0f);
                    break;
                case SHOT_GUARD_BEAM:
                    shot.phase -= s;
                    if (shot.phase < 1.0f) {
                        shot.active = 0;
                        continue;
                    }
                    break;
                default:
                    // Plain shots swap between their two cells each time the blink period runs
                    // out.
                    shot.period -= s;
                    if (shot.period < 0.0f) {
                        shot.period = g_session.shotBlinkFrames;
                        shot.phase = shot.phase != 0.0f ? 0.0f : 1.0f;
                    }
                    break;
            }
        }
        // Position changes even while paused; only the timers and the animation stop.
        shot.x += shot.dx;
        shot.y += shot.dy;
        // Only the bottom edge frees a shot; shots past the sides or the top keep flying.
        if (shot.y > static_cast<float>(kScreenHeight)) {
            shot.active = 0;
        }
    }
}

void DrawAlienShots()
{
    for (AlienShot& shot : g_alienShots) {
        if (shot.active != 1) {
            continue;
        }
        if (IsPlain(shot)) {
            DrawPlainShot(shot, shot.sheet);
        } else {
            DrawSpecialShot(shot);
        }
    }
}

void DrawAlienShotsBright()
{
    for (AlienShot& shot : g_alienShots) {
        if (shot.active != 1) {
            continue;
        }
        if (!IsPlain(shot)) {
            DrawSpecialShot(shot);
            continue;
        }
        // Plain shots are drawn on every other call, and each drawn call swaps between the sheet
        // and the hit sheet: sheet, skip, hit sheet, skip, and so on.
        const bool draw = shot.drawToggle == 0;
        shot.drawToggle = draw ? 1 : 0;
        if (!draw) {
            continue;
        }
        SysTexture* texture = shot.sheetToggle == 0 ? shot.sheet : shot.hitSheet;
        shot.sheetToggle = shot.sheetToggle == 0 ? 1 : 0;
        DrawCell(shot, texture, AlienShotCell(shot));
    }
}

IntRect AlienShotCell(const AlienShot& shot)
{
    switch (shot.kind) {
        case SHOT_MISSILE: {
            // A missile's column is its heading less one, and its row is its animation frame.
            const int col = Clamp(shot.direction, 1, kDirections) - 1;
            const int row = Clamp(shot.animFrame, 0, kMissileFrames - 1);
            return IntRect{kMissileCell * col, kMissileCell * row, kMissileCell * (col + 1), kMissileCell * (row + 1)};
        }
        case SHOT_BOSS_PORT: {
            const int f = Clamp(shot.animFrame, 0, kBossPortFrames - 1);
            // Boss port frames fill columns of three from x 512: frame 4 is x 544, y 32.
            const int x = kFormationCellX0 + kBossCellSize * (f / 3);
            const int y = kBossCellSize * (f % 3);
            return IntRect{x, y, x + kBossCellSize, y + kBossCellSize};
        }
        case SHOT_BOSS_GUN: {
            const int f = Clamp(shot.animFrame, 0, kBossGunFrames - 1);
            return IntRect{kBossCellSize * f, kBossGunCellY, kBossCellSize * (f + 1), kBossGunCellY + kBossCellSize};
        }
        case SHOT_GUARD_BEAM:
            // The whole beam picture is one cell.
            return IntRect{0, 0, kGuardBeamWidth, kGuardBeamHeight};
        default: {
            const int x = shot.kind == SHOT_AIMED ? kAimedCellX : kBombCellX;
            const int y = shot.phase == 1.0f ? kPlainCellSize : 0;
            return IntRect{x, y, x + kPlainCellSize, y + kPlainCellSize};
        }
    }
}

IntRect AlienShotBox(const AlienShot& shot)
{
    // The hit box offset is added before truncation: x 10.7 with a box offset of 4 gives 14. Width
    // and height are added after.
    const int x = TruncToInt(shot.x + static_cast<float>(shot.hitBox.x));
    const int y = TruncToInt(shot.y + static_cast<float>(shot.hitBox.y));
    return IntRect{x, y, x + shot.hitBox.w, y + shot.hitBox.h};
}

bool AlienShotsHoldAlienGfx(const AlienGfxPictures& set)
{
    for (const AlienShot& s : g_alienShots) {
        // Only active shots count, and a match on any of the sheet, the hit sheet or the mask is
        // enough.
        if (s.active == 1 && (set.Holds(s.sheet) || set.Holds(s.hitSheet) || set.Holds(s.hitMask))) {
            return true;
        }
    }
    return false;
}
