#pragma once

#include <string>

// A failure raised below a command and reported by whoever dispatched it.
class CException {
  public:
    virtual ~CException() = default;
    virtual std::string GetErrorMessage() const = 0;
};

// A failure of a file operation, with what its report needs, captured where it arose.
class CFileException : public CException {
  public:
    enum Cause { genericException = 1, diskFull = 13 };

    CFileException(int cause, long osError, std::string fullPath)
        : m_cause(cause), m_osError(osError), m_fileName(std::move(fullPath)) {}

    std::string GetErrorMessage() const override;

    int m_cause;
    long m_osError;
    std::string m_fileName;
};

// What every report of exhausted memory says.
constexpr char kOutOfMemoryMessage[] = "Out of memory.";

class CMemoryException : public CException {
  public:
    std::string GetErrorMessage() const override { return kOutOfMemoryMessage; }
};
