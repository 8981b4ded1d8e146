#pragma once
// QVHudConfig: what every HUD takes when it is created.

#include "Sources/QVHud/QVHudStyle.h"
#include "platform/appkit/NSFont.h"

namespace QVHud {

struct QVHudConfig {
  QVHudStyle style = QVHudStyle::automatic;
  // None: the system font of size 16.
  platform::NSFont::Ref textFont;
  // Only then does a new HUD install its drag monitor.
  bool movable = true;
};

}  // namespace QVHud
