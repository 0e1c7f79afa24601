#pragma once

#include "toolkit/window/Wnd.h"

// A static text control of a dialog, bound to it by DDX_Control.
class CStatic : public CWnd {};
