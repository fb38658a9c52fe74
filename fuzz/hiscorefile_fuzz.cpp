// The hiscore file through the game's own routines: hostile bytes as
// "valkoren_132.his" in a temporary user folder (raw, or as a plain image of
// each known size compressed as a zlib stream), LoadHiscoreFile, then the
// round trip: the tables loaded are in range, a score placed and inserted
// sits at its place in order, the write keeps a refused file aside
// unchanged, and the file written loads back to the same tables and the
// same bytes. Each input runs the game's 660 KB encode three or four times
// (zlib_memo.cpp does zlib's part once for each distinct image); the decode
// path alone is hiscore_fuzz's.
#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "playfield/player.h"

#include "chunked_deflate.h"
#include "hiscore_seeds.h"
#include "require.h"
#include "user_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using fuzzfiles::ReadBytes;

std::unique_ptr<fuzzinput::ChunkedDeflate> s_deflate;
std::vector<uint8_t> s_plain(kHiscoreImageSize);
HiscoreTables s_tables;
HiscoreLog s_logs[kLoggedTables];

// The tables the file gave, checked; the work copy is cleared after.
void TakeLoadedTables()
{
    FUZZ_REQUIRE(DecodeHiscores());
    FUZZ_REQUIRE(g_hiscoreRawLen == kHiscoreImageSize);
    s_tables = g_hiscoreTables;
    std::copy(std::begin(g_hiscoreLogs), std::end(g_hiscoreLogs), std::begin(s_logs));
    FUZZ_REQUIRE(ValidateHiscoreTables() == 0);
    FUZZ_REQUIRE(std::memcmp(&s_tables, &g_hiscoreTables, sizeof s_tables) == 0);
    ClearHiscoreWorkCopy();
}

bool SameAsTaken()
{
    FUZZ_REQUIRE(DecodeHiscores());
    const bool same = std::memcmp(&s_tables, &g_hiscoreTables, sizeof s_tables) == 0 &&
                      std::memcmp(static_cast<const void*>(s_logs), static_cast<const void*>(g_hiscoreLogs),
                                  sizeof s_logs) == 0;
    ClearHiscoreWorkCopy();
    return same;
}

size_t FilesInFolder()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GameUserFolder())) {
        count += entry.path().filename() != "valkoren.dbg" ? 1 : 0;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("hiscorefile");
    SeedRandom(1);
    ResetSettingsToDefaults();
    InitPlayer(0, 0);
    if (fuzzfiles::SeedFolder()) {
        fuzzinput::MakeHiscoreSeeds();
        std::exit(0);
    }
    g_profileIdChangeCount = 0;
    s_deflate = std::make_unique<fuzzinput::ChunkedDeflate>(std::vector<uint8_t>(kHiscoreImageSize, 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::HiscoreInput input{};
    std::vector<uint8_t> file;
    if (!fuzzinput::ReadHiscoreInput(data, size, *s_deflate, s_plain, file, input)) {
        return 0;
    }
    const int table = input.table;
    const int64_t score = input.score;
    fuzzfiles::EmptyUserFolder();
    const std::filesystem::path path = fuzzfiles::UserFile(kHiscoreFileName);
    fuzzfiles::WriteBytes(path, file);

    const std::filesystem::path bad =
        fuzzfiles::UserFile((std::string(kHiscoreFileName) + kHiscoreRefusedSuffix).c_str());
    LoadHiscoreFile();
    TakeLoadedTables();
    // Loading never writes: the file is as it was, or set aside as it was.
    FUZZ_REQUIRE(ReadBytes(std::filesystem::exists(path) ? path : bad) == file);

    // A score placed and inserted at its place, the table order kept.
    g_settings.difficulty = table % 4;
    g_session.gameMode = table >= 4 ? MODE_TIME_TRIAL : MODE_ONE_PLAYER;
    ResetHiscorePlaces();
    g_players[0].score = score;
    g_players[0].stormScore = score / 3;
    if (FindHiscorePlaces(0)) {
        const int place = g_hiscoresForProgram.place[0];
        const int modeTable = ModeHiscoreTable();
        bool storm = false;
        int inserted = -1;
        FUZZ_REQUIRE(InsertHiscorePlaces(0, "FUZZ", &storm, &inserted));
        FUZZ_REQUIRE(inserted == (place >= 0 ? modeTable : -1));
        TakeLoadedTables();
        if (place >= 0) {
            const HiscoreEntry* t = modeTable == kTimeTrialTable ? s_tables.timeTrial : s_tables.tables[modeTable];
            FUZZ_REQUIRE(t[place].score == score && std::memcmp(t[place].name, "FUZZ ", 5) == 0);
            FUZZ_REQUIRE(place == 0 || t[place - 1].score > score);
            FUZZ_REQUIRE(place == kHiscoreEntries - 1 || t[place + 1].score <= score);
        }
    }

    // The write: a refused file is kept aside as it was.
    FUZZ_REQUIRE(WriteHiscoreFile());
    if (std::filesystem::exists(bad)) {
        FUZZ_REQUIRE(ReadBytes(bad) == file);
    }
    const size_t files = FilesInFolder();
    const std::vector<uint8_t> written = ReadBytes(path);

    // What was written loads back to the same tables and, encoded again, to
    // the same bytes, and sets nothing aside.
    LoadHiscoreFile();
    FUZZ_REQUIRE(g_hiscoreImageLen == written.size() && std::memcmp(g_hiscoreImage, written.data(), written.size()) == 0);
    std::memcpy(s_tables.magic, "VALX", 4);
    s_tables.zero4[0] = 0;
    s_tables.tail = 0;
    FUZZ_REQUIRE(SameAsTaken());
    FUZZ_REQUIRE(ReadBytes(path) == written);
    FUZZ_REQUIRE(FilesInFolder() == files);
    return 0;
}
