/*
 * Keeps the table of declared types and answers which type an extension names and whether one type
 * conforms to another. A tag that no fitting declaration covers is packed into a dynamic
 * identifier by encodeDynamic(), and decodeDynamic() unpacks it again, so dynamic types need no
 * storage. conforms() climbs from a type through directSupertypes(), which reads either the table
 * or the identifier itself. The table is filled once and not changed afterwards, so pointers to
 * its entries last as long as the registry.
 */
#include "platform/foundation/UTTypeRegistry.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

constexpr std::string_view dynamicPrefix = "dyn.";
constexpr std::string_view hexDigits = "0123456789abcdef";

// std::tolower is defined for unsigned char values, hence the parameter types: a plain char may be
// negative for bytes above 0x7F.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// A dynamic identifier spells out, in hex, the supertype, the tag class and the
// tag: "<supertype>\n<tag class>\n<tag>".
std::string encodeDynamic(std::string_view supertype, std::string_view tagClass, std::string_view tag) {
  // The newlines are encoded like any other byte. For tag "c" the identifier ends in "0a63": 0a is
  // the second newline and 63 the letter c.
  std::string plain = std::string(supertype) + '\n' + std::string(tagClass) + '\n' + std::string(tag);
  std::string identifier(dynamicPrefix);
  for (unsigned char byte : plain) {
    identifier += hexDigits[byte >> 4];
    identifier += hexDigits[byte & 0xF];
  }
  return identifier;
}

struct DynamicParts {
  std::string supertype;
  std::string tagClass;
  std::string tag;
};

std::optional<DynamicParts> decodeDynamic(std::string_view identifier) {
  if (identifier.substr(0, dynamicPrefix.size()) != dynamicPrefix) return std::nullopt;
  std::string_view hex = identifier.substr(dynamicPrefix.size());
  // Two digits make one byte, so an odd count cannot come from encodeDynamic(), and the loop below
  // relies on hex[i + 1] being there.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string plain;
  for (size_t i = 0; i < hex.size(); i += 2) {
    size_t high = hexDigits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i]))));
    size_t low = hexDigits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i + 1]))));
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    // The reverse of the split in encodeDynamic(): "6" and "3" give 6 * 16 + 3 = 99, the letter c.
    plain += static_cast<char>(high * 16 + low);
  }
  size_t first = plain.find('\n');
  // Without a first newline the search is skipped, because npos + 1 would wrap to 0 and start over
  // from the beginning.
  size_t second = first == std::string::npos ? first : plain.find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  // Only the first two newlines separate parts, so a tag that itself contains a newline is read
  // back whole.
  return DynamicParts{plain.substr(0, first), plain.substr(first + 1, second - first - 1), plain.substr(second + 1)};
}

// The system's declared types; a type conforms to what it lists and, through
// them, to their supertypes.
std::vector<UTTypeDeclaration> systemDeclarations() {
  // Each entry is an identifier, its direct supertypes and its extensions, with the preferred
  // extension first. A supertype needs an entry of its own for conforms() to climb past it. No
  // extension is listed twice at present; if one were, the earlier entry would win whenever it
  // fits the requested supertype. New entries must not close a cycle.
  return {
      {"public.item", {}, {}},
      {"public.content", {}, {}},
      {"public.composite-content", {"public.content"}, {}},
      {"public.data", {"public.item"}, {}},
      {"public.directory", {"public.item"}, {}},
      {"public.folder", {"public.directory"}, {}},
      {"public.volume", {"public.folder"}, {}},
      {"public.symlink", {"public.item"}, {}},
      {"public.executable", {"public.item"}, {}},
      {"com.apple.package", {"public.directory"}, {}},
      {"com.apple.bundle", {"public.directory"}, {"bundle"}},
      {"com.apple.application", {"public.executable"}, {}},
      {"com.apple.application-bundle", {"com.apple.application", "com.apple.bundle", "com.apple.package"}, {"app"}},
      {"com.apple.framework", {"com.apple.bundle"}, {"framework"}},
      {"com.apple.plugin", {"com.apple.bundle", "com.apple.package"}, {"plugin"}},
      {"com.apple.kernel-extension", {"com.apple.bundle", "com.apple.package"}, {"kext"}},
      {"com.apple.xpc-service", {"com.apple.bundle", "com.apple.package"}, {"xpc"}},
      {"com.apple.rtfd", {"com.apple.package", "public.composite-content"}, {"rtfd"}},
      {"public.text", {"public.data", "public.content"}, {}},
      {"public.plain-text", {"public.text"}, {"txt", "text"}},
      {"public.utf8-plain-text", {"public.plain-text"}, {}},
      {"public.log", {"public.plain-text"}, {"log"}},
      {"public.delimited-values-text", {"public.text"}, {}},
      {"public.comma-separated-values-text", {"public.delimited-values-text"}, {"csv"}},
      {"public.source-code", {"public.plain-text"}, {}},
      {"public.c-source", {"public.source-code"}, {"c"}},
      {"public.c-header", {"public.source-code"}, {"h"}},
      {"public.c-plus-plus-source", {"public.source-code"}, {"cpp", "cc", "cxx", "mm"}},
      {"public.swift-source", {"public.source-code"}, {"swift"}},
      {"public.script", {"public.source-code"}, {}},
      {"public.shell-script", {"public.script"}, {"sh", "command"}},
      {"public.html", {"public.text"}, {"html", "htm"}},
      {"public.xml", {"public.text"}, {"xml"}},
      {"public.json", {"public.text"}, {"json"}},
      {"public.rtf", {"public.text"}, {"rtf"}},
      {"com.apple.property-list", {"public.data"}, {"plist"}},
      {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}},
      {"public.image", {"public.data", "public.content"}, {}},
      {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}},
      {"public.png", {"public.image"}, {"png"}},
      {"com.compuserve.gif", {"public.image"}, {"gif"}},
      {"public.tiff", {"public.image"}, {"tiff", "tif"}},
      {"public.heic", {"public.image"}, {"heic"}},
      {"com.microsoft.bmp", {"public.image"}, {"bmp"}},
      {"com.apple.icns", {"public.image"}, {"icns"}},
      {"public.svg-image", {"public.image"}, {"svg"}},
      {"public.audiovisual-content", {"public.data", "public.content"}, {}},
      {"public.movie", {"public.audiovisual-content"}, {}},
      {"public.audio", {"public.audiovisual-content"}, {}},
      {"public.mpeg-4", {"public.movie"}, {"mp4"}},
      {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}},
      {"public.mp3", {"public.audio"}, {"mp3"}},
      {"public.archive", {"public.data"}, {}},
      {"public.zip-archive", {"public.archive"}, {"zip"}},
      {"org.gnu.gnu-zip-archive", {"public.archive"}, {"gz"}},
      {"public.disk-image", {"public.data"}, {}},
      {"com.apple.disk-image-udif", {"public.disk-image"}, {"dmg"}},
      {"com.apple.installer-package-archive", {"public.data"}, {"pkg"}},
      {"com.apple.applescript.script", {"public.data"}, {"scpt"}},
  };
}

}  // namespace

const UTTypeRegistry& UTTypeRegistry::shared() {
  // Built on the first call and never destroyed, so references and entry pointers taken from it
  // hold until the process ends.
  static const UTTypeRegistry* registry = new UTTypeRegistry(systemDeclarations());
  return *registry;
}

UTTypeRegistry::UTTypeRegistry(std::vector<UTTypeDeclaration> declarations)
    : declarations_(std::move(declarations)) {}

// A linear search that returns a pointer into declarations_, or null for an identifier that is not
// declared, dynamic ones included.
const UTTypeDeclaration* UTTypeRegistry::declaration(std::string_view identifier) const {
  for (const auto& declaration : declarations_)
    if (equalIgnoringCase(declaration.identifier, identifier)) return &declaration;
  return nullptr;
}

bool UTTypeRegistry::isDynamic(std::string_view identifier) { return decodeDynamic(identifier).has_value(); }

std::vector<const UTTypeDeclaration*> UTTypeRegistry::declarationsForExtension(std::string_view extension) const {
  std::vector<const UTTypeDeclaration*> found;
  for (const auto& declaration : declarations_)
    for (const auto& candidate : declaration.filenameExtensions)
      if (equalIgnoringCase(candidate, extension)) {
        found.push_back(&declaration);
        // One matching extension is enough; going on could add the same declaration twice.
        break;
      }
  return found;
}

std::optional<std::string> UTTypeRegistry::preferredIdentifier(std::string_view tagClass, std::string_view tag,
                                                               const std::optional<std::string>& conformingTo) const {
  // The tag class is compared exactly, unlike identifiers and extensions.
  if (tagClass != kUTTagClassFilenameExtension || tag.empty()) return std::nullopt;
  // "JPG" with public.image finds public.jpeg, which conforms, and returns it. "jpg" with
  // public.directory finds the same entry, rejects it and falls through to a dynamic identifier
  // made for public.directory.
  for (const UTTypeDeclaration* declaration : declarationsForExtension(tag))
    if (!conformingTo || conforms(declaration->identifier, *conformingTo)) return declaration->identifier;
  // A filename extension names data unless the caller says otherwise.
  return encodeDynamic(conformingTo.value_or("public.data"), tagClass, tag);
}

std::vector<std::string> UTTypeRegistry::directSupertypes(std::string_view identifier) const {
  // A dynamic type has exactly one direct supertype, the one written into its identifier; it may
  // be a type that is not declared.
  if (auto dynamic = decodeDynamic(identifier)) return {dynamic->supertype};
  const UTTypeDeclaration* found = declaration(identifier);
  return found ? found->conformsTo : std::vector<std::string>{};
}

bool UTTypeRegistry::conforms(std::string_view identifier, std::string_view toIdentifier) const {
  // This makes even an unknown identifier conform to itself, before the table is consulted.
  if (equalIgnoringCase(identifier, toIdentifier)) return true;
  // The table has no cycles, so the walk ends; a visited list guards anyway.
  std::vector<std::string> pending = directSupertypes(identifier);
  std::vector<std::string> visited;
  while (!pending.empty()) {
    // The list is used as a stack. From public.png to public.item it takes public.image, then
    // public.content, which leads nowhere, then public.data, whose supertype public.item is the
    // match.
    std::string next = pending.back();
    pending.pop_back();
    if (equalIgnoringCase(next, toIdentifier)) return true;
    // Several paths can lead to the same supertype: com.apple.application-bundle reaches
    // public.directory through both the bundle and the package type. The second arrival is dropped
    // here.
    if (std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
    visited.push_back(next);
    for (auto& supertype : directSupertypes(next)) pending.push_back(std::move(supertype));
  }
  return false;
}

std::optional<std::string> UTTypeRegistry::dynamicTag(std::string_view identifier) {
  auto dynamic = decodeDynamic(identifier);
  if (!dynamic) return std::nullopt;
  return dynamic->tag;
}

}  // namespace platform
