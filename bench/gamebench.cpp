// The game's own frames measured on the data set the build made, headless on
// the software renderer. Each mode prints one JSON object on stdout:
//   frames [FRAMES [SCENE]]  logic and draw per frame on the busiest scenes
//   startup          time from main to the first splash frame
//   memory           peak resident and private memory after one level
//   gamememory       the same for the whole game (its sound too), after the
//                    idle demo's first level
//   title [SECONDS]  the real game on its title screen: its share of a core
//   demo [SECONDS]   the same for the game in play, its demo
//   titleframes [FRAMES [FOLDER]]  the title's first FRAMES frames on a
//                    clock that moves one period a frame: the same work every
//                    run; with FOLDER, every 10th frame and the in-between
//                    frame after it are written there as BMP pictures, to
//                    compare what two builds show
//   soak MINUTES     the real game left to its title and demo on a virtual
//                    clock that never waits, for MINUTES of wall time
// scripts/bench.sh runs the modes, several start-ups, and prints the table.
#include "bonus/bonuseffects.h"
#include "bonus/meteorstorm.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "frontend/frontendinstall.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/gametables.h"
#include "game/graphics.h"
#include "game/hud.h"
#include "game/newgame.h"
#include "persist/settingsfile.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pack.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point s_mainEntered = Clock::now();

constexpr uint32_t kFrameMs = 16;
constexpr int kMaxStartFrames = 2000;

uint32_t s_clock = 100000000;
uint32_t BenchClock() { return s_clock; }
std::array<bool, SDL_SCANCODE_COUNT> s_keys{};

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// ---- Figures

struct Figure {
    std::string name;
    std::vector<double> samples;
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void PrintFigures(const std::vector<Figure>& figures)
{
    std::printf("{\"figures\":[");
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        std::printf("%s{\"name\":\"%s\",\"unit\":\"ms\",\"count\":%zu,\"median\":%.4f,\"p99\":%.4f,\"max\":%.4f}",
                    i ? "," : "", f.name.c_str(), f.samples.size(), Percentile(f.samples, 0.5),
                    Percentile(f.samples, 0.99), Percentile(f.samples, 1.0));
    }
    std::printf("]}\n");
}

// ---- A one-player game on the built data, as the data tests set it up

bool SetUpBuiltData()
{
    if (!EnsureUserFolder()) {
        return false;
    }
    CreateDebugLog();
    if (!SysOpenWindow(800, 600, true, "bench", nullptr)) {
        return false;
    }
    SysSetInterpolationMode(2);  // no blended in-between frames: one drawn frame per pass
    SysOpenPack(VALKOREN_BENCH_DATA_DIR "/valkoren.pac");
    if (g_packEntryCount <= 0) {
        return false;
    }
    SysSetKeyboardStateForTesting(s_keys.data(), SDL_SCANCODE_COUNT);
    SysSetKeyLookupForTesting([](uint32_t) { return 0; });
    g_windowedAtStart = 1;
    SetFrameClockForTesting(BenchClock);
    g_nowMs = s_clock;
    SeedRandom(1234);
    InitCounterCodes();
    SetGameSessionDefaults();
    ResetSettingsToDefaults();
    g_settings.difficulty = DIFFICULTY_NORMAL;
    g_settings.inputDevice[0] = INPUT_KEYBOARD;
    // Everything the player can switch on, at its most.
    g_settings.flareEffects = 1;
    g_settings.starCount = static_cast<float>(kStarSlots);
    g_settings.explosionSparks = 150.0f;
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(g_settings.explosionSparks);
    g_settings.starsAsPoints = 0;  // the star pictures, the dearer way to draw them
    // The routines start-up wires for a one-player game, as GameMain does.
    SysSetTextureFreedHook(ForgetTextureInQueues);
    g_hudTopLineFn = DrawTopLineOnePlayer;
    InstallShipRoutines(false, false);
    ChooseStarRoutine(STARS_MENU);
    BuildFineTrigTables2();
    FillRandomSevens();
    BuildScoopWidths();
    BuildDegreeTrigTables();
    BuildPanAndVolumeTables();
    RegisterAlienGfxUser(AliensHoldAlienGfx);
    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 0;
    g_gameSpeed = 1.0f;
    g_timeTrialLevelCount = 0;
    ClearLevelCacheRecords();
    g_slotSheets.fill(AlienGfxSlot{});
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        ResetAlienHitBoxes(s);
    }
    for (int p = 0; p < kPlayerSlots; ++p) {
        InitPlayer(p, 0);
    }
    ScatterStars();
    BuildMeteorValues();
    if (!LoadGraphics()) {
        return false;
    }
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
    LoadAttackWaves();
    CountTimeTrialLevels();
    CountMalfunctionLevels();
    for (int n = 1; n <= kClassicLevelCount; ++n) {
        if (!BufferLevelFile(n - 1, n, LEVELFILE_CLASSIC)) {
            return false;
        }
    }
    g_autoplay = 1;
    return true;
}

void TearDown()
{
    g_autoplay = 0;
    SetFrameClockForTesting(nullptr);
    SysSetKeyboardStateForTesting(nullptr, 0);
    SysSetKeyLookupForTesting(nullptr);
    FreeLevelCache();
    ReleaseActiveAlienGfx();
    ReleaseGraphics();
    SysClosePack();
    SysCloseWindow();
}

// The classic levels of the data set by kind: the formation level with the
// most aliens, the first boss level and the swarm level with the most aliens.
struct Scenes {
    int formation = 0, boss = 0, swarm = 0;
};

Scenes FindScenes()
{
    Scenes s;
    int formationMost = -1, swarmMost = -1;
    static std::array<uint8_t, kLevelFileSize> raw{};
    static LevelFileImage image{};
    for (int n = 1; n <= kClassicLevelCount; ++n) {
        const LevelCacheRecord& rec = g_levelCache[static_cast<size_t>(n - 1)];
        image = LevelFileImage{};
        if (!ExpandLevelImage(rec.image, raw) || !ParseLevelFile(raw, image)) {
            continue;
        }
        int aliens = 0;
        for (int f = 0; f < image.formationCount; ++f) {
            aliens += image.formations[static_cast<size_t>(f)].entryCount;
        }
        for (const AttackerGroup& g : image.groups) {
            aliens += g.count;
        }
        if ((image.kind == LEVEL_FORMATION || image.kind == LEVEL_FORMATION_AIMED) && aliens > formationMost) {
            formationMost = aliens;
            s.formation = n;
        } else if (image.kind == LEVEL_SWARM && aliens > swarmMost) {
            swarmMost = aliens;
            s.swarm = n;
        } else if (image.kind == LEVEL_BOSS && s.boss == 0) {
            s.boss = n;
        }
    }
    return s;
}

void LogicStep()
{
    s_clock += kFrameMs;
    g_gameSpeed = g_autoplay ? kAutoplaySpeed : g_difficultySpeed;
    RunFrame();
}

// Starts a fresh game at `level` with the strongest weapon and lives to
// spare; for the meteor storm (level 0) opens the storm from its item.
// False when the scene does not come into play.
bool StartScene(int level)
{
    StartNewGame(false);
    Player& p = g_players[0];
    p.level = level > 0 ? level : 1;
    p.weapon = WEAPON_WAR_I_PLASMA;
    SetLifeCount(p, 9);
    SetArmourCount(p, 2);
    // Presented as the main loop does: unpresented frames pile up in the
    // renderer's command queue, which then keeps its largest size.
    for (int i = 0; i < kMaxStartFrames && g_gameState != GS_PLAYING; ++i) {
        LogicStep();
        DrawMainLoopFrame();
        PresentFrame();
    }
    if (g_gameState != GS_PLAYING) {
        return false;
    }
    if (level == 0) {
        ApplyBonus(BONUS_METEOR_STORM);
        s_keys[static_cast<size_t>(kDefaultKeyScancodes[g_settings.fireKey[0]])] = true;
        return g_gameState == GS_METEOR_STORM;
    }
    return true;
}

// Runs `frames` frames of the scene, timing the logic and the drawing of
// each apart. The scene starts again whenever the game leaves it (level
// cleared, ship lost, storm over); those frames are not counted.
bool RunScene(const char* name, int level, int frames, std::vector<Figure>& out)
{
    const int sceneState = level == 0 ? GS_METEOR_STORM : GS_PLAYING;
    Figure logic{std::string("logic ") + name, {}};
    Figure draw{std::string("draw ") + name, {}};
    logic.samples.reserve(static_cast<size_t>(frames));
    draw.samples.reserve(static_cast<size_t>(frames));
    SeedRandom(4321);
    int restarts = 0;
    if (!StartScene(level)) {
        std::fprintf(stderr, "bench: scene %s (level %d) does not come into play\n", name, level);
        return false;
    }
    while (static_cast<int>(logic.samples.size()) < frames) {
        if (g_gameState != sceneState) {
            if (++restarts > 200 || !StartScene(level)) {
                std::fprintf(stderr, "bench: scene %s (level %d) cannot be held\n", name, level);
                return false;
            }
            continue;
        }
        Player& p = g_players[0];
        SetLifeCount(p, 9);
        const Clock::time_point t0 = Clock::now();
        LogicStep();
        const Clock::time_point t1 = Clock::now();
        DrawMainLoopFrame();
        // One pixel read back makes the renderer carry out every draw it
        // was handed for this frame.
        const SDL_Rect one{0, 0, 1, 1};
        SDL_Surface* pixel = SDL_RenderReadPixels(g_renderer, &one);
        benchmark::DoNotOptimize(pixel);
        const Clock::time_point t2 = Clock::now();
        SDL_DestroySurface(pixel);
        logic.samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.samples.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        // Presented unmeasured, as the main loop does, so the next frame
        // starts on the same back buffer as in the game.
        PresentFrame();
    }
    s_keys.fill(false);
    std::fprintf(stderr, "bench: %s on level %d, %d restarts\n", name, level, restarts);
    out.push_back(std::move(logic));
    out.push_back(std::move(draw));
    return true;
}

// `only`, when given, names the one scene to run (for a profiler).
int RunFrames(int frames, const std::string& only)
{
    if (!SetUpBuiltData()) {
        std::fprintf(stderr, "bench: the built data could not be set up\n");
        return 1;
    }
    const Scenes s = FindScenes();
    std::vector<Figure> figures;
    bool ok = s.formation && s.boss && s.swarm;
    const struct {
        const char* name;
        int level;
    } scenes[] = {{"formation", s.formation}, {"boss", s.boss}, {"swarm", s.swarm}, {"meteor storm", 0}};
    for (const auto& scene : scenes) {
        if (only.empty() || only == scene.name) {
            ok = ok && RunScene(scene.name, scene.level, frames, figures);
        }
    }
    TearDown();
    if (!ok) {
        return 1;
    }
    PrintFigures(figures);
    return 0;
}

// ---- Start-up: the real GameMain, stopped where the first splash would show

void (*s_companySplash)() = nullptr;
double s_toSplashMs = -1.0;

void StopAtSplash()
{
    s_toSplashMs = MsSince(s_mainEntered);
    SysRequestQuit();
}

int RunStartup(int argc, char** argv)
{
    s_companySplash = g_frontEnd.showCompanySplash;
    g_frontEnd.showCompanySplash = StopAtSplash;
    const int rc = GameMain(argc, argv);
    if (rc != 0 || s_toSplashMs < 0.0) {
        std::fprintf(stderr, "bench: the game did not reach its splash (exit %d)\n", rc);
        return 1;
    }
    std::printf("{\"startup_ms\":%.3f}\n", s_toSplashMs);
    return 0;
}

// A settings file, as after a first run: else the PRESETS window stays open
// over the title and the idle demo never starts.
void WriteDefaultSettingsFile()
{
    if (EnsureUserFolder()) {
        ResetSettingsToDefaults();
        SaveSettings();
    }
}

// ---- The game on its title screen: its share of one core

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double s_titleSeconds = 10.0;
Clock::time_point s_titleStart;
double s_titleCpuStart = -1.0;
double s_titleCpu = 0.0, s_titleWall = 0.0;
long s_titleFrames = 0;
bool s_measureDemo = false;  // the demo's play instead of the title
bool s_demoSeen = false;

long s_titlePeakKb = -1, s_titlePrivateKb = -1;
char s_titleRenderer[32] = "";
long ProcField(const char* file, const char* field);

void NoteTitleRunMemory()
{
    s_titlePeakKb = ProcField("/proc/self/status", "VmHWM");
    s_titlePrivateKb =
        ProcField("/proc/self/smaps_rollup", "Private_Clean") + ProcField("/proc/self/smaps_rollup", "Private_Dirty");
    std::snprintf(s_titleRenderer, sizeof s_titleRenderer, "%s", SysRendererName());
}

bool DemoPlaying() { return g_playerControlFn == ControlShipDemo && g_gameState != GS_MAIN_MENU; }

void CountTitlePass()
{
    if (s_measureDemo) {
        if (!s_demoSeen) {
            // The title's two idle minutes would only be waited through.
            g_idleDeadline = g_nowMs;
            if (!DemoPlaying()) {
                return;
            }
            s_demoSeen = true;
        } else if (!DemoPlaying()) {
            // The demo is over before the time: what was measured stands.
            s_titleCpu = CpuSeconds() - s_titleCpuStart;
            NoteTitleRunMemory();
            SysRequestQuit();
            return;
        }
    }
    if (s_titleCpuStart < 0.0) {
        s_titleStart = Clock::now();
        s_titleCpuStart = CpuSeconds();
        return;
    }
    ++s_titleFrames;
    s_titleWall = std::chrono::duration<double>(Clock::now() - s_titleStart).count();
    if (s_titleWall >= s_titleSeconds) {
        s_titleCpu = CpuSeconds() - s_titleCpuStart;
        NoteTitleRunMemory();
        SysRequestQuit();
    }
}

int RunTitle(int argc, char** argv, double seconds, bool demo)
{
    s_titleSeconds = seconds;
    s_measureDemo = demo;
    // Straight to the title: the splashes wait for the clock, not the CPU.
    g_frontEnd.showCompanySplash = kFrontEndStandIns.showCompanySplash;
    g_frontEnd.showGameSplash = kFrontEndStandIns.showGameSplash;
    WriteDefaultSettingsFile();
    g_mainLoopPassHook = CountTitlePass;
    const int rc = GameMain(argc, argv);
    if (rc != 0 || s_titleFrames == 0) {
        std::fprintf(stderr, "bench: the game did not reach its %s (exit %d)\n", demo ? "demo" : "title", rc);
        return 1;
    }
    // Memory as it stood at the end: the peak over the whole run, and what the
    // process holds for itself alone.
    std::printf(
        "{\"frames\":%ld,\"seconds\":%.3f,\"cpu_share\":%.4f,\"peak_resident_kb\":%ld,\"private_kb\":%ld,"
        "\"renderer\":\"%s\"}\n",
        s_titleFrames, s_titleWall, s_titleCpu / s_titleWall, s_titlePeakKb, s_titlePrivateKb, s_titleRenderer);
    return 0;
}

// ---- Memory after one level

// A field of /proc/self/status or smaps_rollup in kB, -1 when missing.
long ProcField(const char* file, const char* field)
{
    std::ifstream in(file);
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
        }
    }
    return -1;
}

int RunMemory()
{
    if (!SetUpBuiltData()) {
        std::fprintf(stderr, "bench: the built data could not be set up\n");
        return 1;
    }
    if (!StartScene(1)) {
        return 1;
    }
    // Level 1 played by the autopilot until the next level comes into play.
    const Player& p = g_players[0];
    for (int i = 0; i < 60 * 62 * 5 && p.level == 1; ++i) {
        LogicStep();
        DrawMainLoopFrame();
        PresentFrame();
    }
    const long hwm = ProcField("/proc/self/status", "VmHWM");
    const long rss = ProcField("/proc/self/status", "VmRSS");
    const long anon = ProcField("/proc/self/smaps_rollup", "Anonymous");
    const long privClean = ProcField("/proc/self/smaps_rollup", "Private_Clean");
    const long privDirty = ProcField("/proc/self/smaps_rollup", "Private_Dirty");
    std::printf(
        "{\"level_reached\":%d,\"peak_resident_kb\":%ld,\"resident_kb\":%ld,\"anonymous_kb\":%ld,"
        "\"private_kb\":%ld}\n",
        p.level, hwm, rss, anon, privClean + privDirty);
    TearDown();
    return 0;
}

long PrivateKb()
{
    return ProcField("/proc/self/smaps_rollup", "Private_Clean") +
           ProcField("/proc/self/smaps_rollup", "Private_Dirty");
}

// ---- The clock of the whole-game memory run: it moves only when the game
// waits or a pass ends.

uint64_t s_virtualNs = 1000000000ULL;
uint64_t VirtualNow() { return s_virtualNs; }
void VirtualDelay(uint64_t ns) { s_virtualNs += ns; }

// ---- The whole game after one level: GameMain with its sound, left to its
// title until the idle demo starts, measured when the demo's level is over
// (the next one comes into play, or the demo goes back to the title), on a
// virtual clock.

constexpr double kGameMemoryWallLimitS = 300.0;

Clock::time_point s_gameMemoryStart;
int s_demoLevel = 0;  // the level the demo plays, once it plays
long s_gameMemoryPasses = 0;
long s_gameHwmKb = -1, s_gameRssKb = -1, s_gameAnonKb = -1, s_gamePrivateKb = -1;

void GameMemoryPass()
{
    if (s_gameMemoryPasses++ == 0) {
        SysSetVSync(false);
        s_gameMemoryStart = Clock::now();
        // The title's two idle minutes would cost minutes of wall time.
        g_idleDeadline = g_nowMs;
    }
    s_virtualNs += 16000000ULL;
    const Player& p = g_players[0];
    if (s_demoLevel == 0 && g_gameState == GS_PLAYING) {
        s_demoLevel = p.level;
    }
    const bool levelOver = s_demoLevel != 0 && (p.level != s_demoLevel || g_gameState == GS_MAIN_MENU);
    const bool outOfTime =
        std::chrono::duration<double>(Clock::now() - s_gameMemoryStart).count() >= kGameMemoryWallLimitS;
    if (!levelOver && !outOfTime) {
        return;
    }
    if (levelOver) {
        s_gameHwmKb = ProcField("/proc/self/status", "VmHWM");
        s_gameRssKb = ProcField("/proc/self/status", "VmRSS");
        s_gameAnonKb = ProcField("/proc/self/smaps_rollup", "Anonymous");
        s_gamePrivateKb = PrivateKb();
    }
    SysRequestQuit();
}

int RunGameMemory(int argc, char** argv)
{
    SysSetClockForTesting(VirtualNow, VirtualDelay);
    g_frontEnd.showCompanySplash = kFrontEndStandIns.showCompanySplash;
    g_frontEnd.showGameSplash = kFrontEndStandIns.showGameSplash;
    WriteDefaultSettingsFile();
    g_mainLoopPassHook = GameMemoryPass;
    g_startSeedHook = [] { return 1234; };  // the same demo level every run
    const int rc = GameMain(argc, argv);
    SysSetClockForTesting(nullptr, nullptr);
    if (rc != 0 || s_gamePrivateKb < 0) {
        std::fprintf(stderr, "bench: the demo did not finish its level (exit %d)\n", rc);
        return 1;
    }
    std::printf(
        "{\"level_played\":%d,\"peak_resident_kb\":%ld,\"resident_kb\":%ld,\"anonymous_kb\":%ld,"
        "\"private_kb\":%ld}\n",
        s_demoLevel, s_gameHwmKb, s_gameRssKb, s_gameAnonKb, s_gamePrivateKb);
    return 0;
}

// ---- The title's first frames on a clock that moves only when the game
// waits: the same frames, in-between frames included, the same draws and the
// same instruction count every run (for a profiler such as callgrind),
// whatever the machine's load.

long s_titleFramesWanted = 0;
long s_titleFramesRun = 0;
const char* s_titleShotFolder = nullptr;
bool s_titleShotInBetween = false;  // the next in-between frame is written

// The picture now on the render target, into the shot folder.
void WriteTitleShot(const char* what)
{
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    if (shot) {
        char path[512];
        std::snprintf(path, sizeof path, "%s/%05ld-%s.bmp", s_titleShotFolder, s_titleFramesRun, what);
        SDL_SaveBMP(shot, path);
        SDL_DestroySurface(shot);
    }
}

void TitleFramesPass()
{
    if (g_gameState != GS_MAIN_MENU) {
        return;
    }
    ++s_titleFramesRun;
    if (s_titleShotFolder && s_titleFramesRun % 10 == 0) {
        WriteTitleShot("frame");  // the back buffer, as the frame left it
        s_titleShotInBetween = true;
    }
    if (s_titleFramesRun >= s_titleFramesWanted) {
        SysRequestQuit();
    }
}

void TitleInBetweenFrame(float)
{
    if (s_titleShotInBetween) {
        s_titleShotInBetween = false;
        WriteTitleShot("between");
    }
}

int RunTitleFrames(int argc, char** argv, long frames, const char* shotFolder)
{
    s_titleFramesWanted = frames;
    s_titleShotFolder = shotFolder;
    if (shotFolder) {
        SysSetInBetweenFrameHook(TitleInBetweenFrame);
    }
    SysSetClockForTesting(VirtualNow, VirtualDelay);
    // A renderer with vsync and no display to wait for sleeps for real.
    SysAllowVSyncForTesting(false);
    g_frontEnd.showCompanySplash = kFrontEndStandIns.showCompanySplash;
    g_frontEnd.showGameSplash = kFrontEndStandIns.showGameSplash;
    WriteDefaultSettingsFile();
    g_mainLoopPassHook = TitleFramesPass;
    g_startSeedHook = [] { return 1234; };
    const int rc = GameMain(argc, argv);
    SysAllowVSyncForTesting(true);
    SysSetClockForTesting(nullptr, nullptr);
    SysSetInBetweenFrameHook(nullptr);
    if (rc != 0 || s_titleFramesRun < frames) {
        std::fprintf(stderr, "bench: the title did not run its frames (exit %d)\n", rc);
        return 1;
    }
    std::printf("{\"title_frames\":%ld}\n", s_titleFramesRun);
    return 0;
}

// ---- Soak: title, idle demo, title again, as fast as the machine goes

// The clock the game paces its frames by, through the platform's clock seam:
// the wall clock plus every pacing wait, taken at once instead of slept. The
// game runs its own timing (splashes, title pages, the idle deadline, the
// demo) without ever sleeping, and where a frame takes longer than its period
// (the sanitizers, a busy machine) the game sees the time pass as on a slow
// machine instead of a frame's worth: the idle demo comes after two minutes
// of title however slowly the title draws.
uint64_t s_skippedNs = 0;
uint64_t s_soakClockStartNs = 0;
uint64_t SoakNowNs() { return SDL_GetTicksNS() + s_skippedNs; }
void SkipDelayNs(uint64_t ns) { s_skippedNs += ns; }

constexpr double kSampleEverySeconds = 2.0;
constexpr double kProgressEverySeconds = 30.0;

struct Soak {
    double minutes = 1.0;
    Clock::time_point start;
    double lastSampleSeconds = -1.0;
    double lastProgressSeconds = 0.0;
    long frames = 0;
    long levelsStarted = 0;
    long demosBegun = 0;
    long titlesAfterDemo = 0;
    int lastState = -1;
    bool demoRunning = false;
    long privateAtStartKb = -1;
    long privateAfterMinuteKb = -1;
    long privateMaxKb = 0;
    long privateLastKb = -1;
    long privateAfterFirstDemoKb = -1;
    long heapAfterFirstDemoKb = -1;
    long heapAtStartKb = -1;
    long heapAfterMinuteKb = -1;
    long heapMaxKb = 0;
    long heapLastKb = -1;
};
Soak s_soak;

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_print_memory_profile(size_t topPercent, size_t maxContexts);
#endif

// With VALKOREN_SOAK_HEAP_PROFILE set, the sanitizer lists the allocation
// sites that hold the most heap after the first minute and at the end: what
// grew between the two lists is where memory goes.
void PrintHeapProfile(const char* when)
{
#if defined(__SANITIZE_ADDRESS__)
    if (std::getenv("VALKOREN_SOAK_HEAP_PROFILE") != nullptr) {
        std::fprintf(stderr, "soak: heap profile %s\n", when);
        __sanitizer_print_memory_profile(95, 40);
    }
#else
    (void)when;
#endif
}

// What the program holds on the heap. Under AddressSanitizer the private
// memory also holds the freed blocks it keeps back to catch late uses (a
// quarantine of up to 256 MB) and the memory behind them, so a leak shows
// first here.
long HeapInUseKb()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

void SampleSoakMemory(double seconds)
{
    Soak& k = s_soak;
    const long privateKb = PrivateKb();
    const long heapKb = HeapInUseKb();
    k.privateLastKb = privateKb;
    k.heapLastKb = heapKb;
    k.privateMaxKb = std::max(k.privateMaxKb, privateKb);
    k.heapMaxKb = std::max(k.heapMaxKb, heapKb);
    if (k.privateAtStartKb < 0) {
        k.privateAtStartKb = privateKb;
        k.heapAtStartKb = heapKb;
    }
    if (k.privateAfterMinuteKb < 0 && seconds >= 60.0 * std::min(1.0, k.minutes / 2.0)) {
        k.privateAfterMinuteKb = privateKb;
        k.heapAfterMinuteKb = heapKb;
        PrintHeapProfile("after the first minute");
    }
}

// At the end of every main-loop pass: counts what the game did and ends the
// run on the wall clock.
void SoakPass()
{
    Soak& k = s_soak;
    if (k.frames == 0) {
        k.start = Clock::now();
    }
    ++k.frames;
    if (g_gameState == GS_GET_READY && k.lastState != GS_GET_READY) {
        ++k.levelsStarted;
    }
    k.lastState = g_gameState;
    const bool demo = g_playerControlFn == ControlShipDemo;
    if (demo && !k.demoRunning) {
        ++k.demosBegun;
    } else if (!demo && k.demoRunning && g_gameState == GS_MAIN_MENU) {
        ++k.titlesAfterDemo;
        if (k.titlesAfterDemo == 1) {
            // Everything a demo loads has been used once: from here on the
            // memory should only go up and down with the scene.
            k.privateAfterFirstDemoKb = PrivateKb();
            k.heapAfterFirstDemoKb = HeapInUseKb();
        }
    }
    k.demoRunning = demo;

    const double seconds = std::chrono::duration<double>(Clock::now() - k.start).count();
    if (k.lastSampleSeconds < 0.0 || seconds - k.lastSampleSeconds >= kSampleEverySeconds) {
        k.lastSampleSeconds = seconds;
        SampleSoakMemory(seconds);
    }
    if (seconds - k.lastProgressSeconds >= kProgressEverySeconds) {
        k.lastProgressSeconds = seconds;
        std::fprintf(stderr,
                     "soak: %.1f min, %ld frames, game %.0f s, state %d, %ld levels, %ld demos, %ld back to the "
                     "title, private %.1f MB, heap %.1f MB\n",
                     seconds / 60.0, k.frames, static_cast<double>(SoakNowNs() - s_soakClockStartNs) / 1e9, g_gameState,
                     k.levelsStarted, k.demosBegun, k.titlesAfterDemo, static_cast<double>(k.privateLastKb) / 1024.0,
                     static_cast<double>(k.heapLastKb) / 1024.0);
    }
    if (seconds >= k.minutes * 60.0) {
        SampleSoakMemory(seconds);
        PrintHeapProfile("at the end");
        SysRequestQuit();
    }
}

int RunSoak(int argc, char** argv, double minutes)
{
    s_soak.minutes = minutes;
    s_soakClockStartNs = SoakNowNs();
    SysSetClockForTesting(SoakNowNs, SkipDelayNs);
    // Without a display to wait for, a renderer with vsync makes the wait up
    // with real sleeps: the virtual clock alone paces the run.
    SysAllowVSyncForTesting(false);
    WriteDefaultSettingsFile();
    g_mainLoopPassHook = SoakPass;
    const int rc = GameMain(argc, argv);
    g_mainLoopPassHook = nullptr;
    SysAllowVSyncForTesting(true);
    SysSetClockForTesting(nullptr, nullptr);
    if (rc != 0) {
        std::fprintf(stderr, "bench: the game ended with %d\n", rc);
        return 1;
    }
    const Soak& k = s_soak;
    std::printf(
        "{\"frames\":%ld,\"game_seconds\":%.1f,\"levels_started\":%ld,\"demos_begun\":%ld,"
        "\"titles_after_demo\":%ld,\"private_at_start_kb\":%ld,\"private_after_first_minute_kb\":%ld,"
        "\"private_after_first_demo_kb\":%ld,\"private_max_kb\":%ld,\"private_at_end_kb\":%ld,"
        "\"heap_at_start_kb\":%ld,\"heap_after_first_minute_kb\":%ld,\"heap_after_first_demo_kb\":%ld,"
        "\"heap_max_kb\":%ld,\"heap_at_end_kb\":%ld}\n",
        k.frames, static_cast<double>(SoakNowNs() - s_soakClockStartNs) / 1e9, k.levelsStarted, k.demosBegun,
        k.titlesAfterDemo, k.privateAtStartKb, k.privateAfterMinuteKb, k.privateAfterFirstDemoKb, k.privateMaxKb,
        k.privateLastKb, k.heapAtStartKb, k.heapAfterMinuteKb, k.heapAfterFirstDemoKb, k.heapMaxKb, k.heapLastKb);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    InstallFrontEndRoutines();
    const std::string mode = argc > 1 ? argv[1] : "frames";
    if (mode == "frames") {
        return RunFrames(argc > 2 ? std::max(100, std::atoi(argv[2])) : 3000, argc > 3 ? argv[3] : "");
    }
    if (mode == "startup") {
        return RunStartup(argc, argv);
    }
    if (mode == "title") {
        return RunTitle(argc, argv, argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0, false);
    }
    if (mode == "demo") {
        return RunTitle(argc, argv, argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0, true);
    }
    if (mode == "titleframes") {
        return RunTitleFrames(argc, argv, argc > 2 ? std::max(1L, std::atol(argv[2])) : 600L,
                              argc > 3 ? argv[3] : nullptr);
    }
    if (mode == "soak") {
        return RunSoak(argc, argv, argc > 2 ? std::max(0.1, std::atof(argv[2])) : 30.0);
    }
    if (mode == "memory") {
        return RunMemory();
    }
    if (mode == "gamememory") {
        return RunGameMemory(argc, argv);
    }
    std::fprintf(stderr,
                 "usage: %s [frames [FRAMES [SCENE]] | startup | memory | gamememory | title [SECONDS] | demo "
                 "[SECONDS] | titleframes [FRAMES [FOLDER]] | soak MINUTES]\n",
                 argv[0]);
    return 2;
}
