#include "game/programreset.h"

#include "bonus/bonusrounds.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/endscreenhooks.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/timestamps.h"
#include "game/endgame.h"
#include "game/ending.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/tally.h"
#include "persist/gamelog.h"
#include "persist/profilestats.h"
#include "platform/system.h"
#include "playfield/alienshots.h"
#include "playfield/aliens.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"

void ResetProgramState()
{
    // One game's state, in the order a new game resets it.
    ResetWarpForGame();
    ResetGameStateForGame();
    ResetTimestampsForGame();
    ResetSessionForGame();
    ResetPlayerForGame();
    ResetAliensForGame();
    ResetLevelStartForGame();
    ResetSpecialAliensForGame();
    ResetSceneryForGame();
    ResetLevelFlowForGame();
    ResetFrameDriverForGame();
    ResetGameLogForGame();
    ResetMeteorStormForGame();
    ResetBonusRoundsForGame();
    ResetMemoryStationForGame();
    ResetMessagesForGame();
    ResetScorePopupsForGame();
    ResetTallyForGame();
    ResetEndGameForGame();
    ResetShopForGame();
    ResetProfileStatsForGame();
    ResetPromotionForGame();
    ResetSoundForGame();
    ResetEndingForGame();
    if (g_resetEndScreensForGameFn) {
        g_resetEndScreensForGameFn();
    }

    // One level's state, in the order a level start resets it, and the
    // tables a level fills as it plays.
    ResetSessionForLevel();
    ResetPlayerForLevel();
    ResetAliensForLevel();
    ResetLevelStartForLevel();
    ResetShopForLevel();
    ResetSpecialAliensForLevel();
    ResetPlayerShotsForLevel();
    ResetAlienShotsForLevel();

    // What the units keep for the whole program. The units that move their
    // program-long state into a record add its reset here.
    ResetSettingsForProgram();
    SysResetFoldersForProgram();
    ResetDrawQueues();

    // Last, as the resets above may draw: unseeded, as at start-up.
    ResetRandomForProgram();
}
