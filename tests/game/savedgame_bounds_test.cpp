// A saved game's values at the ends of their types: every field of the
// player's record and of the session, one at a time, written into a valid
// saved game at its type's lowest value, at -1 and at its highest (floats
// also as NaN), is either refused or loads brought within what play reaches;
// a file that loads is resumed, saved and read back, and played by the
// autopilot to the end of the game, as the saved-game fuzz target plays it,
// with nothing overflowing on the way and the profile's records loadable
// after it. The faults that led here are cases of their own.
#include "levelflow_fixture.h"
#include "log_fixture.h"

#include "savegame_driver.h"

#include "core/session.h"
#include "engine/random.h"
#include "game/programreset.h"
#include "game/tally.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using savegamedriver::Outcome;

enum class End { kLowest, kMinusOne, kHighest, kNaN };

const char* EndName(End end)
{
    switch (end) {
        case End::kLowest: return "lowest";
        case End::kMinusOne: return "-1";
        case End::kHighest: return "highest";
        default: return "NaN";
    }
}

// The element's bytes at that end of its type; false when the end does not
// apply (NaN of an integer).
bool EndValue(const SavedField& f, End end, uint8_t* out)
{
    if (f.kind == SAVED_FLOAT) {
        const float v = end == End::kLowest    ? -3.0e38f
                        : end == End::kMinusOne ? -1.0f
                        : end == End::kHighest  ? 3.0e38f
                                                : std::numeric_limits<float>::quiet_NaN();
        std::memcpy(out, &v, sizeof v);
        return true;
    }
    if (end == End::kNaN) {
        return false;
    }
    const int bits = 8 * f.elementSize;
    const uint64_t all = f.elementSize == 8 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t sign = uint64_t{1} << (bits - 1);
    const uint64_t v = end == End::kLowest ? sign : end == End::kMinusOne ? all : sign - 1;
    for (size_t b = 0; b < f.elementSize; ++b) {
        out[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return true;
}

struct SavedGameBounds : fixture::GameFlow {
    savegamedriver::Driver d;

    void SetUp() override
    {
        GameFlow::SetUp();
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ASSERT_TRUE(savegamedriver::Start(d));
    }

    // The image with player 0's or the session's field set through `edit`,
    // through the driver; the outcome.
    template <class Edit>
    Outcome RunEdited(Edit edit)
    {
        EXPECT_TRUE(savegamedriver::Prepare(d));
        std::vector<uint8_t> image = d.baseImage;
        edit(image);
        EXPECT_TRUE(savegamedriver::WriteImage(d, image));
        return savegamedriver::Run(d, true);
    }

    static size_t PlayerAt(size_t recordOffset) { return kSavePlayersOffset + SavedPlayerOffset(recordOffset); }
    static size_t SessionAt(size_t recordOffset) { return kSaveSessionOffset + recordOffset; }

    // Every listed field of one record at one end of its type, the first
    // element and, for an array, the last too; of those, the shard's share.
    void EveryFieldAt(std::span<const SavedField> fields, size_t (*at)(size_t), End end, int shard, int shards)
    {
        int played = 0;
        int refused = 0;
        int index = 0;
        for (const SavedField& f : fields) {
            if (f.kind == SAVED_ZERO || f.kind == SAVED_REF) {
                continue;
            }
            uint8_t value[8] = {};
            if (!EndValue(f, end, value)) {
                continue;
            }
            const size_t elements[2] = {0, size_t{f.count} - 1};
            for (size_t e = 0; e < (f.count > 1 ? 2u : 1u); ++e) {
                const size_t element = elements[e];
                if (index++ % shards != shard) {
                    continue;
                }
                const size_t offset = at(f.offset + element * f.elementSize);
                // Named before the run: a sanitizer's report ends the process.
                std::fprintf(stderr, "%s[%zu] at its %s\n", f.name, element, EndName(end));
                const Outcome outcome = RunEdited(
                    [&](std::vector<uint8_t>& image) { std::memcpy(image.data() + offset, value, f.elementSize); });
                EXPECT_TRUE(outcome == Outcome::kRefused || outcome == Outcome::kPlayed)
                    << f.name << "[" << element << "] at its " << EndName(end) << ": "
                    << savegamedriver::OutcomeName(outcome);
                (outcome == Outcome::kRefused ? refused : played) += 1;
            }
        }
        std::fprintf(stderr, "%d played to the end, %d refused\n", played, refused);
    }
};

// A share of one record's fields at one end: the games played to their end
// take seconds each, so the table is spread over entries that run side by side.
struct FieldEnds {
    bool session;
    End end;
    int shard;
    int shards;
};

struct SavedGameFieldEnds : SavedGameBounds, ::testing::WithParamInterface<FieldEnds> {};

TEST_P(SavedGameFieldEnds, AreRefusedOrPlayToTheEnd)
{
    const FieldEnds& c = GetParam();
    if (c.session) {
        EveryFieldAt(SavedSessionFields(), SessionAt, c.end, c.shard, c.shards);
    } else {
        EveryFieldAt(SavedPlayerFields(), PlayerAt, c.end, c.shard, c.shards);
    }
}

std::vector<FieldEnds> AllFieldEnds()
{
    constexpr int kPlayerShards = 16;
    std::vector<FieldEnds> all;
    for (const End end : {End::kLowest, End::kMinusOne, End::kHighest}) {
        for (int shard = 0; shard < kPlayerShards; ++shard) {
            all.push_back({false, end, shard, kPlayerShards});
        }
    }
    // Every NaN is refused at once.
    all.push_back({false, End::kNaN, 0, 1});
    for (const End end : {End::kLowest, End::kMinusOne, End::kHighest, End::kNaN}) {
        all.push_back({true, end, 0, 1});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EachRecord, SavedGameFieldEnds, ::testing::ValuesIn(AllFieldEnds()),
                         [](const ::testing::TestParamInfo<FieldEnds>& info) {
                             const FieldEnds& c = info.param;
                             const char* end = c.end == End::kLowest     ? "Lowest"
                                               : c.end == End::kMinusOne ? "MinusOne"
                                               : c.end == End::kHighest  ? "Highest"
                                                                         : "NaN";
                             return std::string(c.session ? "Session" : "Player") + end + "Share" +
                                    std::to_string(c.shard);
                         });

// The values that overflowed in play, and the relations a game keeps.
TEST_F(SavedGameBounds, TheValuesThatOverflowedInPlayAreRefusedWithOneLine)
{
    struct RefusedCase {
        const char* what;
        size_t offset;
        int32_t value;
        const char* line;
    };
    auto bitsOf = [](float f) {
        int32_t v = 0;
        std::memcpy(&v, &f, sizeof v);
        return v;
    };
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    const RefusedCase cases[] = {
        // Cast to int at the first kill.
        {"a drop chance of 3e38", SessionAt(offsetof(GameSession, dropChance)), bitsOf(3.0e38f),
         "the session's dropChance is beyond what a game reaches"},
        {"a drop chance of -3e38", SessionAt(offsetof(GameSession, dropChance)), bitsOf(-3.0e38f),
         "the session's dropChance is beyond what a game reaches"},
        // Added to a random life when a hurry-up ship fires.
        {"a missile life of INT_MAX", SessionAt(offsetof(GameSession, missileLifeBase)), kMost,
         "the session's missileLifeBase is beyond what a game reaches"},
        // Counted on at the end of a storm.
        {"a storm streak of INT_MAX", PlayerAt(offsetof(Player, stormPerfectStreak)), kMost,
         "player 0's stormPerfectStreak is beyond what a game reaches"},
        // Added to the profile, whose next load refused it.
        {"more perfect bonus levels than were played", SessionAt(offsetof(GameSession, perfectBonusLevels)), 3,
         "the session's perfectBonusLevels is beyond what a game reaches"},
        {"a ship far off the screen", PlayerAt(offsetof(Player, x)), bitsOf(-3.0e38f),
         "player 0's x is beyond what a game reaches"},
        // The ship never came back: nothing brings back a ship without a time.
        {"a lost ship without its time to come back", PlayerAt(offsetof(Player, destroyed)), 1,
         "player 0's destroyed is beyond what a game reaches"},
        // The next bonus level's result table was skipped and its warp never started.
        {"a bonus level's result table still on in the shop", PlayerAt(offsetof(Player, tallyDone)), 1,
         "player 0's tallyDone is beyond what a game saved in the shop holds"},
        {"a flag that is neither 0 nor 1", PlayerAt(offsetof(Player, bonusLevel)), 2,
         "player 0's bonusLevel is beyond what a game reaches"},
        {"an alien far off the screen", kSaveAliensOffset + SavedAlienOffset(offsetof(Alien, x)), bitsOf(3.0e38f),
         "alien 0 of field 0's x is beyond what a game reaches"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int lines = fixture::CountOccurrences(fixture::DebugLogText(), c.line);
        const Outcome outcome = RunEdited(
            [&](std::vector<uint8_t>& image) { std::memcpy(image.data() + c.offset, &c.value, sizeof c.value); });
        EXPECT_EQ(outcome, Outcome::kRefused);
        // One line for the offer, one for the resume.
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), c.line), lines + 2);
    }
}

// A game is saved in the shop, after its warp: the shopping player's warp is
// at rest and his ship on its row, inside its flight area. A value there that
// would stop the game for good is refused with one line; any other that no
// shop holds is brought back with one line to what the game itself makes of
// it, and that game plays to its end.
TEST_F(SavedGameBounds, TheShoppingPlayersFloatsAreHeldToWhatAGameSavedInTheShopHolds)
{
    // Four bytes of player 0's record, at its offset in memory.
    struct Poke {
        size_t field;
        uint32_t bits;
    };
    auto f = [](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    struct ShopCase {
        const char* what;
        std::vector<Poke> pokes;
        const char* refused;  // the field the refusal names; null when brought in
        size_t checked;       // brought in: the field read back, within lo .. hi
        float lo, hi;
    };
    ASSERT_TRUE(savegamedriver::Prepare(d));
    GameSession session{};
    std::memcpy(&session, d.baseImage.data() + kSaveSessionOffset, sizeof session);
    const float slowest = session.shipSpeedBase - session.shipSpeedStep;
    const float fastest = session.shipSpeedBase + session.shipSpeedMaxSteps * session.shipSpeedStep;
    const float rowY = g_shipStartY;
    const float leftX = static_cast<float>(kShipMinX);
    const float rightX = static_cast<float>(kScreenWidth - kShipMaxXGap);
    constexpr uint32_t kMirrorLeftMs = 3000;  // stored as the time left, plus one
    const std::vector<ShopCase> cases = {
        // The ramp stays up with no phase to bring it down: every alien shot
        // and pickup stands still, and the game never ends.
        {"a warp ramp a denormal above 0", {{offsetof(Player, warpRunning), f(7.9e-41f)}}, "warpRunning", 0, 0, 0},
        {"a warp ramp at its top", {{offsetof(Player, warpRunning), f(1.0f)}}, "warpRunning", 0, 0, 0},
        // A ship off its row is never hit and never scores.
        {"a ship at the top of the screen", {{offsetof(Player, y), f(1.0f)}}, "y", 0, 0, 0},
        {"a ship far below", {{offsetof(Player, y), f(9.9e6f)}}, "y", 0, 0, 0},
        {"a ship far above", {{offsetof(Player, y), f(-9.9e6f)}}, "y", 0, 0, 0},
        {"a ship just above the warp's climb", {{offsetof(Player, y), f(rowY - kWarpShipLift - 1.0f)}}, "y", 0, 0, 0},
        {"a ship just below its row", {{offsetof(Player, y), f(rowY + 0.5f)}}, "y", 0, 0, 0},
        // Steering holds the ship in its area at its first move.
        {"a ship far right", {{offsetof(Player, x), f(9.9e6f)}}, nullptr, offsetof(Player, x), rightX, rightX},
        {"a ship at the left edge", {{offsetof(Player, x), f(1.0f)}}, nullptr, offsetof(Player, x), leftX, leftX},
        {"a running mirror anchored off the screen",
         {{offsetof(Player, mirrorUntil), kMirrorLeftMs}, {offsetof(Player, mirrorAnchorX), f(5000.0f)}},
         nullptr,
         offsetof(Player, mirrorAnchorX),
         rightX,
         rightX},
        // The shop's entry puts the warp at rest.
        {"a warp's climb under way", {{offsetof(Player, warpPhase1), f(50.0f)}}, nullptr,
         offsetof(Player, warpPhase1), 0.0f, 0.0f},
        {"a warp at full speed", {{offsetof(Player, warpPhase2), f(150.0f)}}, nullptr, offsetof(Player, warpPhase2),
         0.0f, 0.0f},
        {"a warp's descent under way", {{offsetof(Player, warpPhase3), f(20.0f)}}, nullptr,
         offsetof(Player, warpPhase3), 0.0f, 0.0f},
        {"a warp ramp below 0", {{offsetof(Player, warpRunning), f(-1.0f)}}, nullptr, offsetof(Player, warpRunning),
         0.0f, 0.0f},
        {"the warp's scroll at its top", {{offsetof(Player, warpSpeed), f(75.0f)}}, nullptr,
         offsetof(Player, warpSpeed), 0.0f, 0.0f},
        {"the stars streaming", {{offsetof(Player, starFallSpeed), f(220.0f)}}, nullptr,
         offsetof(Player, starFallSpeed), kRestStarFallSpeed, kRestStarFallSpeed},
        {"the stars drifting back", {{offsetof(Player, starDepthSpeed), f(-5.0f)}}, nullptr,
         offsetof(Player, starDepthSpeed), 0.0f, 0.0f},
        {"a warp ten times as long", {{offsetof(Player, warpPhaseLength), f(1000.0f)}}, nullptr,
         offsetof(Player, warpPhaseLength), kWarpPhaseLength, kWarpPhaseLength},
        // The upgrades' own limits.
        {"a ship that cannot move", {{offsetof(Player, speed), f(0.0f)}}, nullptr, offsetof(Player, speed),
         slowest - 0.02f, slowest},
        {"a ship far faster than every speed bought", {{offsetof(Player, speed), f(1.0e6f)}}, nullptr,
         offsetof(Player, speed), fastest, fastest + 0.02f},
        {"shots that stand still", {{offsetof(Player, bulletSpeed), f(0.0f)}}, nullptr,
         offsetof(Player, bulletSpeed), 1.0f, 1.0f},
        {"shots far faster than every upgrade", {{offsetof(Player, bulletSpeed), f(50.0f)}}, nullptr,
         offsetof(Player, bulletSpeed), kMaxBulletSpeed, kMaxBulletSpeed},
        // The result table's pulse.
        {"a result table's tick far off", {{offsetof(Player, tallyTickTimer), f(1.0e6f)}}, nullptr,
         offsetof(Player, tallyTickTimer), 1.0f, 1.0f},
        {"a result table's tick far below", {{offsetof(Player, tallyTickTimer), f(-1.0e6f)}}, nullptr,
         offsetof(Player, tallyTickTimer), 0.0f, 0.0f},
        {"a result table's text far too large", {{offsetof(Player, tallyTextSize), f(1.0e6f)}}, nullptr,
         offsetof(Player, tallyTextSize), kTallyTextLargest, kTallyTextLargest + kTallyTextStep + 0.02f},
        {"a result table's text far too small", {{offsetof(Player, tallyTextSize), f(-1.0e6f)}}, nullptr,
         offsetof(Player, tallyTextSize), kTallyTextSmallest - kTallyTextStep - 0.02f,
         kTallyTextSmallest - kTallyTextStep},
        {"a result table's text that never pulses", {{offsetof(Player, tallyTextStep), f(0.0f)}}, nullptr,
         offsetof(Player, tallyTextStep), kTallyTextStep, kTallyTextStep},
    };
    for (const ShopCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(savegamedriver::Prepare(d));
        std::vector<uint8_t> image = d.baseImage;
        for (const Poke& poke : c.pokes) {
            std::memcpy(image.data() + PlayerAt(poke.field), &poke.bits, sizeof poke.bits);
        }
        ASSERT_TRUE(savegamedriver::WriteImage(d, image));
        const std::string text = fixture::DebugLogText();
        if (c.refused != nullptr) {
            const std::string line =
                std::string("player 0's ") + c.refused + " is beyond what a game saved in the shop holds";
            const int lines = fixture::CountOccurrences(text, line);
            const Outcome outcome = savegamedriver::Run(d, true);
            EXPECT_EQ(outcome, Outcome::kRefused) << savegamedriver::OutcomeName(outcome);
            // One line for the offer, one for the resume.
            EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line), lines + 2);
            continue;
        }
        const std::string line = "player 0 was brought within the game's tables";
        const int lines = fixture::CountOccurrences(text, line);
        ASSERT_TRUE(ReadSavedGame(d.path, *d.readBack, g_nowMs));
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line), lines + 1);
        float v = 0.0f;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&d.readBack->players[0]) + c.checked, sizeof v);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
        const Outcome outcome = savegamedriver::Run(d, true);
        EXPECT_EQ(outcome, Outcome::kPlayed) << savegamedriver::OutcomeName(outcome);
    }
}

// A saved game is a one-player game saved in the shop: player 0 alone plays
// and shops. A session that plays another player is refused with one line
// (the resume shops as player 0, and such a game once flew on for good while
// its game over looked at player 0); another shopper, a station's, a storm's
// or a promotion's player no game holds, another mode for the title after a
// demo or a guard ship of a level still to come are brought back with one
// line to what such a game holds, and the game plays to its end; what such a
// game can hold loads as it stands. The reserved word, which nothing reads,
// is kept as the file holds it, to the bit. What is read back is what the
// resumed game saves again.
TEST_F(SavedGameBounds, TheSessionIsHeldToWhatAOnePlayerGameSavedInTheShopHolds)
{
    struct SessionCase {
        const char* what;
        size_t field;         // in the session record
        uint32_t bits;        // its four bytes in the file
        const char* refusal;  // the line that refuses the file; null when it loads
        bool broughtIn;       // loads with the session's line
        uint32_t back;        // loads: the four bytes read back
    };
    auto n = [](int32_t v) { return static_cast<uint32_t>(v); };
    auto f = [](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    ASSERT_TRUE(savegamedriver::Prepare(d));
    int32_t level = 0;
    std::memcpy(&level, d.baseImage.data() + PlayerAt(offsetof(Player, level)), sizeof level);
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    const char* const kOnePlayer = "the session's currentPlayer is beyond what a game saved in the shop holds";
    const char* const kTables = "the hall-of-fame table is out of range";
    const std::vector<SessionCase> cases = {
        {"the second player played", offsetof(GameSession, currentPlayer), n(1), kOnePlayer, false, 0},
        {"player 2 played", offsetof(GameSession, currentPlayer), n(2), kOnePlayer, false, 0},
        {"player 3 played", offsetof(GameSession, currentPlayer), n(3), kOnePlayer, false, 0},
        {"no player played", offsetof(GameSession, currentPlayer), n(-1), kOnePlayer, false, 0},
        {"the lowest player played", offsetof(GameSession, currentPlayer), n(kLeast), kOnePlayer, false, 0},
        {"the highest player played", offsetof(GameSession, currentPlayer), n(kMost), kOnePlayer, false, 0},
        // The shop's every frame makes the one player the shopper.
        {"the second player shopping", offsetof(GameSession, shopPlayer), n(1), nullptr, true, n(0)},
        {"player 3 shopping", offsetof(GameSession, shopPlayer), n(3), nullptr, true, n(0)},
        {"no player shopping", offsetof(GameSession, shopPlayer), n(-1), nullptr, true, n(0)},
        // A duel earlier in the run leaves its second player in these.
        {"a duel's second player promoted", offsetof(GameSession, promotedPlayer), n(1), nullptr, false, n(1)},
        {"player 2 promoted", offsetof(GameSession, promotedPlayer), n(2), nullptr, true, n(1)},
        {"no player promoted", offsetof(GameSession, promotedPlayer), n(-1), nullptr, true, n(0)},
        {"a duel's second player at a station", offsetof(GameSession, memoryStationPlayer), n(1), nullptr, false, n(1)},
        {"player 3 at a station", offsetof(GameSession, memoryStationPlayer), n(3), nullptr, true, n(1)},
        {"the lowest player at a station", offsetof(GameSession, memoryStationPlayer), n(kLeast), nullptr, true, n(0)},
        {"a duel's second player in a storm", offsetof(GameSession, meteorStormPlayer), n(1), nullptr, false, n(1)},
        {"player 2 in a storm", offsetof(GameSession, meteorStormPlayer), n(2), nullptr, true, n(1)},
        {"the highest player in a storm", offsetof(GameSession, meteorStormPlayer), n(kMost), nullptr, true, n(1)},
        // The title puts it in force after the game.
        {"no demo's mode", offsetof(GameSession, gameModeBeforeDemo), n(kDemoModeNone), nullptr, false,
         n(kDemoModeNone)},
        {"the start-up's mode before a demo", offsetof(GameSession, gameModeBeforeDemo), n(MODE_ONE_PLAYER), nullptr,
         false, n(MODE_ONE_PLAYER)},
        {"a duel's mode before a demo", offsetof(GameSession, gameModeBeforeDemo), n(MODE_TWO_PLAYERS_TOGETHER),
         nullptr, true, n(kDemoModeNone)},
        {"the time trial's mode before a demo", offsetof(GameSession, gameModeBeforeDemo), n(MODE_TIME_TRIAL), nullptr,
         true, n(kDemoModeNone)},
        {"another reserved word", offsetof(GameSession, reserved5c), f(99.0f), nullptr, false, f(99.0f)},
        {"a reserved word of minus zero", offsetof(GameSession, reserved5c), f(-0.0f), nullptr, false, f(-0.0f)},
        {"a reserved word of the least subnormal", offsetof(GameSession, reserved5c), 1u, nullptr, false, 1u},
        {"a guard ship of the player's level", offsetof(GameSession, lastGuardShipLevel), n(level), nullptr, false,
         n(level)},
        {"a guard ship of a level to come", offsetof(GameSession, lastGuardShipLevel), n(level + 1), nullptr, true,
         n(level)},
        // SPACE's game keeps the table the title's hall of fame showed last.
        {"the time trial's hall of fame", offsetof(GameSession, hallOfFameTable), n(kTimeTrialTable), nullptr, false,
         n(kTimeTrialTable)},
        {"a hall of fame beyond its tables", offsetof(GameSession, hallOfFameTable), n(kHiscoreTableCount), kTables,
         false, 0},
    };
    const std::string line = "the session was brought within reach";
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(savegamedriver::Prepare(d));
        std::vector<uint8_t> image = d.baseImage;
        std::memcpy(image.data() + SessionAt(c.field), &c.bits, sizeof c.bits);
        ASSERT_TRUE(savegamedriver::WriteImage(d, image));
        if (c.refusal != nullptr) {
            const int lines = fixture::CountOccurrences(fixture::DebugLogText(), c.refusal);
            const Outcome outcome = savegamedriver::Run(d, true);
            EXPECT_EQ(outcome, Outcome::kRefused) << savegamedriver::OutcomeName(outcome);
            // One line for the offer, one for the resume.
            EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), c.refusal), lines + 2);
            continue;
        }
        const int lines = fixture::CountOccurrences(fixture::DebugLogText(), line);
        ASSERT_TRUE(ReadSavedGame(d.path, *d.readBack, g_nowMs));
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line), lines + (c.broughtIn ? 1 : 0));
        uint32_t back = 0;
        std::memcpy(&back, reinterpret_cast<const uint8_t*>(&d.readBack->session) + c.field, sizeof back);
        EXPECT_EQ(back, c.back);
        const Outcome outcome = savegamedriver::Run(d, true);
        EXPECT_EQ(outcome, Outcome::kPlayed) << savegamedriver::OutcomeName(outcome);
        // The resumed game's own save, as the shop writes it.
        uint32_t saved = 0;
        std::memcpy(&saved, d.captured.data() + SessionAt(c.field), sizeof saved);
        EXPECT_EQ(saved, c.back);
    }
}

// The edges of what the shop holds load as they stand: a ship lost at the
// top of the warp's climb waits there for its return, LESS SPEED bought just
// above the base speed takes a step below it, the result table's text ends
// a step beyond its smallest size, and an anchor of no running mirror is
// left as the last mirror or the record's start left it.
TEST_F(SavedGameBounds, TheEdgesOfWhatAGameSavedInTheShopHoldsLoadAsTheyStand)
{
    ASSERT_TRUE(savegamedriver::Prepare(d));
    GameSession session{};
    std::memcpy(&session, d.baseImage.data() + kSaveSessionOffset, sizeof session);
    const struct {
        const char* what;
        size_t field;
        float value;
    } cases[] = {
        {"a ship at the top of the warp's climb", offsetof(Player, y), g_shipStartY - kWarpShipLift},
        {"a ship at the left edge", offsetof(Player, x), static_cast<float>(kShipMinX)},
        {"a ship at the right edge", offsetof(Player, x), static_cast<float>(kScreenWidth - kShipMaxXGap)},
        {"an anchor no mirror has set", offsetof(Player, mirrorAnchorX), 0.0f},
        {"a speed a step below the base", offsetof(Player, speed), session.shipSpeedBase - session.shipSpeedStep},
        {"the most speed bought", offsetof(Player, speed),
         session.shipSpeedBase + session.shipSpeedMaxSteps * session.shipSpeedStep},
        {"the fastest shots", offsetof(Player, bulletSpeed), kMaxBulletSpeed},
        {"a result table's text at its smallest", offsetof(Player, tallyTextSize),
         kTallyTextSmallest - kTallyTextStep},
        {"a result table's text shrinking", offsetof(Player, tallyTextStep), -kTallyTextStep},
        {"a result table's tick run down", offsetof(Player, tallyTickTimer), 0.0f},
    };
    const std::string line = "player 0 was brought within the game's tables";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(savegamedriver::Prepare(d));
        std::vector<uint8_t> image = d.baseImage;
        std::memcpy(image.data() + PlayerAt(c.field), &c.value, sizeof c.value);
        ASSERT_TRUE(savegamedriver::WriteImage(d, image));
        const int lines = fixture::CountOccurrences(fixture::DebugLogText(), line);
        ASSERT_TRUE(ReadSavedGame(d.path, *d.readBack, g_nowMs));
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line), lines);
        float v = 0.0f;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&d.readBack->players[0]) + c.field, sizeof v);
        EXPECT_EQ(v, c.value);
    }
}

// Mirror images, escorts and beams give a game more hits than shots; past
// level 25 its end keeps the hit percentage with the profile, and the next
// start must find there what the tally showed.
TEST_F(SavedGameBounds, TheBestHitPercentageOfAGameWithMoreHitsThanShotsOutlivesARestart)
{
    const Outcome outcome = RunEdited([](std::vector<uint8_t>& image) {
        const int32_t level = 30, shots = 400, hits = 1000;
        std::memcpy(image.data() + PlayerAt(offsetof(Player, level)), &level, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, levelShown)), &level, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, shotsFired)), &shots, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, hits)), &hits, 4);
    });
    ASSERT_EQ(outcome, Outcome::kPlayed) << savegamedriver::OutcomeName(outcome);
    const int shown = g_tallyForProgram.entries[0].hitPercent;
    EXPECT_EQ(shown, 100);

    // The next start reads the profiles from disk again.
    ASSERT_EQ(LoadAllProfiles(), 1);
    ASSERT_TRUE(DecodeProfileSlot(0));
    const int kept = g_profileRecord.bestHitPercent;
    ClearProfileRecord();
    EXPECT_EQ(kept, shown);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "bestHitPercent"), 0);
}

// Each row starts from the whole generator put back: the seed sets three of
// its five words, and the profile's creation (its id mixes in the local time)
// and the row before leave all five.
TEST_F(SavedGameBounds, EveryRowStartsFromTheWholeGeneratorPutBack)
{
    ResetRandomForProgram();
    SeedRandom(1);
    const RandomForProgram seeded = g_randomForProgram;
    GenerateRecordId();
    RandInt(0, 1000);
    ASSERT_NE(g_randomForProgram, seeded);
    ASSERT_TRUE(savegamedriver::Prepare(d));
    EXPECT_EQ(g_randomForProgram, seeded);
}

// A new game is built on the player records as the last game left them: the
// program keeps them from game to game (the driver and the reset between
// tests blank them, the game does not). A game played to its end leaves a
// lost ship's return and the next hurry-up ship well ahead of a clock started
// again, as the driver's and the next test's start it, and, played with
// auto-fire on (kept through the resume), its next volley and fire sound too.
// The game's own start of each record (InitPlayer, through the driver's fresh
// game without its blank) must leave none of that game's times: every
// deadline of every record as on blank records, and no next volley or fire
// sound ahead of the clock.
TEST_F(SavedGameBounds, ANewGameAfterAGamePlayedToItsEndHasNoneOfItsTimes)
{
    const std::vector<uint8_t> fresh = d.baseImage;
    const Outcome outcome = RunEdited([](std::vector<uint8_t>& image) {
        const int32_t on = 1;
        std::memcpy(image.data() + PlayerAt(offsetof(Player, autoFire)), &on, sizeof on);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, autoFireKept)), &on, sizeof on);
    });
    ASSERT_EQ(outcome, Outcome::kPlayed) << savegamedriver::OutcomeName(outcome);
    const Player& left = g_players[0];
    ASSERT_GT(left.respawnAt, savegamedriver::kStartClock) << "the played game left its lost ship's return";
    ASSERT_GT(left.hurryAt, savegamedriver::kStartClock) << "and its next hurry-up ship";
    ASSERT_GT(left.nextAutoFireAt, savegamedriver::kStartClock) << "and its next volley";
    ASSERT_GT(left.nextFireSoundAt, savegamedriver::kStartClock) << "and its next fire sound";

    savegamedriver::g_clock = savegamedriver::kStartClock;
    g_nowMs = savegamedriver::g_clock;
    savegamedriver::StartLiveGameOnTheRecords();
    const std::vector<uint8_t> again = savegamedriver::ImageOfTheLiveGame();
    ASSERT_EQ(again.size(), fresh.size());
    for (int player = 0; player < kPlayerSlots; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        const Player& p = g_players[static_cast<size_t>(player)];
        for (const SavedField& f : SavedPlayerFields()) {
            if (f.kind != SAVED_DEADLINE) {
                continue;
            }
            const size_t at = kSavePlayersOffset + player * kSavedPlayerRecordSize + SavedPlayerOffset(f.offset);
            EXPECT_EQ(std::memcmp(again.data() + at, fresh.data() + at, size_t{f.elementSize} * f.count), 0)
                << f.name;
        }
        EXPECT_LE(p.nextAutoFireAt, g_nowMs);
        EXPECT_LE(p.nextFireSoundAt, g_nowMs);
    }
}

// A timed power runs at most its longest time: a shield from the file that
// would outlast the game is cut to it, with a line in the log.
TEST_F(SavedGameBounds, AShieldFromTheFileRunsNoLongerThanTheLongestPower)
{
    ASSERT_TRUE(savegamedriver::Prepare(d));
    std::vector<uint8_t> image = d.baseImage;
    const int32_t most = std::numeric_limits<int32_t>::max();
    std::memcpy(image.data() + PlayerAt(offsetof(Player, shieldUntil)), &most, 4);
    ASSERT_TRUE(savegamedriver::WriteImage(d, image));
    const int lines = fixture::CountOccurrences(fixture::DebugLogText(), "player 0 was brought within");
    ASSERT_TRUE(ResumeSavedGame(0));
    ASSERT_TRUE(DeadlineRunning(g_players[0].shieldUntil));
    EXPECT_LE(g_players[0].shieldUntil - g_nowMs, uint32_t{kLongestPowerSeconds} * 1000);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "player 0 was brought within"), lines + 1);
}

TEST_F(SavedGameBounds, ValuesAGameReachesLoadAsTheyStand)
{
    // A beam hits on through the wave: more hits than shots is a real game.
    const Outcome beams = RunEdited([](std::vector<uint8_t>& image) {
        const int32_t shots = 40, hits = 90;
        std::memcpy(image.data() + PlayerAt(offsetof(Player, shotsFired)), &shots, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, hits)), &hits, 4);
    });
    EXPECT_EQ(beams, Outcome::kPlayed);
    // As many perfect bonus levels as were played, and a streak of storms
    // within the levels: the profile takes them and loads again.
    const Outcome perfect = RunEdited([](std::vector<uint8_t>& image) {
        const int32_t three = 3, level = 12;
        std::memcpy(image.data() + SessionAt(offsetof(GameSession, perfectBonusLevels)), &three, 4);
        std::memcpy(image.data() + SessionAt(offsetof(GameSession, bonusLevelsPlayed)), &three, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, level)), &level, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, stormPerfectStreak)), &level, 4);
    });
    EXPECT_EQ(perfect, Outcome::kPlayed);
    // A ship lost with its time to come back: it comes back, and the game ends.
    const Outcome lost = RunEdited([](std::vector<uint8_t>& image) {
        const int32_t destroyed = 1, comesBackIn = 2000;
        std::memcpy(image.data() + PlayerAt(offsetof(Player, destroyed)), &destroyed, 4);
        std::memcpy(image.data() + PlayerAt(offsetof(Player, respawnAt)), &comesBackIn, 4);
    });
    EXPECT_EQ(lost, Outcome::kPlayed) << savegamedriver::OutcomeName(lost);
    // Every difficulty's own values, as a game on it saves them.
    for (const int32_t difficulty : {DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_ACE}) {
        SCOPED_TRACE(difficulty);
        g_settings.difficulty = difficulty;
        SetGameSessionDefaults();
        ApplyDifficultyParameters();
        const GameSession tuned = g_session;
        const Outcome outcome = RunEdited([&](std::vector<uint8_t>& image) {
            GameSession s{};
            std::memcpy(&s, image.data() + kSaveSessionOffset, sizeof s);
            for (const SavedField& f : SavedSessionFields()) {
                if (f.kind == SAVED_FLOAT || std::strcmp(f.name, "missileLifeBase") == 0 ||
                    std::strcmp(f.name, "missileLifeRandom") == 0 || std::strcmp(f.name, "hurryPressure") == 0 ||
                    std::strcmp(f.name, "escortChance") == 0 || std::strcmp(f.name, "levelGaugeLength") == 0 ||
                    std::strcmp(f.name, "hurryIntervalMs") == 0 || std::strcmp(f.name, "shotPowerStep") == 0) {
                    std::memcpy(reinterpret_cast<uint8_t*>(&s) + f.offset,
                                reinterpret_cast<const uint8_t*>(&tuned) + f.offset, f.elementSize);
                }
            }
            s.savedDifficulty = difficulty;
            std::memcpy(image.data() + kSaveSessionOffset, &s, sizeof s);
        });
        EXPECT_EQ(outcome, Outcome::kPlayed);
    }
}

}  // namespace
