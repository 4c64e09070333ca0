// A guard for SDL's X11 driver. SDL 2.26 wakes a waiting event loop by sending a message to a
// window over a second display connection; when that window is a dialog being destroyed at the
// same moment, the X server answers with BadWindow, and Xlib's default handler ends the whole
// process with status 1 the next time that connection is read (at the latest when SDL closes
// it). The guard lets exactly those errors pass and hands every other error on.
#pragma once

// Installs the guard when SDL runs on X11; does nothing on any other video driver.
void GuardAgainstStaleWakeups();
// True when SDL runs on X11, where such an error can still come while SDL shuts video down.
bool X11WakeupsNeedGuard();
