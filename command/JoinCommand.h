#pragma once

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

// Joins the dropped file into its output as the count field says, and tells the view the
// outcome. When a file cannot be opened, `openFailure`, when given, says which and why (see
// CStdioFile::Open). File and memory failures during the join are thrown to the caller, with
// both files closed by then and the output kept as far as it was written. When the view asks to
// stop, both files are closed and the output of this run is removed.
JoinOutcome RunJoinCommand(JoinView& view, CFileException* openFailure = nullptr);
