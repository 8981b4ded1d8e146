#pragma once
// Light or dark: the program's own appearance and the user's global setting, read afresh.

namespace QVKit {

// The shared application's effective appearance matches the dark one best; false in a process
// without a shared application (a daemon).
bool AppIsDarkTheme();
// The global domain holds "AppleInterfaceStyle" as a text equal to "dark" ignoring case.
bool SystemIsDarkTheme();

}  // namespace QVKit
