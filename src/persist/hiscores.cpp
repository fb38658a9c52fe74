/*
 * Keeps the hiscore tables compressed in g_hiscoreImage and opens them into a working copy only
 * while a caller needs them. DecodeHiscores inflates the image into g_hiscoreRaw and copies it
 * into g_hiscoreTables and g_hiscoreLogs. A caller then reads or edits them and either calls
 * EncodeHiscores, which compresses them back and clears the working copy, or calls
 * ClearHiscoreWorkCopy. LoadHiscoreFile must run before WriteHiscoreFile, which writes the image
 * atomically. FindHiscorePlaces records pending places that InsertHiscorePlaces later fills with a
 * name.
 */
#include "persist/hiscores.h"

#include "core/frontendroutines.h"
#include "core/saturating.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "engine/weblinks.h"
#include "persist/profiles.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/version.h"
#include "playfield/player.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// ---- Whole program
uint8_t g_hiscoreImage[kHiscoreStreamRoom];
// 0 means there is no image; DecodeHiscores then fails at once.
size_t g_hiscoreImageLen = 0;
uint8_t g_hiscoreRaw[kHiscoreImageSize];
// Length the last decode produced; set to 0 when a decode fails.
size_t g_hiscoreRawLen = 0;
HiscoreTables g_hiscoreTables;
HiscoreLog g_hiscoreLogs[kLoggedTables];

HiscoresForProgram g_hiscoresForProgram{};
void ResetHiscoresForProgram() { g_hiscoresForProgram = HiscoresForProgram{}; }

namespace {

constexpr const char* kWriteErrorTitle = "Valkoren v" VALKOREN_VERSION;
// Stamped at each write and required by TakeHiscoreImage on a stream of the current size.
constexpr char kMagic[4] = {'V', 'A', 'L', 'X'};
constexpr size_t kPathSize = 1200;

// Writes wait for the load, so that nothing replaces a file before it was
// read; a file the load refused is renamed aside before the first write.
bool s_loaded = false;
bool s_fileRefused = false;

bool HiscorePath(char* out, size_t size) { return GameUserPath(out, static_cast<unsigned>(size), kHiscoreFileName); }

bool ValidPlayer(int player) { return player >= 0 && player < kHiscorePlayers; }

void BlankEntry(HiscoreEntry& e)
{
    // Zeroes every field, then fills the name with spaces.
    std::memset(&e, 0, sizeof e);
    std::memset(e.name, ' ', sizeof e.name);
}

HiscoreEntry* AllTables(int table) { return HiscoreTable(table); }

// Name bytes the big font can draw are kept. Space and '0' are always kept.
bool NameByteDrawable(char c) { return c == ' ' || c == '0' || BigFontGlyph(c) != 0; }

bool DateInCalendar(const DateRecord& d)
{
    // A year of 0 is an empty date and always passes.
    if (d.year == 0) {
        return true;
    }
    // February is allowed 29 days in any year.
    static constexpr uint16_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= kDays[d.month - 1] && d.dayOfWeek <= 6 &&
           d.hour <= 23 && d.minute <= 59 && d.second <= 59 && d.milliseconds <= 999;
}

bool EntryInRange(const HiscoreEntry& e)
{
    // isNew must be exactly 0 or 1, and rank must lie within 0..kMaxHiscoreRank.
    return e.score >= 0 && e.gameDuration >= 0 && e.shotsFired >= 0 && e.hits >= 0 && e.profileId >= 0 &&
           e.timedPowerSeconds >= 0 && e.rank >= 0 && e.rank <= kMaxHiscoreRank && e.level >= 0 &&
           (e.isNew == 0 || e.isNew == 1);
}

// The entries from place down move one down (the last falls out) and the
// new one takes the place.
void InsertEntry(HiscoreEntry* table, int place, const HiscoreEntry& entry)
{
    // Callers pass a place below kHiscoreEntries.
    for (int i = kHiscoreEntries - 1; i > place; --i) {
        table[i] = table[i - 1];
    }
    table[place] = entry;
}

HiscoreEntry EntryFor(const Player& p, const char* name, int64_t score)
{
    HiscoreEntry e;
    BlankEntry(e);
    // Copies at most kHiscoreNameSize bytes, turning '_' and the terminator into spaces; the bytes
    // after the terminator stay blank. "AB_C" becomes "AB C" followed by spaces.
    for (int i = 0; i < kHiscoreNameSize; ++i) {
        const char c = name[i];
        e.name[i] = (c == '_' || c == '\0') ? ' ' : c;
        if (c == '\0') {
            break;
        }
    }
    // Negative counters from the player record are stored as 0, and rank is clamped to the table's
    // range.
    e.timedPowerSeconds = std::max(0, p.powerSeconds);
    e.score = score;
    e.rank = std::clamp(p.rank, 0, kMaxHiscoreRank);
    e.level = std::max(0, p.levelShown);
    e.isNew = 1;
    e.gameDuration = PlaySpan(g_hiscoresForProgram.playStopTicks, g_hiscoresForProgram.playStartTicks,
                              g_timestampsForGame.pausedPlayTime);
    e.shotsFired = std::max(0, p.shotsFired);
    e.hits = std::max(0, p.hits);
    e.profileId = std::max<int64_t>(0, p.profileId);
    SysGetSystemTime(&e.date);
    return e;
}

// The first index whose score the given one reaches, kHiscoreEntries when
// none: an equal score goes above the entry it equals.
int PlaceIn(const HiscoreEntry* table, int64_t score)
{
    // A score of 0 or below never places.
    if (score < 1) {
        return kHiscoreEntries;
    }
    for (int i = 0; i < kHiscoreEntries; ++i) {
        // With scores 500 and 300 in the table, 300 returns index 1, so it goes above the old 300.
        if (score >= table[i].score) {
            return i;
        }
    }
    return kHiscoreEntries;
}

void ClearNewFlags(int table)
{
    HiscoreEntry* entries = AllTables(table);
    for (int i = 0; i < kHiscoreEntries; ++i) {
        entries[i].isNew = 0;
    }
}

void ApplyProfileIdChanges()
{
    // Without pending id changes, or without tables that decode, nothing is written and the
    // working copy is cleared.
    if (g_profileIdChangeCount <= 0 || !DecodeHiscores()) {
        ClearHiscoreWorkCopy();
        return;
    }
    int changed = 0;
    const int pairs = std::min(g_profileIdChangeCount, kMaxProfiles);
    for (int t = 0; t < kHiscoreTableCount; ++t) {
        HiscoreEntry* table = AllTables(t);
        for (int i = 0; i < kHiscoreEntries; ++i) {
            for (int k = 0; k < pairs; ++k) {
                // Profile id 0 is never remapped. Each entry takes the first pair whose old id
                // matches.
                if (table[i].profileId == g_profileIdChanges[k].oldId && table[i].profileId != 0) {
                    table[i].profileId = g_profileIdChanges[k].newId;
                    ++changed;
                    break;
                }
            }
        }
    }
    // The file is written only when at least one entry changed.
    if (changed == 0) {
        ClearHiscoreWorkCopy();
        return;
    }
    WriteDebugLogF("Hiscores: %d entries took the new ids of upgraded profiles\r\n", changed);
    if (EncodeHiscores()) {
        WriteHiscoreFile();
    }
}

}  // namespace

void ResetHiscorePlaces()
{
    for (int p = 0; p < kHiscorePlayers; ++p) {
        g_hiscoresForProgram.place[p] = -1;
        g_hiscoresForProgram.placePlayer[p] = -1;
        g_hiscoresForProgram.stormPlace[p] = -1;
        g_hiscoresForProgram.stormPlacePlayer[p] = -1;
        // kTableDone marks a player with no mode table waiting for a name.
        g_hiscoresForProgram.tableOfPlayer[p] = kTableDone;
    }
}

HiscoreEntry* HiscoreTable(int table)
{
    if (table == kTimeTrialTable) {
        return g_hiscoreTables.timeTrial;
    }
    // Any other index outside 0..kStormTable falls back to the normal difficulty table.
    if (table < 0 || table > kStormTable) {
        table = DIFFICULTY_NORMAL;
    }
    return g_hiscoreTables.tables[table];
}

int ModeHiscoreTable()
{
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        return kTimeTrialTable;
    }
    // A difficulty outside 0..DIFFICULTY_ACE is clamped into that range.
    return std::clamp(static_cast<int>(g_settings.difficulty), 0, static_cast<int>(DIFFICULTY_ACE));
}

void ClearHiscoreWorkCopy()
{
    std::memset(&g_hiscoreTables, 0, sizeof g_hiscoreTables);
    for (HiscoreLog& log : g_hiscoreLogs) {
        log.fill(GameLogEntry{});
    }
}

bool DecodeHiscores()
{
    // The raw buffer is cleared first, so a stream shorter than the buffer leaves zeros after it.
    // A stream that inflates past kHiscoreImageSize makes uncompress fail.
    std::memset(g_hiscoreRaw, 0, sizeof g_hiscoreRaw);
    uLongf plainSize = static_cast<uLongf>(sizeof g_hiscoreRaw);
    const int zrc = g_hiscoreImageLen > 0
                        ? uncompress(g_hiscoreRaw, &plainSize, g_hiscoreImage, static_cast<uLong>(g_hiscoreImageLen))
                        : Z_DATA_ERROR;
    if (zrc != Z_OK) {
        g_hiscoreRawLen = 0;
        std::memset(g_hiscoreRaw, 0, sizeof g_hiscoreRaw);
        ClearHiscoreWorkCopy();
        return false;
    }
    g_hiscoreRawLen = plainSize;
    // The tables come from the start of the raw image and the logs from kHiscoreLogsOffset. A
    // short stream leaves the logs zeroed.
    std::memcpy(&g_hiscoreTables, g_hiscoreRaw, sizeof g_hiscoreTables);
    std::memcpy(static_cast<void*>(g_hiscoreLogs), g_hiscoreRaw + kHiscoreLogsOffset, sizeof g_hiscoreLogs);
    return true;
}

bool EncodeHiscores()
{
    std::memset(g_hiscoreRaw, 0, sizeof g_hiscoreRaw);
    std::memcpy(g_hiscoreRaw, &g_hiscoreTables, sizeof g_hiscoreTables);
    std::memcpy(g_hiscoreRaw + kHiscoreLogsOffset, static_cast<const void*>(g_hiscoreLogs), sizeof g_hiscoreLogs);
    // The working copy is cleared before compressing, so it is gone even when compression fails.
    ClearHiscoreWorkCopy();
    // The room is zlib's bound for the image, so only zlib's own failure
    // (memory) can stop it; the previous image stays then.
    static uint8_t stream[kHiscoreStreamRoom];
    uLongf length = static_cast<uLongf>(sizeof stream);
    const int zrc = compress(stream, &length, g_hiscoreRaw, static_cast<uLong>(kHiscoreImageSize));
    // The raw image is wiped after compressing; only the compressed image keeps the tables.
    std::memset(g_hiscoreRaw, 0, sizeof g_hiscoreRaw);
    if (zrc != Z_OK) {
        WriteDebugLogF("Hiscores: the tables could not be compressed (zlib %d), the previous ones are kept\r\n", zrc);
        return false;
    }
    std::memcpy(g_hiscoreImage, stream, length);
    g_hiscoreImageLen = length;
    return true;
}

// Blanks every table and stores the blank tables as the compressed image.
void ResetHiscoreTables()
{
    ClearHiscoreWorkCopy();
    for (int t = 0; t < kHiscoreTableCount; ++t) {
        HiscoreEntry* table = HiscoreTable(t);
        for (int i = 0; i < kHiscoreEntries; ++i) {
            BlankEntry(table[i]);
        }
    }
    g_hiscoreTables.tail = 0;
    EncodeHiscores();
}

// Blanks entries whose numbers are out of range, turns undrawable name bytes into spaces and
// empties impossible dates. It returns only the number of entries blanked.
int ValidateHiscoreTables()
{
    int blanked = 0;
    int namesMended = 0;
    for (int t = 0; t < kHiscoreTableCount; ++t) {
        HiscoreEntry* table = HiscoreTable(t);
        for (int i = 0; i < kHiscoreEntries; ++i) {
            HiscoreEntry& e = table[i];
            if (!EntryInRange(e)) {
                BlankEntry(e);
                ++blanked;
                continue;
            }
            bool mended = false;
            for (char& c : e.name) {
                if (!NameByteDrawable(c)) {
                    c = ' ';
                    mended = true;
                }
            }
            namesMended += mended ? 1 : 0;
            if (!DateInCalendar(e.date)) {
                e.date = DateRecord{};
            }
        }
    }
    if (blanked > 0 || namesMended > 0) {
        WriteDebugLogF("Hiscores: %d entries out of range were blanked, %d names had bytes the font cannot draw\r\n",
                       blanked, namesMended);
    }
    return blanked;
}

void LoadHiscoreFile()
{
    // Set before anything else, so writes are allowed after any load, even one that fell back to
    // fresh tables.
    s_loaded = true;
    s_fileRefused = false;
    char path[kPathSize];
    const bool havePath = HiscorePath(path, sizeof path);
    const SysPathKind kind = havePath ? CheckUserFile(path) : SYS_PATH_MISSING;
    // A missing file gives fresh tables without the refused mark, so the first write simply
    // creates the file.
    if (kind == SYS_PATH_MISSING) {
        ResetHiscoreTables();
        ApplyProfileIdChanges();
        return;
    }
    std::vector<uint8_t> file;
    // Only a regular file is read, up to kHiscoreStreamRoom bytes. Any other kind, or a failed
    // read, goes to TakeHiscoreImage as no data and is refused.
    const bool read = kind == SYS_PATH_FILE && SysReadDiskFilePrefix(path, kHiscoreStreamRoom, file);
    // A file that cannot be read gives the fresh tables too: the game never
    // runs without tables.
    if (!TakeHiscoreImage(read ? file.data() : nullptr, read ? file.size() : 0)) {
        // Logged from a stack buffer sized kPathSize, so the whole path appears in the log.
        WriteDebugLogF("Hiscores: %s is damaged or foreign (%zu bytes read, %zu decoded), fresh tables are used\r\n",
                       path, file.size(), g_hiscoreRawLen);
        s_fileRefused = true;
    }
    ApplyProfileIdChanges();
}

bool TakeHiscoreImage(const uint8_t* stream, size_t size)
{
    bool accepted = false;
    if (stream && size > 0 && size <= sizeof g_hiscoreImage) {
        std::memcpy(g_hiscoreImage, stream, size);
        g_hiscoreImageLen = size;
        if (DecodeHiscores()) {
            // An old-size image is taken without a magic check. A current-size image must begin
            // with the magic bytes. Any other decoded length is refused.
            accepted = g_hiscoreRawLen == kOldHiscoreImageSize ||
                       (g_hiscoreRawLen == kHiscoreImageSize && std::memcmp(g_hiscoreRaw, kMagic, 4) == 0);
        }
    }
    if (!accepted) {
        const size_t decoded = g_hiscoreRawLen;
        ResetHiscoreTables();
        // The decoded length is restored after the reset, so the load's log line can report it.
        g_hiscoreRawLen = decoded;
        return false;
    }
    // Repairs the accepted tables, then stores the repaired version as the image.
    ValidateHiscoreTables();
    EncodeHiscores();
    return true;
}

bool WriteHiscoreFile()
{
    // Nothing is written before the load, so a file not yet read is never replaced.
    if (!s_loaded) {
        WriteDebugLog("Hiscores: not written, they were not loaded yet\r\n");
        return false;
    }
    if (!DecodeHiscores()) {
        WriteDebugLog("Hiscores: not written, the tables in memory do not decode\r\n");
        return false;
    }
    // Every written image gets a zero tail, the magic bytes and a zero field after them.
    g_hiscoreTables.tail = 0;
    std::memcpy(g_hiscoreTables.magic, kMagic, sizeof kMagic);
    g_hiscoreTables.zero4[0] = 0;
    if (!EncodeHiscores()) {
        return false;
    }
    char path[kPathSize];
    if (!HiscorePath(path, sizeof path)) {
        return false;
    }
    EnsureUserFolder();
    // A refused file is renamed aside once, before the first write replaces it. If the rename
    // fails, nothing is written and the mark stays.
    if (s_fileRefused) {
        if (SysProbePath(path) != SYS_PATH_MISSING && !SetUserFileAside(path, kHiscoreRefusedSuffix)) {
            WriteDebugLogF("Hiscores: not written, the refused file could not be kept aside: %s\r\n", SysLastFileError());
            return false;
        }
        s_fileRefused = false;
    }
    if (SysWriteFileAtomic(path, g_hiscoreImage, g_hiscoreImageLen)) {
        NoteUserStoreSaved(USER_STORE_HISCORES);
        return true;
    }
    ReportUserStoreSaveFailed(USER_STORE_HISCORES, "hiscore file", path, kWriteErrorTitle, kHiscoreWriteError);
    return false;
}

void LoadTopScore()
{
    // The top score is the first entry of the current mode's table, at least 0, or 0 when the
    // tables do not decode.
    g_hiscoresForProgram.topScore =
        DecodeHiscores() ? std::max<int64_t>(0, HiscoreTable(ModeHiscoreTable())[0].score) : 0;
    ClearHiscoreWorkCopy();
}

void TrackTopScore()
{
    // Raises the top score to either player's current score, and never lowers it.
    g_hiscoresForProgram.topScore = std::max({g_hiscoresForProgram.topScore, g_players[0].score, g_players[1].score});
}

bool FindHiscorePlaces(int player)
{
    g_hiscoresForProgram.nameEntryCursor = 0;
    if (!ValidPlayer(player)) {
        return false;
    }
    // A place of an earlier lookup would be inserted at a shifted index.
    g_hiscoresForProgram.place[player] = -1;
    g_hiscoresForProgram.placePlayer[player] = -1;
    g_hiscoresForProgram.stormPlace[player] = -1;
    g_hiscoresForProgram.stormPlacePlayer[player] = -1;
    if (!DecodeHiscores()) {
        return false;
    }
    const Player& p = g_players[static_cast<size_t>(player)];
    bool stormPlaced = false;
    // The storm table is checked against the storm score in every mode.
    const int stormPlace = PlaceIn(HiscoreTable(kStormTable), p.stormScore);
    if (stormPlace < kHiscoreEntries) {
        g_hiscoresForProgram.stormPlace[player] = stormPlace;
        g_hiscoresForProgram.stormPlacePlayer[player] = player;
        stormPlaced = true;
    }
    const int table = ModeHiscoreTable();
    // A time trial leaves tableOfPlayer alone; InsertHiscorePlaces picks the time trial table by
    // mode instead.
    if (table != kTimeTrialTable) {
        g_hiscoresForProgram.tableOfPlayer[player] = table;
    }
    const int place = PlaceIn(HiscoreTable(table), p.score);
    ClearHiscoreWorkCopy();
    if (place >= kHiscoreEntries) {
        // With no mode place, a storm place still counts as placed, except in a time trial.
        return table == kTimeTrialTable ? false : stormPlaced;
    }
    g_hiscoresForProgram.place[player] = place;
    g_hiscoresForProgram.placePlayer[player] = player;
    return true;
}

// Inserts every pending place that belongs to this player under the given name, then re-encodes.
// Each filled place is set back to −1, so a second call for the same player inserts nothing. It
// returns false when the player is invalid, the tables do not decode, or encoding fails.
bool InsertHiscorePlaces(int player, const char* name, bool* stormPlaced, int* modeTable)
{
    *stormPlaced = false;
    *modeTable = -1;
    if (!ValidPlayer(player) || !DecodeHiscores()) {
        return false;
    }
    for (int q = 0; q < kHiscorePlayers; ++q) {
        if (g_hiscoresForProgram.stormPlacePlayer[q] != player || g_hiscoresForProgram.stormPlace[q] < 0 ||
            g_hiscoresForProgram.stormPlace[q] >= kHiscoreEntries) {
            continue;
        }
        const Player& p = g_players[static_cast<size_t>(q)];
        InsertEntry(HiscoreTable(kStormTable), g_hiscoresForProgram.stormPlace[q], EntryFor(p, name, p.stormScore));
        g_hiscoresForProgram.stormPlace[q] = -1;
        *stormPlaced = true;
    }
    const bool timeTrial = g_session.gameMode == MODE_TIME_TRIAL;
    for (int q = 0; q < kHiscorePlayers; ++q) {
        const int place = g_hiscoresForProgram.place[q];
        // In a time trial, every pending mode place is filled, whichever player it is recorded
        // for.
        if (place < 0 || place >= kHiscoreEntries || (!timeTrial && g_hiscoresForProgram.placePlayer[q] != player)) {
            continue;
        }
        const int table = timeTrial ? kTimeTrialTable : g_hiscoresForProgram.tableOfPlayer[q];
        // A mode table outside 0..DIFFICULTY_ACE, such as kTableDone, is skipped.
        if (table != kTimeTrialTable && (table < 0 || table > DIFFICULTY_ACE)) {
            continue;
        }
        const Player& p = g_players[static_cast<size_t>(q)];
        InsertEntry(HiscoreTable(table), place, EntryFor(p, name, p.score));
        if (place == 0) {
            // The log of the game in first place goes in with its entry, so
            // a name entry left with ESC keeps the old first place's log.
            g_hiscoreLogs[table == kTimeTrialTable ? kLoggedTables - 1 : table] = g_gameLog;
        }
        g_hiscoresForProgram.place[q] = -1;
        if (table != kTimeTrialTable) {
            g_hiscoresForProgram.tableOfPlayer[q] = kTableDone;
        }
        *modeTable = table;
    }
    return EncodeHiscores();
}

void ClearModeTableNewFlags(int player)
{
    // Only a player still waiting on a difficulty table clears that table's new marks.
    if (ValidPlayer(player) && g_hiscoresForProgram.tableOfPlayer[player] >= 0 &&
        g_hiscoresForProgram.tableOfPlayer[player] <= DIFFICULTY_ACE) {
        ClearNewFlags(g_hiscoresForProgram.tableOfPlayer[player]);
    }
}

void ClearStormTableNewFlags(int player)
{
    // The whole storm table loses its new marks when this player has a storm place.
    if (ValidPlayer(player) && g_hiscoresForProgram.stormPlacePlayer[player] != -1) {
        ClearNewFlags(kStormTable);
    }
}

void ClearTimeTrialNewFlags(int player)
{
    // Clears the time trial table's new marks when this player has a mode place.
    if (ValidPlayer(player) && g_hiscoresForProgram.placePlayer[player] != -1) {
        ClearNewFlags(kTimeTrialTable);
    }
}

bool OpenWebLinkAfterSavingHiscores(const char* address)
{
    // The browser takes the player away: no window control stays pressed
    // and no window stays open behind it.
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    g_frontEnd.closeAllGuiWindows();
    // The hiscores are saved before the browser opens, and the working copy is cleared afterwards.
    WriteHiscoreFile();
    ClearHiscoreWorkCopy();
    return OpenWebLink(address);
}
