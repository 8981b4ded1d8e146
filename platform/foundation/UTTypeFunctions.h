#pragma once
// The type-registry functions of Core Services that predate UTType, with type
// identifiers as plain texts, over the same type table (UTTypeRegistry.h).

#include <optional>
#include <string>

#include "platform/foundation/UTTypeRegistry.h"

namespace platform {

inline constexpr const char* kUTTypeItem = "public.item";
inline constexpr const char* kUTTypeContent = "public.content";
inline constexpr const char* kUTTypeData = "public.data";
inline constexpr const char* kUTTypeDirectory = "public.directory";
inline constexpr const char* kUTTypeFolder = "public.folder";
inline constexpr const char* kUTTypePackage = "com.apple.package";
inline constexpr const char* kUTTypeBundle = "com.apple.bundle";
inline constexpr const char* kUTTypeApplicationBundle = "com.apple.application-bundle";
inline constexpr const char* kUTTypeText = "public.text";
inline constexpr const char* kUTTypePlainText = "public.plain-text";
inline constexpr const char* kUTTypeJSON = "public.json";
inline constexpr const char* kUTTypePropertyList = "com.apple.property-list";
inline constexpr const char* kUTTypePDF = "com.adobe.pdf";
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeJPEG = "public.jpeg";
inline constexpr const char* kUTTypePNG = "public.png";

// The preferred identifier for the tag; none for an unknown tag class.
std::optional<std::string> UTTypeCreatePreferredIdentifierForTag(const std::string& tagClass, const std::string& tag,
                                                                 const std::optional<std::string>& conformingTo);
bool UTTypeConformsTo(const std::string& identifier, const std::string& conformsToIdentifier);

}  // namespace platform
