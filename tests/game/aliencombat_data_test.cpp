// Aliens and ship fighting on the built data set: a one-player game started
// from code runs the real main-loop pass, which draws the play frame
// (DrawGameFrame) and flushes it. The autopilot plays level 1 for a minute of game time and the
// aliens die for points while their bombs fall; and a single shot placed by
// reading the real alien and weapon masks passes through an alien's empty
// pixels but scores where its solid pixels meet the alien's.
#include "builtdata_game_fixture.h"
#include "ship_fixture.h"

#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "platform/window.h"
#include "playfield/aliendraw.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/playershots.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr uint32_t kFrameMs = 16;

struct AlienCombat : fixture::BuiltDataGame {
    void SetUp() override { SetUpBuiltData("combat", 4); }

    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
        const std::string differ = fixture::ShotCountsDiffer();
        ASSERT_EQ(differ, "") << "at " << g_nowMs;
    }

    void StartGame()
    {
        StartNewGame(false);
        for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
    }
};

TEST_F(AlienCombat, TheAutopilotShootsAliensForPointsWhileTheirBombsFall)
{
    g_autoplay = 1;
    StartGame();
    // Every pass draws the whole play frame; the flares' rotated debris and
    // a full star field would cost a software renderer most of the minute's
    // time and show nothing this test looks at.
    g_settings.flareEffects = 0;
    g_settings.starCount = 100;
    const Player& p = g_players[0];
    ASSERT_EQ(p.level, 1);
    int kills = 0;
    int bombsFreedBelow = 0;
    int bombsSeen = 0;
    std::array<bool, kAlienShotCount> wasLowBomb{};
    const uint32_t end = g_nowMs + 60000;
    // The autopilot may clear level 1 within seconds; it plays on into the
    // next levels for the whole minute, where aliens get their shots away.
    while (g_nowMs < end && g_gameState != GS_GAME_OVER) {
        const int killedBefore = p.waveKilled;
        Pass();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        kills += std::max(0, p.waveKilled - killedBefore);
        for (size_t i = 0; i < g_alienShots.size(); ++i) {
            const AlienShot& s = g_alienShots[i];
            if (wasLowBomb[i] && !s.active) {
                ++bombsFreedBelow;
            }
            wasLowBomb[i] = s.active && s.kind == SHOT_BOMB && s.y + s.dy > kScreenHeight;
            bombsSeen += s.active && s.kind == SHOT_BOMB ? 1 : 0;
        }
    }
    EXPECT_GT(p.level, 1) << "level 1 was cleared";
    EXPECT_GT(kills, 3);
    EXPECT_GT(p.score, 0);
    EXPECT_GT(bombsSeen, 0);
    EXPECT_GT(bombsFreedBelow, 0) << "bombs leave by the bottom and are freed";
}

// Where a single-shot box placed at (x, y) meets the alien: whether any
// position inside both boxes holds a solid pixel of both masks.
struct Contact {
    bool boxesOverlap = false;
    bool solidMeets = false;
};

Contact Touch(const Alien& a, const IntRect& shotCell, int shotX, int shotY)
{
    const AlienCellPlace place = AlienCell(a);
    const int ax = static_cast<int>(place.x), ay = static_cast<int>(place.y);
    const int w = shotCell.x2 - shotCell.x1, h = shotCell.y2 - shotCell.y1;
    Contact c;
    for (int y = std::max(ay, shotY); y < std::min(ay + 32, shotY + h); ++y) {
        for (int x = std::max(ax, shotX); x < std::min(ax + 32, shotX + w); ++x) {
            c.boxesOverlap = true;
            const uint8_t alien = a.hitMask[(place.cell.y1 + y - ay) * a.maskPitch + place.cell.x1 + x - ax];
            const uint8_t shot =
                g_hitMaskWeaponsBig[(shotCell.y1 + y - shotY) * kWeaponsBigMaskWidth + shotCell.x1 + x - shotX];
            c.solidMeets = c.solidMeets || (alien != 0 && shot != 0);
        }
    }
    return c;
}

TEST_F(AlienCombat, UnderNormalOnlySolidPixelsScore)
{
    ASSERT_NE(g_hitMaskWeaponsBig, nullptr);
    StartGame();
    // Let the formation settle.
    for (int i = 0; i < 900; ++i) {
        Pass();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    AlienField& field = CurrentAlienField();
    const int kind = g_weaponShots[WEAPON_SINGLE_SHOT].kind;
    const ShotKind& k = kShotKinds[static_cast<size_t>(kind)];
    const IntRect shotCell{k.sheetX, k.sheetY, k.sheetX + k.width, k.sheetY + k.height};

    // An alien in formation with a mask, and two places for the shot where
    // no other alien's box is touched.
    struct Place {
        int alien = -1;
        int x = 0, y = 0;
    };
    std::optional<Place> empty, solid;
    auto clearOfOthers = [&](int self, int x, int y) {
        const IntRect box{x, y, x + k.width, y + k.height};
        for (int j = 0; j < kAlienFieldSize; ++j) {
            const Alien& b = field[static_cast<size_t>(j)];
            if (j == self || !b.active) {
                continue;
            }
            const AlienCellPlace place = AlienCell(b);
            const int bx = static_cast<int>(place.x), by = static_cast<int>(place.y);
            if (box.x1 < bx + 64 && bx - 32 < box.x2 && box.y1 < by + 64 && by - 32 < box.y2) {
                return false;
            }
        }
        return true;
    };
    // The two places on two different aliens: the first is shot dead.
    for (const bool wantSolid : {false, true}) {
        std::optional<Place>& found = wantSolid ? solid : empty;
        for (int i = 0; i < kAlienFieldSize && !found; ++i) {
            const Alien& a = field[static_cast<size_t>(i)];
            if (!a.active || a.mode != ALIEN_IN_FORMATION || a.hitMask == nullptr || a.explosive ||
                (empty && empty->alien == i)) {
                continue;
            }
            const AlienCellPlace place = AlienCell(a);
            const int ax = static_cast<int>(place.x), ay = static_cast<int>(place.y);
            for (int dy = -k.height + 1; dy < 32 && !found; ++dy) {
                for (int dx = -k.width + 1; dx < 32 && !found; ++dx) {
                    const int sx = ax + dx, sy = ay + dy;
                    const Contact c = Touch(a, shotCell, sx, sy);
                    if (c.boxesOverlap && c.solidMeets == wantSolid && clearOfOthers(i, sx, sy)) {
                        found = Place{i, sx, sy};
                    }
                }
            }
        }
    }
    ASSERT_TRUE(empty.has_value()) << "an alien with empty pixels inside its box";
    ASSERT_TRUE(solid.has_value());

    Player& p = g_players[0];
    // The shot is placed where the frame's collision step will find it; the
    // alien is held where it stands until then.
    auto fireAt = [&](const Place& at) {
        Alien& a = field[static_cast<size_t>(at.alien)];
        a.hitPoints = 0.5f;
        const int slot = SpawnPlayerShot(p.x, p.y, 0, kind, 1.0f, 1, 1.0f, 0.0f);
        EXPECT_GE(slot, 0);
        PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
        s.x = static_cast<float>(at.x);
        s.y = static_cast<float>(at.y);
        s.dx = 0.0f;
        fixture::s_clock += kFrameMs;
        g_gameState = GS_PLAYING;
        return slot;
    };

    g_settings.collisionMode = kCollisionNormal;
    const int64_t scoreBefore = p.score;
    const int passSlot = fireAt(*empty);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(g_playerShots[static_cast<size_t>(passSlot)].active, 1) << "the shot passes on";
    EXPECT_EQ(field[static_cast<size_t>(empty->alien)].active, 1);
    EXPECT_EQ(p.score, scoreBefore);

    g_settings.collisionMode = kCollisionSimple;
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(field[static_cast<size_t>(empty->alien)].active, 0) << "SIMPLE takes the rectangles";
    EXPECT_GT(p.score, scoreBefore);
    EXPECT_EQ(g_playerShots[static_cast<size_t>(passSlot)].active, 0);

    g_settings.collisionMode = kCollisionNormal;
    ASSERT_EQ(field[static_cast<size_t>(solid->alien)].active, 1);
    const int64_t value = field[static_cast<size_t>(solid->alien)].scoreValue * g_scoreMultiplier[0];
    const int64_t before = p.score;
    const int16_t inFlight = p.shotsInFlight;
    const int slot = fireAt(*solid);
    ASSERT_EQ(p.shotsInFlight, inFlight + 1);
    RunMainLoopPass();  // the real frame: its collision step comes before anything moves
    EXPECT_EQ(field[static_cast<size_t>(solid->alien)].active, 0);
    EXPECT_EQ(g_playerShots[static_cast<size_t>(slot)].active, 0);
    EXPECT_EQ(p.shotsInFlight, inFlight) << "its count went back";
    EXPECT_GE(p.score - before, value);
}

}  // namespace
