// Modal dialogs and message boxes as separate top-level SDL windows, drawn with our own raster
// layer. Used by SdlHost only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "framework/host.h"

// Called with every event that does not belong to the dialog's window, so the main window
// still repaints (expose) while it takes no input. True: the event stands for Enter typed in the
// dialog (a gamepad's Start button).
using ForeignEventHandler = std::function<bool(const SDL_Event&)>;

// Runs `dialog` in its own window owned by `owner` until the model has ended. Buttons call
// dialog.OnCommand(id) after the edits' texts have been stored with SetItemText; Enter presses
// the default button (IDOK), Escape and the close box send IDCANCEL. The dialog is laid out
// `scale` times larger, its texts drawn in a font that much higher.
void RunSdlDialog(IDialogModel& dialog, SDL_Window* owner, const ForeignEventHandler& foreign,
                  int scale = 1);

// A modal message box with the text (lines split at '\n') and one OK button; `idle` (if set) is
// called as a dialog's OnIdle is, and `idleDue` (if set) says when it is due as IdleDueMs does.
void RunSdlMessageBox(const std::string& text, const std::string& caption,
                      const std::function<void()>& idle, const std::function<uint32_t()>& idleDue,
                      SDL_Window* owner, const ForeignEventHandler& foreign, int scale = 1);
