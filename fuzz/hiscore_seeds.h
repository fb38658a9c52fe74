// Seeds of the hiscore targets: the files WriteHiscoreFile makes for fresh
// tables and for tables with a few entries in several of them, as they are
// on disk, and the same tables as plain tables in the targets' layout.
#pragma once

#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "playfield/player.h"

#include "chunked_deflate.h"
#include "require.h"
#include "user_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fuzzinput {

inline std::vector<uint8_t> HiscoreSeedHeader(uint8_t mode, uint8_t table, int64_t score)
{
    std::vector<uint8_t> header = {mode, table};
    header.resize(10);
    std::memcpy(header.data() + 2, &score, sizeof score);
    return header;
}

// What an input asks: the table and the score to place, and the file's
// bytes. An input that starts as a zlib stream is the file itself; the
// table is then its size modulo five, and the score a thousand times its
// size modulo a thousand (a place somewhere in most tables). Any other input
// is a mode byte, a table byte and a score of eight bytes, then the rest:
// the file (mode 0) or, zero-padded, plain tables of the current size with
// its magic (1) or of the old size (2), compressed. plain is a work buffer
// of the current size.
struct HiscoreInput {
    int mode;
    int table;
    int64_t score;
};

inline bool ReadHiscoreInput(const uint8_t* data, size_t size, ChunkedDeflate& deflate, std::vector<uint8_t>& plain,
                             std::vector<uint8_t>& file, HiscoreInput& input)
{
    if (size > 0 && data[0] == kZlibFirstByte) {
        input.mode = 0;
        input.table = static_cast<int>(size % 5);
        input.score = 1000 * static_cast<int64_t>(size % 1000);
        file.assign(data, data + size);
        return true;
    }
    if (size < 10) {
        return false;
    }
    input.mode = data[0] % 3;
    input.table = data[1] % 5;
    std::memcpy(&input.score, data + 2, sizeof input.score);
    const uint8_t* rest = data + 10;
    const size_t restSize = size - 10;
    if (input.mode == 0) {
        file.assign(rest, rest + restSize);
        return true;
    }
    const size_t plainSize = input.mode == 1 ? kHiscoreImageSize : kOldHiscoreImageSize;
    std::fill(plain.begin(), plain.end(), 0);
    std::memcpy(plain.data(), rest, std::min(plainSize, restSize));
    if (input.mode == 1) {
        std::memcpy(plain.data(), "VALX", 4);
    }
    deflate.Compress(std::span<const uint8_t>(plain.data(), plainSize), file);
    return true;
}

inline void MakeHiscoreSeeds()
{
    const auto path = fuzzfiles::UserFile(kHiscoreFileName);
    fuzzfiles::EmptyUserFolder();
    LoadHiscoreFile();
    FUZZ_REQUIRE(WriteHiscoreFile());
    fuzzfiles::WriteSeed("blank.his", fuzzfiles::ReadBytes(path));

    static const struct {
        int table;
        int64_t score;
    } kGames[] = {{0, 12000}, {1, 250000}, {1, 90000}, {1, 250000}, {2, 4000000}, {3, 77}, {4, 31000}};
    for (const auto& game : kGames) {
        g_settings.difficulty = game.table % 4;
        g_session.gameMode = game.table == 4 ? MODE_TIME_TRIAL : MODE_ONE_PLAYER;
        ResetHiscorePlaces();
        g_players[0].score = game.score;
        g_players[0].stormScore = game.score / 7;
        g_players[0].shotsFired = 900;
        g_players[0].hits = 450;
        FUZZ_REQUIRE(FindHiscorePlaces(0));
        bool storm = false;
        int table = -1;
        FUZZ_REQUIRE(InsertHiscorePlaces(0, "SEED PILOT", &storm, &table));
    }
    FUZZ_REQUIRE(WriteHiscoreFile());
    fuzzfiles::WriteSeed("played.his", fuzzfiles::ReadBytes(path));
    FUZZ_REQUIRE(DecodeHiscores());
    std::vector<uint8_t> tables(sizeof g_hiscoreTables);
    std::memcpy(tables.data(), &g_hiscoreTables, tables.size());
    ClearHiscoreWorkCopy();
    fuzzfiles::WriteSeed("played.plain", fuzzfiles::Seed(HiscoreSeedHeader(1, 4, 20000), tables));
    fuzzfiles::EmptyUserFolder();
}

}  // namespace fuzzinput
