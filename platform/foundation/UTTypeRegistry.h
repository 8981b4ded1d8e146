#pragma once
// The uniform type table of the simulated Mac: the declared system types, what
// each conforms to, and their filename extensions. Types that no declaration
// covers are dynamic: their identifier ("dyn." ...) encodes the tag and the type
// they were made to conform to, so it can be read back anywhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kUTTagClassFilenameExtension = "public.filename-extension";

struct UTTypeDeclaration {
  std::string identifier;
  std::vector<std::string> conformsTo;
  std::vector<std::string> filenameExtensions;  // the preferred one first
};

class UTTypeRegistry {
 public:
  // The system's declarations.
  static const UTTypeRegistry& shared();
  explicit UTTypeRegistry(std::vector<UTTypeDeclaration> declarations);

  // Identifiers compare without regard to case, as on the platform.
  const UTTypeDeclaration* declaration(std::string_view identifier) const;
  bool isDeclared(std::string_view identifier) const { return declaration(identifier) != nullptr; }
  static bool isDynamic(std::string_view identifier);

  // The declared types listing the extension (case-insensitive), in table order.
  std::vector<const UTTypeDeclaration*> declarationsForExtension(std::string_view extension) const;

  // The preferred identifier for a tag: the first declared type with the tag
  // that conforms to `conformingTo` (when given), else a dynamic identifier.
  // None for a tag class other than the filename extension, or an empty tag.
  std::optional<std::string> preferredIdentifier(std::string_view tagClass, std::string_view tag,
                                                 const std::optional<std::string>& conformingTo) const;

  // Reflexive and transitive over the declarations; a dynamic type conforms to
  // the type it was made for. Unknown identifiers conform only to themselves.
  bool conforms(std::string_view identifier, std::string_view toIdentifier) const;

  // What a type conforms to directly.
  std::vector<std::string> directSupertypes(std::string_view identifier) const;

  // The tag a dynamic identifier was made from; none for other identifiers.
  static std::optional<std::string> dynamicTag(std::string_view identifier);

 private:
  std::vector<UTTypeDeclaration> declarations_;
};

}  // namespace platform
