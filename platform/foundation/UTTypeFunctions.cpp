/*
 * Forwards the function-style calls to the shared UTTypeRegistry, so that they answer from the
 * same table as UTType; no state is kept and no identifier is checked here.
 */
#include "platform/foundation/UTTypeFunctions.h"

namespace platform {

std::optional<std::string> UTTypeCreatePreferredIdentifierForTag(const std::string& tagClass, const std::string& tag,
                                                                 const std::optional<std::string>& conformingTo) {
  return UTTypeRegistry::shared().preferredIdentifier(tagClass, tag, conformingTo);
}

bool UTTypeConformsTo(const std::string& identifier, const std::string& conformsToIdentifier) {
  return UTTypeRegistry::shared().conforms(identifier, conformsToIdentifier);
}

}  // namespace platform
