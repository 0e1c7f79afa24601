#pragma once

#include <cstdint>
#include <cstring>

// How each line of the output ends: the last line of a complete group with CR LF, every other
// line with ",". A group size of 0 or less never completes a group.
class GroupRule {
  public:
    explicit GroupRule(int32_t groupSize)
        : m_countsGroups(groupSize > 0), m_lastInGroup(groupSize > 0 ? groupSize - 1 : -1) {}

    // Ends a line at `out` and counts it into the group; returns the next output byte. Stores
    // two bytes even where it ends the line with one.
    char* EndLine(char* out, int32_t& linesInGroup) const {
        const bool groupDone = linesInGroup == m_lastInGroup;
        linesInGroup = groupDone ? 0 : linesInGroup + m_countsGroups;
        return WriteLineEnd(out, groupDone);
    }

    // Writes CR LF where the line completes a group, else ","; returns the next output byte.
    // Stores two bytes even where it ends the line with one.
    static char* WriteLineEnd(char* out, bool groupDone) {
        std::memcpy(out, groupDone ? "\r\n" : ",\n", 2);
        return out + 1 + groupDone;
    }

    // The lines of a complete group; 0 when lines are not counted.
    int32_t LinesPerGroup() const { return m_countsGroups * (m_lastInGroup + 1); }

  private:
    int32_t m_countsGroups;  // 1 when lines are counted into groups, else 0
    int32_t m_lastInGroup;   // the count of the last line of a group; -1 when lines are not counted
};
