/*
 * Holds one table of pointers to every deadline a pause must shift, and walks it to add the paused
 * time to each. Each row names a deadline and points either at a single global (count 1, stride 0)
 * or at one field of the first record of a table, with the record size as stride, so one row
 * covers that field in every slot. PausedDeadlines hands the table out read-only, and
 * MovePausedDeadlines applies one delta to every deadline on it through MoveDeadline, in table
 * order.
 */
#include "game/pauseddeadlines.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/warp.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/messages.h"
#include "playfield/aliens.h"
#include "playfield/player.h"
#include "playfield/roundobjects.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

// One line per timer.
const PausedDeadline kPausedDeadlines[] = {
    {"g_frameDriverForProgram.timeTrialEndMs", &g_frameDriverForProgram.timeTrialEndMs, 1, 0},
    {"g_aliensForGame.getReadyEndMs", &g_aliensForGame.getReadyEndMs, 1, 0},
    {"g_levelFlowForGame.turnGetReadyEndMs", &g_levelFlowForGame.turnGetReadyEndMs, 1, 0},
    {"g_levelFlowForGame.getReadyMessageUntil", &g_levelFlowForGame.getReadyMessageUntil, 1, 0},
    {"g_gameStateForGame.bonusResultsUntil", &g_gameStateForGame.bonusResultsUntil, 1, 0},
    {"g_gameMessagesForProgram.bonusResultsStepMs", &g_gameMessagesForProgram.bonusResultsStepMs, 1, 0},
    {"g_messagesForGame.centreMessageUntil", &g_messagesForGame.centreMessageUntil, 1, 0},
    {"g_messagesForGame.blinkMessageUntil", &g_messagesForGame.blinkMessageUntil, 1, 0},
    {"g_messagesForGame.hotkeyMessageUntil", &g_messagesForGame.hotkeyMessageUntil, 1, 0},
    {"g_warpForProgram.malfunctionVoiceAt", &g_warpForProgram.malfunctionVoiceAt, 1, 0},
    {"g_promotionForGame.showUntil", &g_promotionForGame.showUntil, 1, 0},
    {"g_promotionForGame.waitUntil", &g_promotionForGame.waitUntil, 1, 0},
    {"Player.drunkUntil", &g_players[0].drunkUntil, kPlayerSlots, sizeof(Player)},
    {"Player.scoopUntil", &g_players[0].scoopUntil, kPlayerSlots, sizeof(Player)},
    {"Player.shieldUntil", &g_players[0].shieldUntil, kPlayerSlots, sizeof(Player)},
    {"Player.freezeUntil", &g_players[0].freezeUntil, kPlayerSlots, sizeof(Player)},
    {"Player.x2Until", &g_players[0].x2Until, kPlayerSlots, sizeof(Player)},
    {"Player.x5Until", &g_players[0].x5Until, kPlayerSlots, sizeof(Player)},
    {"Player.mirrorUntil", &g_players[0].mirrorUntil, kPlayerSlots, sizeof(Player)},
    {"Player.hurryAt", &g_players[0].hurryAt, kPlayerSlots, sizeof(Player)},
    {"Player.respawnAt", &g_players[0].respawnAt, kPlayerSlots, sizeof(Player)},
    {"SpeechItem.startMs", &g_speechQueue[0].startMs, kSpeechQueueSize, sizeof(SpeechItem)},
    {"g_speechBusyUntil", &g_speechBusyUntil, 1, 0},
    {"g_songEndMs", &g_songEndMs, 1, 0},
    {"g_roundObjectsForProgram.stormStartMs", &g_roundObjectsForProgram.stormStartMs, 1, 0},
    {"MeteorStormForProgram.bannerUntil", &g_meteorStormForProgram.bannerUntil, 1, 0},
    {"GemDropForGame.bannerUntil", &g_gemDropForGame.bannerUntil, 1, 0},
    {"MemoryStationForGame.introUntil", &g_memoryStationForGame.introUntil, 1, 0},
    {"MemoryStationForGame.resultUntil", &g_memoryStationForGame.resultUntil, 1, 0},
    {"MemoryStationForGame.deadline", &g_memoryStationForGame.deadline, 1, 0},
    {"MemoryStationForGame.revealUntil", &g_memoryStationForGame.revealUntil, 1, 0},
    {"MemoryStationForGame.cursorFrameMs", &g_memoryStationForGame.cursorFrameMs, 1, 0},
    {"MemoryStationForGame.tickMs", &g_memoryStationForGame.tickMs, 1, 0},
    {"MemoryStationForGame.killTimeMs", &g_memoryStationForGame.killTimeMs, 1, 0},
};

}  // namespace

// The span covers the whole array, its size taken from the array's type, so adding a row needs no
// count changed anywhere else.
std::span<const PausedDeadline> PausedDeadlines() { return kPausedDeadlines; }

void MovePausedDeadlines(uint32_t delta)
{
    // A zero-length pause leaves every deadline as it is, so the walk is skipped.
    if (delta == 0) {
        return;
    }
    for (const PausedDeadline& entry : kPausedDeadlines) {
        // The stride is a count of bytes, so the address is stepped as bytes and only then read as
        // a Deadline again.
        auto* bytes = reinterpret_cast<unsigned char*>(entry.first);
        for (int i = 0; i < entry.count; ++i) {
            // Worked example: for the Player.shieldUntil row, i = 1 lands sizeof(Player) bytes
            // past g_players[0].shieldUntil, which is g_players[1].shieldUntil; a row with count 1
            // reads only i = 0, so its stride of 0 never matters.
            MoveDeadline(*reinterpret_cast<Deadline*>(bytes + static_cast<size_t>(i) * entry.stride), delta);
        }
    }
}
