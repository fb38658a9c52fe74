// Seeds of the hiscore targets: the file WriteHiscoreFile makes for fresh
// tables and for tables with a few entries in several of them, as the file
// (mode 0) and as its plain tables (mode 1), in the targets' layout: a mode
// byte, a table byte, a score of eight bytes, then the rest.
#pragma once

#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "playfield/player.h"

#include "chunked_deflate.h"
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

// What an input in that layout asks: the table and the score to place, and
// the file's bytes: the rest as it stands (mode 0) or, zero-padded, as plain
// tables of the current size with its magic (1) or of the old size (2),
// compressed. plain is a work buffer of the current size.
struct HiscoreInput {
    int mode;
    int table;
    int64_t score;
};

inline bool ReadHiscoreInput(const uint8_t* data, size_t size, ChunkedDeflate& deflate, std::vector<uint8_t>& plain,
                             std::vector<uint8_t>& file, HiscoreInput& input)
{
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
    using fuzzfiles::Require;
    const auto path = fuzzfiles::UserFile(kHiscoreFileName);
    fuzzfiles::EmptyUserFolder();
    LoadHiscoreFile();
    Require(WriteHiscoreFile());
    fuzzfiles::WriteSeed("blank.his", fuzzfiles::Seed(HiscoreSeedHeader(0, 1, 5000), fuzzfiles::ReadBytes(path)));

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
        Require(FindHiscorePlaces(0));
        bool storm = false;
        int table = -1;
        Require(InsertHiscorePlaces(0, "SEED PILOT", &storm, &table));
    }
    Require(WriteHiscoreFile());
    fuzzfiles::WriteSeed("played.his", fuzzfiles::Seed(HiscoreSeedHeader(0, 1, 100000), fuzzfiles::ReadBytes(path)));
    Require(DecodeHiscores());
    std::vector<uint8_t> tables(sizeof g_hiscoreTables);
    std::memcpy(tables.data(), &g_hiscoreTables, tables.size());
    ClearHiscoreWorkCopy();
    fuzzfiles::WriteSeed("played.plain", fuzzfiles::Seed(HiscoreSeedHeader(1, 4, 20000), tables));
    fuzzfiles::EmptyUserFolder();
}

}  // namespace fuzzinput
