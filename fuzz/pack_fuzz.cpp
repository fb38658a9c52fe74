// Opens arbitrary bytes as the data pack and reads every member it indexed,
// whole and into a small buffer.
#include "platform/pack.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused members are logged; the fuzzer's output is enough.
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SysOpenPackFromMemory(data, size);
    for (int i = 0; i < g_packEntryCount; ++i) {
        const PackEntry& entry = g_packEntries[i];
        if (std::memchr(entry.name, '\0', sizeof entry.name) == nullptr) {
            std::abort();  // every indexed name is terminated
        }
        size_t length = 0;
        SysFileBuffer whole = SysReadFile(entry.name, &length);
        if (whole) {
            const PackEntry* found = SysFindPackEntry(entry.name);
            if (!found || static_cast<int64_t>(length) != found->size || whole[length] != '\0' ||
                found->dataOffset + found->size > static_cast<int64_t>(size)) {
                std::abort();
            }
        }
        uint8_t small[24];
        SysReadFileInto(entry.name, small, sizeof small);
        if (!SysFileExists(entry.name)) {
            std::abort();
        }
    }
    SysClosePack();
    return 0;
}
