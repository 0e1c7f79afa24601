#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "ui/StrandelDlg.h"

// The main window over an input that comes slowly, as from a slow disk or a network share: each
// block of the join arrives `blockDelayMs` after the one before, so that a test can act while
// the join runs.
class SlowInputDialog : public CStrandelDlg {
  public:
    explicit SlowInputDialog(DWORD blockDelayMs) : m_blockDelayMs(blockDelayMs) {}

    // Called once the window has seen the last block, while the join goes on to its end.
    std::function<void()> afterLastBlock;

  protected:
    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override {
        ::Sleep(m_blockDelayMs);
        const bool goOn = CStrandelDlg::ShowProgress(bytesRead, totalBytes);
        if (bytesRead == totalBytes && afterLastBlock)
            afterLastBlock();
        return goOn;
    }

  private:
    const DWORD m_blockDelayMs;
};
