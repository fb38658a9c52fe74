// Small WAV files written by the tests themselves, and data folders of them,
// so the sound code runs on the dummy audio driver without the built data.
// The mixer tells formats by their content, so a WAV stands in for a module
// or an MP3 under those names.
#pragma once

#include "platform/system.h"
#include "sound/soundstems.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

// A 16-bit PCM WAV: `frames` frames of a quiet sine.
inline std::string WavBytes(int frames, int rate = 44100, int channels = 1)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<int16_t>(3000.0 * std::sin(static_cast<double>(i / static_cast<size_t>(channels)) * 0.05));
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto u16 = [&out](uint32_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint32_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    out.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A data folder under HOME that the game's data paths point at.
inline std::filesystem::path UseSoundFolder(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / name;
    std::filesystem::create_directories(dir / "data");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
    return dir;
}

// Every effect, both voice sets with wv.id and every scene's module and
// MP3: a complete sound data set of tiny files (voices 0.1 s long, songs 1 s).
inline void WriteCompleteSoundData(const std::filesystem::path& dir, int effectFrames = 2205)
{
    const std::string effect = WavBytes(effectFrames);
    for (const EffectStem& e : kEffectStems) {
        WriteFile(dir / "data/samples" / (std::string(e.stem) + ".wav"), effect);
    }
    const std::string voice = WavBytes(4410, 44100);
    for (int set : {1, 2}) {
        const std::filesystem::path folder = dir / "data/samples/voices" / std::to_string(set);
        for (const char* stem : kVoiceStems) {
            WriteFile(folder / (std::string(stem) + ".wav"), voice);
        }
        WriteFile(folder / "wv.id", "fixture voices\n");
    }
    const std::string song = WavBytes(44100, 44100, 2);
    for (const char* stem : kMusicStems) {
        WriteFile(dir / "data/music" / (std::string(stem) + ".mus"), song);
        WriteFile(dir / "data/music" / (std::string(stem) + ".mp3"), song);
    }
}

}  // namespace fixture
