#pragma once
// How recorders look: the icon style, the title font and the titles without a shortcut. Shared by
// reference; the manager holds the default one for recorders without their own.

#include <memory>
#include <string>

#include "Sources/QVShortcutView/QVShortcutStyle.h"
#include "platform/appkit/NSFont.h"

namespace QVShortcutView {

class QVShortcutConfig {
 public:
  using Ref = std::shared_ptr<QVShortcutConfig>;

  // The default titles are the module's texts, looked up now.
  QVShortcutConfig();

  QVShortcutStyle style = QVShortcutStyle::automatic;
  platform::NSFont::Ref titleFont;  // none: the button's own font
  std::string titleForEmpty;
  std::string titleForEmptyAndEditing;
};

}  // namespace QVShortcutView
