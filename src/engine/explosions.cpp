/*
 * Spawns, moves and draws the play field's effects, all held in the fixed tables of
 * g_explosionsForProgram: flare particles, strip and smoke explosions, and shock rings. Every
 * spawn takes the first inactive slot and quietly does nothing when none is left. The Update
 * functions move particles and explosions once per call, and the Draw functions only queue: flares
 * and rings go to the tinted queue, strip and smoke frames to the clipped blit queue, and plain
 * particles are filled at once. Shock rings grow inside DrawExplosions, not in an update. A big
 * explosion also restarts the screen flash.
 */
#include "engine/explosions.h"

#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/screenflash.h"
#include "engine/slots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ExplosionsForProgram g_explosionsForProgram{};
// Every slot becomes inactive with zeroed fields, and the live ring count returns to 0.
void ResetExplosionsForProgram() { g_explosionsForProgram = ExplosionsForProgram{}; }

namespace {

constexpr int kStripCell = 45;  // "explo.tga": a row per kind, a column per frame
constexpr int kSmokeCell = 32;  // "expl_small.tga": five frames to a row
constexpr int kSmokeLastFrame = 12;
constexpr int kStripLastFrame = 13;

int SparkSetting() { return TruncToInt(g_settings.explosionSparks); }

// Truncates toward zero inside 0..255. For example, a particle's birth alpha of 350 gives 255 and
// 127.9 gives 127.
uint8_t ToByte(float v)
{
    if (!(v > 0.0f)) {
        return 0;  // also not-a-number
    }
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}
uint8_t ToByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Walks the particle table from its start and fills inactive slots until the count is used up, so
// a nearly full table gives fewer particles than asked.
void SpawnParticleBurst(int count, float x, float y, float speedMin, float speedMax, float driftMin, float driftMax,
                        const int* colour)
{
    // At least one particle comes out of any burst that finds a free slot.
    int left = std::max(count, 1);
    for (Particle& p : g_explosionsForProgram.particles) {
        if (left <= 0) {
            break;
        }
        if (p.active) {
            continue;
        }
        left -= 1;
        const int direction = RandInt(0, 359);
        const float speed = RandFloat(speedMin, speedMax);
        // The drift is divided by 20 and used as a divisor, so a zero drift is replaced by 1. A
        // zero speed makes q zero, so it is replaced too. Example: speed 5 and drift 3 give 0.15,
        // q = 33.3 and frameStep = 0.3, so the frame counter reaches 10 after 34 updates.
        float drift = RandFloat(driftMin, driftMax) / 20.0f;
        if (drift == 0.0f) {
            drift = 1.0f;
        }
        float q = speed / drift;
        if (q == 0.0f) {
            q = 1.0f;
        }
        const float size = RandFloat(5.0f, 45.0f);
        int red = 0;
        int green = 0;
        int blue = 255;
        if (colour) {
            red = colour[0];
            green = colour[1];
            blue = colour[2];
        } else {
            red = RandInt(0, 100);
            green = RandInt(150, 255);
        }
        // Clears the slot first so that nothing from the previous particle (frameCounter, for one)
        // carries over.
        p = Particle{};
        p.active = 1;
        p.x = x;
        p.y = y;
        p.vx = speed * g_sinDeg[direction];
        p.vy = speed * g_cosDeg[direction];
        p.frameStep = 10.0f / q;
        p.frameCounter = 0.0f;
        p.size = size;
        // Drawing caps alpha at 255, so the particle stays fully opaque until the 0.96 decay
        // brings it below 255, which takes about eight updates.
        p.alpha = 350.0f;
        p.textureKind = kFlareParticleKind;
        p.red = red;
        p.green = green;
        p.blue = blue;
    }
}

// The part every strip explosion shares; the caller has found the slot.
void StartExplosion(Explosion& e, float cx, float cy, int kind, int tag, int red, int green, int blue)
{
    // Clears the whole slot before setting any field. frameTimer starts at frameDelay, so the
    // first frame step waits a full delay. The decay only matters when flare was on at the spawn.
    e = Explosion{};
    e.active = 1;
    e.x = cx;
    e.y = cy;
    e.startX = cx;
    e.startY = cy;
    e.kind = kind;
    e.value = tag;
    e.red = red;
    e.green = green;
    e.blue = blue;
    e.flare = g_settings.flareEffects;
    e.frameDelay = static_cast<float>(RandInt(0, 3) + 2);
    e.frameTimer = e.frameDelay;
    e.decay = 0.85f;
}

void EndRing(ShockRing& r) { r.active = 0; }

// The live count is rebuilt during the pass. A ring ended here is still counted, so the next draw
// visits the table once more and only then finds the count 0.
void DrawShockRings()
{
    if (g_explosionsForProgram.shockRingsLive <= 0) {
        return;
    }
    g_explosionsForProgram.shockRingsLive = 0;
    for (ShockRing& r : g_explosionsForProgram.shockRings) {
        if (!r.active) {
            continue;
        }
        QueueTinted(r.texture, static_cast<float>(r.x - r.radius), static_cast<float>(r.y - r.radius),
                    static_cast<float>(r.x + r.radius), static_cast<float>(r.y + r.radius), ToByte(r.red),
                    ToByte(r.green), ToByte(r.blue), ToByte(r.alpha));
        // Each draw adds the speed to the radius, truncated, and slows the speed by 2%. From
        // radius 16 and speed 35, the radius passes 1000 after about 41 draws. That is well before
        // the alpha, 500 times 0.95 per draw, falls under 10, which takes 77 draws.
        r.radius = TruncToInt(static_cast<float>(r.radius) + r.speed);
        r.speed *= 0.98f;
        r.alpha *= 0.95f;
        if (r.radius > 1000 || r.alpha < 10.0f) {
            EndRing(r);
        }
        g_explosionsForProgram.shockRingsLive += 1;
    }
}

}  // namespace

// ---- Particles

void SpawnParticles(int count, float x, float y, float speedMin, float speedMax, float driftMin, float driftMax)
{
    SpawnParticleBurst(count, x, y, speedMin, speedMax, driftMin, driftMax, nullptr);
}

void SpawnColouredParticles(int count, float x, float y, float speedMin, float speedMax, float driftMin, float driftMax,
                            int red, int green, int blue)
{
    // The colour only has to last for the call, because the burst copies it into each particle.
    const int colour[3] = {red, green, blue};
    SpawnParticleBurst(count, x, y, speedMin, speedMax, driftMin, driftMax, colour);
}

// Takes a single slot, the first free one; nothing happens when the table is full.
void SpawnRisingParticle(float x, float y, int red, int green, int blue)
{
    for (Particle& p : g_explosionsForProgram.particles) {
        if (p.active) {
            continue;
        }
        // A sideways drift keeps the particle from ending at once: one that
        // flies straight along an axis has no speed product left.
        const float drift = RandFloat(0.2f, 0.5f);
        p = Particle{};
        p.active = 1;
        p.x = x;
        p.y = y;
        p.vx = RandInt(0, 2) == 0 ? -drift : drift;
        p.vy = -RandFloat(1.0f, 2.0f);
        // A step of 0.5 ends the particle on its 20th update. The speed product cannot end it
        // sooner: it starts at 0.2 or more, so its root is at least 0.447 and shrinks by 0.98 per
        // update, leaving about 0.3 after 20.
        p.frameStep = 0.5f;
        p.size = RandFloat(10.0f, 24.0f);
        p.alpha = 350.0f;
        p.textureKind = kFlareParticleKind;
        p.red = red;
        p.green = green;
        p.blue = blue;
        return;
    }
}

void UpdateParticles(WarpFall fall)
{
    const bool flare = FlareEffects();
    for (Particle& p : g_explosionsForProgram.particles) {
        if (!p.active) {
            continue;
        }
        // During a warp fall, particles only slide down with it and neither slow nor age, so none
        // of them ends during the fall.
        if (fall.running) {
            p.y += fall.speed;
            continue;
        }
        p.x += p.vx;
        p.y += p.vy;
        p.vx *= 0.98f;
        p.vy *= 0.98f;
        // A particle flying straight along an axis has a product of 0 and
        // ends at once, as it always has.
        if (std::sqrt(std::fabs(p.vx * p.vy)) < 0.02f) {
            p.active = 0;
            continue;
        }
        p.frameCounter += p.frameStep;
        if (TruncToInt(p.frameCounter) > 9) {
            p.active = 0;
            continue;
        }
        // Only plain squares shrink, while flares keep their size; both fade by 4% per update.
        if (!flare) {
            p.size *= 0.95f;
        }
        p.alpha *= 0.96f;
    }
}

void DrawParticles()
{
    const bool flare = FlareEffects();
    for (const Particle& p : g_explosionsForProgram.particles) {
        if (!p.active) {
            continue;
        }
        // A flare is a square of side size, centred on the particle, drawn from the flare table
        // entry of its kind.
        if (flare) {
            const int kind = std::clamp(p.textureKind, 0, kFlareTableSize - 1);
            const float half = p.size / 2.0f;
            QueueTinted(g_flareTable[kind], p.x - half, p.y - half, p.x + half, p.y + half, ToByte(p.red),
                        ToByte(p.green), ToByte(p.blue), ToByte(std::min(255.0f, p.alpha)));
            continue;
        }
        // Plain squares look dim beside the flares; each channel is pushed up.
        const auto bright = [](float v) { return std::min(255.0f, std::max(0.0f, 2.0f * v - 20.0f)) / 255.0f; };
        // A plain square is a third as wide as the flare would be.
        const float half = p.size / 6.0f;
        SysFillRect(p.x - half, p.y - half, p.x + half, p.y + half, bright(static_cast<float>(p.red)),
                    bright(static_cast<float>(p.green)), bright(static_cast<float>(p.blue)), bright(p.alpha));
    }
}

// Only the active flags are cleared; the next spawn resets the rest of each slot.
void ClearParticles()
{
    for (Particle& p : g_explosionsForProgram.particles) {
        p.active = 0;
    }
}

// ---- Explosions

void SpawnSmallExplosion(float x, float y, int width, int height, int kind, int tag, int red, int green, int blue)
{
    Explosion* e = FirstFree(g_explosionsForProgram.explosions);
    // With no free explosion slot, nothing spawns, and that includes the sparks.
    if (!e) {
        return;
    }
    // Half the size is taken in integers, so a width of 45 puts the centre 22 pixels in.
    const float cx = x + static_cast<float>(width / 2);
    const float cy = y + static_cast<float>(height / 2);
    StartExplosion(*e, cx, cy, kind, tag, red, green, blue);
    e->alpha = 400.0f;
    e->size = RandInt(0, 100) + 200;
    // A sparks setting of 0 or below still yields one particle, because the burst raises any count
    // below 1 to 1.
    SpawnColouredParticles(2 * SparkSetting(), cx, cy, 2.0f, 8.0f, 2.0f, 5.0f, red, green, blue);
}

void SpawnRotatingExplosion(float x, float y, int width, int height, int baseSize, int kind, int tag, int red,
                            int green, int blue, int particleRed, int particleGreen, int particleBlue)
{
    Explosion* e = FirstFree(g_explosionsForProgram.explosions);
    if (!e) {
        return;
    }
    const float cx = x + static_cast<float>(width / 2);
    const float cy = y + static_cast<float>(height / 2);
    StartExplosion(*e, cx, cy, kind, tag, red, green, blue);
    e->alpha = 255.0f;
    e->size = baseSize + RandInt(0, 35);
    e->angle = RandFloat(0.0f, 360.0f);
    e->spin = RandFloat(-2.0f, 2.0f);
    // The budget never drops below 5, so a lower setting would hand RandInt its
    // bounds the wrong way round (a random 32-bit count that fills the table)
    // or equal (none at all): at or below the budget the setting is the count,
    // and a lower setting never gives more sparks than a higher one.
    const int sparks = SparkSetting();
    const int budget = g_settingsForProgram.sparkBudget;
    // For example, a budget of 5 with a setting of 20 gives between 5 and 20 sparks, while a
    // setting of 3 gives exactly 3.
    const int count = budget < sparks ? RandInt(budget, sparks) : sparks;
    SpawnColouredParticles(count, cx, cy, 1.5f, 5.0f, 1.0f, 4.0f, particleRed, particleGreen, particleBlue);
}

void SpawnBigExplosion(float x, float y, int width, int height, int kind, int tag, int red, int green, int blue,
                       int ringType)
{
    // A flash already running starts again from its first step.
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = 0;
    const float cx = x + static_cast<float>(width / 2);
    const float cy = y + static_cast<float>(height / 2);
    // The ring has its own table, so a ring can start even when no explosion slot is free, and the
    // flash above runs in either case.
    if (ringType > 0) {
        if (ShockRing* r = FirstFree(g_explosionsForProgram.shockRings)) {
            r->active = 1;
            r->x = TruncToInt(cx);
            r->y = TruncToInt(cy);
            r->radius = 16;
            r->speed = 35.0f;
            r->alpha = 500.0f;
            r->red = red;
            r->green = green;
            r->blue = blue;
            if (ringType == 1) {
                r->texture = g_texRingFlare;
            } else if (ringType == 2) {
                r->texture = g_texCloudFlare;
            }
            // Set so that the next draw visits the ring table even if the last one found no ring
            // alive.
            g_explosionsForProgram.shockRingsLive = 1;
        }
    }
    Explosion* e = FirstFree(g_explosionsForProgram.explosions);
    if (!e) {
        return;
    }
    StartExplosion(*e, cx, cy, kind, tag, red, green, blue);
    e->alpha = 600.0f;
    e->size = RandInt(0, 150) + 400;
    // Three times the setting as an int; kMaxExplosionSparks bounds the setting so that this
    // product fits.
    SpawnColouredParticles(3 * SparkSetting(), cx, cy, 2.0f, 8.0f, 1.5f, 3.5f, red, green, blue);
}

// The point given is used as the centre with no size to halve. The puff has flare 0, so it is
// always drawn from the smoke sheet, and it spawns no particles.
void SpawnSmokePuff(float x, float y)
{
    Explosion* e = FirstFree(g_explosionsForProgram.explosions);
    if (!e) {
        return;
    }
    *e = Explosion{};
    e->active = 1;
    e->x = x;
    e->y = y;
    e->startX = x;
    e->startY = y;
    e->kind = kSmokeKind;
    e->smoke = 1;
    e->frameDelay = static_cast<float>(RandInt(0, 2));
    e->frameTimer = e->frameDelay;
}

// Unlike particles, explosions keep animating while they fall with a warp.
void UpdateExplosions(WarpFall fall)
{
    for (Explosion& e : g_explosionsForProgram.explosions) {
        if (!e.active) {
            continue;
        }
        if (fall.running) {
            e.y += fall.speed;
        }
        // The timer counts down once per call and steps the animation only when it drops below 0,
        // so a delay of d steps every d + 1 calls. For example, a delay of 2 goes 2, 1, 0, then -1
        // and steps.
        e.frameTimer -= 1.0f;
        if (e.frameTimer >= 0.0f) {
            continue;
        }
        e.frameTimer = e.frameDelay;
        // A marker loses 5 from its size per step and ends once the size is negative.
        if (e.kind == kMarkerKind) {
            e.size -= 5;
            if (e.size < 0) {
                e.active = 0;
            }
            continue;
        }
        // With the spawn alphas used here (255, 400, 600), the 0.85 fade needs at least 16 steps
        // to fall under 20. The frame limit below therefore ends flare explosions first, at their
        // 14th step.
        if (e.flare) {
            e.angle = WrapAngle(e.angle + e.spin);
            if (e.alpha > 0.0f) {
                e.alpha *= e.decay;
                if (e.alpha < 20.0f) {
                    e.active = 0;
                    continue;
                }
            }
        }
        e.frame += 1;
        // Frames start at 0, so smoke shows 13 frames and the strip 14.
        if (e.frame > (e.smoke ? kSmokeLastFrame : kStripLastFrame)) {
            e.active = 0;
        }
    }
}

void DrawExplosions()
{
    // The rings are queued before the strip frames. They go to the tinted queue, which is drawn
    // above the blit queue whatever the order of the calls.
    DrawShockRings();
    // A strip shorter than the kinds asked of it shows its last row.
    const int stripRows = g_texExplosion ? TruncToInt(SysTextureHeight(g_texExplosion)) / kStripCell : 0;
    for (const Explosion& e : g_explosionsForProgram.explosions) {
        if (!e.active || e.flare || e.kind == kMarkerKind) {
            continue;
        }
        const int x = TruncToInt(e.x);
        const int y = TruncToInt(e.y);
        const int frame = std::max(e.frame, 0);
        if (e.smoke) {
            // Five frames to a row, so frame 7 is the cell at (64, 32). Moving the blit by 16
            // centres the 32-pixel cell on the puff.
            QueueBlitClipped(x - 16, y - 16, g_texSmallExplosion, kSmokeCell * (frame % 5), kSmokeCell * (frame / 5),
                             kSmokeCell, kSmokeCell);
            continue;
        }
        const int row = std::clamp(e.kind, 0, std::max(stripRows - 1, 0));
        // Moving the blit by 22 centres the 45-pixel cell on the explosion.
        QueueBlitClipped(x - 22, y - 22, g_texExplosion, kStripCell * frame, kStripCell * row, kStripCell, kStripCell);
    }
}

void ClearExplosions()
{
    for (Explosion& e : g_explosionsForProgram.explosions) {
        e.active = 0;
    }
}

void ClearShockRings()
{
    for (ShockRing& r : g_explosionsForProgram.shockRings) {
        r.active = 0;
    }
    // Zeroing the count as well lets the next draw skip the ring table straight away.
    g_explosionsForProgram.shockRingsLive = 0;
}
