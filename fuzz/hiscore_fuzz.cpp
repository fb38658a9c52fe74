// Feeds hostile hiscore files to the hiscore reader. Raw input is taken as a
// file as it is; it is also taken as a plain image of each known size and
// compressed first, so the fuzzer reaches the entry checks behind zlib. What
// the reader keeps must be in range (a second check changes nothing), and a
// placement and insertion on it must keep it so and keep the table order
// around the new entry.
#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "persist/settingsfile.h"
#include "playfield/player.h"

#include <SDL3/SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

HiscoreTables s_checked;

void CheckTables()
{
    Require(DecodeHiscores());
    Require(g_hiscoreRawLen == kHiscoreImageSize);
    s_checked = g_hiscoreTables;
    Require(ValidateHiscoreTables() == 0);
    Require(std::memcmp(&s_checked, &g_hiscoreTables, sizeof s_checked) == 0);
    ClearHiscoreWorkCopy();
}

void CheckImage(const uint8_t* stream, size_t size, int64_t score, int table)
{
    TakeHiscoreImage(stream, size);
    CheckTables();

    g_settings.difficulty = table % 4;
    g_gameMode = table >= 4 ? MODE_TIME_TRIAL : MODE_ONE_PLAYER;
    ResetHiscorePlaces();
    g_players[0].score = score;
    g_players[0].stormScore = score / 3;
    if (FindHiscorePlaces(0)) {
        const int place = g_hiscorePlace[0];
        const int modeTable = ModeHiscoreTable();
        bool storm = false;
        int inserted = -1;
        Require(InsertHiscorePlaces(0, "FUZZ", &storm, &inserted));
        Require(DecodeHiscores());
        if (place >= 0) {
            const HiscoreEntry* t = HiscoreTable(modeTable);
            Require(t[place].score == score);
            Require(place == 0 || t[place - 1].score > score);
            Require(place == kHiscoreEntries - 1 || t[place + 1].score <= score);
        }
        ClearHiscoreWorkCopy();
        CheckTables();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "valkoren-hiscore-fuzz";
    std::filesystem::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    SeedRandom(1);
    ResetSettingsToDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10) {
        return 0;
    }
    const uint8_t mode = data[0] % 3;
    const int table = data[1] % 5;
    int64_t score;
    std::memcpy(&score, data + 2, sizeof score);
    const uint8_t* rest = data + 10;
    const size_t restSize = size - 10;
    if (mode == 0) {
        CheckImage(rest, restSize, score, table);
        return 0;
    }
    // The rest as a plain image of one of the known sizes, zero-padded, with
    // the magic, compressed as the game writes it.
    const size_t plainSize = mode == 1 ? kHiscoreImageSize : kOldHiscoreImageSize;
    static std::vector<uint8_t> plain(kHiscoreImageSize);
    std::fill(plain.begin(), plain.end(), 0);
    std::memcpy(plain.data(), rest, std::min(plainSize, restSize));
    if (mode == 1) {
        std::memcpy(plain.data(), "VALX", 4);
    }
    static std::vector<uint8_t> stream(kHiscoreStreamRoom);
    uLongf length = static_cast<uLongf>(stream.size());
    Require(compress(stream.data(), &length, plain.data(), static_cast<uLong>(plainSize)) == Z_OK);
    CheckImage(stream.data(), length, score, table);
    return 0;
}
