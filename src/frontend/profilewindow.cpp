/*
 * Builds the profile window and closes it during a paused game. OpenProfileWindow first awards the
 * high-credit shield to the own profile. It then copies the statistics out of the working record
 * and takes the height from ProfileWindowLayoutFor. Next come the captions, values and lamp rows;
 * for the own profile also either the rank chart or the shields and planets; and last the buttons
 * or a TAB hint. g_statValue carries each row's number from the value helpers or profile
 * formatters to the lamp test that follows. lampUnlitCount is zeroed before the rows, and a count
 * of zero after them awards the all-rewards shield.
 */
#include "frontend/profilewindow.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/saturating.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/strings.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "game/framedriver.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/input.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

constexpr int kWindowWidth = 550;
constexpr int kOtherProfileHeight = 366;
constexpr int kLowRankHeight = 366;
constexpr int kPlanetRankHeight = 416;
constexpr int kAllRanksHeight = 566;
// Extra height when the own profile holds any shield; it is also how far the medals and planets
// move up.
constexpr int kShieldRowHeight = 75;
// Extra height for the row of planets shown below a planet rank.
constexpr int kPlanetRowHeight = 60;

constexpr int kCaptionX = 30;
constexpr int kCaptionColour = 8;
constexpr int kValueColour = 12;
constexpr int kLampRowX = 427;

// A current player's maxMoney exactly at this value earns shield 32 when the own window opens.
constexpr int32_t kHighCreditCap = 999990;
constexpr int kHighCreditShield = 32;
constexpr int kAllRewardsShield = 16;
constexpr int64_t kOtherMoneyShownUpTo = 99999;
// When the window closes, g_dialogDebounceMs is set this far past now, and TAB is not taken before
// then.
constexpr int kDebounceMs = 750;

constexpr int kMedalWidth = 64, kMedalHeight = 70;
constexpr int kPlanetCell = 128;
// Source y of the planet sheet's last 128 px cell; AddShieldsAndPlanets reads upward from it.
constexpr int kPlanetSheetLastCellY = 1152;

// ---- The lamp rows: a lamp is lit once its record reaches the threshold.
struct RewardLamp {
    int64_t threshold;
    const char* tooltip;
};

// Lit at or above the threshold. Example: a high score of 12.000.000 lights the first three lamps.
constexpr RewardLamp kGameScoreLamps[] = {
    {5000000, "5.000.000 : START WITH 10 BULLETS"},
    {7500000, "7.500.000 : START WITH SPEED * 3"},
    {10000000, "10.000.000 : START WITH AUTOFIRE"},
    {20000000, "20.000.000 : START WITH DOUBLE SHOT"},
    {50000000, "50.000.000 : START WITH 1 ARMOUR"},
    {100000000, "100.000.000 : START WITH $500"},
    {250000000, "250.000.000 : START WITH $1000"},
    {500000000, "500.000.000 : START WITH 2 ARMOUR"},
    {1000000000, "1.000.000.000 : START WITH TRIPLE SHOT"},
};

constexpr RewardLamp kTimeTrialLamps[] = {
    {5000000, "5.000.000 : START WITH MULTIPLY 2"},
    {6000000, "6.000.000 : START WITH SCOOP"},
    {7000000, "7.000.000 : START WITH MULTIPLY 5"},
    {8000000, "8.000.000 : START WITH AUTOFIRE"},
    {9000000, "9.000.000 : START WITH SPEED * 3"},
    {10000000, "10.000.000 : START WITH SPEED * 5"},
    {15000000, "15.000.000 : START WITH SUPER AUTOFIRE"},
    {17000000, "17.000.000 : START WITH MAX SPEED"},
    {20000000, "20.000.000 : GET 1 MORE MINUTE TO PLAY WITH"},
};

// Strictly above: a score of exactly 200.000.000 leaves this lamp off.
constexpr int64_t kLevel100LampAbove = 200000000;
constexpr const char* kLevel100Tooltip = ">200.000.000 : START WITH SECRET COUNTER ON";

// Fastest level in ms: these lamps are lit at or below their threshold.
constexpr RewardLamp kFastestLevelLamps[] = {
    {2000, "<= 2 SECOND : MAX EXTRA TIME IS 60 SECONDS"},
    {1000, "<= 1 SECOND : MAX EXTRA TIME IS 90 SECONDS"},
};

constexpr const char* kAllSecretsTooltip = "FIND ALL SECRETS : START WITH 2 ARMOURS AND SUPER TRIPLE SHOT";

constexpr RewardLamp kLevelsPlayedLamps[] = {
    {1000, "1.000 : AUTOFIRE WILL LAST THROUGH SHOP"},
    {2500, "2.500 : START WITH MISSILE STEALTH"},
    {5000, "5.000 : START WITH GEM COUNTER ON"},
    {10000, "10.000 : START WITH SINGLE SHOT BONUS OFF"},
    {15000, "15.000 : START WITH DOUBLE SHOT BONUS OFF"},
    {20000, "20.000 : START WITH ONLY BLUE COINS ON"},
    {25000, "25.000 : START WITH TRIPLE SHOT BONUS OFF"},
    {35000, "35.000 : START WITH MULTIPLY IN METEORSTORM"},
    {50000, "50.000 : START WITH QUAD SHOT"},
    {75000, "75.000 : START WITH EXTRA BULLET SPEED"},
    {100000, "100.000 : START WITH GOOD SPEED, BULLETS, TIME AND 5000 CASH"},
};

// Not drawn through LampRow: AddStatisticRows shows only the thresholds reached, each lit.
constexpr RewardLamp kHitPercentLamps[] = {
    {70, ">70% : ENABLE NEW ITEM IN SHOP"},
    {80, ">80% : ENABLE NEW ITEM IN SHOP"},
    {90, ">90% : ENABLE NEW ITEM IN SHOP"},
};

constexpr int kGameScoreLampY = 47;
constexpr int kTimeTrialLampY = 67;
constexpr int kLevel100LampY = 77;
constexpr int kFastestLevelLampY = 138;
constexpr int kSecretsLampY = 177;
constexpr int kLevelsPlayedLampY = 207;
constexpr int kHitPercentLampY = 233;

// ---- The rank chart
constexpr int kChartColumnRanks = 11;  // 0..10 left, 11..21 right
constexpr int kChartLeftX = 30, kChartRightX = 478;
// Ranks from here up to kHighestRank also get a single row of insignia, 45 px apart.
constexpr int kFirstChartPlanetRank = 22;
struct PlanetSpot {
    // x is absolute; dy is added to the window's height, so the spot moves with the bottom edge.
    int x, dy, size;  // dy below the window's height
};
// Entry j uses cell j of the planet sheet. The first planet is drawn at 128 px and the others at
// 48 px.
constexpr PlanetSpot kChartPlanets[kPlanetCount] = {
    {211, -275, 128}, {158, -265, 48}, {360, -265, 48}, {99, -250, 48}, {419, -250, 48},
    {158, -230, 48},  {360, -230, 48}, {103, -210, 48}, {415, -210, 48}, {345, -197, 48},
};
constexpr int kChartMedals = 7;

// The profile's own statistics, copied out of the working record so that
// the record can be cleared at once.
struct ProfileFigures {
    int64_t highScore, stormHighScore, timeTrialHighScore, mostMoney, scoreAtLevel100;
    int32_t bonusLevelsPlayed, perfectBonusLevels, mostSecretsInOneGame, highestLevel, totalGamesPlayed;
    int32_t bestHitPercent, totalHits, totalShotsFired, shields, shieldStage, highestRank, ranksAvailable;
    int16_t shieldOrder[kProfileShieldOrderSize];
};

// f is zeroed first, so after a failed read the caller gets all-zero figures. On success the
// working record is cleared right after the copy. For that reason the rows work from f and never
// from g_profileRecord.
bool ReadFigures(int n, ProfileFigures& f)
{
    f = ProfileFigures{};
    if (!ReadProfile(n)) {
        return false;
    }
    const ProfileRecord& r = g_profileRecord;
    f.highScore = r.highScore;
    f.stormHighScore = r.stormHighScore;
    f.timeTrialHighScore = r.timeTrialHighScore;
    f.mostMoney = r.mostMoney;
    f.scoreAtLevel100 = r.scoreAtLevel100;
    f.bonusLevelsPlayed = r.bonusLevelsPlayed;
    f.perfectBonusLevels = r.perfectBonusLevels;
    f.mostSecretsInOneGame = r.mostSecretsInOneGame;
    f.highestLevel = r.highestLevel;
    f.totalGamesPlayed = r.totalGamesPlayed;
    f.bestHitPercent = r.bestHitPercent;
    f.totalHits = r.totalHits;
    f.totalShotsFired = r.totalShotsFired;
    f.shields = r.shields;
    f.shieldStage = r.shieldStage;
    f.highestRank = r.highestRank;
    f.ranksAvailable = r.ranksAvailable;
    std::copy(std::begin(r.shieldOrder), std::end(r.shieldOrder), f.shieldOrder);
    ClearProfileRecord();
    return true;
}

// Only the single bits 1 to 32 count; zero or any other value in shieldOrder is skipped.
bool IsShieldBit(int bit) { return bit == 1 || bit == 2 || bit == 4 || bit == 8 || bit == 16 || bit == 32; }

void Caption(int slot, int y, const char* text) { AddLabel(kCaptionX, y, slot, text, kCaptionColour); }

void Value(int slot, int x, int y, const char* text) { AddLabel(x, y, slot, text, kValueColour); }

// Also leaves the value in g_statValue, where a later lamp test can read it.
void GroupedValue(int slot, int x, int y, int64_t value)
{
    char text[40];
    FormatGroupedNumber(value, text, sizeof text);
    Value(slot, x, y, text);
    g_statValue = value;
}

void NumberValue(int slot, int x, int y, int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    Value(slot, x, y, text);
    g_statValue = value;
}

// The formatter's text as the value of its row.
void FormattedValue(int slot, int x, int y) { Value(slot, x, y, g_textBuffer); }

// A row of lamps from x 427, each 9 px right of the one before. A lamp's
// tooltip opens for the own profile once every lamp before it is lit, so the
// next reward to earn is the last one described. Returns whether the whole
// row is lit.
bool LampRow(int slot, int y, std::span<const RewardLamp> lamps, int64_t value, bool atMost, bool own)
{
    // Example for the own profile at 12.000.000 in the game-score row: lamps 1-3 are lit with
    // tooltips on. Lamp 4 is unlit but still gets its tooltip, because allLit is updated only
    // after AddLamp. Lamps 5-9 get no tooltip.
    bool allLit = true;
    int x = kLampRowX;
    for (const RewardLamp& lamp : lamps) {
        const bool lit = atMost ? value <= lamp.threshold : value >= lamp.threshold;
        AddLamp(x, y, slot, lit ? 1 : 0, lamp.tooltip, (own && allLit) ? 1 : 0);
        // Each lamp is placed 1 px after where the GUI ended the previous one.
        x = g_guiWindowsForProgram.nextX + 1;
        allLit = allLit && lit;
    }
    return allLit;
}

// A reward whose lamp is not shown still counts as one not earned.
void CountMissingReward() { g_guiWindowsForProgram.lampUnlitCount += 1; }

// n goes to the profile formatters, which read the profile themselves. Where a formatter supplies
// a row's number, its lamp test reads g_statValue right after FormattedValue.
void AddStatisticRows(int slot, int n, const ProfileFigures& f, bool own)
{
    Caption(slot, 40, "HIGHEST POINTS SCORED");
    Caption(slot, 50, "          IN THE GAME :");
    GroupedValue(slot, 220, 50, f.highScore);
    LampRow(slot, kGameScoreLampY, kGameScoreLamps, f.highScore, false, own);

    Caption(slot, 60, "       IN METEORSTORM :");
    GroupedValue(slot, 220, 60, f.stormHighScore);

    Caption(slot, 70, "        IN TIME TRIAL :");
    GroupedValue(slot, 220, 70, f.timeTrialHighScore);
    // Kept for the level-100 lamp, whose tooltip opens only once the whole time-trial row is lit.
    const bool timeTrialRowLit = LampRow(slot, kTimeTrialLampY, kTimeTrialLamps, f.timeTrialHighScore, false, own);

    Caption(slot, 80, "         AT LEVEL 100 :");
    {
        // Reading another profile's score must not raise the player's flag.
        Player& p = CurrentPlayer();
        const int32_t keptFlag = p.scoreAtLevel100Flag;
        FormatProfileScoreAtLevel100(n);
        if (!own) {
            p.scoreAtLevel100Flag = keptFlag;
        }
    }
    FormattedValue(slot, 220, 80);
    // g_statValue here is the number set by FormatProfileScoreAtLevel100.
    if (g_statValue > kLevel100LampAbove) {
        AddLamp(kLampRowX, kLevel100LampY, slot, 1, kLevel100Tooltip, (own && timeTrialRowLit) ? 1 : 0);
    } else {
        CountMissingReward();
    }

    Caption(slot, 96, "BONUS LEVELS PLAYED        :");
    NumberValue(slot, 260, 96, f.bonusLevelsPlayed);
    Caption(slot, 105, "PERFECT BONUS LEVELS       :");
    NumberValue(slot, 260, 105, f.perfectBonusLevels);
    Caption(slot, 114, "PERFECT BONUS LEVELS RATIO :");
    FormatProfilePerfectBonusRatio(n);
    FormattedValue(slot, 260, 114);

    Caption(slot, 131, "          TOTAL GAME TIME :");
    FormatProfilePlayTime(n);
    FormattedValue(slot, 250, 130);

    Caption(slot, 141, "FASTEST CLEARING OF LEVEL :");
    {
        // Another profile's record must not change this game's power time.
        const auto keptPowerSeconds = g_session.powerSecondsMax;
        FormatProfileFastestLevel(n);
        if (!own) {
            g_session.powerSecondsMax = keptPowerSeconds;
        }
    }
    FormattedValue(slot, 250, 140);
    // Lit at or below the threshold. Example: 1500 ms lights the 2000 lamp but not the 1000 one.
    LampRow(slot, kFastestLevelLampY, kFastestLevelLamps, g_statValue, true, own);

    Caption(slot, 150, "      FASTEST METEORSTORM :");
    FormatProfileFastestStorm(n);
    FormattedValue(slot, 250, 150);

    Caption(slot, 170, "SECRETS FOUND IN ONE GAME :");
    NumberValue(slot, 250, 170, f.mostSecretsInOneGame);
    Caption(slot, 180, "            SECRETS FOUND :");
    FormatProfileSecretsFound(n);
    FormattedValue(slot, 250, 180);
    // The lamp appears only once more than half the secrets are found, by integer division. It is
    // lit only when all are found; in between it shows unlit.
    if (g_statValue > kSecretPictureCount / 2) {
        AddLamp(kLampRowX, kSecretsLampY, slot, g_statValue >= kSecretPictureCount ? 1 : 0, kAllSecretsTooltip,
                own ? 1 : 0);
    } else {
        CountMissingReward();
    }

    Caption(slot, 200, "HIGHEST LEVEL REACHED :");
    NumberValue(slot, 220, 200, f.highestLevel);
    Caption(slot, 210, "   TOTAL LEVEL PLAYED :");
    FormatProfileLevelsPlayed(n);
    FormattedValue(slot, 220, 210);
    LampRow(slot, kLevelsPlayedLampY, kLevelsPlayedLamps, g_statValue, false, own);
    Caption(slot, 220, "   TOTAL GAMES PLAYED :");
    NumberValue(slot, 220, 220, f.totalGamesPlayed);

    char text[40];
    Caption(slot, 235, "HIGHEST HIT % ABOVE LEVEL 25:");
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(f.bestHitPercent));
    Value(slot, 268, 235, text);
    // This value is formatted here rather than by a helper, so g_statValue is set by hand.
    g_statValue = f.bestHitPercent;
    {
        // Only the reached ones are shown, each lit; the others count missing.
        int x = kLampRowX;
        for (const RewardLamp& lamp : kHitPercentLamps) {
            if (g_statValue >= lamp.threshold) {
                AddLamp(x, kHitPercentLampY, slot, 1, lamp.tooltip, own ? 1 : 0);
                x = g_guiWindowsForProgram.nextX + 1;
            } else {
                CountMissingReward();
            }
        }
    }

    Caption(slot, 245, "       TOTAL HIT PERCENTAGE :");
    std::snprintf(text, sizeof text, "%d %%", HitPercent(f.totalHits, f.totalShotsFired));
    Value(slot, 268, 245, text);

    Caption(slot, 265, " HIGHEST AMOUNT OF MONEY :");
    // Only another profile's money is hidden; the own profile always shows the number.
    if (!own && f.mostMoney > kOtherMoneyShownUpTo) {
        Value(slot, 240, 265, "???");
    } else {
        NumberValue(slot, 240, 265, f.mostMoney);
    }

    Caption(slot, 280, "    HIGHEST RANK REACHED :");
    if (own) {
        FormatProfileHighestRank(n);
        FormattedValue(slot, 240, 280);
    } else {
        // As the formatter shows it, without forgetting a rank the viewed
        // profile can no longer hold: a look must not rewrite its file.
        const int rank = f.ranksAvailable < f.highestRank ? 0 : f.highestRank;
        Value(slot, 240, 280, rank > kFirstPictureRank ? "???" : RankTitle(rank));
    }
}

// Every rank with its insignia and stars, the planet ranks in a row, the ten
// planets and seven medals: shown once every rank has been reached.
void AddRankChart(int slot, int h)
{
    for (int rank = 0; rank < 2 * kChartColumnRanks; ++rank) {
        const int column = rank / kChartColumnRanks;
        const int x = column == 0 ? kChartLeftX : kChartRightX;
        const int y = h - 265 + 10 * (rank % kChartColumnRanks);
        const RankInfo& info = RankEntry(rank);
        AddImage(x, y, 42, 9, 0, info.insigniaY, kInsigniaWidth, kInsigniaHeight, slot, g_texRankInsignia);
        if (info.starIcon != STAR_NONE) {
            for (int k = 0; k < info.starCount; ++k) {
                // One icon per star, 11 px apart; the icon's column in the sheet is 16 px times
                // starIcon.
                AddImage(x + 5 + 11 * k, y, 10, 9, 16 * info.starIcon, 160, 16, 15, slot, g_texInterfaceIcons);
            }
        }
    }
    for (int rank = kFirstChartPlanetRank; rank <= kHighestRank; ++rank) {
        const int i = rank - kFirstChartPlanetRank;
        AddImage(30 + 45 * i, h - 151, 40, 8, 0, RankEntry(rank).insigniaY, kInsigniaWidth, kInsigniaHeight, slot,
                 g_texRankInsignia);
    }
    for (int j = 0; j < kPlanetCount; ++j) {
        const PlanetSpot& spot = kChartPlanets[j];
        AddImage(spot.x, h + spot.dy, spot.size, spot.size, 0, kPlanetCell * j, kPlanetCell, kPlanetCell, slot,
                 g_texPlanets);
    }
    for (int k = 0; k < kChartMedals; ++k) {
        AddImage(58 + 75 * k, h - 136, kMedalWidth, kMedalHeight, kMedalWidth * k, 0, kMedalWidth, kMedalHeight, slot,
                 g_texMedals);
    }
}

// The shields in the order they were won, and the planets of the planet
// ranks reached so far.
void AddShieldsAndPlanets(int slot, int n, const ProfileWindowLayout& layout, const ProfileFigures& f, int rank)
{
    int x = 40;
    const int sourceY = f.shieldStage == 2 ? kMedalHeight : 0;
    for (const int16_t bit : f.shieldOrder) {
        if (IsShieldBit(bit) && (f.shields & bit) != 0) {
            AddMedal(x, layout.height - layout.medalOffset - 55, GetShieldIconX(bit), sourceY, kMedalWidth,
                     kMedalHeight, "?", slot);
            x += 80;
        }
    }
    if (g_guiWindowsForProgram.lampUnlitCount == 0) {
        AwardProfileShield(n, kAllRewardsShield);
    }
    // Below the highest rank only. Example: rank 25 gives three planets at x 301, 249 and 197,
    // from source y 1152, 1024 and 896.
    if (rank >= kFirstPlanetRank && rank < kHighestRank) {
        for (int k = 0; k < rank - kFirstChartPlanetRank; ++k) {
            AddImage(26 * rank - 52 * k - 349, layout.height - layout.planetOffset - 55, 52, 52, 0,
                     kPlanetSheetLastCellY - kPlanetCell * k, kPlanetCell, kPlanetCell, slot, g_texPlanets);
        }
    }
}

// The PLAYLIST button moves right when the longer "CLEAR AS DEFAULT" label is shown; button ids
// 262-269 are handled elsewhere.
void AddManagementButtons(int slot, int h)
{
    constexpr int kStyle = 5;
    AddButton(25, h - 55, slot, 262, "CLOSE PROFILE", kStyle);
    const bool isDefault = g_settings.defaultProfile == g_currentProfile;
    AddButton(150, h - 55, slot, 263, isDefault ? "CLEAR AS DEFAULT" : "SET AS DEFAULT", kStyle);
    AddButton(isDefault ? 298 : 283, h - 55, slot, 264, "PLAYLIST", kStyle);
    AddButton(25, h - 35, slot, 265, "RESET", kStyle);
    AddButton(82, h - 35, slot, 266, "BACKUP", kStyle);
    AddButton(147, h - 35, slot, 267, "RESTORE", kStyle);
    AddButton(220, h - 35, slot, 268, "CHANGE NAME", kStyle);
    AddButton(325, h - 35, slot, 269, "CHANGE PASSWORD", kStyle);
}

// The current player's profile control, once per press.
bool ProfileControlPressed()
{
    Player& p = CurrentPlayer();
    if (!IsProfileInfo(g_session.currentPlayer)) {
        p.profileInfoLatch = 1;
        return false;
    }
    if (p.profileInfoLatch) {
        p.profileInfoLatch = 0;
        return true;
    }
    return false;
}

}  // namespace

// Example for the own profile at a planet rank with shields: height 416+75=491, medals 75 higher,
// planets 60+75=135 higher. Another profile's view and the highest rank use a fixed height with
// both offsets at 0.
ProfileWindowLayout ProfileWindowLayoutFor(bool viewingOther, int highestRank, bool anyShield)
{
    if (viewingOther) {
        return {kOtherProfileHeight, 0, 0};
    }
    if (highestRank == kHighestRank) {
        return {kAllRanksHeight, 0, 0};
    }
    const bool planetRank = highestRank >= kFirstPlanetRank;
    const int shieldRow = anyShield ? kShieldRowHeight : 0;
    ProfileWindowLayout layout;
    layout.height = (planetRank ? kPlanetRankHeight : kLowRankHeight) + shieldRow;
    layout.medalOffset = shieldRow;
    layout.planetOffset = (planetRank ? kPlanetRowHeight : 0) + shieldRow;
    return layout;
}

void OpenProfileWindow(bool pressTabHint)
{
    const int n = g_currentProfile;
    const bool own = g_viewingOtherProfile == 0;

    // A player who reached the high credit cap earns its shield; a look at
    // another profile earns nobody anything.
    if (own && CurrentPlayer().maxMoney == kHighCreditCap && (GetProfileShields(n) & kHighCreditShield) == 0) {
        AwardProfileShield(n, kHighCreditShield);
    }

    ProfileFigures figures;
    // The result is not checked; after a failed read the figures are all zero.
    ReadFigures(n, figures);
    int rank = 0;
    if (own) {
        FormatProfileHighestRank(n);
        // The own rank is whatever the formatter shows. Another profile's view keeps rank 0, so it
        // never gets the chart, the shields or the planets.
        rank = g_highestRankShown;
    }
    const ProfileWindowLayout layout = ProfileWindowLayoutFor(!own, rank, (figures.shields & kAllShields) != 0);
    const int h = layout.height;

    // A negative slot means no window opened; the function then returns before g_profileWindowOpen
    // is raised.
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, kWindowWidth, h, kSlidingFrame);
    if (slot < 0) {
        return;
    }
    g_dialogsForProgram.profileWindow = slot;
    g_profileWindowOpen = 1;

    AddLabel(30, 20, slot, "USER:", kCaptionColour);
    AddLabel(70, 20, slot, GetProfileName(n), kValueColour);
    if (IsEasyProfile(n)) {
        AddLabel(420, 20, slot, "EASY PROFILE", 10);
    }

    // Zeroed before the rows, so the all-rewards check counts only this window's lamps.
    g_guiWindowsForProgram.lampUnlitCount = 0;
    AddStatisticRows(slot, n, figures, own);

    if (own) {
        if (rank == kHighestRank) {
            AddRankChart(slot, h);
        } else {
            AddShieldsAndPlanets(slot, n, layout, figures, rank);
        }
    }

    // The hint replaces every button, CLOSE included; the window then closes only through
    // RunPausedProfileWindow.
    if (pressTabHint) {
        AddLabel(kGuiCentre, h - 50, slot, "PRESS TAB TO CLOSE WINDOW", kCaptionColour);
        return;
    }
    // Management buttons appear only for the own profile, in the main menu, with no saved game
    // pending.
    if (own && g_gameState == GS_MAIN_MENU && !g_savedGamePending) {
        AddManagementButtons(slot, h);
    }
    AddButton(470, h - 35, slot, 252, "CLOSE", 5);
    SetDefaultButton(slot, 252);
}

void RunPausedProfileWindow()
{
    if (!g_profileWindowOpen) {
        return;
    }
    if (g_frameDriverForProgram.mouseMoved) {
        // Mouse movement takes the keyboard focus off the buttons.
        ClearButtonFocus();
    }
    ProcessWindowEvents();
    const bool tab = !SysKeyDown(GK_ALT) && SysKeyPressedOnce(GK_TAB) &&
                     static_cast<int64_t>(g_nowMs) > static_cast<int64_t>(g_dialogDebounceMs) && !DemoRunning();
    const bool control = ProfileControlPressed();
    // Events run first; if they already closed the window, or neither key nor control fired,
    // nothing more is done.
    if (!g_profileWindowOpen || !(tab || control)) {
        return;
    }
    CloseWindowsAndResume(g_profileWindowOpen);
    g_dialogDebounceMs = static_cast<int>(g_nowMs + kDebounceMs);
}
