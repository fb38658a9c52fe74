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
#include "game/tally.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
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
