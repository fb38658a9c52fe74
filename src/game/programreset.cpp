#include "game/programreset.h"

#include "bonus/bonuseffects.h"
#include "bonus/bonusrounds.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "core/panelstate.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "engine/screenflash.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "engine/typingkeys.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/framelayers.h"
#include "game/hud.h"
#include "game/inputbindings.h"
#include "game/levelstart.h"
#include "game/messages.h"
#include "game/newgame.h"
#include "game/shopscreen.h"
#include "game/tally.h"
#include "persist/hiscores.h"
#include "persist/savefile.h"
#include "persist/userfiles.h"
#include "platform/audio.h"
#include "platform/drawcommands.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/aliendraw.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/roundobjects.h"
#include "playfield/shipdraw.h"
#include "sound/effects.h"
#include "sound/music.h"

void ResetProgramState()
{
    // One game's state and one level's, as a new game and a level start
    // reset them, then the tables a level fills as it plays.
    ResetEveryUnitForGame();
    ResetEveryUnitForLevel();
    ResetPlayerShotsForLevel();
    ResetAlienShotsForLevel();
    // A new game resets the pickups' state after it has set the game mode.
    ResetBonusForGame();

    // What the units keep for the whole program. The units that move their
    // program-long state into a record add its reset here.
    ResetSettingsForProgram();
    ResetDemoForProgram();
    ResetMouseModeForProgram();
    ResetBonusRoundsForProgram();
    ResetMeteorStormForProgram();
    ResetAttractCycleForProgram();
    ResetShopForProgram();
    ResetSecretViewerForProgram();
    ResetShopScreenForProgram();
    ResetBonusForProgram();
    ResetPromotionForProgram();
    ResetWarpForProgram();
    ResetRoundObjectsForProgram();
    ResetFrameDriverForProgram();
    ResetFrameLayersForProgram();
    ResetTallyForProgram();
    ResetGameMessagesForProgram();
    ResetHudForProgram();
    ResetInputBindingsForProgram();
    ResetNewGameForProgram();
    ResetEndGameForProgram();
    ResetTimestampsForProgram();
    ResetDebugLogForProgram();
    ResetScreenFlashForProgram();
    ResetBackdropForProgram();
    ResetTextForProgram();
    ResetTypingKeysForProgram();
    ResetAliensForProgram();
    ResetAlienDrawForProgram();
    ResetPickupsForProgram();
    ResetPlayerShotsForProgram();
    ResetAutopilotForProgram();
    ResetShipDrawForProgram();
    ResetCollisionsForProgram();
    ResetPlayersForProgram();
    ResetMessagesForProgram();
    ResetDebrisForProgram();
    ResetExplosionsForProgram();
    ResetPanelStateForProgram();
    ResetBurstsForProgram();
    ResetHiscoresForProgram();
    ResetSaveFileForProgram();
    ResetUserFilesForProgram();
    g_frontEnd.resetFrontEndForProgram();
    SysResetFoldersForProgram();
    ResetDrawQueues();

    // What borrows the cached alien sheets lets go of them: every field's
    // aliens (and their loop sounds), the effects and the debris.
    for (int field = 0; field < kAlienFields; ++field) {
        ResetAlienField(field, false);
    }
    ClearExplosions();
    ClearParticles();
    ClearDebris();

    // The media the program holds: the music before the device it plays on,
    // the cached alien pictures before the textures' released records, and
    // the window last, once nothing draws on it.
    ResetMusicForProgram();
    ResetSoundForProgram();
    SysResetAudioForProgram();
    ResetLevelCacheForProgram();
    SysResetTexturesForProgram();
    SysResetDrawListsForProgram();
    SysResetWindowForProgram();
    // After the window's queued events are dropped: what the input tracking
    // already took from them goes too.
    SysResetInputForProgram();

    // Last, as the resets above may draw: unseeded, as at start-up.
    ResetRandomForProgram();
}
