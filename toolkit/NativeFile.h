#pragma once

#include <cstddef>
#include <string>

// The operating system's side of CStdioFile; one implementation per platform.
namespace native_file {

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

enum class Access { read, createOrTruncate };

// Opens without sharing. Returns false with nothing open when the file cannot be opened.
bool Open(const std::string& path, Access access, Handle& handle, std::string& fullPath);

// Each returns 0 on success and the operating system's error number otherwise.
long Read(Handle handle, char* buffer, size_t capacity, size_t& bytesRead);
long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten);
long Close(Handle handle);

}  // namespace native_file
