#pragma once
// Fonts of the application's text: the system font by weight, and the PingFang SC
// faces with the system font as fallback where the Mac lacks them. The PingFang
// forms carry the tag `pingFang` in place of the argument label:
// ThinFont(pingFang, 14).

#include "platform/appkit/NSFont.h"

namespace QVKit {

using platform::CGFloat;
using FontRef = platform::NSFont::Ref;

struct PingFangLabel {};
inline constexpr PingFangLabel pingFang{};

FontRef UltraLightFont(CGFloat size);
FontRef ThinFont(CGFloat size);
FontRef LightFont(CGFloat size);
FontRef Font(CGFloat size);  // regular weight
FontRef MediumFont(CGFloat size);
FontRef SemiboldFont(CGFloat size);
FontRef BoldFont(CGFloat size);
FontRef HeavyFont(CGFloat size);
FontRef BlackFont(CGFloat size);

FontRef UltralightFont(PingFangLabel, CGFloat size);  // "PingFangSC-Ultralight"
FontRef ThinFont(PingFangLabel, CGFloat size);        // "PingFangSC-Thin"
FontRef LightFont(PingFangLabel, CGFloat size);       // "PingFangSC-Light"
FontRef Font(PingFangLabel, CGFloat size);            // "PingFangSC-Regular"
FontRef MediumFont(PingFangLabel, CGFloat size);      // "PingFangSC-Medium"
FontRef BoldFont(PingFangLabel, CGFloat size);        // "PingFangSC-Semibold", falling back to semibold

}  // namespace QVKit
