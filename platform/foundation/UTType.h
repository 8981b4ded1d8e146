#pragma once
// UTType, a uniform type (UniformTypeIdentifiers), over the simulated Mac's type
// table (UTTypeRegistry.h).

#include <optional>
#include <string>

namespace platform {

class UTType {
 public:
  // None for an identifier that no declaration or dynamic encoding names.
  static std::optional<UTType> typeWithIdentifier(const std::string& identifier);
  // The declared type for the extension that conforms to `supertype`, else a
  // dynamic type made to conform to it; none for an empty extension.
  static std::optional<UTType> typeWithFilenameExtension(const std::string& extension,
                                                         const UTType& supertype = data());

  static UTType item();
  static UTType content();
  static UTType data();
  static UTType directory();
  static UTType folder();
  static UTType package();
  static UTType bundle();
  static UTType applicationBundle();
  static UTType text();
  static UTType plainText();
  static UTType json();
  static UTType propertyList();
  static UTType pdf();
  static UTType image();
  static UTType jpeg();
  static UTType png();

  const std::string& identifier() const { return identifier_; }
  bool isDynamic() const;
  bool isDeclared() const;
  std::optional<std::string> preferredFilenameExtension() const;
  bool conformsToType(const UTType& other) const;

  // Types are equal when their identifiers are, without regard to case.
  bool operator==(const UTType& other) const;

 private:
  explicit UTType(std::string identifier) : identifier_(std::move(identifier)) {}

  std::string identifier_;
};

}  // namespace platform
