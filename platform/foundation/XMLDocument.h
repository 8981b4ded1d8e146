#pragma once
// NSXMLDocument for reading small configuration files: expat checks that the data is well-formed
// XML 1.0, pugixml builds the tree. Reading never loads an external entity and never expands what a
// DOCTYPE declares (an entity reference other than XML's own five and character references stays
// literal text); nothing is read from disk or network. Data in UTF-8, UTF-16 or Latin-1 is read;
// UTF-32 is not. Elements nested deeper than Value::maxNestingDepth make the document unreadable,
// as for the other readers.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace platform {

class XMLElement {
 public:
  const std::string& name() const { return name_; }
  // All text and CDATA of the element and its descendants, in document order.
  std::string stringValue() const;
  // The direct child elements called `name`, in document order.
  std::vector<XMLElement> elements(const std::string& name) const;

 private:
  friend class XMLDocument;
  XMLElement(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node);

  std::shared_ptr<const pugi::xml_document> document_;  // keeps the node alive
  pugi::xml_node_struct* node_;
  std::string name_;
};

class XMLDocument {
 public:
  struct Error {
    std::string message;
  };

  // The document, or why the data is not well-formed XML.
  static std::variant<XMLDocument, Error> fromData(const Bytes& data);

  // None when the document holds no element at all.
  std::optional<XMLElement> rootElement() const;

 private:
  explicit XMLDocument(std::shared_ptr<const pugi::xml_document> document) : document_(std::move(document)) {}

  std::shared_ptr<const pugi::xml_document> document_;
};

}  // namespace platform
