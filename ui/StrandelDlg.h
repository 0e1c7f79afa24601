#pragma once

#include <string>

#include "command/DroppedFile.h"
#include "command/JoinView.h"
#include "toolkit/window/Dialog.h"
#include "toolkit/window/Static.h"

// The main window: the count field, OK, the status text and the drop target.
class CStrandelDlg : public CDialog, private JoinView {
  public:
    // `startFiles` are taken as a drop when the window opens.
    explicit CStrandelDlg(DroppedItems startFiles = {});

  protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint() override;
    HCURSOR OnQueryDragIcon();
    void OnJoinClicked();
    void OnDropFiles(HDROP drop);
    void FocusCountField();
    void AppendAboutEntry();

    std::string ReadCountText(size_t maxBytes) override;
    void SetStatusText(const char* text) override;
    bool ConfirmOverwrite(const char* question, const std::string& outputName) override;
    void ReportCleanupFailure(const CException& error) override;

    HICON m_hAppIcon;
    CStatic m_statusText;
    DroppedItems m_startFiles;
};
