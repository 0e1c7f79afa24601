/*
 * Joins paths and moves whole files between disk and memory, on top of the separator and OpenFile
 * that each platform defines for itself.
 */
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <stdexcept>

std::string TempFolder::operator/(const std::string& name) const {
    return m_path + kSeparator + name;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from writing LF as CR LF.
    FILE* file = OpenFile(path, "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ReadFileBytes(const std::string& path) {
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char block[65536];
    size_t n;
    // A file of 70000 bytes comes as 65536, then 4464.
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, n);
    std::fclose(file);
    return bytes;
}
