#pragma once

#include <string>

#include "command/JoinView.h"

class CFileException;

enum class JoinOutcome {
    countMissing,
    inputNotOpened,
    overwriteDeclined,
    outputNotOpened,
    joined,
    // The view asked to stop during the join: the output of this run is gone.
    stopped,
};

// The longest count text that is read; the rest of a longer one is ignored.
constexpr size_t kMaxCountTextBytes = 9998;

// The path of the file that a join of `inputPath` writes.
std::string OutputPathOf(const std::string& inputPath);

// What OK does: joins each dropped file in turn into its output as the count field says, and
// tells the view the outcome. Returns the outcome of the last file taken. When a file cannot be
// opened, `openFailure`, when given, says which and why (see CStdioFile::Open). File and memory
// failures during a join are thrown to the caller, with both files closed by then and the output
// kept as far as it was written, and end the run at that file. When the view asks to stop, both
// files are closed, the output of that join is removed and the run ends.
JoinOutcome RunJoinCommand(JoinView& view, CFileException* openFailure = nullptr);
