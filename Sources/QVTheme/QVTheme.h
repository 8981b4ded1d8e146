#pragma once
// Choosing the application's appearance among Auto (the system's), Light and Dark: localised
// titles from the bundle "QVCategoryKit_QVTheme", the choice for a title, and applying it, which
// changes the application's effective appearance (and so calls every app theme closure).

#include <string>
#include <vector>

#include "Sources/QVTheme/ThemeType.h"

namespace QVTheme {

// The localised text of a key in the module's bundle; the key itself without a translation.
std::string localize(const std::string& key);
// The titles of Auto, Light and Dark, in this order, read anew each time.
std::vector<std::string> allThemeTitles();
// By plain text equality with the localised titles; any other text gives automatic.
ThemeType type(const std::string& title);
// The shared application's appearance: none for automatic, else Aqua or Dark Aqua.
void set(ThemeType theme);

}  // namespace QVTheme
