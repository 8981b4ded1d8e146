#include "platform/foundation/XMLDocument.h"

#include <cstddef>
#include <pugixml.hpp>

namespace platform {
namespace {

// Calls `visit(node, depth)` for every node below `top` in document order, without recursion, so
// that a deep document cannot exhaust the stack. Depth 1 is a child of `top`.
template <class Visit>
void walkDescendants(pugi::xml_node top, Visit visit) {
  std::size_t depth = 1;
  for (pugi::xml_node node = top.first_child(); node && node != top;) {
    visit(node, depth);
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node != top && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node != top) node = node.next_sibling();
  }
}

bool isText(const pugi::xml_node& node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// What a fragment may hold but a single XML document may not: more than one top-level element, or
// text beside it.
std::optional<std::string> topLevelFault(const pugi::xml_document& document) {
  int elements = 0;
  for (pugi::xml_node node : document.children()) {
    if (isText(node)) return "text outside the root element";
    if (node.type() == pugi::node_element && ++elements > 1) return "extra content at the end of the document";
  }
  return std::nullopt;
}

bool nestedTooDeep(const pugi::xml_document& document) {
  bool tooDeep = false;
  walkDescendants(document,
                  [&](pugi::xml_node, std::size_t depth) { tooDeep = tooDeep || depth > Value::maxNestingDepth; });
  return tooDeep;
}

}  // namespace

XMLElement::XMLElement(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node)
    : document_(std::move(document)), node_(node), name_(pugi::xml_node(node).name()) {}

std::string XMLElement::stringValue() const {
  std::string text;
  walkDescendants(pugi::xml_node(node_), [&](pugi::xml_node node, std::size_t) {
    if (isText(node)) text += node.value();
  });
  return text;
}

std::vector<XMLElement> XMLElement::elements(const std::string& name) const {
  std::vector<XMLElement> found;
  for (pugi::xml_node child : pugi::xml_node(node_).children(name.c_str()))
    if (child.type() == pugi::node_element) found.push_back(XMLElement(document_, child.internal_object()));
  return found;
}

std::variant<XMLDocument, XMLDocument::Error> XMLDocument::fromData(const Bytes& data) {
  auto document = std::make_shared<pugi::xml_document>();
  // The default options without parse_doctype: a DOCTYPE is checked for its syntax and dropped, so
  // nothing it declares is ever expanded, and pugixml loads no external entity at all. Read as a
  // fragment, so that text outside the root element is kept, to be refused below.
  pugi::xml_parse_result result =
      document->load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_fragment);
  if (!result && result.status != pugi::status_no_document_element)
    return Error{std::string(result.description()) + " at offset " + std::to_string(result.offset)};
  if (auto fault = topLevelFault(*document)) return Error{*fault};
  if (nestedTooDeep(*document))
    return Error{"elements nested deeper than " + std::to_string(Value::maxNestingDepth) + " levels"};
  return XMLDocument(std::move(document));
}

std::optional<XMLElement> XMLDocument::rootElement() const {
  pugi::xml_node root = document_->document_element();
  if (!root) return std::nullopt;
  return XMLElement(document_, root.internal_object());
}

}  // namespace platform
