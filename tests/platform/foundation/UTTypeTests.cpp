/*
 * Checks type identifiers through both the C-style functions and the UTType class, which must
 * agree on one set of declarations. A filename extension leads to a declared type where one fits,
 * and otherwise to a dynamic identifier with a "dyn." prefix. Such an identifier holds the
 * extension and supertype itself, so tests feed it back in and expect an equal type. No file or
 * temporary root is involved.
 */
#include "platform/foundation/UTType.h"

#include <gtest/gtest.h>

#include "platform/foundation/UTTypeFunctions.h"
#include "platform/foundation/UTTypeRegistry.h"

namespace platform {
namespace {

TEST(UTType, ConformanceFollowsTheDeclarationsTransitively) {
  struct Case {
    const char* type;
    const char* supertype;
    bool conforms;
  };
  // The rows cover a type against itself, direct and distant ancestors, and branches that must
  // stay apart. An application bundle is a directory but not data, and a framework is not a
  // package. Identifiers match without regard to case. An undeclared identifier conforms to itself
  // and not even to public.item.
  const Case cases[] = {
      {"public.plain-text", "public.plain-text", true},
      {"public.plain-text", "public.text", true},
      {"public.plain-text", "public.data", true},
      {"public.plain-text", "public.item", true},
      {"public.plain-text", "public.image", false},
      {"public.jpeg", "public.image", true},
      {"public.jpeg", "public.content", true},
      {"public.swift-source", "public.plain-text", true},
      {"com.apple.application-bundle", "com.apple.package", true},
      {"com.apple.application-bundle", "public.directory", true},
      {"com.apple.application-bundle", "public.data", false},
      {"com.apple.framework", "com.apple.package", false},
      {"public.folder", "public.directory", true},
      {"PUBLIC.JPEG", "public.image", true},
      {"com.example.unknown", "com.example.unknown", true},
      {"com.example.unknown", "public.item", false},
  };
  for (const auto& c : cases) {
    // The first operand must be a std::string, since two C strings cannot be joined with +.
    SCOPED_TRACE(std::string(c.type) + " -> " + c.supertype);
    EXPECT_EQ(UTTypeConformsTo(c.type, c.supertype), c.conforms);
  }
}

TEST(UTType, ExtensionsGiveDeclaredTypesWithoutRegardToCase) {
  struct Case {
    const char* extension;
    const char* identifier;
  };
  const Case cases[] = {
      {"txt", "public.plain-text"}, {"JPG", "public.jpeg"}, {"jpeg", "public.jpeg"},
      {"app", "com.apple.application-bundle"}, {"json", "public.json"}, {"plist", "com.apple.property-list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    // The last argument is the supertype to conform to; std::nullopt leaves the choice open. Two
    // extensions may share a type, as "JPG" and "jpeg" do.
    auto preferred = UTTypeCreatePreferredIdentifierForTag(kUTTagClassFilenameExtension, c.extension, std::nullopt);
    // Stops the test before the dereference below if no identifier came back.
    ASSERT_TRUE(preferred);
    EXPECT_EQ(*preferred, c.identifier);
  }
}

TEST(UTType, UnknownExtensionsGiveDynamicTypesOfTheAskedSupertype) {
  auto type = UTType::typeWithFilenameExtension("xyz");
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->isDynamic());
  EXPECT_FALSE(type->isDeclared());
  // rfind with position 0 can match just at the start, so a result of 0 means the identifier
  // begins with "dyn.".
  EXPECT_EQ(type->identifier().rfind("dyn.", 0), 0U);
  // No supertype was asked for, and the type conforms to data but not to text, so data is the
  // default.
  EXPECT_TRUE(type->conformsToType(UTType::data()));
  EXPECT_FALSE(type->conformsToType(UTType::text()));
  EXPECT_EQ(type->preferredFilenameExtension(), "xyz");

  // The identifier carries everything: it can be read back anywhere.
  auto again = UTType::typeWithIdentifier(type->identifier());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *type);
  EXPECT_TRUE(again->conformsToType(UTType::item()));

  // A known extension whose type does not conform to the supertype is dynamic too.
  auto app = UTType::typeWithFilenameExtension("app", UTType::data());
  // "app" is declared as an application bundle, which is not data. Returning that type would break
  // the requested conformance, so a dynamic one is made instead.
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->isDynamic());
  // An empty extension gives no type at all, not a dynamic one.
  EXPECT_FALSE(UTType::typeWithFilenameExtension(""));
}

TEST(UTType, IdentifiersThatNameNoTypeGiveNone) {
  EXPECT_FALSE(UTType::typeWithIdentifier("com.example.unknown"));
  // The "dyn." prefix alone is not enough: an identifier whose remainder cannot be read back is
  // refused like an unknown name.
  EXPECT_FALSE(UTType::typeWithIdentifier("dyn.zz"));
  EXPECT_FALSE(UTType::typeWithIdentifier("dyn.abc"));
  auto text = UTType::typeWithIdentifier("Public.Plain-Text");
  ASSERT_TRUE(text);
  // The result equals the declared type although it was asked for in mixed case, so the spelling
  // of the request does not affect equality.
  EXPECT_EQ(*text, UTType::plainText());
  EXPECT_EQ(text->preferredFilenameExtension(), "txt");
  // A declared type may have no extension, so callers must handle an empty result.
  EXPECT_FALSE(UTType::folder().preferredFilenameExtension());
}

TEST(UTType, OnlyTheFilenameExtensionTagClassIsKnown) {
  EXPECT_FALSE(UTTypeCreatePreferredIdentifierForTag("public.mime-type", "text/plain", std::nullopt));
  EXPECT_FALSE(UTTypeCreatePreferredIdentifierForTag(kUTTagClassFilenameExtension, "", std::nullopt));
  // Here the supertype is given, so the dynamic type must conform to text, unlike the default case
  // where "xyz" is merely data.
  auto dynamic = UTTypeCreatePreferredIdentifierForTag(kUTTagClassFilenameExtension, "xyz", std::string(kUTTypeText));
  ASSERT_TRUE(dynamic);
  EXPECT_TRUE(UTTypeConformsTo(*dynamic, kUTTypeText));
}

}  // namespace
}  // namespace platform
