#pragma once
// The application's language for display texts: the first of the main bundle's
// localizations that fits the "AppleLanguages" of the standard user defaults (when
// that is a list of texts; else the system's preferred languages), else the
// bundle's development localization, else "en".

#include <string>

namespace QVKit {

std::string ApplicationLocalization();

}  // namespace QVKit
