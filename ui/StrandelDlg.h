#pragma once

#include <memory>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinView.h"
#include "toolkit/window/Dialog.h"
#include "toolkit/window/Static.h"
#include "ui/JoinPump.h"

// The main window: the count field, OK, the status text and the drop target.
class CStrandelDlg : public CDialog, private JoinView {
  public:
    // `startFiles` are taken as a drop when the window opens.
    explicit CStrandelDlg(DroppedItems startFiles = {});

  protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCancel() override;
    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override;

  private:
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint() override;
    HCURSOR OnQueryDragIcon();
    void OnJoinClicked();
    void OnDropFiles(HDROP drop);
    void FocusCountField();
    bool OnSetCursor(UINT hitTest);
    void AppendAboutEntry();
    void EndCommand();

    std::string ReadCountText(size_t maxBytes) override;
    void SetStatusText(const char* text) override;
    bool ConfirmOverwrite(const char* question, const std::string& outputName) override;
    void ReportCleanupFailure(const CException& error) override;

    HICON m_hAppIcon;
    CStatic m_statusText;
    DroppedItems m_startFiles;
    // From the press of OK to the end of its command, the question and the join included.
    bool m_commandRunning = false;
    // The window was asked to close while the command ran; it closes when the command ends.
    bool m_closeAsked = false;
    // While the join itself runs, from its first block on. Its end, which puts the cursor back,
    // comes after the pointer is cleared, as unique_ptr::reset does it.
    std::unique_ptr<JoinPump> m_joinPump;
};
