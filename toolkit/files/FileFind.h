#pragma once

// Tells whether the file system holds an entry, a file or a folder, under exactly a path.
class CFileFind {
  public:
    // True when an entry exists under `path`; "*" and "?" match only themselves. Paths of 260
    // units or more (see native_file::PathUnits) find nothing. Nothing stays open afterwards.
    bool FindFile(const char* path);
};
