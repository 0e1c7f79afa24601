#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CException;

// What the join command needs of the window it runs in.
class JoinView {
  public:
    // The count field's text, cut to at most `maxBytes` bytes.
    virtual std::string ReadCountText(size_t maxBytes) = 0;
    // Replaces the whole status text.
    virtual void SetStatusText(const char* text) = 0;
    // Asks whether an existing output may be replaced; true for Yes.
    virtual bool ConfirmOverwrite(const char* question) = 0;
    // Shows at once a failure that arose while a file was closed on the way out of a run that
    // was already failing; the run's own failure is reported afterwards by its caller.
    virtual void ReportCleanupFailure(const CException& error) = 0;
    // How far the join has read its input, once per block: `bytesRead` of `totalBytes`, which is
    // 0 when the size is not known. Returns false when the user has asked to stop the join.
    virtual bool ShowProgress(uint64_t /*bytesRead*/, uint64_t /*totalBytes*/) { return true; }

  protected:
    ~JoinView() = default;
};
