/*
 * Turns the exception being handled into a text and a box style, and shows it. Both reporters are
 * noexcept, so a failure while the text is being built ends in the fixed out-of-memory message.
 */
#include "toolkit/win/FailureReport.h"

#include <new>

#include "toolkit/Exceptions.h"
#include "toolkit/win/WinApp.h"

namespace {

constexpr UINT kOutOfMemoryStyle = MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL;

}  // namespace

FailureReport DescribeCurrentException(bool commandWithoutControl) {
    try {
        // Rethrowing lets the handlers below sort the exception by type, in order; with no
        // exception being handled this would end the process.
        throw;
    } catch (const CMemoryException&) {
        return {kOutOfMemoryMessage, kOutOfMemoryStyle};
    } catch (const std::bad_alloc&) {
        return {kOutOfMemoryMessage, kOutOfMemoryStyle};
    } catch (const CException& error) {
        std::string message = error.GetErrorMessage();
        // An empty message falls through to the general text at the end, as an unknown type does.
        if (!message.empty())
            return {std::move(message), MB_OK | MB_ICONSTOP};
    } catch (...) {
    }
    return {commandWithoutControl ? "Command failed." : "Internal application error.",
            MB_OK | MB_ICONSTOP};
}

void ReportEscapedFailure(bool commandWithoutControl) noexcept {
    try {
        const FailureReport report = DescribeCurrentException(commandWithoutControl);
        AfxMessageBox(report.text.c_str(), report.style);
    } catch (...) {
        // Needs no string built, since memory may be what ran out.
        AfxMessageBox(kOutOfMemoryMessage, kOutOfMemoryStyle);
    }
}

void ReportCleanupFailure(const CException& error) noexcept {
    try {
        const std::string text = "An error occurred during clean-up:\n" + error.GetErrorMessage();
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
        AfxMessageBox(kOutOfMemoryMessage, kOutOfMemoryStyle);
    }
}
