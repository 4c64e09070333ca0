// The ids the framework itself knows: the buttons a dialog ends with and the command it handles.
// Every other id is the application's.
#pragma once

inline constexpr int IDOK = 1;             // the default button, and Enter
inline constexpr int IDCANCEL = 2;         // the Cancel button, Escape and the close box
inline constexpr int ID_APP_EXIT = 57665;  // closes the main window in the orderly way
