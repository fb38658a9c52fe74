// Feeds hostile saved games to the reader, the checks and, for a file they
// accept, the resume: a new game committed from the file, the shop's exit
// and a few frames. Built as savegame_play_fuzz (VALKOREN_FUZZ_PLAY_TO_END),
// the resumed game is instead saved and read back (the game must not
// change), then played from the shop to its end by the autopilot at its own
// speed, taking every hit, and the profile's records and the settings the
// end of the game wrote must be in range. An input that starts as a zlib
// stream (as every saved game does) is the file itself; any other is a mode
// byte, then the file (mode 1) or edits of a valid image, anywhere (0) or
// only in the player's record and the session (2), so the fuzzer reaches
// the checks behind zlib, the size and the format tag. The edited image is
// compressed in cached chunks: only the chunks an input changed are
// deflated, never the whole 695 KB. Whatever is accepted must play without
// a fault; whatever is refused must stay on disk and leave the live game as
// it was.
#include "savegame_driver.h"

#include "chunked_deflate.h"
#include "level_inputs.h"
#include "require.h"
#include "user_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using fuzzinput::ApplyEdits;

savegamedriver::Driver s_driver;
std::unique_ptr<fuzzinput::ChunkedDeflate> s_deflate;
std::vector<uint8_t> s_stream;

#if VALKOREN_FUZZ_PLAY_TO_END
constexpr bool kPlayToTheEnd = true;
#else
constexpr bool kPlayToTheEnd = false;
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("savegame");
    CreateDebugLog();
    FUZZ_REQUIRE(savegamedriver::Start(s_driver));
    s_deflate = std::make_unique<fuzzinput::ChunkedDeflate>(s_driver.baseImage);
    if (fuzzfiles::SeedFolder()) {
        // The file the game's writer makes of the fresh game, and the valid
        // image itself for both kinds of edits.
        FUZZ_REQUIRE(WriteSaveFile(s_driver.path) == nullptr);
        fuzzfiles::WriteSeed("saved.svg", fuzzfiles::ReadBytes(s_driver.path));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    fuzzfiles::KeepLogSmall();
    // The profile as it was created: each game ends with its own records.
    FUZZ_REQUIRE(savegamedriver::Prepare(s_driver));
    const int mode = data[0] % 3;
    if (data[0] == fuzzinput::kZlibFirstByte) {
        savegamedriver::WriteBytes(s_driver.path, data, size);
    } else if (mode == 1) {
        savegamedriver::WriteBytes(s_driver.path, data + 1, size - 1);
    } else {
        // Room for edits that lengthen the image, so none reallocates.
        static std::vector<uint8_t> image;
        image.reserve(kSaveImageSize + std::max<size_t>(size, 1u << 16));
        image.assign(s_driver.baseImage.begin(), s_driver.baseImage.end());
        if (mode == 0) {
            ApplyEdits(image, data + 1, size - 1);
        } else {
            // Edits of player 0's record and the session, where the game's
            // values are: three bytes of offset, one of value.
            constexpr size_t kSpan = kSavedPlayerRecordSize + sizeof(GameSession);
            for (size_t i = 1; i + 4 <= size; i += 4) {
                const size_t off = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % kSpan;
                const size_t at = off < kSavedPlayerRecordSize ? kSavePlayersOffset + off
                                                                : kSaveSessionOffset + (off - kSavedPlayerRecordSize);
                image[at] = data[i + 3];
            }
        }
        s_deflate->Compress(image, s_stream);
        savegamedriver::WriteBytes(s_driver.path, s_stream.data(), s_stream.size());
    }
    const savegamedriver::Outcome outcome = savegamedriver::Run(s_driver, kPlayToTheEnd);
    FUZZ_REQUIRE(outcome == savegamedriver::Outcome::kRefused || outcome == savegamedriver::Outcome::kPlayed);
    return 0;
}
