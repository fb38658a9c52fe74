/*
 * Resolves each frame's collisions on the play field: player shots against the current player's
 * aliens and boss, alien shots against the ship and its docked escorts, and the scoop catching
 * aliens in reach. Every pixel test builds a MaskSide for each party (its screen box, its mask,
 * the cell it reads in that mask and the box's offset into the cell). RectsOverlap rejects first,
 * then MasksOverlap walks the pixels. A confirmed hit goes to helpers that raise the effects,
 * sounds, score and bonuses and count kills. The kills from one pass of player shots are summed in
 * a context and handed to SpeedUpSurvivors after every shot is tested. The sound throttle times
 * and the autoplay ignore chance live in g_collisionsForProgram and persist between calls until
 * ResetCollisionsForProgram.
 */
#include "playfield/collisions.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenflash.h"
#include "platform/window.h"
#include "playfield/aliendraw.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/shipdraw.h"
#include "sound/effects.h"

#include <algorithm>
#include <functional>

// Holds the next-allowed times of the throttled impact sounds and the autoplay ignore chance; the
// reset puts every field back to its default.
CollisionsForProgram g_collisionsForProgram{};
void ResetCollisionsForProgram() { g_collisionsForProgram = CollisionsForProgram{}; }

namespace {

// The largest single kill score HitAlien adds; a product of multiplier and alien score outside
// 1..kScoreCeiling is not added.
constexpr int64_t kScoreCeiling = 99999999;
constexpr int kBonusVoiceGapMs = 50;
constexpr int kShieldHumVolume = 180;
constexpr int64_t kFormationBonus = 10000;
constexpr int64_t kLeaderBonus = 2500;
constexpr int64_t kLeaderBonusCap = 50000;
constexpr int64_t kFollowerBonus = 2500;
constexpr int64_t kKnockAwayBonus = 2500;
constexpr int64_t kBossScoreFactor = 1000;
constexpr float kExplosiveDamage = 100.0f;
constexpr int32_t kSurvivorFlashFrames = 5;
constexpr int32_t kLayerBlinkFrames = 100;
// Time from a lost ship to its respawn, stored as an absolute deadline in LoseShip.
constexpr uint32_t kRespawnDelayMs = 3000;
constexpr int kScoopReach = 90;  // 2.0 x 45
constexpr float kBossZoneLeft = 128.0f;
constexpr float kBossMarkerLeft = 128.0f;  // the markers scatter from here
// The boss's hit zone in pixels from (boss.x - 128, boss.y), with both ends inclusive: columns
// 17..239 and rows 17..111.
constexpr int kBossZoneMin = 17, kBossZoneMaxX = 239, kBossZoneMaxY = 111;
// A beam has no end inside the boss, so while the boss is on screen its impact row is fixed 60 px
// down.
constexpr int kBossBeamDy = 60;
// The body the hit zone lies in, from (x - 128, y).
constexpr int kBossBodyWidth = 256, kBossBodyHeight = 128;
// The money ship's 100 x 100 box starts 14 px into its cell on both axes.
constexpr int kMoneyShipInset = 14;
// The escort zones beside the test x: the left zone spans testX - 36 to testX + 4 and the right
// zone spans testX + 36 to testX + 76.
constexpr int kEscortLeft = 36, kEscortRight = 76;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A throttled sample: plays (its rate drawn first, then its next time) only
// once its time has passed.
bool Throttled(uint32_t& next, int lo, int hi)
{
    // The test is strict, so the sound plays only once now has moved past next. No random value is
    // drawn while the sound is held back.
    if (next >= g_nowMs) {
        return false;
    }
    // The next gap is drawn from lo..hi ms. With 30 and 300, the earliest replay is between 30 ms
    // and 300 ms later.
    next = g_nowMs + static_cast<uint32_t>(RandInt(lo, hi));
    return true;
}
void ThrottledAtRate(uint32_t& next, int lo, int hi, EffectRateUse use, int volume, float pan = 0.0f)
{
    if (next >= g_nowMs) {
        return;
    }
    // The rate table picks the sample and a pitch range, and a pitch is drawn from that range each
    // time the sound plays.
    const EffectRate& rate = kEffectRates[use];
    const int hz = RandInt(rate.lowHz, rate.highHz);
    PlaySample(g_effectSamples[rate.sample], hz, volume, pan);
    next = g_nowMs + static_cast<uint32_t>(RandInt(lo, hi));
}

// The hurry-up, money and guard ships all blow up with the same two blasts.
void BigShipExplosionSound()
{
    ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo4, 40, 200, RATE_BIG_BLAST_HIGH, 230);
    ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo4, 40, 200, RATE_BIG_BLAST_MIDDLE, 200);
}

// Clamping keeps an out-of-range index on the nearest real slot rather than reading past the
// table. Multiplier below does the same.
Player& PlayerAt(int index) { return g_players[static_cast<size_t>(Clamp(index, 0, kPlayerSlots - 1))]; }

int64_t Multiplier(int player) { return g_scoreMultiplier[static_cast<size_t>(Clamp(player, 0, kPlayerSlots - 1))]; }

void AddScore(int player, int64_t points) { PlayerAt(player).score += points; }

bool InBonusLevel() { return CurrentPlayer().bonusLevel != 0; }

void CountBonusLevelKill(int owner)
{
    if (InBonusLevel()) {
        PlayerAt(owner).bonusLevelKills += 1;
    }
}

// Every kill frees its alien here.
void FreeAlien(Alien& a)
{
    // Clearing active comes first, so the alien is gone even when no loop channel is found for it.
    a.active = 0;
    // The loop handles sit at the same place as the aliens.
    for (size_t f = 0; f < g_aliens.size() && f < kEffectChannelTables; ++f) {
        // Finds which field array holds this alien by comparing addresses. std::less and
        // std::less_equal give a defined order for pointers into different arrays. The alien's
        // index in that array is its loop channel.
        const Alien* first = g_aliens[f].data();
        if (std::less_equal<const Alien*>{}(first, &a) && std::less<const Alien*>{}(&a, first + g_aliens[f].size())) {
            const size_t i = static_cast<size_t>(&a - first);
            // Only the first kEffectChannelsPerTable aliens of a field have a channel. A match
            // ends the search whether or not a channel was stopped.
            if (i < kEffectChannelsPerTable) {
                SoundHandle& loop = g_effectChannels[f][i];
                loop = StopChannel(loop);
            }
            return;
        }
    }
}

// ---- What hits and kills look like. Each kind of hit below decides which effects it raises;
// the sizes, lifetimes and colours chosen in these helpers are only the look.

constexpr int kAlienCell = 32;  // the small aliens' cell, in which they explode
constexpr float kImpactFlareSize = 32.0f;
constexpr float kDeathFlareSize = 48.0f;
constexpr float kFlareLife = 30.0f;  // frames
constexpr uint8_t kEffectTag = 1;

SysTexture* FlareOf(int index) { return g_flareTable[static_cast<size_t>(Clamp(index, 0, kFlareTableSize - 1))]; }

// A flare that stays where the hit landed and shrinks away (flare effects
// only, as all debris).
void FlareAt(SysTexture* flare, float x, float y, float size, int red, int green, int blue)
{
    // The shrink step passed is size / kFlareLife, paired with a life of kFlareLife frames, so the
    // flare runs out of size as it runs out of frames. A 48 px death flare loses 1.6 px a frame.
    SpawnDebris(flare, TruncToInt(x), TruncToInt(y), size, -size / kFlareLife, 0.0f, 0.0f, 0, red, green, blue, 255,
                kFlareLife, 0.0f, kNoTrail, 0.0f, DEBRIS_FREE, nullptr, nullptr, kEffectTag);
}

// Where a small alien's death shows: its cell, moved by the sway in formation.
struct DeathSpot {
    float x, y;
};
DeathSpot DeathSpotOf(const Alien& a)
{
    // In formation, the drawn position is the slot plus the current sway, so the blast lands where
    // the alien was seen.
    if (a.mode == ALIEN_IN_FORMATION) {
        return DeathSpot{a.x + a.swayOffsetX, a.y + a.swayOffsetY};
    }
    return DeathSpot{a.x, a.y};
}

// The alien's own explosion, in white with particles of its colour, or in
// the colour given for both.
void AlienExplosion(const Alien& a, DeathSpot at)
{
    SpawnRotatingExplosion(at.x, at.y, kAlienCell, kAlienCell, a.explosionSize, a.explosionFlare, kEffectTag, 255, 255,
                           255, a.explosionColour[0], a.explosionColour[1], a.explosionColour[2]);
}
void TintedAlienExplosion(const Alien& a, DeathSpot at, int red, int green, int blue)
{
    SpawnRotatingExplosion(at.x, at.y, kAlienCell, kAlienCell, a.explosionSize, a.explosionFlare, kEffectTag, red,
                           green, blue, red, green, blue);
}
// The debris flare of an alien's death, at the centre of its cell.
void AlienDeathFlare(const Alien& a, DeathSpot at)
{
    FlareAt(FlareOf(a.explosionFlare), at.x + 16.0f, at.y + 16.0f, kDeathFlareSize, a.explosionColour[0],
            a.explosionColour[1], a.explosionColour[2]);
}

// A special ship's end: a big explosion over its box, then a flare and a
// burst of sparks at the given point.
void ShipBlast(const IntRect& box, int width, int height, int red, int green, int blue, float cx, float cy,
               SysTexture* flare, int sparks, int sparkRed, int sparkGreen, int sparkBlue)
{
    // The explosion is placed at the box's top-left corner, while the flare and sparks go to the
    // centre point the caller passes.
    SpawnBigExplosion(static_cast<float>(box.x1), static_cast<float>(box.y1), width, height, 0, kEffectTag, red, green,
                      blue, 1);
    FlareAt(flare, cx, cy, 2.0f * kDeathFlareSize, red, green, blue);
    SpawnSparks(cx, cy, sparks, sparkRed, sparkGreen, sparkBlue);
}

// ---- The sides of a pixel test

bool IsFormationKind(int32_t mode)
{
    // The modes of aliens built from formation entries. Only these can lose an armour layer in
    // TakeArmourLayer.
    return mode == ALIEN_ENTERING || mode == ALIEN_IN_FORMATION || mode == ALIEN_DIVING || mode == ALIEN_FREE_ATTACK ||
           mode == ALIEN_RETREAT;
}

// The alien's box and where it lies in the alien's cell.
MaskSide AlienSide(const Alien& a)
{
    // AlienCell gives the screen place and the cell in the mask for the alien's current frame; the
    // box below is built from them.
    const AlienCellPlace place = AlienCell(a);
    const int x = TruncToInt(place.x);
    const int y = TruncToInt(place.y);
    MaskSide side;
    side.mask = a.hitMask;
    side.maskWidth = a.maskPitch;
    side.maskHeight = a.maskHeight;
    side.cell = place.cell;
    int w = a.hitBox.w;
    int h = a.hitBox.h;
    // The special ships use fixed box sizes that start at the cell corner (the money ship 14 px
    // in). Every other alien uses its measured hit box. For example, a cell placed at (100, 50)
    // with hitBox {4, 6, 24, 20} gives the box (104, 56)-(128, 76).
    switch (a.mode) {
        case ALIEN_HURRY_UP:
            w = 96;
            h = 57;
            break;
        case ALIEN_MONEY_SUCKER:
            w = 128;
            h = 50;
            break;
        case ALIEN_MONEY_SHIP:
            side.offsetX = side.offsetY = kMoneyShipInset;
            w = h = 100;
            break;
        case ALIEN_GUARD_SHIP:
            w = 128;
            h = 64;
            break;
        default:
            side.offsetX = a.hitBox.x;
            side.offsetY = a.hitBox.y;
            break;
    }
    side.box = IntRect{x + side.offsetX, y + side.offsetY, x + side.offsetX + w, y + side.offsetY + h};
    return side;
}

bool IsRocket(const PlayerShot& s) { return s.baseKind == kRocketKind; }

MaskSide PlayerShotSide(PlayerShot& s)
{
    // SetPlayerShotCell runs before srcRect is read, so the mask is tested at the cell it leaves
    // there.
    SetPlayerShotCell(s);
    MaskSide side;
    const int x = TruncToInt(s.x);
    const int y = TruncToInt(s.y);
    side.box = IntRect{x, y, x + s.width, y + s.height};
    // A beam covers the full height from the screen's top down to its owner's ship, whatever its
    // own height.
    if (s.beam) {
        side.box.y1 = 0;
        side.box.y2 = TruncToInt(PlayerAt(s.owner).y);
    }
    side.cell = IntRect{s.srcRect[0], s.srcRect[1], s.srcRect[2], s.srcRect[3]};
    if (IsRocket(s)) {
        // A rocket is read in its own sheet's mask.
        side.mask = g_hitMaskRocket;
        side.maskWidth = g_texRocket ? g_texRocket->width : 0;
        side.maskHeight = g_texRocket ? g_texRocket->height : 0;
    } else {
        side.mask = g_hitMaskWeaponsBig;
        side.maskWidth = kWeaponsBigMaskWidth;
        side.maskHeight = kWeaponsBigMaskHeight;
    }
    return side;
}

// Built from the same AlienShotBox and AlienShotCell the renderers use, with the record's hit box
// as the offset into the cell.
MaskSide AlienShotSide(const AlienShot& s)
{
    MaskSide side;
    side.box = AlienShotBox(s);
    side.mask = s.hitMask;
    side.maskWidth = s.maskPitch;
    side.maskHeight = s.maskHeight;
    side.cell = AlienShotCell(s);
    side.offsetX = s.hitBox.x;
    side.offsetY = s.hitBox.y;
    return side;
}

// ---- Player shots on aliens

struct ShotHitContext {
    // The alien field of the current player, fixed for one pass of CheckPlayerShotsHitAliens.
    AlienField* field = nullptr;
    // The index of that field in g_aliens. TakeArmourLayer uses it to read the per-field slot
    // entries.
    int fieldIndex = 0;
    // Counts the kills and certain surviving hits across all shots of a pass. The speed-up after
    // the pass uses the total.
    int killCounter = 0;
};

// A shot that hit is spent, whether the alien lives or dies; a beam goes on at half power.
void SpendShot(PlayerShot& s, int slot, const ShotHitContext& ctx)
{
    if (!s.beam) {
        // A rocket's target is released so another rocket may lock onto the alien. The range check
        // guards against a rocket without a target (negative).
        if (IsRocket(s) && s.target >= 0 && s.target < kAlienFieldSize) {
            (*ctx.field)[static_cast<size_t>(s.target)].targetedByRocket = 0;
        }
        EndPlayerShot(slot);
    } else {
        // Each hit halves the beam's power, so later aliens in its path take less. The beam and
        // both child shots end only once the power is no longer above zero.
        s.power /= 2.0f;
        if (s.power > 0.0f) {
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.current, 60, 300, RATE_BEAM_HIT, 100);
        } else {
            EndPlayerShot(slot);
            const int c1 = s.child1, c2 = s.child2;
            if (c1 >= 0 && c1 < kPlayerShotSlots) {
                EndPlayerShot(c1);
            }
            if (c2 >= 0 && c2 < kPlayerShotSlots) {
                EndPlayerShot(c2);
            }
        }
    }
    // These counters rise on every hit that reaches here, whether or not the alien dies.
    PlayerAt(s.owner).hits += 1;
    g_session.aliensKilled += 1;
}

void HitBoss(Alien& boss, PlayerShot& s, int slot, ShotHitContext& ctx)
{
    const int left = TruncToInt(s.x);
    const int right = left + s.width;
    int top = TruncToInt(s.y);
    int bottom = top + s.height;
    if (s.beam) {
        top = 0;
        bottom = TruncToInt(PlayerAt(s.owner).y);
    }
    // The hit point is the centre of the shot's box, measured from the boss's left edge (boss.x -
    // 128). For example, with boss.x = 320 and a shot spanning 200..208, the centre is 204, which
    // gives dx = 12. That is below 17, so the shot misses and is not spent.
    const int dx = TruncToInt(static_cast<float>(left + right) / 2.0f - (boss.x - kBossZoneLeft));
    int dy = TruncToInt(static_cast<float>(top + bottom) / 2.0f - boss.y);
    if (s.beam && boss.y > 0.0f && boss.y < static_cast<float>(kScreenHeight)) {
        dy = kBossBeamDy;
    }
    // A shot outside the zone returns before SpendShot and flies on.
    if (dx < kBossZoneMin || dx > kBossZoneMaxX || dy < kBossZoneMin || dy > kBossZoneMaxY) {
        return;
    }
    const float impactX = boss.x - kBossZoneLeft + static_cast<float>(dx);
    const float impactY = boss.y + static_cast<float>(dy);
    if (FlareEffects()) {
        FlareAt(g_texImpactFlare, impactX, impactY, kImpactFlareSize, 255, 255, 255);
    } else {
        SpawnSmokePuff(impactX, impactY);
    }
    // The impact rings out where the boss is, as its gun volleys do.
    ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.hit1, 100, 300, RATE_BOSS_HIT, 250, PanForX(boss.x));
    // Damage is a tenth of the shot's power but at least 1. Power 25 takes 2.5 and power 5 takes
    // 1.
    boss.hitPoints -= std::max(1.0f, s.power / 10.0f);
    // Below 50 hit points, every hit throws 10..20 particles at a random point inside a 224 x 96
    // area of the body.
    if (boss.hitPoints < 50.0f) {
        ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.hit2, 100, 300, RATE_BOSS_WOUNDED, 200);
        const int count = RandInt(10, 20);
        const int across = RandInt(0, 224);
        const int down = RandInt(0, 96);
        SpawnParticles(count, boss.x - kBossZoneLeft + static_cast<float>(across), boss.y + static_cast<float>(down),
                       1.0f, 4.0f, 1.0f, 3.0f);
    }
    if (boss.hitPoints <= 0.0f) {
        const int owner = s.owner;
        const int markers = RandInt(8, 15);
        // Every marker of the burst is of one kind, decided once by the owner's demotion flag.
        const bool demotion = PlayerAt(owner).demotionMarkerAllowed != 0;
        for (int m = 0; m < markers; ++m) {
            const int dx = RandInt(64, 192);
            const int dy = RandInt(-32, 32);
            SpawnRankMarker(boss.x - kBossMarkerLeft + static_cast<float>(dx), boss.y + static_cast<float>(dy),
                            demotion);
        }
        FreeAlien(boss);
        SpawnCoinBurst(TruncToInt(boss.x), TruncToInt(boss.y), true, true);
        const float left = boss.x - kBossZoneLeft;
        const float centreX = boss.x;
        const float centreY = boss.y + static_cast<float>(kBossBodyHeight) / 2.0f;
        SpawnBigExplosion(left, boss.y, kBossBodyWidth, kBossBodyHeight, 0, kEffectTag, 100, 255, 100, 1);
        SpawnBigExplosion(left, boss.y, kBossBodyWidth, kBossBodyHeight, 0, kEffectTag, 255, 255, 255, 2);
        SpawnSparks(centreX, centreY, 500, 100, 255, 100);
        const int firstBurst = RandInt(50, 100);
        const int secondBurst = RandInt(50, 100);
        SpawnParticles(firstBurst, centreX, centreY, 2.0f, 8.0f, 1.0f, 3.0f);
        SpawnParticles(secondBurst, centreX, centreY, 1.0f, 5.0f, 1.0f, 4.0f);
        ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo4, 40, 200, RATE_BIG_BLAST_HIGH, 255);
        ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo4, 40, 200, RATE_BIG_BLAST_MIDDLE, 255);
        ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo4, 40, 200, RATE_BIG_BLAST_LOW, 255);
        // The score added is multiplied by the owner's multiplier, while the pop-up shows only
        // scoreValue x 1000. For example, a score value of 50 with multiplier 2 adds 100,000 and
        // shows 50,000.
        AddScore(owner, boss.scoreValue * Multiplier(owner) * kBossScoreFactor);
        SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, boss.scoreValue * kBossScoreFactor, true);
        CountAlienKilled(owner);
    }
    // The shot is spent after the death handling as well, so a killing shot still updates the hit
    // counters and any beam power.
    SpendShot(s, slot, ctx);
}

// The explosive alien's blast: 100 hit points off every other alien.
void ExplodeNeighbours(int self, int owner, ShotHitContext& ctx)
{
    for (int j = 0; j < kAlienFieldSize; ++j) {
        Alien& b = (*ctx.field)[static_cast<size_t>(j)];
        // The blast spares the exploding alien itself, escorts, hurry-up ships, knocked-away
        // aliens, aliens that have not started yet (startDelay of 1 or more) and any record whose
        // active value is not 1.
        if (j == self || b.active != 1 || b.mode == ALIEN_ESCORT || b.mode == ALIEN_HURRY_UP ||
            b.mode == ALIEN_KNOCKED_AWAY || b.startDelay >= 1.0f) {
            continue;
        }
        // A flat 100 points. Survivors keep their reduced hit points and get no flash or sound.
        b.hitPoints -= kExplosiveDamage;
        if (b.hitPoints > 0.0f) {
            continue;
        }
        // Every neighbour killed restarts the screen flash at frame 0. No score is added here for
        // these kills, but they do count toward the speed-up and the bonus level.
        g_screenFlashForProgram.active = 1;
        g_screenFlashForProgram.frame = 0;
        FreeAlien(b);
        // heldHeadingFrame is set to -1 on each neighbour killed here.
        b.heldHeadingFrame = -1;
        CountAlienKilled(owner);
        ctx.killCounter += 1;
        CountBonusLevelKill(owner);
        const bool swaying = b.mode == ALIEN_IN_FORMATION;
        const float dropX = b.x + (swaying ? b.swayOffsetX : 0.0f);
        const float dropY = b.y + (swaying ? b.swayOffsetY : 0.0f);
        // A wanderer killed by the blast also drops a rank marker at its drawn spot.
        if (b.mode == ALIEN_WANDERER) {
            if (Throttled(g_collisionsForProgram.impactSoundTimes.explo2, 30, 300)) {
                PlaySample(g_effectSamples[SFX_EXPLO2], kEffectRates[RATE_WANDERER_BLAST_OWN].lowHz, 200, 0.0f);
            }
            SpawnSmallExplosion(b.x, b.y, 2 * kAlienCell, 2 * kAlienCell, 0, kEffectTag, 50, 255, 50);
            SpawnRankMarker(dropX, dropY, PlayerAt(owner).demotionMarkerAllowed != 0);
        }
        ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo1, 40, 200, RATE_ALIEN_BLAST, 210);
        const DeathSpot at = DeathSpotOf(b);
        TintedAlienExplosion(b, at, 50, 255, 50);
        // Each neighbour killed leaves a gem 9 px right and 2 px down from its drawn top-left.
        SpawnGem(dropX + 9.0f, dropY + 2.0f);
        SpawnSparks(at.x + 16.0f, at.y + 16.0f, 50, 255, 0, 255);
    }
}

// The formation and swarm-group bonuses of an alien killed on its way in.
void PayGroupBonus(const Alien& a, const IntRect& box, int owner)
{
    // Outside swarm levels, kills are counted per formation path. When a path's count reaches its
    // group size, the count restarts at zero and a fixed 10,000 is paid, multiplied by the owner's
    // multiplier.
    if (CurrentPlayer().swarmLevel == 0) {
        const size_t f = static_cast<size_t>(Clamp(a.pathIndex, 0, kMaxFormations - 1));
        g_aliensForLevel.groupKillCounts[f] += 1;
        if (g_aliensForLevel.groupKillCounts[f] == g_aliensForLevel.groupSizes[f]) {
            g_aliensForLevel.groupKillCounts[f] = 0;
            AddScore(owner, kFormationBonus * Multiplier(owner));
            SpawnScorePopup(box.x1, box.y1, kFormationBonus, false);
            QueueSpeech(g_voiceSamples[VOICE_BONUS], kBonusVoiceGapMs, 0);
            RecordSecret(17);
        }
        return;
    }
    // In swarm levels, kills are counted per group id. A completed group pays the owner's current
    // swarm bonus, and then that bonus doubles, so the next completed group pays twice as much.
    const size_t g = static_cast<size_t>(Clamp(a.groupId, 0, kFormationGroupIds - 1));
    g_aliensForLevel.groupIdKillCounts[g] += 1;
    if (g_aliensForLevel.groupIdKillCounts[g] == g_aliensForLevel.groupIdSizes[g]) {
        g_aliensForLevel.groupIdKillCounts[g] = 0;
        Player& o = PlayerAt(owner);
        AddScore(owner, o.swarmGroupBonus * Multiplier(owner));
        SpawnScorePopup(box.x1, box.y1, o.swarmGroupBonus, false);
        o.swarmGroupBonus *= 2;
    }
}

// A leader takes its escorts with it; a follower pays on its own.
void PayDiveBonuses(Alien& a, int index, const IntRect& box, int owner, ShotHitContext& ctx)
{
    // The leader is cleared first so it pays only once. Each active alien whose leaderIndex points
    // to this slot dies with it and doubles the bonus. One follower gives 5,000 and two give
    // 10,000. Five give 80,000, which the cap below cuts to 50,000.
    if (a.leaderHasEscorts) {
        a.leaderHasEscorts = 0;
        int64_t bonus = kLeaderBonus;
        for (Alien& f : *ctx.field) {
            if (f.active == 1 && f.leaderIndex == index) {
                f.leaderIndex = -1;
                FreeAlien(f);
                const DeathSpot at = DeathSpotOf(f);
                TintedAlienExplosion(f, at, 50, 255, 50);
                AlienDeathFlare(f, at);
                ctx.killCounter += 1;
                CountAlienKilled(owner);
                // The 2^40 limit keeps the doubling from overflowing when many followers die
                // together. The 50,000 cap is applied after the loop.
                bonus = std::min(bonus * 2, int64_t{1} << 40);
            }
        }
        RecordSecret(18);
        bonus = std::min(bonus, kLeaderBonusCap);
        SpawnScorePopup((box.x1 + box.x2) / 2, box.y1 - 10, bonus, false);
        AddScore(owner, bonus * Multiplier(owner));
        QueueSpeech(g_voiceSamples[VOICE_BONUS], kBonusVoiceGapMs, 0);
    }
    const DeathSpot at = DeathSpotOf(a);
    // A follower is unlinked and pays its fixed bonus. It also gets a tinted blast in place of its
    // own explosion.
    if (a.leaderIndex >= 0) {
        a.leaderIndex = -1;
        // The pop-up shows the 2,500 the follower pays; a smaller figure
        // over a larger prize would tell the player wrong.
        SpawnScorePopup((box.x1 + box.x2) / 2, box.y1 - 10, kFollowerBonus, false);
        AddScore(owner, kFollowerBonus * Multiplier(owner));
        TintedAlienExplosion(a, at, 80, 255, 80);
        QueueSpeech(g_voiceSamples[VOICE_BONUS], kBonusVoiceGapMs, 0);
    } else {
        AlienExplosion(a, at);
    }
    AlienDeathFlare(a, at);
}

// An armoured alien loses a layer instead of dying: its slot entry drops
// by one, to the slot below, whose pictures, mask and shot boxes it takes
// (a stale mask would test the old shape), and its old layer blinks out.
// True when it did. Only aliens built from formation entries carry a
// meaningful entry: special ships reuse records without setting it. A slot
// below without pictures in this level gives no layer.
bool TakeArmourLayer(Alien& a, int index, const PlayerShot& s, ShotHitContext& ctx)
{
    // The entry is the alien's graphic slot in this field and is changed in place. Slot 0 is the
    // last layer, because an entry below 1 gives no layer.
    int16_t& entry = g_alienSlotIndices[static_cast<size_t>(ctx.fieldIndex)][static_cast<size_t>(index)];
    const int n = entry;
    // Rockets and aliens with a dive chance of 0 never shed a layer. A hit that drops such an
    // alien to zero kills it outright.
    if (n < 1 || n >= kAlienGfxSlots || !IsFormationKind(a.mode) || a.diveChance == 0 || IsRocket(s)) {
        return false;
    }
    const size_t below = static_cast<size_t>(n - 1);
    if (g_slotSheets[below].sheet == nullptr) {
        return false;  // no layer left in this level
    }
    FlareAt(FlareOf(1), a.x, a.y + 16.0f, kImpactFlareSize / 2.0f, 255, 255, 255);
    // The alien comes back at full per-layer hit points. The old sheets are kept in prevSheet and
    // prevHitSheet for the blink.
    a.hitPoints = a.hitPointsPerLayer;
    a.prevSheet = g_slotSheets[static_cast<size_t>(n)].sheet;
    a.prevHitSheet = g_slotSheets[static_cast<size_t>(n)].hitSheet;
    a.sheet = g_slotSheets[below].sheet;
    a.hitSheet = g_slotSheets[below].hitSheet;
    a.hitMask = g_slotHitMasks[below];
    a.maskPitch = g_slotMaskPitches[below];
    a.maskHeight = g_slotMaskHeights[below];
    a.shotBox448 = g_slotShotBoxes[below][kShotBox448];
    a.shotBox480 = g_slotShotBoxes[below][kShotBox480];
    // One layer a hit, not all at once: the levels are built for armour that comes off a slot at a time.
    entry = static_cast<int16_t>(n - 1);
    a.blinkCounter = kLayerBlinkFrames;
    return true;
}

// The death of an alien that is not explosive, by its mode.
void KillByMode(Alien& a, int index, const IntRect& box, int owner, ShotHitContext& ctx)
{
    // Entering and retreating aliens pay the group bonus and then fall through. Diving and
    // attacking aliens pay the dive bonuses, which also draw their explosion and fall through
    // again. The tail is shared by all of these, so only an alien killed in formation draws its
    // explosion there.
    switch (a.mode) {
        case ALIEN_ENTERING:
        case ALIEN_RETREAT:
            PayGroupBonus(a, box, owner);
            [[fallthrough]];
        case ALIEN_DIVING:
        case ALIEN_FREE_ATTACK:
            PayDiveBonuses(a, index, box, owner, ctx);
            [[fallthrough]];
        case ALIEN_IN_FORMATION:
            if (a.mode == ALIEN_IN_FORMATION) {
                AlienExplosion(a, DeathSpotOf(a));
                AlienDeathFlare(a, DeathSpotOf(a));
            }
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo1, 40, 200, RATE_ALIEN_BLAST, 200);
            ctx.killCounter += 1;
            CountAlienKilled(owner);
            // A drop happens when a draw from 1..dropChance is 3 or less. With dropChance 30, that
            // is 3 in 30, or 10% of kills.
            if (RandInt(1, static_cast<int>(g_session.dropChance)) < 4) {
                SpawnRandomBonus(static_cast<float>(box.x1), static_cast<float>(box.y1));
            }
            CountBonusLevelKill(owner);
            break;
        case ALIEN_WANDERER:
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo2, 40, 300, RATE_WANDERER_BLAST_HIGH, 200);
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo2, 40, 300, RATE_WANDERER_BLAST_MIDDLE, 200);
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo2, 40, 300, RATE_WANDERER_BLAST_LOW, 200);
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo2, 40, 300, RATE_WANDERER_BLAST_LOW, 200);
            SpawnSmallExplosion(static_cast<float>(box.x1), static_cast<float>(box.y1), 2 * kAlienCell, 2 * kAlienCell,
                                0, kEffectTag, a.explosionColour[0], a.explosionColour[1], a.explosionColour[2]);
            FlareAt(FlareOf(a.explosionFlare), static_cast<float>(box.x1 + 32), static_cast<float>(box.y1 + 32),
                    2.0f * kDeathFlareSize, a.explosionColour[0], a.explosionColour[1], a.explosionColour[2]);
            SpawnSparks(static_cast<float>(box.x1 + 32), static_cast<float>(box.y1 + 32), 100, 255, 255, 255);
            SpawnRankMarker(static_cast<float>(box.x1), static_cast<float>(box.y1),
                            PlayerAt(owner).demotionMarkerAllowed != 0);
            CountAlienKilled(owner);
            CountBonusLevelKill(owner);
            break;
        case ALIEN_HURRY_UP: {
            BigShipExplosionSound();
            ShipBlast(box, 96, 57, 255, 200, 200, static_cast<float>(box.x1 + 48), static_cast<float>(box.y1 + 27),
                      FlareOf(0), 200, 255, 200, 200);
            RecordSecret(3);
            SpawnMissingRankMarker(box.x1, box.y1);
            CountAlienKilled(owner);
            // Killing the hurry-up ship pushes the next one back by a full interval. When two
            // players play together, the deadline kept on player 0 is the one pushed.
            Player& deadline = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0] : PlayerAt(owner);
            deadline.hurryAt = g_nowMs + static_cast<uint32_t>(deadline.hurryIntervalMs);
            break;
        }
        case ALIEN_MONEY_SUCKER:
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo5, 40, 200, RATE_SUCKER_BLAST, 200);
            ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.explo2, 40, 300, RATE_WANDERER_BLAST_MIDDLE, 200);
            ShipBlast(box, 128, 51, 100, 255, 100, static_cast<float>(box.x1 + 64), static_cast<float>(box.y1 + 25),
                      FlareOf(0), 300, 100, 255, 100);
            CountAlienKilled(owner);
            SpawnCoinBurst(box.x1 + 64, box.y1 + 28, true, false);
            ReleaseStolenCoins();
            // Each money sucker destroyed raises the hit points of the next one by
            // kMoneySuckerHpStep. The guard ship below does the same with its own step.
            g_session.moneySuckerHp += kMoneySuckerHpStep;
            break;
        case ALIEN_MONEY_SHIP:
            BigShipExplosionSound();
            ShipBlast(box, 128, 128, 255, 0, 100, static_cast<float>(box.x1 + 64), static_cast<float>(box.y1 + 64),
                      FlareOf(0), 100, 255, 0, 100);
            CountAlienKilled(owner);
            SpawnCoinBurst(box.x1 + 64, box.y1 + 64, false, false);
            RecordSecret(6);
            break;
        case ALIEN_GUARD_SHIP:
            BigShipExplosionSound();
            SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, a.scoreValue, true);
            ShipBlast(box, 128, 64, 255, 255, 255, static_cast<float>(box.x1 + 64), static_cast<float>(box.y1 + 19),
                      FlareOf(0), 200, 255, 255, 255);
            CountAlienKilled(owner);
            g_session.guardShipHp += kGuardShipHpStep;
            break;
        default:
            CountAlienKilled(owner);
            break;
    }
}

// One shot against one alien: the box and mask test, the hit and the death. stopShot: the
// shot tests no further aliens.
void HitAlien(Alien& a, int index, PlayerShot& s, int slot, ShotHitContext& ctx, bool& stopShot)
{
    const MaskSide alien = AlienSide(a);
    const MaskSide shot = PlayerShotSide(s);
    if (!RectsOverlap(shot.box, alien.box)) {
        return;
    }
    // A beam always uses the simple collision mode, whatever the setting.
    const int mode = s.beam ? kCollisionSimple : g_settings.collisionMode;
    if (!MasksOverlap(shot, alien, mode)) {
        return;
    }
    const int owner = s.owner;
    // All of the shot's power comes off at once. An alien left above zero only flashes, and the
    // shot is spent.
    a.hitPoints -= s.power;
    if (a.hitPoints > 0.0f) {
        // A surviving big ship (a wanderer, hurry-up, money sucker or guard ship) also adds to the
        // kill counter, so hitting one speeds up the formation too. Its ring or clang is picked
        // 50/50, with the volume set by its height.
        if (a.mode == ALIEN_WANDERER || a.mode == ALIEN_HURRY_UP || a.mode == ALIEN_MONEY_SUCKER ||
            a.mode == ALIEN_GUARD_SHIP) {
            ctx.killCounter += 1;
            FlareAt(g_texRingFlare, static_cast<float>(alien.box.x1 + alien.box.x2) / 2.0f,
                    static_cast<float>(alien.box.y1 + alien.box.y2) / 2.0f, kImpactFlareSize, 255, 255, 255);
            if (RandInt(0, 100) < 50) {
                ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.hit3, 100, 300, RATE_BIG_SHIP_HIT_RING,
                                VolumeForY(a.y));
            } else {
                ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.hit4, 100, 300, RATE_BIG_SHIP_HIT_CLANG,
                                VolumeForY(a.y));
            }
        }
        a.hitFlashFrames = kSurvivorFlashFrames;
        SpendShot(s, slot, ctx);
        return;
    }
    // The shot is spent before the armour test. A peeled layer therefore still uses up the shot,
    // and stopShot ends its run through the field.
    SpendShot(s, slot, ctx);
    if (TakeArmourLayer(a, index, s, ctx)) {
        stopShot = true;
        return;
    }
    FreeAlien(a);
    if (a.explosive) {
        ctx.killCounter += 1;
        CountAlienKilled(owner);
        const DeathSpot at = DeathSpotOf(a);
        SpawnBigExplosion(at.x, at.y, kAlienCell, kAlienCell, a.explosionFlare, kEffectTag, a.explosionColour[0],
                          a.explosionColour[1], a.explosionColour[2], 1);
        ExplodeNeighbours(index, owner, ctx);
    } else {
        KillByMode(a, index, alien.box, owner, ctx);
    }
    // A peeled layer returns earlier and scores nothing. Only a real death reaches this point.
    const int64_t points = Multiplier(owner) * a.scoreValue;
    if (points >= 1 && points <= kScoreCeiling) {
        AddScore(owner, points);
    }
}

// After all shots: every kill makes the rest dive and fire more often.
void SpeedUpSurvivors(AlienField& field, int kills)
{
    for (Alien& a : field) {
        if (a.active != 1 || a.mode == ALIEN_ESCORT || a.diveChance == 0) {
            continue;
        }
        // The products are formed in 64 bits and then floored at the session minimum. For example,
        // with diveChance 500, step 10 and 3 kills, the chance becomes 470. Aliens with a dive
        // chance of 0 were skipped above and so stay at 0.
        const int64_t dive = int64_t{a.diveChance} - int64_t{kills} * a.diveChanceStep;
        const int64_t fire = int64_t{a.fireDelay} - int64_t{kills} * a.fireDelayStep;
        a.diveChance = static_cast<int32_t>(
            std::clamp<int64_t>(std::max<int64_t>(dive, g_session.minDiveChance), INT32_MIN, INT32_MAX));
        a.fireDelay = static_cast<int32_t>(
            std::clamp<int64_t>(std::max<int64_t>(fire, g_session.minFireDelay), INT32_MIN, INT32_MAX));
    }
}

// ---- Alien shots on the ship

// An escort shot off the ship.
void LoseEscort(Player& p, bool left, float testX)
{
    // The escort always belongs to the field of the current player.
    AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(g_session.currentPlayer))];
    const int index = left ? p.leftEscortAlien : p.rightEscortAlien;
    if (index >= 0 && index < kAlienFieldSize) {
        Alien& a = field[static_cast<size_t>(index)];
        // Balances the RaiseAlienGfxScore made when the escort was captured.
        LowerAlienGfxScore(a.sheet);
        FreeAlien(a);
        a.escortDocked = 0;
    }
    (left ? p.leftEscortUsed : p.rightEscortUsed) = 0;
    const int hz = RandInt(kEffectRates[RATE_ESCORT_LOST].lowHz, kEffectRates[RATE_ESCORT_LOST].highHz);
    PlaySample(g_effectSamples[SFX_EXPLO1], hz, 255, PanForX(testX));
    // The blast is drawn 32 px to the escort's side of the test x, at the ship's height.
    SpawnRotatingExplosion(testX + (left ? -32.0f : 32.0f), p.y, kAlienCell, kAlienCell, 100, 0, kEffectTag, 255, 255,
                           0, 255, 255, 0);
}

bool EscortDocked(const Player& p, bool left)
{
    const int used = left ? p.leftEscortUsed : p.rightEscortUsed;
    const int index = left ? p.leftEscortAlien : p.rightEscortAlien;
    // An escort protects only while its side is in use and its alien reports that it has docked.
    // An escort still flying in cannot absorb shots.
    if (!used || index < 0 || index >= kAlienFieldSize) {
        return false;
    }
    const AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(g_session.currentPlayer))];
    return field[static_cast<size_t>(index)].escortDocked != 0;
}

// The autopilot ignores most hits, and an ignored hit ends the test.
bool AutoplayIgnores() { return g_autoplay && RandInt(0, 1000) < g_collisionsForProgram.autoplayIgnoreChance; }

void ShieldWithArmour(Player& p, float testX)
{
    SpawnSparks(testX + 20.0f, p.y + 13.0f, 500, 255, 0, 0);
    // The shield lasts a fifth of powerSeconds, in whole seconds. 30 gives 6 s, 12 gives 2 s, and
    // a negative value gives none.
    p.shieldUntil = g_nowMs + static_cast<uint32_t>(std::max(0, p.powerSeconds / 5)) * 1000u;
    UseArmour(p);
    p.armourHitsThisWave += 1;
    PlaySample(g_effectSamples[SFX_EXPLO2], kEffectRates[RATE_WANDERER_BLAST_OWN].lowHz, 255, PanForX(testX));
    g_shieldHumChannel =
        PlaySampleOnChannel(g_shieldHumChannel, g_effectSamples[SFX_SHIELDHUM], -1, kShieldHumVolume, 0.0f);
}

void LoseShip(Player& p, float testX)
{
    // Twice at once for a blast twice as loud: the two copies add in phase,
    // and the sample is made with the room under full scale that this needs.
    PlaySample(g_effectSamples[SFX_EXPLO4], kEffectRates[RATE_SHIP_LOST].lowHz, 255, 0.0f);
    PlaySample(g_effectSamples[SFX_EXPLO4], kEffectRates[RATE_SHIP_LOST].lowHz, 255, 0.0f);
    // The second player's blast is blue and every other player's is orange.
    const bool second = &p == &g_players[1];
    const int red = second ? 50 : 255, green = second ? 100 : 200, blue = second ? 255 : 50;
    SpawnSmallExplosion(p.x, p.y, kAlienCell, kAlienCell, 0, kEffectTag, red, green, blue);
    SpawnBigExplosion(p.x, p.y, kAlienCell, kAlienCell, 0, kEffectTag, red, green, blue, 1);
    SpawnSparks(testX + 20.0f, p.y + 13.0f, 750, 255, 255, 255);
    p.deathsThisWave += 1;
    p.destroyed = 1;
    p.respawnAt = g_nowMs + kRespawnDelayMs;
    // Each timed power-up effect is switched off with the ship.
    p.drunkUntil = kDeadlineOff;
    p.scoopUntil = kDeadlineOff;
    p.mirrorUntil = kDeadlineOff;
    // Only the ship's own hums end with it; the boss, the hurry-up, money and
    // guard ships hum on while the ship is away, and nothing would restart
    // the boss's hum before the next level.
    g_shieldHumChannel = StopChannel(g_shieldHumChannel);
    g_scopeHumChannel = StopChannel(g_scopeHumChannel);
    AddLevelDeath();
}

// ---- The scoop

void CaptureEscort(Alien& a, int index, Player& p, int player, bool left, int ay)
{
    (left ? p.leftEscortUsed : p.rightEscortUsed) = 1;
    (left ? p.leftEscortAlien : p.rightEscortAlien) = index;
    a.frameDelay = 3.0f;
    a.escortOwner = player;
    a.mode = ALIEN_ESCORT;
    a.escortSide = left ? 0 : 1;
    a.escortDocked = 0;
    a.escortOffsetX = TruncToInt(a.x - p.x);
    a.y = static_cast<float>(ay);
    // In a bonus level a captured alien counts as a kill. Elsewhere it counts as escaped from the
    // field.
    if (p.bonusLevel == 0) {
        CountAlienEscaped(player);
    } else {
        CountAlienKilled(player);
        p.bonusLevelKills += 1;
    }
    (left ? g_session.escortLevelLeft : g_session.escortLevelRight) = g_session.levelAtStart;
    RaiseAlienGfxScore(a.sheet);
    const EffectRate& capture = kEffectRates[RATE_ESCORT_CAPTURED];
    PlaySample(g_effectSamples[capture.sample], left ? capture.highHz : capture.lowHz, left ? 130 : 150, PanForX(a.x));
    // The voice plays only when less than 5 s of the scoop remain.
    if (p.scoopUntil - g_nowMs < 5000u) {
        QueueSpeech(g_voiceSamples[VOICE_GOTCHA], 20, 1);
    }
}

void KnockAway(Alien& a, Player& p, int player, int ay)
{
    a.frameDelay = 2.0f;
    const int jitter = RandInt(0, 15);
    SpawnScorePopup(TruncToInt(a.x) - 20 + jitter, ay, kKnockAwayBonus, false);
    a.mode = ALIEN_KNOCKED_AWAY;
    a.targetedByRocket = 0;
    // The alien flies off 4 px a frame either side at most and 6..10 px a frame upward.
    a.knockVx = RandFloat(-4.0f, 4.0f);
    a.knockVy = RandFloat(-10.0f, -6.0f);
    AddScore(player, kKnockAwayBonus * Multiplier(player));
    if (p.bonusLevel != 0) {
        p.bonusLevelKills += 1;
    }
    CountAlienKilled(player);
    ThrottledAtRate(g_collisionsForProgram.impactSoundTimes.mouww, 30, 300, RATE_KNOCKED_AWAY, 130);
    QueueSpeech(g_voiceSamples[VOICE_BONUS], kBonusVoiceGapMs, 0);
    RecordSecret(8);
}

}  // namespace

bool RectsOverlap(const IntRect& a, const IntRect& b)
{
    // Edges are exclusive. Boxes that only touch, such as a.x2 == b.x1, do not overlap.
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

MaskSide ShipSide(Player& p, float testX)
{
    SetShipCell(p);
    MaskSide side;
    const int x = TruncToInt(testX);
    const int y = TruncToInt(p.y);
    // testX is used in place of p.x, so a mirrored test position moves the box but keeps the
    // ship's own cell and mask.
    side.box = IntRect{x, y, x + kShipWidth, y + kShipHeight};
    side.mask = p.shipMask;
    side.maskWidth = p.maskWidth;
    side.maskHeight = p.maskHeight;
    side.cell = IntRect{p.shipSrcRect[0], p.shipSrcRect[1], p.shipSrcRect[2], p.shipSrcRect[3]};
    return side;
}

// ---------------------------------------------------------------------------

bool MasksOverlap(const MaskSide& a, const MaskSide& b, int pixelFlag)
{
    // Without pixel mode, or when either side has no mask, the caller's box test alone decides the
    // hit.
    if (pixelFlag == 0 || a.mask == nullptr || b.mask == nullptr) {
        return true;
    }
    // The window both boxes cover, cut for each side to the screen positions
    // whose mask position lies inside its cell and inside its mask.
    int64_t left = std::max<int64_t>(a.box.x1, b.box.x1);
    int64_t right = std::min<int64_t>(a.box.x2, b.box.x2);
    int64_t top = std::max<int64_t>(a.box.y1, b.box.y1);
    int64_t bottom = std::min<int64_t>(a.box.y2, b.box.y2);
    auto cut = [&](const MaskSide& s, int64_t& baseX, int64_t& baseY) {
        // mask column of screen column X is X + baseX, row of Y is Y + baseY.
        // The box lies offset pixels into the picture, so its mask starts there too, not at the cell's corner.
        baseX = int64_t{s.cell.x1} + s.offsetX - s.box.x1;
        baseY = int64_t{s.cell.y1} + s.offsetY - s.box.y1;
        const int64_t colLo = std::max<int64_t>(s.cell.x1, 0);
        const int64_t colHi = std::min<int64_t>(s.cell.x2, s.maskWidth);
        const int64_t rowLo = std::max<int64_t>(s.cell.y1, 0);
        const int64_t rowHi = std::min<int64_t>(s.cell.y2, s.maskHeight);
        // Moves each edge in to the screen positions whose mask column or row falls inside both
        // the cell and the mask. The reads below therefore never leave either mask, and an empty
        // window returns false.
        left = std::max(left, colLo - baseX);
        right = std::min(right, colHi - baseX);
        top = std::max(top, rowLo - baseY);
        bottom = std::min(bottom, rowHi - baseY);
    };
    int64_t aBaseX = 0, aBaseY = 0, bBaseX = 0, bBaseY = 0;
    cut(a, aBaseX, aBaseY);
    cut(b, bBaseX, bBaseY);
    for (int64_t y = top; y < bottom; ++y) {
        const int64_t rowA = (y + aBaseY) * a.maskWidth + aBaseX;
        const int64_t rowB = (y + bBaseY) * b.maskWidth + bBaseX;
        for (int64_t x = left; x < right; ++x) {
            if (a.mask[rowA + x] != 0 && b.mask[rowB + x] != 0) {
                return true;
            }
        }
    }
    return false;
}

void CheckPlayerShotsHitAliens()
{
    ShotHitContext ctx;
    // One field for the whole pass, belonging to the current player.
    ctx.fieldIndex = AlienFieldIndex(g_session.currentPlayer);
    ctx.field = &g_aliens[static_cast<size_t>(ctx.fieldIndex)];
    for (int slot = 0; slot < kPlayerShotSlots; ++slot) {
        PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
        // The inner loop stops as soon as the shot ends, so a spent shot cannot hit a second
        // alien. A beam at reduced power goes on down the field.
        for (int i = 0; i < kAlienFieldSize && s.active; ++i) {
            Alien& a = (*ctx.field)[static_cast<size_t>(i)];
            // Escorts, knocked-away aliens, aliens not yet started and any record whose active
            // value is not 1 cannot be hit.
            if (a.active != 1 || a.mode == ALIEN_ESCORT || a.mode == ALIEN_KNOCKED_AWAY || a.startDelay >= 1.0f) {
                continue;
            }
            if (a.mode == ALIEN_BOSS) {
                HitBoss(a, s, slot, ctx);
                // The boss never sets stopShot. A shot that missed its zone tests the rest of the
                // field.
                continue;
            }
            bool stopShot = false;
            HitAlien(a, i, s, slot, ctx, stopShot);
            if (stopShot) {
                break;
            }
        }
    }
    if (ctx.killCounter > 0) {
        // The kills of every shot in the pass are applied together.
        SpeedUpSurvivors(*ctx.field, ctx.killCounter);
    }
}

void CheckAlienShotsHitShip()
{
    const int player = Clamp(g_session.currentPlayer, 0, kPlayerSlots - 1);
    Player& p = g_players[static_cast<size_t>(player)];
    // A destroyed ship, a shielded ship and a player without lives take no hits. Their shots fly
    // on.
    if (p.destroyed || p.shieldUntil != kDeadlineOff || !HasLivesLeft(p)) {
        return;
    }
    float testX = p.x;
    // While mirrored, about half the frames (a Rand512 value above 255) test the ship at its
    // mirrored x, (screen width - ship width) - x.
    if (p.mirrorUntil != kDeadlineOff && Rand512() > 255) {
        testX = static_cast<float>(kScreenWidth - kShipWidth) - p.x;
    }
    const float shipY = p.y;
    bool handled = false;
    for (AlienShot& shot : g_alienShots) {
        if (shot.active != 1) {
            continue;
        }
        const IntRect box = AlienShotBox(shot);
        const float l = static_cast<float>(box.x1), r = static_cast<float>(box.x2);
        const float t = static_cast<float>(box.y1), b = static_cast<float>(box.y2);
        // The escort zones share the ship's rows. A shot must overlap those rows to reach an
        // escort.
        const bool rows = shipY < b && t < shipY + kShipHeight;
        for (const bool left : {true, false}) {
            const float x1 = left ? testX - kEscortLeft : testX + kEscortLeft;
            const float x2 = left ? testX + 4.0f : testX + kEscortRight;
            // The active check means a shot that overlaps both zones is removed by the left escort
            // alone. An escort hit removes the shot before the ship is tested.
            if (shot.active == 1 && EscortDocked(p, left) && rows && l < x2 && x1 < r) {
                shot.active = 0;
                // An ignored hit ends the whole test for this frame, so later shots are not
                // checked until the next call.
                if (AutoplayIgnores()) {
                    return;
                }
                // At most one loss happens per frame. Further shots that hit are still removed but
                // cost nothing more.
                if (!handled) {
                    LoseEscort(p, left, testX);
                    handled = true;
                }
            }
        }
        if (shot.active != 1) {
            continue;
        }
        const MaskSide shipSide = ShipSide(p, testX);
        const MaskSide shotSide = AlienShotSide(shot);
        if (!RectsOverlap(shotSide.box, shipSide.box) || !MasksOverlap(shotSide, shipSide, g_settings.collisionMode)) {
            continue;
        }
        shot.active = 0;
        if (AutoplayIgnores()) {
            return;
        }
        if (handled) {
            continue;
        }
        handled = true;
        // Escorts protect first, then armour, and only then is the ship lost. When both escorts
        // fly, the left one is lost.
        if (p.leftEscortUsed || p.rightEscortUsed) {
            LoseEscort(p, p.leftEscortUsed != 0, testX);
        } else if (HasArmour(p)) {
            ShieldWithArmour(p, testX);
        } else {
            LoseShip(p, testX);
        }
    }
}

void ScoopCaptureAliens()
{
    const int player = Clamp(g_session.currentPlayer, 0, kPlayerSlots - 1);
    Player& p = g_players[static_cast<size_t>(player)];
    // The scoop works only while its deadline is set and the ship is alive with lives left.
    if (p.destroyed || !HasLivesLeft(p) || p.scoopUntil == kDeadlineOff) {
        return;
    }
    AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(player))];
    const int sy = TruncToInt(p.y);
    for (int i = 0; i < kAlienFieldSize; ++i) {
        Alien& a = field[static_cast<size_t>(i)];
        if (a.active != 1 || a.mode == ALIEN_KNOCKED_AWAY || a.mode == ALIEN_WANDERER || a.mode == ALIEN_ESCORT) {
            continue;
        }
        const int ay = TruncToInt(a.y);
        const int ayBottom = TruncToInt(a.y + 32.0f);
        // An alien is in reach when its top or bottom row lies strictly within the 90 px above the
        // ship's top.
        const bool reach = (sy - kScoopReach < ay && ay < sy) || (sy - kScoopReach < ayBottom && ayBottom < sy);
        if (!reach) {
            continue;
        }
        float shipX = p.x;
        // While mirrored, a new draw for each alien in reach picks the mirrored ship x about half
        // the time.
        if (p.mirrorUntil != kDeadlineOff && !(Rand128() < 64)) {
            shipX = static_cast<float>(kScreenWidth - kShipWidth) - p.x;
        }
        // The half-width comes from the distance between rows. For example, with the ship at y 400
        // and the alien at y 350, it reads g_scoopWidths[50] around the ship's centre, 20 px in
        // from its x.
        const int d = Clamp(sy - ay, 0, kScoopReach);
        const int hw = static_cast<int>(g_scoopWidths[d]);
        const int cx = TruncToInt(shipX + 20.0f);
        const int ax = TruncToInt(a.x);
        const int axRight = TruncToInt(a.x + 32.0f);
        // An alien is inside when its left or right edge lies strictly within the half-width
        // either side of that centre.
        const bool inside = (cx - hw < ax && ax < cx + hw) || (cx - hw < axRight && axRight < cx + hw);
        if (!inside) {
            continue;
        }
        // The first catch docks on the left and the second on the right. Any alien scooped with
        // both sides full is knocked away for a bonus.
        if (!p.leftEscortUsed) {
            CaptureEscort(a, i, p, player, true, ay);
        } else if (!p.rightEscortUsed) {
            CaptureEscort(a, i, p, player, false, ay);
        } else {
            KnockAway(a, p, player, ay);
        }
    }
}

void CheckAlienShotsHitBothShips() { ForBothShips<CheckAlienShotsHitShip>(); }

void ScoopCaptureBothShips() { ForBothShips<ScoopCaptureAliens>(); }
