/*
 * Sorts the exception being handled into a text and a style, widens the text from UTF-8 and shows
 * it. Building and widening both allocate and may throw inside noexcept functions, so each
 * reporter catches that and falls back to ShowOutOfMemory, which allocates no string of its own.
 */
#include "toolkit/window/FailureReport.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "toolkit/files/Exceptions.h"
#include "toolkit/text/WideText.h"
#include "toolkit/window/WinApp.h"

namespace {

constexpr UINT kOutOfMemoryStyle = MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL;

// Shown where memory has run out, so the text is widened on the stack; it is plain ASCII.
void ShowOutOfMemory() noexcept {
    // The size of the narrow array counts its ending zero, so the copy below is zero-ended too.
    wchar_t text[sizeof kOutOfMemoryMessage];
    std::copy(std::begin(kOutOfMemoryMessage), std::end(kOutOfMemoryMessage), text);
    AfxMessageBox(text, kOutOfMemoryStyle);
}

}  // namespace

FailureReport DescribeCurrentException(bool commandWithoutControl) {
    try {
        // Throws the current exception again to match its type; the memory cases are tried before
        // the general CException.
        throw;
    } catch (const CMemoryException&) {
        return {kOutOfMemoryMessage, kOutOfMemoryStyle};
    } catch (const std::bad_alloc&) {
        return {kOutOfMemoryMessage, kOutOfMemoryStyle};
    } catch (const CException& error) {
        std::string message = error.GetErrorMessage();
        // Without a message, control leaves the handler and reaches the general text below.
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
        AfxMessageBox(WideFromUtf8(report.text).c_str(), report.style);
    } catch (...) {
        ShowOutOfMemory();
    }
}

void ReportCleanupFailure(const CException& error) noexcept {
    try {
        const std::string text = "An error occurred during clean-up:\n" + error.GetErrorMessage();
        AfxMessageBox(WideFromUtf8(text).c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
        ShowOutOfMemory();
    }
}
