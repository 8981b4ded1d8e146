/*
 * Wraps a type identifier in a value and hands questions about it to the shared UTTypeRegistry.
 * The two lookups can fail and give none, while the named types are built straight from their
 * identifiers. An object holds nothing but the identifier, so extensions and conformance are
 * looked up again on each call.
 */
#include "platform/foundation/UTType.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/UTTypeRegistry.h"

namespace platform {

std::optional<UTType> UTType::typeWithIdentifier(const std::string& identifier) {
  const auto& registry = UTTypeRegistry::shared();
  // The result takes the table's spelling, so "PUBLIC.PNG" comes back as "public.png"; a dynamic
  // identifier is kept as given.
  if (const UTTypeDeclaration* declaration = registry.declaration(identifier))
    return UTType(declaration->identifier);
  if (UTTypeRegistry::isDynamic(identifier)) return UTType(identifier);
  return std::nullopt;
}

std::optional<UTType> UTType::typeWithFilenameExtension(const std::string& extension, const UTType& supertype) {
  // The supertype steers the choice: "png" under public.data gives public.png, but under
  // public.directory no declared type fits and a dynamic one is made.
  auto identifier =
      UTTypeRegistry::shared().preferredIdentifier(kUTTagClassFilenameExtension, extension, supertype.identifier());
  if (!identifier) return std::nullopt;
  return UTType(*identifier);
}

// These skip the lookup, so each identifier has to match an entry in the registry's table; without
// one the type would conform to nothing but itself.
UTType UTType::item() { return UTType("public.item"); }
UTType UTType::content() { return UTType("public.content"); }
UTType UTType::data() { return UTType("public.data"); }
UTType UTType::directory() { return UTType("public.directory"); }
UTType UTType::folder() { return UTType("public.folder"); }
UTType UTType::package() { return UTType("com.apple.package"); }
UTType UTType::bundle() { return UTType("com.apple.bundle"); }
UTType UTType::applicationBundle() { return UTType("com.apple.application-bundle"); }
UTType UTType::text() { return UTType("public.text"); }
UTType UTType::plainText() { return UTType("public.plain-text"); }
UTType UTType::json() { return UTType("public.json"); }
UTType UTType::propertyList() { return UTType("com.apple.property-list"); }
UTType UTType::pdf() { return UTType("com.adobe.pdf"); }
UTType UTType::image() { return UTType("public.image"); }
UTType UTType::jpeg() { return UTType("public.jpeg"); }
UTType UTType::png() { return UTType("public.png"); }

bool UTType::isDynamic() const { return UTTypeRegistry::isDynamic(identifier_); }

bool UTType::isDeclared() const { return UTTypeRegistry::shared().isDeclared(identifier_); }

std::optional<std::string> UTType::preferredFilenameExtension() const {
  // A dynamic type has no declaration to consult; its extension is the tag encoded in the
  // identifier.
  if (auto tag = UTTypeRegistry::dynamicTag(identifier_)) return tag;
  const UTTypeDeclaration* declaration = UTTypeRegistry::shared().declaration(identifier_);
  // Abstract types such as public.image are declared without extensions and give none, while
  // public.jpeg gives "jpeg", the first of its three.
  if (!declaration || declaration->filenameExtensions.empty()) return std::nullopt;
  return declaration->filenameExtensions.front();
}

bool UTType::conformsToType(const UTType& other) const {
  return UTTypeRegistry::shared().conforms(identifier_, other.identifier_);
}

bool UTType::operator==(const UTType& other) const {
  // The form with both end iterators also compares lengths, so a prefix is not equal to the longer
  // identifier.
  return std::equal(identifier_.begin(), identifier_.end(), other.identifier_.begin(), other.identifier_.end(),
                    [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace platform
