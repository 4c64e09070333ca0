// Modal dialogs and message boxes inside the page's canvas: the dialog is painted with the
// widgets (framework/widgets) as the desktop paints its own window, framed and captioned here,
// centred over the view, and fed the page's keys and mouse until the model has ended. The
// window below takes no input meanwhile. Used by WebHost only.
#pragma once

#include <functional>
#include <string>

#include "framework/host.h"

class WebHost;

// Runs `dialog` over the host's view until its model has ended; `shown` (if set) is told the
// template's id once it is first on the canvas.
void RunWebDialog(WebHost& host, IDialogModel& dialog,
                  const std::function<void(int templateId)>& shown);

// A message box with the text (lines split at '\n') and one OK button; `idle` (if set) is
// called as a dialog's OnIdle is.
void RunWebMessageBox(WebHost& host, const std::string& text, const std::string& caption,
                      const IHost::ModalIdle& idle);
