/*
 * Words a file failure from its cause and path.
 */
#include "toolkit/files/Exceptions.h"

std::string CFileException::GetErrorMessage() const {
    if (m_cause == diskFull)
        return "Disk full while accessing " + m_fileName + ".";
    // Every cause but diskFull; m_osError is left out.
    return "An unknown error occurred while accessing " + m_fileName + ".";
}
