// The hiscore reader's decode path, fast: hostile bytes as the kept
// compressed image, raw or as a plain image of each known size (compressed
// here in cached chunks, so no input pays for a whole 660 KB deflate). The
// decode and the entry checks must leave every entry in range (a second
// check changes nothing); with the checked tables packed back, the top score
// and the places a score finds must agree with them. The game's own encode,
// the file and the insertion are hiscorefile_fuzz's.
#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "persist/settingsfile.h"
#include "playfield/player.h"

#include "chunked_deflate.h"
#include "hiscore_seeds.h"
#include "require.h"
#include "user_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<fuzzinput::ChunkedDeflate> s_deflate;
std::vector<uint8_t> s_plain(kHiscoreImageSize);
std::vector<uint8_t> s_stream;
HiscoreTables s_checked;

void SetImage(const std::vector<uint8_t>& stream)
{
    FUZZ_REQUIRE(stream.size() <= sizeof g_hiscoreImage);
    std::memcpy(g_hiscoreImage, stream.data(), stream.size());
    g_hiscoreImageLen = stream.size();
}

// The work copies laid out as the image is, compressed, as the kept image.
void PackWorkCopies()
{
    std::fill(s_plain.begin(), s_plain.end(), 0);
    std::memcpy(s_plain.data(), &g_hiscoreTables, sizeof g_hiscoreTables);
    std::memcpy(s_plain.data() + kHiscoreLogsOffset, static_cast<const void*>(g_hiscoreLogs), sizeof g_hiscoreLogs);
    s_deflate->Compress(s_plain, s_stream);
    SetImage(s_stream);
    ClearHiscoreWorkCopy();
}

void CheckPlaces(int64_t score, int table)
{
    g_settings.difficulty = table % 4;
    g_session.gameMode = table >= 4 ? MODE_TIME_TRIAL : MODE_ONE_PLAYER;
    const int modeTable = ModeHiscoreTable();
    LoadTopScore();
    const HiscoreEntry* checked = modeTable == kTimeTrialTable ? s_checked.timeTrial : s_checked.tables[modeTable];
    FUZZ_REQUIRE(g_hiscoresForProgram.topScore == std::max<int64_t>(0, checked[0].score));

    ResetHiscorePlaces();
    g_players[0].score = score;
    g_players[0].stormScore = score / 3;
    const bool placed = FindHiscorePlaces(0);
    const int place = g_hiscoresForProgram.place[0];
    const int stormPlace = g_hiscoresForProgram.stormPlace[0];
    FUZZ_REQUIRE(place >= -1 && place < kHiscoreEntries);
    FUZZ_REQUIRE(stormPlace >= -1 && stormPlace < kHiscoreEntries);
    FUZZ_REQUIRE(placed == (place >= 0 || (modeTable != kTimeTrialTable && stormPlace >= 0)));
    // A place is the first entry the score reaches.
    if (place >= 0) {
        FUZZ_REQUIRE(score >= 1 && score >= checked[place].score);
        FUZZ_REQUIRE(place == 0 || checked[place - 1].score > score);
    } else if (score >= 1) {
        FUZZ_REQUIRE(checked[kHiscoreEntries - 1].score > score);
    }
    if (stormPlace >= 0) {
        FUZZ_REQUIRE(s_checked.tables[kStormTable][stormPlace].score <= score / 3);
    }
    FUZZ_REQUIRE(g_hiscoreTables.tables[0][0].score == 0 && g_hiscoreTables.magic[0] == 0);  // work copy cleared
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("hiscore");
    SeedRandom(1);
    ResetSettingsToDefaults();
    InitPlayer(0, 0);
    if (fuzzfiles::SeedFolder()) {
        fuzzinput::MakeHiscoreSeeds();
        std::exit(0);
    }
    s_deflate = std::make_unique<fuzzinput::ChunkedDeflate>(std::vector<uint8_t>(kHiscoreImageSize, 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::HiscoreInput input{};
    if (!fuzzinput::ReadHiscoreInput(data, size, *s_deflate, s_plain, s_stream, input)) {
        return 0;
    }
    if (input.mode == 0 && (s_stream.empty() || s_stream.size() > sizeof g_hiscoreImage)) {
        return 0;
    }
    const int table = input.table;
    const int64_t score = input.score;
    SetImage(s_stream);
    if (!DecodeHiscores()) {
        FUZZ_REQUIRE(g_hiscoreRawLen == 0);
        return 0;
    }
    FUZZ_REQUIRE(g_hiscoreRawLen <= kHiscoreImageSize);
    ValidateHiscoreTables();
    s_checked = g_hiscoreTables;
    FUZZ_REQUIRE(ValidateHiscoreTables() == 0);
    FUZZ_REQUIRE(std::memcmp(&s_checked, &g_hiscoreTables, sizeof s_checked) == 0);
    PackWorkCopies();
    CheckPlaces(score, table);
    return 0;
}
