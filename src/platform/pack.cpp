#include "platform/pack.h"

#include "platform/files.h"
#include "platform/system.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

SDL_IOStream* g_packIo = nullptr;
PackEntry* g_packEntries = nullptr;
int g_packEntryCount = 0;

namespace {

constexpr int kBlock = 512;
constexpr int kNameOffset = 0, kNameLength = 100;
constexpr int kSizeOffset = 124, kSizeLength = 12;
constexpr int kTypeOffset = 156;
constexpr int kMagicOffset = 257;
constexpr int kPrefixOffset = 345, kPrefixLength = 155;
constexpr int kFirstCapacity = 1024;

int s_packCapacity = 0;
int64_t s_packBytes = -1;  // size of the open archive; -1 when the stream cannot tell

// Reads up to size bytes; fewer only at the end of the stream or on an error.
size_t ReadFully(SDL_IOStream* io, void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const size_t n = SDL_ReadIO(io, static_cast<uint8_t*>(buffer) + done, size - done);
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

// Octal digits from the start of the field, at most twelve; the first other
// character (a blank, a NUL, anything) ends the number. Leading blanks are
// not skipped, so "   1750" is 0.
int64_t ParseSize(const uint8_t* field)
{
    int64_t value = 0;
    for (int i = 0; i < kSizeLength && field[i] >= '0' && field[i] <= '7'; ++i) {
        value = value * 8 + (field[i] - '0');
    }
    return value;
}

// Copies a header text field that need not end in a NUL.
size_t CopyField(char* out, const uint8_t* field, size_t length)
{
    const void* end = std::memchr(field, '\0', length);
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : length;
    std::memcpy(out, field, n);
    out[n] = '\0';
    return n;
}

void ComposeName(char (&out)[sizeof(PackEntry::name)], const uint8_t* header)
{
    char name[kNameLength + 1];
    char prefix[kPrefixLength + 1];
    CopyField(name, header + kNameOffset, kNameLength);
    const bool ustar = std::memcmp(header + kMagicOffset, "ustar", 5) == 0;
    if (ustar && CopyField(prefix, header + kPrefixOffset, kPrefixLength) > 0) {
        std::snprintf(out, sizeof out, "%s/%s", prefix, name);
    } else {
        std::snprintf(out, sizeof out, "%s", name);
    }
}

bool AppendEntry(const uint8_t* header, int64_t dataOffset, int64_t size)
{
    if (g_packEntryCount == s_packCapacity) {
        if (s_packCapacity > (1 << 28)) {
            return false;
        }
        const int capacity = s_packCapacity == 0 ? kFirstCapacity : s_packCapacity * 2;
        void* grown = std::realloc(g_packEntries, static_cast<size_t>(capacity) * sizeof(PackEntry));
        if (!grown) {
            return false;
        }
        g_packEntries = static_cast<PackEntry*>(grown);
        s_packCapacity = capacity;
    }
    PackEntry& entry = g_packEntries[g_packEntryCount++];
    ComposeName(entry.name, header);
    entry.dataOffset = dataOffset;
    entry.size = size;
    return true;
}

void IndexPack()
{
    s_packBytes = SDL_GetIOSize(g_packIo);
    int64_t position = 0;
    uint8_t header[kBlock];
    for (;;) {
        if (ReadFully(g_packIo, header, kBlock) < kBlock || header[0] == '\0') {
            break;  // a short header ends the archive, as does an empty one
        }
        const int64_t size = ParseSize(header + kSizeOffset);
        const uint8_t type = header[kTypeOffset];
        if ((type == '0' || type == '\0') && !AppendEntry(header, position + kBlock, size)) {
            SDL_Log("The pack index cannot grow past %d members", g_packEntryCount);
            break;
        }
        // Twelve octal digits stay below 2^36, so this cannot overflow; a
        // position past the end simply ends the index at the next read.
        position += kBlock + (size + kBlock - 1) / kBlock * kBlock;
        if (SDL_SeekIO(g_packIo, position, SDL_IO_SEEK_SET) < 0) {
            break;
        }
    }
}

// Checks a member against the archive before anything is allocated for it.
bool MemberReadable(const PackEntry& entry)
{
    if (entry.size < 0 || static_cast<uint64_t>(entry.size) > kMaxDataFileBytes) {
        SDL_Log("Pack member %s is too large (%lld bytes)", entry.name, static_cast<long long>(entry.size));
        return false;
    }
    if (s_packBytes >= 0 && entry.dataOffset + entry.size > s_packBytes) {
        SDL_Log("Pack member %s runs past the end of the pack", entry.name);
        return false;
    }
    return true;
}

bool ReadMember(const PackEntry& entry, void* buffer, size_t size)
{
    if (SDL_SeekIO(g_packIo, entry.dataOffset, SDL_IO_SEEK_SET) < 0 || ReadFully(g_packIo, buffer, size) != size) {
        SDL_Log("Could not read pack member %s: %s", entry.name, SDL_GetError());
        return false;
    }
    return true;
}

// The loose file for a name that the pack does not have, in the game's folder.
// Names come from data files, so one that would leave the folder is refused.
bool DiskPathFor(const char* name, char (&out)[1024])
{
    if (!name || name[0] == '\0' || name[0] == '/' || name[0] == '\\') {
        return false;
    }
    for (const char* p = name; *p; ++p) {
        const bool componentStart = p == name || p[-1] == '/' || p[-1] == '\\';
        if (componentStart && p[0] == '.' && p[1] == '.' && (p[2] == '\0' || p[2] == '/' || p[2] == '\\')) {
            return false;
        }
    }
    const int n = std::snprintf(out, sizeof out, "%s", SysDataPath(name));
    return n > 0 && static_cast<size_t>(n) < sizeof out - 1;  // a full buffer may have cut the name
}

}  // namespace

void SysFreeDeleter::operator()(void* p) const { std::free(p); }

void SysClosePack()
{
    if (g_packIo) {
        SDL_CloseIO(g_packIo);
        g_packIo = nullptr;
    }
    std::free(g_packEntries);
    g_packEntries = nullptr;
    g_packEntryCount = 0;
    s_packCapacity = 0;
    s_packBytes = -1;
}

void SysOpenPack(const char* path)
{
    SysClosePack();
    g_packIo = SDL_IOFromFile(path, "rb");
    if (!g_packIo) {
        SDL_Log("Could not open %s: %s", path, SDL_GetError());
        return;
    }
    IndexPack();
}

int SysOpenPackFromMemory(const void* data, size_t size)
{
    SysClosePack();
    g_packIo = SDL_IOFromConstMem(data, size);
    if (!g_packIo) {
        SDL_Log("Could not open the pack in memory: %s", SDL_GetError());
        return 0;
    }
    IndexPack();
    return g_packEntryCount;
}

namespace {

// SDL_strcasecmp's answer, reached without its Unicode folding while both
// names are plain ASCII: every file the game opens is looked up among all the
// members, hundreds of times while it starts.
bool SameMemberName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a);
        const unsigned char cb = static_cast<unsigned char>(*b);
        if ((ca | cb) & 0x80) {
            return SDL_strcasecmp(a, b) == 0;  // what is left holds more than ASCII
        }
        const unsigned char la = ca >= 'A' && ca <= 'Z' ? static_cast<unsigned char>(ca + ('a' - 'A')) : ca;
        const unsigned char lb = cb >= 'A' && cb <= 'Z' ? static_cast<unsigned char>(cb + ('a' - 'A')) : cb;
        if (la != lb) {
            return false;
        }
        if (la == '\0') {
            return true;
        }
    }
}

}  // namespace

const PackEntry* SysFindPackEntry(const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (int i = 0; i < g_packEntryCount; ++i) {
        if (SameMemberName(g_packEntries[i].name, name)) {
            return &g_packEntries[i];
        }
    }
    return nullptr;
}

SysFileBuffer SysReadFile(const char* name, size_t* outSize)
{
    if (outSize) {
        *outSize = 0;
    }
    const PackEntry* entry = SysFindPackEntry(name);
    if (entry) {
        if (!MemberReadable(*entry)) {
            return nullptr;
        }
        const size_t size = static_cast<size_t>(entry->size);
        SysFileBuffer buffer(static_cast<uint8_t*>(std::malloc(size + 1)));
        if (!buffer || !ReadMember(*entry, buffer.get(), size)) {
            return nullptr;
        }
        buffer[size] = '\0';
        if (outSize) {
            *outSize = size;
        }
        return buffer;
    }

    char path[1024];
    std::vector<uint8_t> bytes;
    if (!DiskPathFor(name, path) || !SysReadDiskFile(path, kMaxDataFileBytes, bytes)) {
        return nullptr;
    }
    SysFileBuffer buffer(static_cast<uint8_t*>(std::malloc(bytes.size() + 1)));
    if (!buffer) {
        return nullptr;
    }
    if (!bytes.empty()) {
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
    }
    buffer[bytes.size()] = '\0';
    if (outSize) {
        *outSize = bytes.size();
    }
    return buffer;
}

bool SysReadFileInto(const char* name, void* buffer, unsigned capacity)
{
    if (!buffer && capacity > 0) {
        return false;
    }
    const PackEntry* entry = SysFindPackEntry(name);
    if (entry) {
        if (!MemberReadable(*entry)) {
            return false;
        }
        // Only what fits is read; the rest of the member is never allocated.
        const size_t n = static_cast<uint64_t>(entry->size) < capacity ? static_cast<size_t>(entry->size) : capacity;
        // Read aside first, so a failed read leaves the caller's buffer as it was.
        SysFileBuffer temp(static_cast<uint8_t*>(std::malloc(n + 1)));
        if (!temp || !ReadMember(*entry, temp.get(), n)) {
            return false;
        }
        if (n > 0) {
            std::memcpy(buffer, temp.get(), n);
        }
        return true;
    }

    char path[1024];
    std::vector<uint8_t> bytes;
    if (!DiskPathFor(name, path) || !SysReadDiskFile(path, kMaxDataFileBytes, bytes)) {
        return false;
    }
    const size_t n = bytes.size() < capacity ? bytes.size() : capacity;
    if (n > 0) {
        std::memcpy(buffer, bytes.data(), n);
    }
    return true;
}

bool SysFileExists(const char* name)
{
    if (SysFindPackEntry(name)) {
        return true;
    }
    char path[1024];
    return DiskPathFor(name, path) && SDL_GetPathInfo(path, nullptr);
}
