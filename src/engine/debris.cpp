/*
 * Keeps three fixed pools of short-lived effects in g_debrisForProgram: textured debris pieces,
 * point sparks spreading out on a circle, and fireworks. A spawn takes a free slot and drops the
 * effect when none is left. Debris steps once per UpdateDebris call, sparks step by the dt they
 * are given, and fireworks have no step of their own: DrawFireworks moves each spark after drawing
 * it. Debris is spawned, stepped and drawn only while flare effects are on; fireworks fall back to
 * plain points when they are off, and sparks ignore the setting.
 */
#include "engine/debris.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/slots.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

DebrisForProgram g_debrisForProgram{};
void ResetDebrisForProgram() { g_debrisForProgram = DebrisForProgram{}; }

namespace {

// Truncates within 0..255, so 127.9 gives 127.
uint8_t ToByte(float v)
{
    if (!(v > 0.0f)) {
        return 0;  // also not-a-number
    }
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}
uint8_t ToByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Callers hand in any whole number of degrees (a draw up to 360, a negative
// angle); the degree tables have 360 entries.
int WrapDegrees(int degrees)
{
    // The remainder keeps the sign, so -30 becomes 330, 360 becomes 0 and 725 becomes 5.
    const int d = degrees % 360;
    return d < 0 ? d + 360 : d;
}

// A piece with no life left would fade by alpha / 0; it ends unseen instead.
void SetFade(Debris& d)
{
    if (d.life > 0.0f) {
        // Alpha falls by this each update and reaches 0 as life runs out: alpha 200 over life 50
        // fades 4 per update.
        d.fade = d.alpha / d.life;
    } else {
        d.alpha = 0.0f;
        d.fade = 0.0f;
    }
}

void SetDebrisVelocity(Debris& d)
{
    d.direction = WrapDegrees(d.direction);
    // Direction 0 gives a negative vy and 90 a positive vx.
    d.vx = d.speed * g_sinDeg[d.direction];
    d.vy = -(d.speed * g_cosDeg[d.direction]);
}

void SpawnTrailPiece(const Debris& parent)
{
    Debris* t = FirstFree(g_debrisForProgram.debris);
    if (!t) {
        return;
    }
    // Drawn into named locals: their order is the game's.
    const float angle = parent.mode == DEBRIS_FREE ? RandFloat(0.0f, 359.0f) : parent.angle;
    const float speedShare = RandFloat(1.0f, 10.0f);
    const int direction = RandInt(0, 360);
    const float sizeShare = RandFloat(50.0f, 95.0f);
    Debris& d = *t;
    d = Debris{};
    d.active = 1;
    d.texture = parent.texture;
    d.mode = parent.mode;
    d.red = parent.red;
    d.green = parent.green;
    d.blue = parent.blue;
    d.spin = parent.spin;
    d.sizeStep = parent.sizeStep;
    d.gravity = parent.gravity;
    d.followX = parent.followX;
    d.killFlag = parent.killFlag;
    // With the parent's kill flag the piece goes when the parent's owner clears its debris.
    d.tag = parent.tag;
    d.angle = angle;
    // The piece moves at 1..10% of the parent's speed in a direction of its own and lives a
    // quarter of the parent's remaining life, fading to 0 from the parent's present alpha.
    d.speed = parent.speed * speedShare / 100.0f;
    d.direction = direction;
    SetDebrisVelocity(d);
    d.alpha = static_cast<float>(TruncToInt(parent.alpha));
    d.life = parent.life / 4.0f;
    SetFade(d);
    d.size = parent.size * sizeShare / 100.0f;
    d.x = static_cast<float>(TruncToInt(parent.x));
    d.y = static_cast<float>(TruncToInt(parent.y));
    // A trail piece never lays trail pieces of its own.
    d.trailRate = kNoTrail;
}

// The flare of each firework colour kind (indices into g_texFlares); kinds
// not listed use "flare1.tga".
constexpr int kFireworkFlares[] = {0, 1, 2, 0, 4, 5, 6, 0, 0, 9, 10, 18, 17, 13, 14, 15, 16};

SysTexture* FireworkFlare(int colourKind)
{
    const int count = static_cast<int>(std::size(kFireworkFlares));
    const int index = colourKind >= 0 && colourKind < count ? kFireworkFlares[colourKind] : 0;
    return g_texFlares[index];
}

void SpawnFireworkTrail(const FireworkSpark& head)
{
    FireworkSpark* t = FirstFree(g_debrisForProgram.fireworks);
    if (!t) {
        return;
    }
    *t = FireworkSpark{};
    t->active = 1;
    // A trail never moves or lays trails, and with no fade delay it starts fading at the head's
    // rate from the head's present alpha on its first move.
    t->head = 0;
    t->fadeDelay = 0;
    t->x = head.x;
    t->y = head.y;
    t->red = head.red;
    t->green = head.green;
    t->blue = head.blue;
    t->colourKind = head.colourKind;
    t->alpha = head.alpha;
    t->fadeRate = head.fadeRate;
    // Integer halving: a head of size 25 leaves trails of size 12.
    t->size = head.size / 2;
}

void MoveFireworkSpark(FireworkSpark& s)
{
    if (s.head) {
        // The countdown starts at the interval, so with interval 3 it runs 3, 2, 1, 0 and the
        // trail comes on the fourth move, then every fourth.
        if (s.trailCountdown == 0) {
            s.trailCountdown = s.trailInterval;
            // The trail is laid before the head moves, at its old position, even on the move where
            // the head then fades out.
            SpawnFireworkTrail(s);
        } else {
            s.trailCountdown -= 1;
        }
    }
    if (s.fadeDelay > 0) {
        s.fadeDelay -= 1;
    }
    // Fading starts on the very move that takes the delay to 0.
    if (s.fadeDelay <= 0) {
        s.alpha -= g_gameSpeed * s.fadeRate;
        // A spark that fades below 0 ends without a last move.
        if (s.alpha < 0.0f) {
            s.active = 0;
            return;
        }
    }
    if (s.head) {
        // Speed is scaled by g_gameSpeed but the fall of 0.04 added to vy is not; the 0.98
        // shortens each horizontal step without slowing vx itself.
        s.x += g_gameSpeed * s.vx * 0.98f;
        s.y += g_gameSpeed * s.vy;
        s.vy += 0.04f;
    }
}

}  // namespace

// ---- Debris

void SpawnDebris(SysTexture* texture, int x, int y, float size, float sizeStep, float angle, float spin, int direction,
                 int red, int green, int blue, int alpha, float life, float speed, int trailRate, float gravity,
                 int mode, const int* followX, int* killFlag, uint8_t tag)
{
    if (!FlareEffects()) {
        return;
    }
    Debris* slot = FirstFree(g_debrisForProgram.debris);
    if (!slot) {
        return;
    }
    Debris& d = *slot;
    d = Debris{};
    d.active = 1;
    d.texture = texture;
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.size = size;
    d.sizeStep = sizeStep;
    d.angle = angle;
    d.spin = spin;
    d.direction = direction;
    d.speed = speed;
    SetDebrisVelocity(d);
    d.red = red;
    d.green = green;
    d.blue = blue;
    d.alpha = static_cast<float>(alpha);
    d.life = life;
    SetFade(d);
    d.trailRate = trailRate;
    d.gravity = gravity;
    d.mode = mode;
    // In the default drawing mode followX, when set, gives the drawn x in place of x.
    d.followX = followX;
    d.killFlag = killFlag;
    d.tag = tag;
}

void UpdateDebris()
{
    if (!FlareEffects()) {
        return;
    }
    for (Debris& d : g_debrisForProgram.debris) {
        if (!d.active) {
            continue;
        }
        // The flag is reset so the clear runs once, and the pass ends because every piece is now
        // inactive.
        if (d.killFlag && *d.killFlag != 0) {
            // The owner is gone: everything it left goes with it, and so does
            // every other owner's debris.
            *d.killFlag = 0;
            ClearDebris();
            return;
        }
        // Life falls by one per update, unscaled by game speed; a piece whose life drops below 0
        // still moves and may lay a trail this update, and only then ends.
        d.life -= 1.0f;
        const bool ending = d.life < 0.0f;
        d.alpha = std::max(0.0f, d.alpha - d.fade);
        // Size never drops below 1.
        d.size = std::max(1.0f, d.size + d.sizeStep);
        d.angle = WrapAngle(d.angle + d.spin);
        // Free pieces move both ways, column pieces only vertically, beam pieces only sideways,
        // other modes stay put; gravity is added after the move, so it first acts next update.
        switch (d.mode) {
            case DEBRIS_FREE:
                d.x += d.vx;
                d.y += d.vy;
                d.vy += d.gravity;
                break;
            case DEBRIS_COLUMN:
                d.y += d.vy;
                d.vy += d.gravity;
                break;
            case DEBRIS_BEAM:
                d.x += d.vx;
                break;
            default:
                break;
        }
        // A larger trailRate makes a trail rarer; kNoTrail turns trails off.
        if (d.trailRate != kNoTrail && RandInt(0, d.trailRate + 1) == 0) {
            SpawnTrailPiece(d);
        }
        if (ending) {
            d.active = 0;
        }
    }
}

void DrawDebris()
{
    if (!FlareEffects()) {
        return;
    }
    const float width = static_cast<float>(kScreenWidth);
    const float height = static_cast<float>(kScreenHeight);
    for (const Debris& d : g_debrisForProgram.debris) {
        if (!d.active) {
            continue;
        }
        const uint8_t alpha = ToByte(std::min(255.0f, d.alpha));
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        switch (d.mode) {
            // A column is a band 2*size wide at the screen's middle, whatever x is, from y-450
            // down to y plus the screen width less 350.
            case DEBRIS_COLUMN:
                x1 = width / 2.0f - d.size;
                y1 = d.y - 450.0f;
                x2 = width / 2.0f + d.size;
                y2 = d.y + width - 350.0f;
                break;
            case DEBRIS_BEAM:
                // A beam is a band 2*size wide around x over the full screen height.
                x1 = d.x - d.size;
                y1 = 0.0f;
                x2 = d.x + d.size;
                y2 = height;
                break;
            default: {
                // Other modes draw a square 1.2 times size wide, so size 50 gives 60 pixels.
                const float cx = d.followX ? static_cast<float>(*d.followX) : d.x;
                const float half = 0.6f * d.size;
                x1 = cx - half;
                y1 = d.y - half;
                x2 = cx + half;
                y2 = d.y + half;
                break;
            }
        }
        QueueRotated(d.texture, x1, y1, x2, y2, ToByte(d.red), ToByte(d.green), ToByte(d.blue), alpha, d.angle);
    }
}

void ClearDebris()
{
    for (Debris& d : g_debrisForProgram.debris) {
        d.active = 0;
    }
}

// ---- Sparks

void SpawnSparks(float x, float y, int count, int red, int green, int blue)
{
    // One set of fades for the whole burst.
    const float fadeRed = RandFloat(1.5f, 6.0f);
    const float fadeGreen = RandFloat(1.5f, 6.0f);
    const float fadeBlue = RandFloat(1.5f, 6.0f);
    // One more spark than count: 20 gives 21, 0 gives 1, -1 or less none; the loop stops early
    // once free slots run out.
    int left = count + 1;
    for (Spark& s : g_debrisForProgram.sparks) {
        if (left <= 0) {
            break;
        }
        if (s.active) {
            continue;
        }
        left -= 1;
        const float radius = RandFloat(1.0f, 40.0f);
        const float speed = RandFloat(2.0f, 4.0f);
        const float decay = RandFloat(0.01f, 0.2f);
        const int angle = RandInt(0, 3600);
        s = Spark{};
        s.active = 1;
        s.x = x;
        s.y = y;
        s.radius = radius;
        s.speed = speed;
        s.decay = decay;
        s.red = static_cast<float>(red);
        s.green = static_cast<float>(green);
        s.blue = static_cast<float>(blue);
        s.fadeRed = fadeRed;
        s.fadeGreen = fadeGreen;
        s.fadeBlue = fadeBlue;
        s.angle = angle;
        // The counter follows the active flags so update and draw can skip an empty pool.
        g_debrisForProgram.sparkCount += 1;
    }
}

void UpdateSparks(float dt)
{
    if (g_debrisForProgram.sparkCount <= 0) {
        return;
    }
    for (Spark& s : g_debrisForProgram.sparks) {
        if (!s.active) {
            continue;
        }
        // Radius grows by speed while speed falls by decay, so a spark slows until it stops
        // spreading.
        s.radius += s.speed * dt;
        s.speed -= s.decay * dt;
        s.red = std::max(0.0f, s.red - s.fadeRed * dt);
        s.green = std::max(0.0f, s.green - s.fadeGreen * dt);
        s.blue = std::max(0.0f, s.blue - s.fadeBlue * dt);
        // A spark ends once its speed turns negative or all three colours reach 0, whichever comes
        // first.
        if (s.speed < 0.0f || (s.red == 0.0f && s.green == 0.0f && s.blue == 0.0f)) {
            s.active = 0;
            g_debrisForProgram.sparkCount -= 1;
        }
    }
}

void DrawSparks(int left, int right, int top, int bottom)
{
    if (g_debrisForProgram.sparkCount < 1) {
        return;
    }
    for (const Spark& s : g_debrisForProgram.sparks) {
        if (!s.active) {
            continue;
        }
        // A spark sits radius away from its burst centre at its own angle; points on or past the
        // given bounds are not drawn.
        const int angle = std::clamp(s.angle, 0, kFineTrigEntries - 1);
        const int px = TruncToInt(s.radius * g_cosFine2[angle] + s.x);
        const int py = TruncToInt(s.radius * g_sinFine2[angle] + s.y);
        if (left < px && px < right && top < py && py < bottom) {
            SysDrawPoint(static_cast<float>(px), static_cast<float>(py), s.red / 255.0f, s.green / 255.0f,
                         s.blue / 255.0f, 1.0f);
        }
    }
}

void ClearSparks()
{
    for (Spark& s : g_debrisForProgram.sparks) {
        s.active = 0;
    }
    // Resetting the counter keeps it in step with the now inactive pool.
    g_debrisForProgram.sparkCount = 0;
}

// ---- Fireworks

void AddFireworkSpark(float x, float y, int red, int green, int blue, int colourKind, float speed, int direction,
                      int fadeDelay, float fadeRate, int trailInterval, int size)
{
    // With a full pool the spark is dropped and fireworksLive is left as it was.
    FireworkSpark* slot = FirstFree(g_debrisForProgram.fireworks);
    if (!slot) {
        return;
    }
    const int d = WrapDegrees(direction);
    FireworkSpark& s = *slot;
    s = FireworkSpark{};
    s.active = 1;
    s.head = 1;
    s.alpha = 255.0f;
    s.x = x;
    s.y = y;
    s.vx = speed * g_sinDeg[d];
    // Unlike debris, vy is not negated: direction 0 gives a positive vy.
    s.vy = speed * g_cosDeg[d];
    s.red = red;
    s.green = green;
    s.blue = blue;
    s.colourKind = colourKind;
    s.fadeDelay = fadeDelay;
    s.fadeRate = fadeRate;
    s.trailInterval = trailInterval;
    s.trailCountdown = trailInterval;
    s.size = size;
    g_debrisForProgram.fireworksLive = 1;
}

void LaunchFirework()
{
    // The centre keeps 100 pixels from every edge; the burst shares one colour and flare kind,
    // while each spark gets its own speed, direction, delay, fade and size.
    const float x = static_cast<float>(RandInt(100, kScreenWidth - 100));
    const float y = static_cast<float>(RandInt(100, kScreenHeight - 100));
    const int red = RandInt(0, 255);
    const int green = RandInt(0, 255);
    const int blue = RandInt(0, 255);
    const int count = RandInt(10, 50);
    const int kind = RandInt(0, 15);
    for (int i = 0; i < count; ++i) {
        const float speed = RandFloat(0.5f, 5.0f);
        const int direction = RandInt(0, 360);
        const int fadeDelay = RandInt(10, 100);
        const int fadeRate = RandInt(5, 15);
        const int trailInterval = RandInt(3, 7);
        const int size = RandInt(10, 50);
        AddFireworkSpark(x, y, red, green, blue, kind, speed, direction, fadeDelay, static_cast<float>(fadeRate),
                         trailInterval, size);
    }
    // Most launches stop here; the rest add a ring.
    if (RandInt(0, 10) >= 2) {
        return;
    }
    // A ring of its own colour: every spark alike, evenly round.
    const int ringRed = RandInt(0, 255);
    const int ringGreen = RandInt(0, 255);
    const int ringBlue = RandInt(0, 255);
    const int n = RandInt(5, 25);
    const int ringKind = RandInt(0, 15);
    const float speed = RandFloat(0.5f, 5.0f);
    const int fadeDelay = RandInt(10, 100);
    const int fadeRate = RandInt(5, 15);
    const int trailInterval = RandInt(3, 7);
    const int size = RandInt(10, 50);
    for (int i = 0; i < n; ++i) {
        // Even spacing, truncated: n 8 gives 0, 45, ..., 315, while n 7 gives 0, 51, 102, 154, and
        // so on.
        const int direction = TruncToInt(static_cast<float>(i) * 360.0f / static_cast<float>(n));
        AddFireworkSpark(x, y, ringRed, ringGreen, ringBlue, ringKind, speed, direction, fadeDelay,
                         static_cast<float>(fadeRate), trailInterval, size);
    }
}

void DrawFireworks()
{
    // The flag ends true only if some spark was active when drawn, including one that fades out in
    // this pass's move.
    g_debrisForProgram.fireworksLive = 0;
    const bool flare = FlareEffects();
    const bool paused = g_gameState == GS_PAUSED;
    for (FireworkSpark& s : g_debrisForProgram.fireworks) {
        if (!s.active) {
            continue;
        }
        g_debrisForProgram.fireworksLive = 1;
        if (flare) {
            // Integer half, so an odd size of 25 draws a square 24 wide.
            const int half = s.size / 2;
            QueueTinted(FireworkFlare(s.colourKind), s.x - static_cast<float>(half), s.y - static_cast<float>(half),
                        s.x + static_cast<float>(half), s.y + static_cast<float>(half), ToByte(s.red), ToByte(s.green),
                        ToByte(s.blue), ToByte(static_cast<float>(TruncToInt(s.alpha))));
        } else {
            SysDrawPoint(s.x, s.y, static_cast<float>(s.red) / 255.0f, static_cast<float>(s.green) / 255.0f,
                         static_cast<float>(s.blue) / 255.0f, s.alpha / 255.0f);
        }
        // Sparks move only while drawn and never while paused, so a screen that stops drawing
        // fireworks freezes them.
        if (!paused) {
            MoveFireworkSpark(s);
        }
    }
}
