/*
 * Maps a recorder style to white or black icons: light and dark are fixed, and automatic picks
 * white only when dark Aqua is the best match.
 */
#include "Sources/QVShortcutView/QVShortcutStyle.h"

namespace QVShortcutView {

bool usesWhiteIcons(QVShortcutStyle style, const platform::NSAppearance& effectiveAppearance) {
  switch (style) {
    case QVShortcutStyle::light: return false;
    case QVShortcutStyle::dark: return true;
    case QVShortcutStyle::automatic: break;
  }
  return effectiveAppearance.bestMatchFromAppearancesWithNames(
             {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua}) == platform::NSAppearanceNameDarkAqua;
}

}  // namespace QVShortcutView
