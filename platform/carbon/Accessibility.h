#pragma once
// The accessibility trust of this process: its Accessibility grant in the privacy facts
// (PrivacyFacts.h), read afresh on every call.

namespace platform {

bool AXIsProcessTrusted();

}  // namespace platform
