#pragma once

#include <windows.h>

#include <initializer_list>

// Input as the system delivers it, for tests that must see everything the system makes of it.

// Presses `keys` in order and releases them in reverse order through the system's input queue
// (SendInput), as the keyboard does. The messages arrive once the thread's message loop runs.
void SendKeys(std::initializer_list<WORD> keys);

// Moves the mouse to `window`'s middle and clicks the left button there, through the system's
// input queue.
void ClickMiddleOf(HWND window);
