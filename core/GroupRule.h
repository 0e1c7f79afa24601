#pragma once

#include <cstdint>

// How each line of the output ends: the last line of a complete group with CR LF, every other
// line with ",". A group size of 0 or less never completes a group.
class GroupRule {
  public:
    explicit GroupRule(int32_t groupSize)
        : m_countsGroups(groupSize > 0), m_lastInGroup(groupSize > 0 ? groupSize - 1 : -1) {}

    // Counts a line into the group; returns whether it completes the group.
    bool CountLine(int32_t& linesInGroup) const {
        const bool groupDone = linesInGroup == m_lastInGroup;
        linesInGroup = groupDone ? 0 : linesInGroup + m_countsGroups;
        return groupDone;
    }

    // The lines of a complete group; 0 when lines are not counted.
    int32_t LinesPerGroup() const { return m_countsGroups * (m_lastInGroup + 1); }

  private:
    int32_t m_countsGroups;  // 1 when lines are counted into groups, else 0
    int32_t m_lastInGroup;   // the count of the last line of a group; -1 when lines are not counted
};
