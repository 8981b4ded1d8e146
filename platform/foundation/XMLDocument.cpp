#include "platform/foundation/XMLDocument.h"

#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <type_traits>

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

// The name expat knows for the encoding pugixml read the data in, so that the check and the tree
// see the same characters; none for UTF-32, which expat does not read.
const char* expatEncodingName(pugi::xml_encoding encoding) {
  switch (encoding) {
    case pugi::encoding_utf8:
      return "UTF-8";
    case pugi::encoding_utf16_le:
      return "UTF-16LE";
    case pugi::encoding_utf16_be:
      return "UTF-16BE";
    case pugi::encoding_latin1:
      return "ISO-8859-1";
    default:
      return nullptr;
  }
}

struct ElementDepth {
  XML_Parser parser;
  std::size_t current = 0;
  bool exceeded = false;
};

void XMLCALL enterElement(void* userData, const XML_Char*, const XML_Char**) {
  auto& depth = *static_cast<ElementDepth*>(userData);
  if (++depth.current <= Value::maxNestingDepth) return;
  depth.exceeded = true;
  XML_StopParser(depth.parser, XML_FALSE);
}

void XMLCALL leaveElement(void* userData, const XML_Char*) { --static_cast<ElementDepth*>(userData)->current; }

// Feeds all of `data` to `parser` in pieces that fit expat's int lengths.
bool parseAll(XML_Parser parser, const Bytes& data) {
  constexpr std::size_t pieceSize = std::size_t{1} << 20;
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min(pieceSize, data.size() - offset);
    const bool last = offset + length == data.size();
    const char* piece = reinterpret_cast<const char*>(data.data()) + offset;
    if (XML_Parse(parser, piece, static_cast<int>(length), last) != XML_STATUS_OK) return false;
    offset += length;
  } while (offset < data.size());
  return true;
}

// Why `data` is not well-formed XML, if it is not; pugixml builds the tree but does not check this.
// No handler for external entities is set and expat never loads one itself, parameter entities are
// not parsed, and expat's own limit on entity amplification stays on: nothing outside the data is
// read and no declared entity can blow up. Data without any element passes: it is a document
// without a root.
std::optional<std::string> wellFormednessFault(const Bytes& data, const char* encoding) {
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(encoding),
                                                                                        &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  ElementDepth depth{parser.get()};
  XML_SetUserData(parser.get(), &depth);
  XML_SetElementHandler(parser.get(), enterElement, leaveElement);
  if (parseAll(parser.get(), data)) return std::nullopt;
  if (depth.exceeded) return "elements nested deeper than " + std::to_string(Value::maxNestingDepth) + " levels";
  const XML_Error code = XML_GetErrorCode(parser.get());
  if (code == XML_ERROR_NO_ELEMENTS) return std::nullopt;
  return std::string(XML_ErrorString(code)) + " at line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
         ", column " + std::to_string(XML_GetCurrentColumnNumber(parser.get()));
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
  // nothing it declares is ever expanded, and pugixml loads no external entity at all.
  pugi::xml_parse_result result = document->load_buffer(data.data(), data.size(), pugi::parse_default);
  if (!result && result.status != pugi::status_no_document_element)
    return Error{std::string(result.description()) + " at offset " + std::to_string(result.offset)};
  // pugixml reads first for the encoding it decoded: expat checks the same characters, whatever the
  // data declares.
  const char* encoding = expatEncodingName(result.encoding);
  if (!encoding) return Error{"UTF-32 is not read"};
  if (auto fault = wellFormednessFault(data, encoding)) return Error{*fault};
  return XMLDocument(std::move(document));
}

std::optional<XMLElement> XMLDocument::rootElement() const {
  pugi::xml_node root = document_->document_element();
  if (!root) return std::nullopt;
  return XMLElement(document_, root.internal_object());
}

}  // namespace platform
