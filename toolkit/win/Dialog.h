#pragma once

#include <windows.h>

#include "toolkit/win/Wnd.h"

// A dialog box made from a template of the program's resources.
//
// Messages reach OnMessage of the most derived class first; each override handles its own
// messages in one switch and hands the rest to its base, so a derived routing is searched
// before the base's. An exception that escapes a handler is reported here and goes no further.
class CDialog : public CWnd {
  public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Creates and runs the dialog until EndDialog; -1 when it cannot be created.
    INT_PTR DoModal();
    void EndDialog(int result);

    // The dialog object behind a window of ours; null for any other window.
    static CDialog* FromHandle(HWND window);

    // The help context of the dialog: its template id.
    UINT m_nIDHelp;

  protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange() {}
    virtual void OnOK();
    virtual void OnCancel();

    // Handles `message` and returns true, or returns false to leave it to the default processing.
    // `result` is the message's result where it has one.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  private:
    static INT_PTR CALLBACK s_DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL HandleInitDialog();
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    void OnHelpKey();

    UINT m_templateId;
    CWnd* m_parent;
};

// Binds `control` to the dialog's control `id` the first time it is called.
void DDX_Control(CDialog& dialog, int id, CWnd& control);
