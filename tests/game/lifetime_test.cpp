// What lasts one game or one level starts again from its start values: each
// unit's per-game state is filled with junk, a new game is started with the
// seed and clock of a fresh start, and the state must come out as from the
// fresh start; the same for the per-level state and a level start. A unit
// that forgets a field, or a reset that goes missing from the lists in
// StartNewGame and StartLevel, leaks the junk into the next game or level.
// What lasts the whole program is filled with junk the same way and must
// come out of ResetProgramState, the one list that puts the program back, at
// its start values.
// Also the order of the random draws a new game and a level start make.
#include "levelflow_fixture.h"
#include "pushed_input.h"

#include "bonus/bonuseffects.h"
#include "bonus/bonusrounds.h"
#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/bonusweights.h"
#include "core/bursts.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "core/scenery.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/debuglog.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenflash.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "engine/typingkeys.h"
#include "frontend/dialogs.h"
#include "frontend/endscreens.h"
#include "frontend/guiwindows.h"
#include "frontend/infopages.h"
#include "frontend/inputconfig.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "frontend/titlesettings.h"
#include "game/endgame.h"
#include "game/ending.h"
#include "game/framedriver.h"
#include "game/framelayers.h"
#include "game/hud.h"
#include "game/inputbindings.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/messages.h"
#include "game/newgame.h"
#include "game/programreset.h"
#include "game/shopscreen.h"
#include "game/tally.h"
#include "persist/gamelog.h"
#include "persist/hiscores.h"
#include "persist/profilestats.h"
#include "persist/savefile.h"
#include "persist/userfiles.h"
#include "platform/input.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"
#include "playfield/aliendraw.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/roundobjects.h"
#include "playfield/shipdraw.h"
#include "playfield/specialaliens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <type_traits>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// Bytes no start value has, in every field of the record.
constexpr unsigned char kJunk = 0x5a;
// A record with a bool takes 1 instead, the one byte besides 0 a bool may hold.
constexpr unsigned char kFlagJunk = 0x01;
template <class T>
void FillWithJunk(T& state, unsigned char junk = kJunk)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&state), junk, sizeof state);
}

// One unit's state of one lifetime: junk in, a copy kept, the copy compared.
struct UnitState {
    const char* name;
    void (*fill)();
    void (*keep)();
    bool (*same)();
};

template <auto& State, unsigned char Junk = kJunk>
struct Kept {
    static inline std::remove_reference_t<decltype(State)> copy{};
    static void Fill() { FillWithJunk(State, Junk); }
    static void Keep() { copy = State; }
    static bool Same() { return State == copy; }
};

// A unit whose state of the lifetime is one record: one line of the tables.
template <auto& State>
constexpr UnitState Record(const char* name)
{
    return UnitState{name, Kept<State>::Fill, Kept<State>::Keep, Kept<State>::Same};
}

// The tables name each record by its global: the scan of the headers below
// finds a record that has no row.
#define RECORD(state) Record<state>(#state)

// The saved session record is kept whole; each lifetime resets its fields.
GameSession s_keptSession{};
void KeepSession() { s_keptSession = g_session; }
bool SameSession() { return std::memcmp(&g_session, &s_keptSession, sizeof g_session) == 0; }
void FillSessionForGame()
{
    GameSession& s = g_session;
    s.powerSecondsMax = s.lastGuardShipLevel = s.perfectBonusStep = 0x5a5a5a5a;
    s.perfectBonusArmed = s.perfectBonusLevels = s.bonusLevelsPlayed = 0x5a5a5a5a;
    s.shotsFiredTotal = s.aliensKilled = 0x5a5a5a5a;
}
void FillSessionForLevel()
{
    g_session.perfectBonusArmed = 0x5a5a5a5a;
    g_session.shopAwardGiven = 0x5a;
}

GameLogEntry s_keptFirstLogEntry{};
void FillFirstLogEntry() { FillWithJunk(g_gameLog[0]); }
void KeepFirstLogEntry() { s_keptFirstLogEntry = g_gameLog[0]; }
bool SameFirstLogEntry() { return std::memcmp(&g_gameLog[0], &s_keptFirstLogEntry, sizeof(GameLogEntry)) == 0; }

const UnitState kForGame[] = {
    RECORD(g_warpForGame),
    RECORD(g_gameStateForGame),
    RECORD(g_meteorStormForGame),
    RECORD(g_memoryStationForGame),
    RECORD(g_gemDropForGame),
    RECORD(g_messagesForGame),
    RECORD(g_scorePopupsForGame),
    RECORD(g_profileStatsForGame),
    RECORD(g_promotionForGame),
    RECORD(g_timestampsForGame),
    RECORD(g_sessionForGame),
    {"session record", FillSessionForGame, KeepSession, SameSession},
    RECORD(g_playerCountsForLevel),
    RECORD(g_aliensForGame),
    RECORD(g_levelStartForGame),
    RECORD(g_specialAliensForGame),
    RECORD(g_sceneryForGame),
    RECORD(g_levelFlowForGame),
    RECORD(g_frameDriverForGame),
    RECORD(g_tallyForGame),
    RECORD(g_endGameForGame),
    RECORD(g_endingPictureIndex),
    RECORD(g_endScreensForGame),
    RECORD(g_shopForGame),
    RECORD(g_bonusForGame),
    RECORD(g_bonusWeights),
    {"gamelog", FillFirstLogEntry, KeepFirstLogEntry, SameFirstLogEntry},
};

const UnitState kForLevel[] = {
    {"session record", FillSessionForLevel, KeepSession, SameSession},
    RECORD(g_playerCountsForLevel),
    RECORD(g_aliensForLevel),
    RECORD(g_levelStartForLevel),
    RECORD(g_shopForLevel),
    RECORD(g_specialAliensForLevel),
};

// State kept for the whole program: a new game does not bring it back to its
// start values (what the game does with it may still write some fields), and
// the unit's own reset, which the reset of all program state calls, does.
struct ProgramState {
    const char* name;
    void (*fill)();
    void (*reset)();
    bool (*fresh)();  // every field holds its start value
    // A new game acts on the record and gives it its start values itself.
    bool newGameHandsItBack = false;
};

template <auto& State, void (*Reset)(), unsigned char Junk = kJunk>
constexpr ProgramState ProgramRecord(const char* name)
{
    using T = std::remove_reference_t<decltype(State)>;
    return ProgramState{name, Kept<State, Junk>::Fill, Reset, [] { return State == T{}; }};
}

template <auto& State, void (*Reset)()>
constexpr ProgramState HandedBackRecord(const char* name)
{
    ProgramState state = ProgramRecord<State, Reset>(name);
    state.newGameHandsItBack = true;
    return state;
}

// Every byte of the state at 0, its start value.
template <class T>
bool AllZero(const T& state)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&state);
    return std::all_of(bytes, bytes + sizeof state, [](unsigned char b) { return b == 0; });
}

// The play field's player records and what goes with them, plain globals.
// The counter codes point at one of their own records, as junk that reads.
void FillPlayers()
{
    FillWithJunk(g_players);
    FillWithJunk(g_scoreMultiplier);
    FillWithJunk(g_scoopBeamSegments);
    g_scoopBeamLength = 0x5a5a5a5a;
    InitCounterCodes();
    g_counterCodes.fill(g_counterCodes[1]);
}
bool PlayersFresh()
{
    return AllZero(g_players) && AllZero(g_scoreMultiplier) && AllZero(g_scoopBeamSegments) && g_scoopBeamLength == 0 &&
           AllZero(g_counterCodes);
}

// What the input last read: the key table, the latches, the pump time and the
// mouse fields; through SDL's events, as a player gives them, F7 and the left
// button held with the pointer at (200, 150), F8 pressed in the input frame
// under way and handed out, F9 pressed since; and stick 0 opened on a device
// unplugged since. The fixture's keyboard stands in for the events while it
// is set: the input is filled and read with it stood aside.
const bool* s_fixtureKeys = nullptr;
struct EventsNotStandIns {
    EventsNotStandIns() { SysSetKeyboardStateForTesting(nullptr, 0); }
    ~EventsNotStandIns() { SysSetKeyboardStateForTesting(s_fixtureKeys, s_fixtureKeys ? SDL_SCANCODE_COUNT : 0); }
    EventsNotStandIns(const EventsNotStandIns&) = delete;
    EventsNotStandIns& operator=(const EventsNotStandIns&) = delete;
};
constexpr float kPointerX = 200.0f;
constexpr float kPointerY = 150.0f;

void FillInput()
{
    SysInit();  // SDL's events and sticks, and the input following them
    {
        const EventsNotStandIns events;
        fixture::PushKey(SDL_SCANCODE_F8, true);
        fixture::PushKey(SDL_SCANCODE_F8, false);
        SysNextInputFrame();
        EXPECT_EQ(SysTakeKeyPress(nullptr), GK_F8);
        fixture::PushKey(SDL_SCANCODE_F7, true);
        fixture::PushKey(SDL_SCANCODE_F9, true);
        fixture::PushKey(SDL_SCANCODE_F9, false);
        fixture::PushMouseButton(SDL_BUTTON_LEFT, true, kPointerX, kPointerY);
        float x = 0.0f, y = 0.0f;
        SysMousePosition(&x, &y);
        EXPECT_EQ(x, kPointerX);
        EXPECT_EQ(y, kPointerY);
        EXPECT_TRUE(SysKeyHeld(GK_F7));
        EXPECT_TRUE(SysKeyDown(GK_F8));
        EXPECT_TRUE(SysMouseLeftDown());
    }
    {
        fixture::VirtualJoystick stick;
        ASSERT_TRUE(stick.Attach());
        EXPECT_TRUE(SysOpenJoystick(0));
    }
    // The input took the events in as they came.
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    FillWithJunk(g_keyScancodes);
    FillWithJunk(g_keyLatches);
    g_lastPumpNs = 0x5a5a5a5a;
    g_mouseX = g_mouseY = 0x5a5a;
    g_mouseLeftDown = g_mouseLeftUp = g_mouseRightDown = 1;
}
bool InputFresh()
{
    if (!(AllZero(g_keyScancodes) && AllZero(g_keyLatches) && g_lastPumpNs == 0 && g_mouseX == 0 && g_mouseY == 0 &&
          g_mouseLeftDown == 0 && g_mouseLeftUp == 0 && g_mouseRightDown == 0)) {
        return false;  // the queries below would write these fields
    }
    const bool sticksClosed = g_joysticks[0] == nullptr && g_joysticks[1] == nullptr;
    const EventsNotStandIns events;
    // The pointer as a window with no area reads it, the last position
    // known, and as one with an area reads it.
    const int width = g_logicalWidth;
    g_logicalWidth = 0;
    float lastX = -1.0f, lastY = -1.0f;
    SysMousePosition(&lastX, &lastY);
    g_logicalWidth = width;
    float x = -1.0f, y = -1.0f;
    SysMousePosition(&x, &y);
    const bool pointerAtStart = lastX == 0.0f && lastY == 0.0f && x == 0.0f && y == 0.0f;
    const bool nothingHeld = !SysKeyHeld(GK_F7) && !SysMouseLeftDown();
    const bool noFramePress = !SysKeyDown(GK_F8);
    SysNextInputFrame();
    const bool nothingGathered = !SysKeyDown(GK_F9) && !SysKeyDown(GK_F7) && !SysMouseLeftDown();
    // A press after the reset is handed out, as the first one of a program.
    fixture::PushKey(SDL_SCANCODE_F8, true);
    fixture::PushKey(SDL_SCANCODE_F8, false);
    SysNextInputFrame();
    const bool pressHandedOut = SysTakeKeyPress(nullptr) == GK_F8;
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    return sticksClosed && pointerAtStart && nothingHeld && noFramePress && nothingGathered && pressHandedOut;
}

#define PROGRAM_RECORD(state, reset) ProgramRecord<state, reset>(#state)
#define FLAG_PROGRAM_RECORD(state, reset) ProgramRecord<state, reset, kFlagJunk>(#state)
#define HANDED_BACK_RECORD(state, reset) HandedBackRecord<state, reset>(#state)

const ProgramState kForProgram[] = {
    PROGRAM_RECORD(g_bonusRoundsForProgram, ResetBonusRoundsForProgram),
    PROGRAM_RECORD(g_meteorStormForProgram, ResetMeteorStormForProgram),
    PROGRAM_RECORD(g_guiWindowsForProgram, ResetGuiWindowsForProgram),
    PROGRAM_RECORD(g_attractCycleForProgram, ResetAttractCycleForProgram),
    PROGRAM_RECORD(g_titleScreenForProgram, ResetTitleScreenForProgram),
    PROGRAM_RECORD(g_infoPagesForProgram, ResetInfoPagesForProgram),
    PROGRAM_RECORD(g_shopForProgram, ResetShopForProgram),
    PROGRAM_RECORD(g_secretViewerForProgram, ResetSecretViewerForProgram),
    PROGRAM_RECORD(g_shopScreenForProgram, ResetShopScreenForProgram),
    PROGRAM_RECORD(g_bonusForProgram, ResetBonusForProgram),
    PROGRAM_RECORD(g_promotionForProgram, ResetPromotionForProgram),
    PROGRAM_RECORD(g_warpForProgram, ResetWarpForProgram),
    PROGRAM_RECORD(g_roundObjectsForProgram, ResetRoundObjectsForProgram),
    PROGRAM_RECORD(g_frameDriverForProgram, ResetFrameDriverForProgram),
    PROGRAM_RECORD(g_frameLayersForProgram, ResetFrameLayersForProgram),
    PROGRAM_RECORD(g_tallyForProgram, ResetTallyForProgram),
    PROGRAM_RECORD(g_gameMessagesForProgram, ResetGameMessagesForProgram),
    PROGRAM_RECORD(g_hudForProgram, ResetHudForProgram),
    PROGRAM_RECORD(g_inputBindingsForProgram, ResetInputBindingsForProgram),
    PROGRAM_RECORD(g_newGameForProgram, ResetNewGameForProgram),
    // The hiscore music of the last game's end goes back to the title's.
    HANDED_BACK_RECORD(g_endGameForProgram, ResetEndGameForProgram),
    PROGRAM_RECORD(g_menuButtonsForProgram, ResetMenuButtonsForProgram),
    PROGRAM_RECORD(g_inputConfigForProgram, ResetInputConfigForProgram),
    PROGRAM_RECORD(g_titleSettingsForProgram, ResetTitleSettingsForProgram),
    PROGRAM_RECORD(g_dialogsForProgram, ResetDialogsForProgram),
    PROGRAM_RECORD(g_timestampsForProgram, ResetTimestampsForProgram),
    PROGRAM_RECORD(g_screenFlashForProgram, ResetScreenFlashForProgram),
    PROGRAM_RECORD(g_backdropForProgram, ResetBackdropForProgram),
    PROGRAM_RECORD(g_textForProgram, ResetTextForProgram),
    PROGRAM_RECORD(g_typingKeysForProgram, ResetTypingKeysForProgram),
    PROGRAM_RECORD(g_aliensForProgram, ResetAliensForProgram),
    PROGRAM_RECORD(g_alienDrawForProgram, ResetAlienDrawForProgram),
    PROGRAM_RECORD(g_pickupsForProgram, ResetPickupsForProgram),
    PROGRAM_RECORD(g_playerShotsForProgram, ResetPlayerShotsForProgram),
    PROGRAM_RECORD(g_autopilotForProgram, ResetAutopilotForProgram),
    PROGRAM_RECORD(g_shipDrawForProgram, ResetShipDrawForProgram),
    PROGRAM_RECORD(g_collisionsForProgram, ResetCollisionsForProgram),
    PROGRAM_RECORD(g_messagesForProgram, ResetMessagesForProgram),
    PROGRAM_RECORD(g_randomForProgram, ResetRandomForProgram),
    PROGRAM_RECORD(g_debrisForProgram, ResetDebrisForProgram),
    PROGRAM_RECORD(g_explosionsForProgram, ResetExplosionsForProgram),
    PROGRAM_RECORD(g_panelStateForProgram, ResetPanelStateForProgram),
    PROGRAM_RECORD(g_burstsForProgram, ResetBurstsForProgram),
    PROGRAM_RECORD(g_settingsForProgram, ResetSettingsForProgram),
    PROGRAM_RECORD(g_hiscoresForProgram, ResetHiscoresForProgram),
    PROGRAM_RECORD(g_saveFileForProgram, ResetSaveFileForProgram),
    FLAG_PROGRAM_RECORD(g_debugLogForProgram, ResetDebugLogForProgram),
    FLAG_PROGRAM_RECORD(g_userFilesForProgram, ResetUserFilesForProgram),
    {"player records", FillPlayers, ResetPlayersForProgram, PlayersFresh},
    {"input", FillInput, SysResetInputForProgram, InputFresh},
};

constexpr int kSeed = 4711;
constexpr uint32_t kStartClock = 200000000;

struct Lifetime : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        s_fixtureKeys = keys;
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        AddAttackerGroup(*level, 0, 2, 1, 10);
        FileLevel(0, 1, *level);
        g_timeTrialLevelCount = 1;
        FileLevel(1, 1, *level, LEVELFILE_TIME_TRIAL);
        auto boss = NewLevel(LEVEL_BOSS);
        AddFormation(*boss, -50, 40, 0, 1, FORMATION_BOSS_PATH);
        AddFormation(*boss, 0, 0, 0, 1, FORMATION_BOSS_RETURN);
        AddFormation(*boss, -60, 10, 0, 1, FORMATION_GUNS_A);
        AddAttackerGroup(*boss, 0, 0, 1, 500);
        FileLevel(2, 2, *boss);
    }
    // The same seed, clock and settings for every start compared.
    static void SameStart(int mode)
    {
        g_randomForProgram.w = g_randomForProgram.t = 0;  // the seed leaves these two alone
        SeedRandom(kSeed);
        fixture::s_clock = kStartClock;
        g_nowMs = kStartClock;
        ResetSettingsToDefaults();
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.gameMode = mode;
    }
    static void NewGameIn(int mode)
    {
        SameStart(mode);
        StartNewGame(false);
    }
    // A level start of player 0 at `level`, in a game of one player.
    static void LevelAt(int level)
    {
        SameStart(MODE_ONE_PLAYER);
        g_session.currentPlayer = 0;
        g_players[0].level = level;
        StartLevel();
    }
};

TEST_F(Lifetime, ANewGameStartsEveryUnitsGameStateAfresh)
{
    const int modes[] = {MODE_ONE_PLAYER, MODE_TWO_PLAYERS_TURNS, MODE_TWO_PLAYERS_TOGETHER, MODE_TIME_TRIAL};
    for (const int mode : modes) {
        for (const UnitState& unit : kForGame) {
            SCOPED_TRACE(testing::Message() << unit.name << ", mode " << mode);
            NewGameIn(mode);
            unit.keep();
            unit.fill();
            NewGameIn(mode);
            EXPECT_TRUE(unit.same()) << "the junk outlived the new game";
        }
    }
}

TEST_F(Lifetime, ALevelStartStartsEveryUnitsLevelStateAfresh)
{
    const int levels[] = {1, 2};  // a formation level and a boss level
    for (const int level : levels) {
        for (const UnitState& unit : kForLevel) {
            SCOPED_TRACE(testing::Message() << unit.name << ", level " << level);
            NewGameIn(MODE_ONE_PLAYER);
            LevelAt(level);
            unit.keep();
            unit.fill();
            LevelAt(level);
            EXPECT_TRUE(unit.same()) << "the junk outlived the level start";
        }
    }
}

TEST_F(Lifetime, ProgramStateOutlivesANewGameAndItsResetStartsItAfresh)
{
    for (const ProgramState& unit : kForProgram) {
        SCOPED_TRACE(unit.name);
        NewGameIn(MODE_ONE_PLAYER);
        unit.fill();
        NewGameIn(MODE_ONE_PLAYER);
        if (unit.newGameHandsItBack) {
            EXPECT_TRUE(unit.fresh()) << "a new game left what it hands back";
        } else {
            EXPECT_FALSE(unit.fresh()) << "a new game reset what the program keeps";
        }
        unit.reset();
        EXPECT_TRUE(unit.fresh()) << "the reset left a field as it was";
    }
}

// Each record in turn, so that the one a missing reset leaves is named.
TEST_F(Lifetime, TheResetOfAllProgramStateStartsEveryProgramRecordAfresh)
{
    for (const ProgramState& unit : kForProgram) {
        SCOPED_TRACE(unit.name);
        NewGameIn(MODE_ONE_PLAYER);
        unit.fill();
        ResetProgramState();
        EXPECT_TRUE(unit.fresh()) << "the reset of all program state left the junk";
    }
}

// Every record a header under src/ declares for a lifetime has its row in
// that lifetime's table, and every row of a table names such a record.
TEST(LifetimeTables, EveryRecordDeclaredInAHeaderHasItsRow)
{
    namespace fs = std::filesystem;
    const std::regex declaration(R"(extern\s+\w+\s+(g_\w+For(Program|Game|Level))\s*;)");
    std::map<std::string, std::set<std::string>> declared;  // by lifetime
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(VALKOREN_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".h") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
            declared[(*it)[2].str()].insert((*it)[1].str());
        }
    }
    // A table may hold rows of other kinds (the session record, a record of
    // another lifetime that its starts reset too): only the lifetime's own count.
    auto rowsOf = [](const std::string& lifetime, auto& table) {
        std::set<std::string> names;
        const std::regex own("g_\\w+For" + lifetime);
        for (const auto& row : table) {
            if (std::regex_match(row.name, own)) {
                names.insert(row.name);
            }
        }
        return names;
    };
    const std::pair<std::string, std::set<std::string>> tables[] = {
        {"Game", rowsOf("Game", kForGame)},
        {"Level", rowsOf("Level", kForLevel)},
        {"Program", rowsOf("Program", kForProgram)},
    };
    for (const auto& [lifetime, rows] : tables) {
        EXPECT_FALSE(declared[lifetime].empty()) << "no header declares a record for the " << lifetime;
        for (const std::string& name : declared[lifetime]) {
            EXPECT_TRUE(rows.count(name)) << name << " is declared in a header but has no row";
        }
        for (const std::string& name : rows) {
            EXPECT_TRUE(declared[lifetime].count(name)) << name << " has a row but no header declares it";
        }
    }
}

// ---- The draws, in their order

struct RngState {
    uint32_t x, y, z, w, t;
    bool operator==(const RngState&) const = default;
};
RngState Rng()
{
    return {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
            g_randomForProgram.t};
}
void SetRng(const RngState& s)
{
    g_randomForProgram.x = s.x;
    g_randomForProgram.y = s.y;
    g_randomForProgram.z = s.z;
    g_randomForProgram.w = s.w;
    g_randomForProgram.t = s.t;
}

// The number of draws that lead from one state of the generator to another
// (every draw takes one step, whatever its range); -1 past `limit`.
int DrawsBetween(const RngState& from, const RngState& to, int limit = 5000)
{
    const RngState keep = Rng();
    SetRng(from);
    int n = 0;
    while (!(Rng() == to) && n <= limit) {
        (void)RandInt(0, 2);
        ++n;
    }
    SetRng(keep);
    return n > limit ? -1 : n;
}

// Moves the generator on by n draws.
void Skip(int n)
{
    for (int i = 0; i < n; ++i) {
        (void)RandInt(0, 2);
    }
}

constexpr int kFieldResetDraws = kAlienFieldSize * 2;  // each alien's frame and direction

TEST_F(Lifetime, ANewGameDrawsTheMalfunctionIntervalFirstThenTheCodesThenThePlayfield)
{
    struct Case {
        int mode;
        int codes;       // counter codes drawn
        int levelDraws;  // taking turns, player 1's level is built at once
    };
    // Player 1's level: the alien shots, his field, his wave's break-up and
    // two attackers of five draws each (x, heading, turn timer, frame delay,
    // turn period).
    const int turnsLevel = kAlienShotCount + kFieldResetDraws + 1 + 2 * 5;
    const Case cases[] = {
        {MODE_ONE_PLAYER, 1, 0},
        {MODE_TWO_PLAYERS_TURNS, 2, turnsLevel},
        {MODE_TWO_PLAYERS_TOGETHER, 2, 0},
        {MODE_TIME_TRIAL, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        SameStart(c.mode);
        const RngState start = Rng();
        StartNewGame(false);
        const int playfield = kFieldResetDraws + kAlienShotCount;
        EXPECT_EQ(DrawsBetween(start, Rng()), 1 + c.codes + c.levelDraws + playfield);

        SetRng(start);
        EXPECT_EQ(g_warpForGame.malfunctionInterval, kMalfunctionIntervalBase + RandInt(-2000, 6000));
        EXPECT_EQ(g_players[0].counterCode, RandInt(0, kCounterCodeCount));
    }
}

TEST_F(Lifetime, ALevelStartDrawsTheShotLooksTheFieldTheBreakUpThenTheBoss)
{
    NewGameIn(MODE_ONE_PLAYER);
    SameStart(MODE_ONE_PLAYER);
    g_players[0].level = 2;
    const RngState start = Rng();
    StartLevel();
    const int beforeBoss = kAlienShotCount + kFieldResetDraws + 1;
    // The boss: its frame delay, then the hum's pitch and its step.
    EXPECT_EQ(DrawsBetween(start, Rng()), beforeBoss + 3);

    SetRng(start);
    Skip(beforeBoss - 1);
    EXPECT_EQ(g_players[0].breakUpRemaining, RandInt(2, 6));
    Skip(1);
    EXPECT_EQ(g_specialAliensForLevel.bossHumPitch, RandInt(kBossHumPitchMin, kBossHumPitchMax));
    EXPECT_EQ(g_specialAliensForLevel.bossHumPitchStep, RandInt(-100, 100));
    EXPECT_GE(g_specialAliensForLevel.bossHumPitch, kBossHumPitchMin);
    EXPECT_LT(g_specialAliensForLevel.bossHumPitch, kBossHumPitchMax);
}

TEST_F(Lifetime, BothPlayfieldResetsDrawTheFieldThenTheShotLooks)
{
    for (const bool keepEscorts : {false, true}) {
        SCOPED_TRACE(keepEscorts ? "keeping escorts" : "escorts too");
        SameStart(MODE_ONE_PLAYER);
        const RngState start = Rng();
        if (keepEscorts) {
            ResetPlayfieldKeepEscorts();
        } else {
            ResetPlayfield();
        }
        EXPECT_EQ(DrawsBetween(start, Rng()), kFieldResetDraws + kAlienShotCount);
    }
}

// The voice pick of a GET READY is drawn once, when its texts are built,
// even while no voice is loaded.
TEST_F(Lifetime, EachGetReadyDrawsItsVoicePickOnce)
{
    NewGameIn(MODE_TWO_PLAYERS_TURNS);
    g_players[0].getReadyDone = 1;  // the level is built: no level-start draws
    g_levelFlowForGame.getReadyTextsBuilt = 0;
    RngState start = Rng();
    UpdateGetReady();
    UpdateGetReady();
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 1);
    EXPECT_EQ(DrawsBetween(start, Rng()), 1);

    g_gameState = GS_TURN_GET_READY;
    g_levelFlowForGame.getReadyTextsBuilt = 0;
    g_levelFlowForGame.turnGetReadyEndMs = g_nowMs + kTurnGetReadyMs;
    start = Rng();
    UpdateTurnGetReady();
    UpdateTurnGetReady();
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 1);
    EXPECT_EQ(DrawsBetween(start, Rng()), 1);
}

TEST_F(Lifetime, EachCompletedLevelBringsTheMalfunctionCloserButNotBelowItsFloor)
{
    struct Case {
        int32_t interval;
        bool floor;  // below 2,000 it starts again at a short draw
    };
    const Case cases[] = {{24000, false}, {2050, true}, {3600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval);
        NewGameIn(MODE_ONE_PLAYER);
        g_levelStartForLevel.levelCompleted = 0;
        g_warpForGame.malfunctionInterval = c.interval;
        SeedRandom(kSeed);
        const RngState start = Rng();
        CompleteLevel();
        const RngState after = Rng();

        SetRng(start);
        const int32_t shorter = c.interval - RandInt(100, 1500);
        if (shorter < 2000) {
            EXPECT_TRUE(c.floor);
            EXPECT_EQ(g_warpForGame.malfunctionInterval, RandInt(2300, 4000));
        } else {
            EXPECT_FALSE(c.floor);
            EXPECT_EQ(g_warpForGame.malfunctionInterval, shorter);
        }
        EXPECT_EQ(DrawsBetween(start, after), c.floor ? 2 : 1);
    }
}

}  // namespace
