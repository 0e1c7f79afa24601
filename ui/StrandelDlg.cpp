#include "ui/StrandelDlg.h"

#include <imm.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/ProgressText.h"
#include "res/resource.h"
#include "toolkit/text/WideText.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/PaintDC.h"
#include "toolkit/window/ResourceString.h"
#include "toolkit/window/WinApp.h"
#include "ui/AboutDlg.h"
#include "ui/CentredIconOrigin.h"

namespace {

// One drop as the shell delivers it; the shell's record of it is released once read.
class ShellDrop {
  public:
    explicit ShellDrop(HDROP drop) : m_drop(drop) {}
    ~ShellDrop() { ::DragFinish(m_drop); }
    ShellDrop(const ShellDrop&) = delete;
    ShellDrop& operator=(const ShellDrop&) = delete;

    // Asked for the wide names, which hold every name that Windows allows.
    DroppedItems Items() const {
        DroppedItems items;
        const UINT count = ::DragQueryFileW(m_drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring wide(::DragQueryFileW(m_drop, i, nullptr, 0), L'\0');
            ::DragQueryFileW(m_drop, i, &wide[0], static_cast<UINT>(wide.size() + 1));
            items.allHeld = items.allHeld && HoldsOnlyWholeCharacters(wide);
            items.paths.push_back(Utf8FromWide(wide));
        }
        return items;
    }

  private:
    HDROP m_drop;
};

}  // namespace

CStrandelDlg::CStrandelDlg(DroppedItems startFiles)
    : CDialog(IDD_MAIN_DIALOG),
      m_hAppIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_APP_ICON))),
      m_startFiles(std::move(startFiles)) {}

void CStrandelDlg::DoDataExchange() {
    DDX_Control(*this, IDC_STATUS_TEXT, m_statusText);
}

BOOL CStrandelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AppendAboutEntry();
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hAppIcon));
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hAppIcon));
    // The count takes half-width digits only, as in the number fields of Japanese programs: with
    // the IME on, a typed 3 would be the full-width ３, which counts as 0.
    ::ImmAssociateContext(::GetDlgItem(m_hWnd, IDC_COUNT_EDIT), nullptr);
    if (m_startFiles.paths.empty())
        return TRUE;
    // Files named on the command line (a drop on the icon, Send To, Open with) are taken as a
    // drop; the focus is set here, so the dialog manager must not set it again.
    TakeDroppedFiles(std::move(m_startFiles), *this);
    FocusCountField();
    return FALSE;
}

void CStrandelDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return;
        case WM_PAINT:
            OnPaint();
            return;
        case WM_QUERYDRAGICON:
            result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
            return;
        case WM_COMMAND:
            if (wParam == MAKEWPARAM(IDOK, BN_CLICKED)) {
                OnJoinClicked();
                return;
            }
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return;
        case WM_SETCURSOR:
            if (OnSetCursor(LOWORD(lParam))) {
                result = TRUE;
                return;
            }
            break;
    }
    CDialog::OnMessage(message, wParam, lParam, result);
}

// The low four bits of a system command are the system's own, so they take no part in the test.
// Every other command (close, minimize, move, ...) is left to the default processing.
void CStrandelDlg::OnSysCommand(UINT id, LPARAM) {
    if ((id & 0xFFF0) != ID_SYS_ABOUT) {
        Default();
        return;
    }
    CAboutDlg about;
    about.DoModal();
}

// Draws the icon of the minimized window; the dialog paints itself otherwise.
void CStrandelDlg::OnPaint() {
    if (!::IsIconic(m_hWnd)) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(m_hWnd);
    ::SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int x = CentredIconOrigin(client.right - client.left, ::GetSystemMetrics(SM_CXICON));
    const int y = CentredIconOrigin(client.bottom - client.top, ::GetSystemMetrics(SM_CYICON));
    ::DrawIcon(dc.m_hDC, x, y, m_hAppIcon);
}

HCURSOR CStrandelDlg::OnQueryDragIcon() {
    return m_hAppIcon;
}

// A press that reaches the window while its command runs, through the loop of the question or
// of the join, starts nothing. A close asked for meanwhile comes once the command is over.
void CStrandelDlg::OnJoinClicked() {
    if (m_commandRunning)
        return;
    m_commandRunning = true;
    try {
        RunJoinCommand(*this);
    } catch (...) {
        EndCommand();
        throw;
    }
    const bool closeAsked = m_closeAsked;
    EndCommand();
    if (closeAsked)
        OnCancel();
}

void CStrandelDlg::EndCommand() {
    m_joinPump.reset();
    m_commandRunning = false;
    m_closeAsked = false;
}

// Esc, the close box, Alt+F4 and Close on the system menu end the window; while a command runs
// they stop its join first.
void CStrandelDlg::OnCancel() {
    if (!m_commandRunning) {
        CDialog::OnCancel();
        return;
    }
    m_closeAsked = true;
    if (m_joinPump)
        m_joinPump->AskToStop();
}

// A drop while a command runs would change the input under it or replace its outcome unseen.
// Otherwise the count field is ready after it, so that drop, type and Enter are the whole work.
void CStrandelDlg::OnDropFiles(HDROP drop) {
    ShellDrop shellDrop(drop);
    if (m_commandRunning)
        return;
    TakeDroppedFiles(shellDrop.Items(), *this);
    FocusCountField();
}

// The dialog manager's own way to move the focus also selects the field's text, so that what is
// typed next replaces it.
void CStrandelDlg::FocusCountField() {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDC_COUNT_EDIT)), TRUE);
}

bool CStrandelDlg::OnSetCursor(UINT hitTest) {
    if (!m_joinPump || hitTest != HTCLIENT)
        return false;
    ::SetCursor(JoinPump::WorkingCursor());
    return true;
}

// An empty or missing menu text leaves the system menu as it is.
void CStrandelDlg::AppendAboutEntry() {
    const HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu == nullptr)
        return;
    // The menu takes the string's own UTF-16 text, which no ANSI code page needs to hold.
    const std::wstring text = LoadResourceStringW(AfxGetResourceHandle(), IDS_ABOUT_MENU);
    if (text.empty())
        return;
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, ID_SYS_ABOUT, text.c_str());
}

// The limit given to GetWindowText counts the terminating zero too.
std::string CStrandelDlg::ReadCountText(size_t maxBytes) {
    std::string text(maxBytes + 1, '\0');
    const int length =
        GetDlgItem(IDC_COUNT_EDIT).GetWindowText(&text[0], static_cast<int>(text.size()));
    text.resize(std::min(static_cast<size_t>(length > 0 ? length : 0), maxBytes));
    return text;
}

void CStrandelDlg::SetStatusText(const char* text) {
    m_statusText.SetWindowText(WideFromProgramText(text).c_str());
}

bool CStrandelDlg::ConfirmOverwrite(const char* question, const std::string& outputName) {
    std::wstring text = WideFromProgramText(question);
    const size_t nameAt = text.find(L"%1");
    if (nameAt != std::wstring::npos)
        text.replace(nameAt, 2, WideFromUtf8(outputName));
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The join's own rhythm: the window is looked after between blocks, on the join's thread.
bool CStrandelDlg::ShowProgress(uint64_t bytesRead, uint64_t totalBytes) {
    if (!m_joinPump)
        m_joinPump = std::make_unique<JoinPump>(m_hWnd);
    if (m_joinPump->ProgressDue()) {
        SetStatusText(JoinProgressText(bytesRead, totalBytes).c_str());
        m_joinPump->ShowOnTaskbar(bytesRead, totalBytes);
    }
    m_joinPump->HandleMessagesWhenDue();
    return !m_joinPump->StopAsked() && !m_closeAsked;
}

void CStrandelDlg::ReportCleanupFailure(const CException& error) {
    ::ReportCleanupFailure(error);
}
