#pragma once

#include <windows.h>

#include "toolkit/window/Wnd.h"

// A dialog box made from a template of the program's resources.
//
// Messages reach OnMessage of the most derived class first; each override routes its own
// messages to their handlers in one switch and hands the rest to its base, so a derived routing
// is searched before the base's. A message that no routing takes, or that its handler passes on
// with Default(), goes to the system's default processing. An exception that escapes a handler
// is reported here and goes no further.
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
    virtual void OnPaint();

    // Routes `message` to its handler; `result` is the message's result where it has one.
    virtual void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Passes the message being handled to the window's default processing.
    void Default() { m_passOn = true; }

  private:
    static INT_PTR CALLBACK s_DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL HandleInitDialog();
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnHelpKey();

    UINT m_templateId;
    CWnd* m_parent;
    bool m_passOn = false;  // the message being handled goes on to the default processing
};

// Binds `control` to the dialog's control `id` the first time it is called.
void DDX_Control(CDialog& dialog, int id, CWnd& control);
