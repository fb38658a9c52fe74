// String and number helpers with the game's own conventions: lower-casing
// touches only A to Z, and the static result buffers are overwritten by the
// next call.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kConcatBufferSize = 260;
// Long enough for any 64-bit value with its group marks, a sign and the end mark.
constexpr int kGroupedNumberSize = 32;

extern char g_concatBuffer[kConcatBufferSize];
// The shared text buffer that formatters write into for the screen that
// asked (the profile statistics among them); the next one overwrites it.
constexpr int kTextBufferSize = 256;
extern char g_textBuffer[kTextBufferSize];
extern char g_groupedDigits[kGroupedNumberSize];

// The decimal digits of value with a '.' between groups of three, counted
// from the right ("1.234.567"); a negative value gets a leading '-'. Writes at
// most outSize bytes including the end mark and returns the characters
// written (0 when out has no room at all).
int FormatGroupedNumber(int64_t value, char* out, size_t outSize);

// h = h x 31 + byte for each byte taken as signed, wrapping in 32 bits.
int HashString31(const char* text);
int StrLen(const char* text);
// Every byte through the runtime's tolower; returns text.
char* StrLowerInPlace(char* text);
// Copies at most size - 1 characters, 'A'..'Z' turned to lower case, and an
// end mark. An empty source leaves the destination untouched.
void StrLowerCopy(const char* source, char* destination, int size);
// first + second + third in g_concatBuffer (cut to fit); a null second returns
// the buffer unchanged.
const char* ConcatToStatic(const char* first, const char* second, const char* third);
// n bytes of source to destination + offset; nothing when n < 1.
void CopyBytesAt(char* destination, const char* source, int offset, int n);
// As CopyBytesAt, then an end mark after the copied bytes.
void CopyBytesAtTerminated(char* destination, const char* source, int offset, int n);
// text into out, cut to outSize - 1 characters and always ended; false when
// it was cut (or out has no room at all).
bool CopyTextCut(char* out, size_t outSize, const char* text);
