#include "game/gamemain.h"

#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/debris.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "engine/weblinks.h"
#include "game/framedriver.h"
#include "game/gametables.h"
#include "game/graphics.h"
#include "game/hud.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "game/pauserays.h"
#include "game/videooptions.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "persist/settingsfile.h"
#include "persist/userfiles.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pack.h"
#include "platform/rendererchoice.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/version.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdint>

void (*g_mainLoopPassHook)() = nullptr;
int (*g_startSeedHook)() = nullptr;
int g_rendererInUse = 1;
int g_joystickCount = 0;

namespace {

constexpr const char* kWindowTitle = "Valkoren " VALKOREN_VERSION;
// Loading ends in silence; the title song comes in this long after.
constexpr uint32_t kTitleSongDelayMs = 1500;

// The busy sign in the top-left corner while a level loads its pictures:
// "flare11.tga" turning behind the cell of the interface sheet.
constexpr int kLoadingFlare = 10;
constexpr float kLoadingFlareX = 89.0f;
constexpr float kLoadingFlareY = 19.0f;

// The mouse pointer: its cell of the interface sheet.
constexpr int kPointerSrcX = 0;
constexpr int kPointerSrcY = 22;
constexpr int kPointerW = 40;
constexpr int kPointerH = 42;
constexpr int kPageHoldWithMouseMs = 3000;

// Start-up enters the cycle at the hall of fame with its time up, so the
// first frame moves on to the title.
constexpr int kStartPageLeadMs = 10000;
constexpr int kStartPageMs = 60000;
constexpr uint32_t kStartIdleMs = 120000;

}  // namespace

void ShowBlackFrames()
{
    for (int i = 0; i < 2; ++i) {
        SysSetFrameRate(60);
        SysSetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
        SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                    1.0f);
        SysFlip();
    }
    SysSetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
    SysSetWorldView(0.0f, 0.0f, 0.0f, 1.0f, true);
}

int InitGame()
{
    WriteDebugLog("Init game is entered...\r\n");
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
    ApplyVideoSettings();
    // A named renderer that cannot be created is given up for good: the
    // setting goes back to automatic before the automatic one is tried.
    const bool windowed = g_settings.windowed != 0;
    int renderer = ValidRendererIndex(g_settings.renderer);
    bool opened = false;
    if (renderer != 1) {
        const char* name = SysRendererNameForIndex(renderer);
        opened = SysOpenWindow(kScreenWidth, kScreenHeight, windowed, kWindowTitle, name);
        if (!opened) {
            WriteDebugLogF("ERROR :  Could not create the %s renderer, using auto\n", name);
            g_settings.renderer = 1;
            SaveSettings();
            renderer = 1;
        }
    }
    if (!opened && !SysOpenWindow(kScreenWidth, kScreenHeight, windowed, kWindowTitle, nullptr)) {
        WriteDebugLog("ERROR :  Could not open window\n");
        WriteDebugLog("OpenScreen Failed");
        CloseSound();
        SysCloseWindow();
        return 0;
    }
    g_rendererInUse = renderer;
    // Which renderer runs, and why: the settings named it, or the automatic
    // choice took it (and passed over a CPU-only OpenGL or Vulkan).
    if (renderer != 1) {
        WriteDebugLogF("Renderer : %s (chosen in the settings)\n", SysRendererName());
    } else {
        WriteDebugLogF("Renderer : %s (automatic: %s)\n", SysRendererName(), SysAutoRendererReason());
    }
    if (const char* notice = SysBlendModeNotice(); notice[0] != '\0') {
        WriteDebugLogF("%s\n", notice);
    }
    SysSetWindowIcon("valkoren.ico");
    WriteDebugLog("Screens zeroed passed...\r\n");
    if (!LoadGraphics()) {
        return 0;
    }
    WriteDebugLog("Restore Surfaces passed...\r\n");
    PlacePlayerShip(1);
    WriteDebugLog("Init fighter passed...\r\n");
    SetMusicScene(MUSIC_TITLE);
    g_frameDriverForProgram.nextSongMs = g_nowMs + kTitleSongDelayMs;
    WriteDebugLog("Set volum passed...\r\n");  // spelled so: the log's own words
    g_gameState = GS_MAIN_MENU;
    return 1;
}

void OnFocusChange(int gained)
{
    if (gained) {
        SysHideCursor();
        // A paused game keeps its sound paused until the player resumes it.
        if (g_gameState != GS_PAUSED) {
            ResumeSound();
        }
        return;
    }
    SysShowCursor();
    switch (g_gameState) {
        case GS_PAUSED:
        case GS_MAIN_MENU:
        case GS_GAME_OVER:
        case GS_HISCORE_ENTRY:
        case GS_INPUT_CONFIG:
        case GS_ENDING:
            PauseSound();
            break;
        default:
            PauseGame();  // a game in progress waits for the player
            break;
    }
}

void DrawLoadingFlare()
{
    if (g_nowMs >= g_flareEffectUntil) {
        return;
    }
    // Drawn into named locals: their order is the game's.
    const float red = RandFloat(0.0f, 1.0f);
    const float green = RandFloat(0.0f, 1.0f);
    const float blue = RandFloat(0.0f, 1.0f);
    const float angle = RandFloat(0.0f, 360.0f);
    const float zoom = RandFloat(0.6f, 1.2f);
    if (SysTexture* flare = g_texFlares[kLoadingFlare]) {
        const float w = SysTextureWidth(flare);
        const float h = SysTextureHeight(flare);
        SysSetTextureColour(flare, red, green, blue, 0.7f);
        SysBlitRotoZoom(flare, 0.0f, 0.0f, w, h, static_cast<int16_t>(kLoadingFlareX - w / 2.0f),
                        static_cast<int16_t>(kLoadingFlareY - h / 2.0f), angle, zoom, 1.0f, false, false, 0.0f, 0.0f);
        SysSetTextureColour(flare, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (g_texInterfaceIcons) {
        SysBlit(g_texInterfaceIcons, 96.0f, 284.0f, 124.0f, 312.0f, 75, 5, false, false);
    }
}

void RunMainLoopPass()
{
    g_gameSpeed = g_autoplay ? kAutoplaySpeed : g_difficultySpeed;
    SysNextInputFrame();
    if (SysMouseLeftDown()) {
        g_mouseLeftDown = 1;
        g_mouseLeftUp = 0;
    } else {
        g_frontEnd.releaseWindowPressLatches();
        g_mouseLeftUp = 1;
        g_mouseLeftDown = 0;
    }
    g_mouseRightDown = SysMouseRightDown() ? 1 : 0;
    RunFrame();
    DrawMainLoopFrame();
    PresentFrame();
    if (g_soundEnabled) {
        SysUpdateSound();
    }
    SysPumpEvents();
    if (g_mainLoopPassHook) {
        g_mainLoopPassHook();
    }
}

void DrawMainLoopFrame()
{
    if (g_screenCallback) {
        g_screenCallback();
    }
    if (g_hudForProgram.showFps) {
        DrawFps();
    }
    FlushAllDrawQueues();
    // The planet and the promotion's texts lie over the glows just flushed.
    DrawPromotionPlanet();
    g_frontEnd.drawGuiWindows();  // only the open windows draw
    if (g_promotionForGame.overlayOn && !g_frontEnd.anyGuiWindowOpen()) {
        DrawPromotionOverlay();
    }
    FlushBlitQueue();
    FlushScaledQueue();
    DrawLoadingFlare();
    // A paused promotion: the rays lie over the planet.
    if (g_gameState == GS_PAUSED && g_promotionForGame.planetOn) {
        DrawPauseRays();
        FlushRotatedQueue();
    }
    if (g_mouseMode) {
        // The attract pages stand still while the mouse is in use.
        g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
        g_attractCycleForProgram.pageDuration = kPageHoldWithMouseMs;
        if (g_texInterfaceIcons) {
            QueueBlitClipped(g_mouseX, g_mouseY, g_texInterfaceIcons, kPointerSrcX, kPointerSrcY, kPointerW, kPointerH);
        }
        FlushBlitQueue();
    }
}

namespace {

// The default profile's log-in (the welcome voice waits until it closes),
// and the PRESETS window when Shift is held or no usable settings file was
// found.
void OfferStartupWindows()
{
    if (g_settings.defaultProfile > 9) {
        g_settings.defaultProfile = -1;
    }
    g_frameDriverForProgram.welcomeVoicePlayed = 0;
    if (g_settings.defaultProfile != -1 && g_frontEnd.openStartupLogin(g_settings.defaultProfile)) {
        g_frameDriverForProgram.welcomeVoicePlayed = 1;
    }
    WriteDebugLog("Default account? is passed...\r\n");
    if (SysKeyDown(GK_LSHIFT) || SysKeyDown(GK_RSHIFT)) {
        g_settingsForProgram.showPresets = 1;
    }
    if (g_settingsForProgram.showPresets) {
        g_frontEnd.openPresetsWindow();
    }
}

void FreeShopPictures()
{
    FreeShopPanel();
    FreeShopItemPicture();
    FreeSecretPicture();
    FreeSecretScreen();
}

}  // namespace

void ExitGame()
{
    FreeLevelCache();
    ReleaseActiveAlienGfx();
    DeleteSetProFile();
    FreeShopPictures();
    ResetDrawQueuesKeepOverlay();
    ReleaseGraphics();
    FreeShopPictures();
    FreeM3uPlaylist();
    SysStopAllSound();
    SysResumeAudio();
    WriteDebugLog("\r\n*** EXITING VALKOREN ***\r\n");
    CloseSound();
    SysCloseWindow();
}

void QuitToDesktop()
{
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    WriteHiscoreFile();
    ResetDrawQueues();
    SysFillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 1);
    SysRequestQuit();
}

void QuitGameToDesktop()
{
    SayGoodbye();
    CloseWindowsAndResume(g_quitGameDialogOpen);
    // No click is left behind, whichever way the quit came (a window or the shop's save line).
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    QuitToDesktop();
}

int GameMain(int /*argc*/, char** /*argv*/)
{
    ClearLevelCacheRecords();
    for (auto& table : g_effectChannels) {
        table.fill(0);
    }
    SysInit();
    // Before any picture is loaded: a freed one leaves the draw queues first.
    SysSetTextureFreedHook(ForgetTextureInQueues);
    // Start-up sets deadlines from the frame clock ("now plus a delay"), so
    // the clock is stamped before the first of them; with a clock still at 0
    // every such deadline would already be due on the first frame.
    g_nowMs = SysGetTicks();
    g_gameState = GS_MAIN_MENU;
    EnsureUserFolder();
    CreateDebugLog();
    WriteDebugLogF("ValKoren v" VALKOREN_VERSION ", %s\r\n", kMakerNotice);
    SysHideCursor();
    WriteDebugLog("Hide mouse curosr is passed...\r\n");  // spelled so: the log's own words
    {
        // There is no window yet, so the pointer adds nothing; the
        // high-resolution clock makes two runs differ.
        const uint32_t product =
            SysGetTicks() * static_cast<uint32_t>(SysMouseX()) * static_cast<uint32_t>(SysMouseY());
        const uint64_t counter = SysPerformanceCounter();
        const uint32_t mixed = product ^ static_cast<uint32_t>(counter) ^ static_cast<uint32_t>(counter >> 32);
        SeedRandom(g_startSeedHook ? g_startSeedHook() : static_cast<int>(mixed));
    }
    ResetPlayfield();
    InitCounterCodes();
    DeleteSetProFile();           // a music player left over from the last run edits no list
    RemoveLeftoverTemporaries();  // what a run killed in the middle of a write left

    g_hudTopLineFn = DrawTopLineOnePlayer;

    // Read once: nothing in the settings depends on the pack, and a second
    // reading would log every complaint about the file twice.
    LoadSettings();
    InstallShipRoutines(false, false);
    SysOpenPack(SysDataFolderPath("valkoren.pac"));
    LoadAllProfiles();
    if (g_settings.defaultProfile != -1) {
        // The window opens in the default profile's mode, and everything
        // that follows the start-up mode agrees with it.
        g_settings.windowed = GetProfileWindowMode(g_settings.defaultProfile);
        g_windowedAtStart = g_settings.windowed;
    }
    if (SysDesktopWidth() <= kScreenWidth || SysDesktopHeight() <= kScreenHeight) {
        g_windowedAtStart = 0;  // a desktop no larger than the game: full screen
    }

    WriteDebugLog("Main window is created...\r\n");
    WriteDebugLog("Window is updated...\r\n");
    WriteDebugLog("Pixel shader is initiated...\r\n");
    WriteDebugLog("Cursor is killed...\r\n");
    SetGameSessionDefaults();

    g_frontEnd.initGuiWindows();
    LoadAttackWaves();
    CountMalfunctionLevels();
    WriteDebugLog("Loading of attack patterns is passed...\r\n");
    // The hiscores give their entries the new ids of upgraded profiles.
    LoadHiscoreFile();
    LoadPlaylist();
    WriteDebugLog("Statistics loaded is passed...\r\n");
    WriteDebugLog("InitApplication is passed...\r\n");

    if (!InitGame()) {
        return 1;  // failure is 1 and a normal run 0 (below): launchers and scripts read 0 as success
    }
    SysSetFocusCallback(OnFocusChange);
    InitSound(VoiceSetInUse());
    LoadM3uPlaylist();
    g_m3uEntryCount = std::clamp(IndexM3uLines() - 1, 0, kM3uMaxLines - 1);
    BuildFineTrigTables2();

    // The star field draws from the generator, so its place between the trig
    // tables and the players fixes every draw of the start-up after it.
    ScatterStars();

    for (int player = 0; player < kPlayerSlots; ++player) {
        InitPlayer(player, LoggedInProfileId());
    }

    FillRandomSevens();
    ClearSparks();
    ResetPlayerShotsForLevel();

    BuildScoopWidths();

    ClearExplosions();
    ClearParticles();
    BuildMeteorValues();
    for (int slot = 0; slot < kAlienGfxSlots; ++slot) {
        ResetAlienHitBoxes(slot);
    }
    // Before any level is buffered: the cache never frees a picture an alien shows.
    RegisterAlienGfxUser(AliensHoldAlienGfx);

    BuildDegreeTrigTables();
    BuildPanAndVolumeTables();

    // Every start begins a one-player game on NORMAL, whatever was saved.
    g_session.gameMode = MODE_ONE_PLAYER;
    g_settings.difficulty = DIFFICULTY_NORMAL;
    WriteDebugLog("Setting Variables is passed...\r\n");

    g_joystickCount = 0;
    for (int stick = 0; stick < kJoystickCount; ++stick) {
        if (SysOpenJoystick(stick)) {
            g_joystickCount += 1;
        }
    }
    WriteDebugLog("Init joysticks is passed...\r\n");

    ChooseStarRoutine(STARS_MENU);
    ClearPlayfield();
    WriteDebugLog("Erase all screens is passed...\r\n");

    g_attractCycleForProgram.page = kHallOfFamePage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs) - kStartPageLeadMs;
    g_attractCycleForProgram.pageDuration = kStartPageMs;
    g_gameState = GS_MAIN_MENU;
    g_attractCycleForProgram.advance = 1;
    WriteDebugLog("Calc time span is passed...\r\n");

    ConfineMouseUnlessWindowed();
    SysDisableScreenSaver();
    ShowBlackFrames();

    CountTimeTrialLevels();
    BufferAllLevels();
    WriteDebugLog("Preoading of all level data is passed...\r\n");  // spelled so: the log's own words

    // A quit while loading (or during the first splash) skips what is left.
    if (!SysQuitRequested()) {
        g_frontEnd.showCompanySplash();
        WriteDebugLog("Brelomatics splash is passed...\r\n");
    }
    if (!SysQuitRequested()) {
        g_frontEnd.showGameSplash();
        WriteDebugLog("Game splash is passed...\r\n");
    }

    g_mouseLeftDown = 0;
    g_frontEnd.buildMainMenu();
    ResetStarfield();
    g_attractCycleForProgram.titleEntered = 1;
    g_screenCallback = g_frontEnd.runTitleScreen;
    // The first pass starts with every draw queue empty.
    ResetDrawQueues();
    g_smoothTintedQueueCount = 0;

    OfferStartupWindows();

    g_sceneryForGame.backgroundZone = 1;
    g_frameDriverForProgram.nextSongMs = g_nowMs + kTitleSongDelayMs;
    g_idleDeadline = g_nowMs + kStartIdleMs;
    ClearDebris();
    g_settings.difficultyPace = kNormalPace;
    g_saveFileForProgram.formatTag = kSaveFormatTag;

    while (!SysQuitRequested()) {
        RunMainLoopPass();
    }
    ExitGame();
    LogAlienGfxStatistics();
    return 0;
}
