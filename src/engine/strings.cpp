/*
 * Text helpers on top of the C library: a grouped-number formatter that uses g_groupedDigits as
 * scratch space, a hash with multiplier 31, two lower-casing routines, a joiner whose result stays
 * in g_concatBuffer until the next call, and copies into caller buffers. FormatGroupedNumber,
 * StrLowerCopy and CopyTextCut stop at the size they are given. CopyBytesAt and
 * CopyBytesAtTerminated leave the room check to the caller.
 */
#include "engine/strings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

char g_concatBuffer[kConcatBufferSize];
char g_textBuffer[kTextBufferSize];
char g_groupedDigits[kGroupedNumberSize];

int FormatGroupedNumber(int64_t value, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return 0;
    }
    // The subtraction is done in unsigned arithmetic, so INT64_MIN also gets its magnitude, 2^63,
    // which the negated signed value could not hold.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);

    // Digits from the lowest upwards, a mark after every third one while
    // more digits follow; then copied out reversed.
    int n = 0;
    int digitsInGroup = 0;
    do {
        g_groupedDigits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (++digitsInGroup == 3 && magnitude != 0) {
            g_groupedDigits[n++] = '.';
            digitsInGroup = 0;
        }
    } while (magnitude != 0);
    if (value < 0) {
        g_groupedDigits[n++] = '-';
    }

    int written = 0;
    // When out is short, the leading characters are kept: 1234567 with outSize 4 gives "1.2" and
    // returns 3.
    while (written < n && static_cast<size_t>(written) + 1 < outSize) {
        out[written] = g_groupedDigits[n - 1 - written];
        ++written;
    }
    out[written] = '\0';
    return written;
}

int HashString31(const char* text)
{
    uint32_t h = 0;
    if (text) {
        for (const char* p = text; *p; ++p) {
            // Each byte is sign-extended first, so byte 0xE9 adds -23 rather than 233; "ab" hashes
            // to 97 x 31 + 98 = 3105.
            h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        }
    }
    return static_cast<int>(h);
}

int StrLen(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

char* StrLowerInPlace(char* text)
{
    if (text) {
        for (char* p = text; *p; ++p) {
            *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    return text;
}

void StrLowerCopy(const char* source, char* destination, int size)
{
    if (!source || !destination || source[0] == '\0' || size < 1) {
        return;
    }
    int i = 0;
    for (; i < size - 1 && source[i] != '\0'; ++i) {
        const char c = source[i];
        // Only A to Z change here, unlike StrLowerInPlace, which goes through the runtime's
        // tolower.
        destination[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    destination[i] = '\0';
}

const char* ConcatToStatic(const char* first, const char* second, const char* third)
{
    if (!second) {
        return g_concatBuffer;
    }
    // Built aside first: a caller may pass the last result back in.
    char joined[kConcatBufferSize];
    std::snprintf(joined, sizeof joined, "%s%s%s", first ? first : "", second, third ? third : "");
    // The whole buffer is copied, including the bytes after the end mark.
    std::memcpy(g_concatBuffer, joined, sizeof joined);
    return g_concatBuffer;
}

void CopyBytesAt(char* destination, const char* source, int offset, int n)
{
    if (n < 1) {
        return;
    }
    std::memcpy(destination + offset, source, static_cast<size_t>(n));
}

void CopyBytesAtTerminated(char* destination, const char* source, int offset, int n)
{
    CopyBytesAt(destination, source, offset, n);
    // With n < 1 the end mark lands at offset itself, which leaves an empty string there.
    destination[offset + (n < 1 ? 0 : n)] = '\0';
}

bool CopyTextCut(char* out, size_t outSize, const char* text)
{
    if (outSize == 0) {
        return false;
    }
    const size_t length = text ? std::strlen(text) : 0;
    // n is the shorter of the text length and outSize - 1, so "hello" into 4 bytes copies "hel"
    // and returns false.
    const size_t n = length < outSize ? length : outSize - 1;
    if (n > 0) {
        std::memcpy(out, text, n);
    }
    out[n] = '\0';
    return n == length;
}
