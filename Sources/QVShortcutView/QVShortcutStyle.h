#pragma once
// The colour of the recorder's two icon buttons.

#include <cstdint>

#include "platform/appkit/NSAppearance.h"

namespace QVShortcutView {

enum class QVShortcutStyle : std::uint8_t {
  automatic = 0,  // white when the application looks dark, else black
  light = 1,      // black icons
  dark = 2,       // white icons
};

// Whether the icons are the white ones, with the application's effective appearance.
bool usesWhiteIcons(QVShortcutStyle style, const platform::NSAppearance& effectiveAppearance);

}  // namespace QVShortcutView
