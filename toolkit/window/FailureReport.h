#pragma once

#include <windows.h>

#include <string>

class CException;

// The message box that reports a failure.
struct FailureReport {
    std::string text;  // in the ANSI code page, like the paths that it names
    UINT style;
};

// Describes the exception being handled; call it only inside a catch block. A failure without a
// message of its own is an internal error, or a failed command when the command came from no
// control (a menu or an accelerator).
FailureReport DescribeCurrentException(bool commandWithoutControl);

// Shows the exception being handled, which a handler or the start-up let escape, in a box owned
// by the main window while there is one; call it only inside a catch block.
void ReportEscapedFailure(bool commandWithoutControl) noexcept;

// Shows at once a failure that arose while a file was closed on the way out of a failing command.
void ReportCleanupFailure(const CException& error) noexcept;
