/*
 * Answers from isPrivacyServiceGranted for kTCCServiceAccessibility, keeping no copy of the
 * result.
 */
#include "platform/carbon/Accessibility.h"

#include "platform/foundation/PrivacyFacts.h"

namespace platform {

bool AXIsProcessTrusted() { return isPrivacyServiceGranted(kTCCServiceAccessibility); }

}  // namespace platform
