// Whole-file reads with a size limit, and writes that never leave a half
// written file behind: the new contents go to a temporary file in the same
// folder, are flushed to disk and then renamed over the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the whole file into out. False when it cannot be opened or read, or
// when it is larger than maxBytes (checked before anything is allocated).
bool SysReadDiskFile(const char* path, size_t maxBytes, std::vector<uint8_t>& out);

// Reads at most the first maxBytes of the file into out (a longer file is
// cut there). False when it cannot be opened or read.
bool SysReadDiskFilePrefix(const char* path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces the file at path with the given bytes, owner read and write only.
// False (and the old file untouched) when any step fails.
bool SysWriteFileAtomic(const char* path, const void* data, size_t size);
