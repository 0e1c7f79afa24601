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
    // Asks `question` before the existing output `outputName` (the file's name, without its
    // folder) is replaced; "%1" in the question stands for that name. True for Yes.
    virtual bool ConfirmOverwrite(const char* question, const std::string& outputName) = 0;
    // Shows at once a failure that arose while a file was closed on the way out of a run that
    // was already failing; the run's own failure is reported afterwards by its caller.
    virtual void ReportCleanupFailure(const CException& error) = 0;
    // How far the join has read its input, once per block: `bytesRead` of `totalBytes`, which is
    // 0 when the size is not known. Returns false when the user has asked to stop the join.
    virtual bool ShowProgress(uint64_t /*bytesRead*/, uint64_t /*totalBytes*/) { return true; }

  protected:
    ~JoinView() = default;
};
