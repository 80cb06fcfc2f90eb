// Between the system side's own files (each includes windows.h): window
// handles both ways and the messages in both forms.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "w32.h"

namespace w32 {

HWND hwnd_of(uint16_t h);       // null unless h stands for a live window
uint16_t handle_of(HWND hwnd);  // new for a window not yet handed out
void window_gone(HWND hwnd);    // from the hook, as each window is destroyed
void dialog_gone(HWND hwnd);
// The edition's form of a system message, and back for one the edition
// sends (the controls' messages by class, WM_COMMAND's parts); false for no window.
void to16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Msg16* m);
bool to_native(uint16_t h, uint16_t msg, uint16_t wp, intptr_t lp, MSG* out);
// Calls an edition's procedure with the message in its form, remembering
// the system's for its DefWindowProc.
LRESULT call_edition(EditionProc proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace w32
