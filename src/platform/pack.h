// The data pack: a ustar archive, "data/valkoren.pac" beside the executable,
// holding the pictures, hit masks, level files and attack-wave files. It is
// indexed once at start-up and kept open; every read of a data file asks the
// pack first and reads a loose file from the game's folder only when the pack
// has no member of that name. The pack is outside input: every size and name
// in it is checked before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct SDL_IOStream;

struct PackEntry {
    // "prefix/name" of a ustar header: at most 155 + 1 + 100 characters.
    char name[257];
    int64_t dataOffset;  // of the member's data in the archive
    int64_t size;
};

extern SDL_IOStream* g_packIo;
extern PackEntry* g_packEntries;
extern int g_packEntryCount;

// Nothing larger is read as one data file, from the pack or the disk.
constexpr size_t kMaxDataFileBytes = 256u << 20;

// Opens and indexes the archive. A missing archive is logged; every read then
// goes to the disk.
void SysOpenPack(const char* path);
// The same over bytes in memory, which must outlive the pack (tests and the
// fuzzer). Returns the number of members indexed.
int SysOpenPackFromMemory(const void* data, size_t size);
// Closes the archive and empties the index. The game keeps its pack open for
// the whole run; tests and the fuzzer close theirs.
void SysClosePack();

// The first member whose whole name, folder part included, equals name
// without regard to case; null when there is none.
const PackEntry* SysFindPackEntry(const char* name);

struct SysFreeDeleter {
    void operator()(void* p) const;
};
using SysFileBuffer = std::unique_ptr<uint8_t[], SysFreeDeleter>;

// The whole file plus one NUL byte after it; outSize gets the file's size.
// Null when it is missing or cannot be read. A member that is in the pack but
// cannot be read is not looked for on disk.
SysFileBuffer SysReadFile(const char* name, size_t* outSize);
// Reads up to capacity bytes of the file into buffer; the rest of the buffer
// is left as it was. False when the file is missing or cannot be read.
bool SysReadFileInto(const char* name, void* buffer, unsigned capacity);
// True when the pack has the member, else when the file is on disk.
bool SysFileExists(const char* name);
