/*
 * Wraps libxml2: Document owns one xmlDoc through a unique_ptr whose deleter calls xmlFreeDoc, and
 * Node is an unowned pointer into it that each method checks for null first. Names, values and
 * XPath expressions arrive in the ANSI code page and go to libxml2 as UTF-8, and FromXml converts
 * libxml2's UTF-8 back on the way out. InitLibrary runs before parsing, serialising and XPath.
 * NormalizeXmlHeader prepares a narrow text that LoadXmlText then parses.
 */
#include "lib/xml/xml.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::xml {
namespace {

// Once per process: libxml2 initialised, and the declared encodings "GB2312" and "Big5" read as
// the code pages the desktop platform uses for them (GBK and Big5 with its vendor additions).
void InitLibrary() {
  // std::call_once makes the first caller on any thread run the setup while any others wait for
  // it.
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlAddEncodingAlias("CP936", "GB2312");
    xmlAddEncodingAlias("CP950", "BIG5");
  });
}

const xmlChar* X(const std::string& utf8) { return reinterpret_cast<const xmlChar*>(utf8.c_str()); }

// The text goes from UTF-8 to UTF-16 to the code page, and a character the code page lacks becomes
// "?". When the code page has no converter, the UTF-8 bytes are returned unchanged; a null text
// gives an empty string.
std::string FromXml(const xmlChar* text, int codePage) {
  if (!text) return {};
  const std::u16string wide = os::Utf8ToWide(reinterpret_cast<const char*>(text));
  return os::WideToMultiByte(codePage, wide).value_or(reinterpret_cast<const char*>(text));
}

std::string FromXml(const xmlChar* text) { return FromXml(text, os::AnsiCodePage()); }

std::string TakeXml(xmlChar* text, int codePage) {
  std::string out = FromXml(text, codePage);
  xmlFree(text);
  return out;
}

std::string ToUtf8(std::string_view ansi) { return os::AnsiToUtf8(ansi); }

// Entity declarations while parsing: only internal entities are declared, so an external
// entity can never be loaded (a reference to one is a reference to an undeclared entity).
void DeclareInternalEntity(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                           const xmlChar* systemId, xmlChar* content) {
  if (type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY) return;
  xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

// Installed as the XPath context's error handler, so a malformed expression reports nothing and
// simply yields no result.
void IgnoreError(void*, xmlErrorPtr) {}

bool IsDocument(const xmlNode* node) {
  return node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE);
}

xmlDocPtr DocOf(xmlNode* node) {
  if (!node) return nullptr;
  return IsDocument(node) ? reinterpret_cast<xmlDocPtr>(node) : node->doc;
}

// xmlValidateName returns 0 for a valid name, and its 0 argument forbids surrounding blanks; an
// empty name is refused before asking.
bool IsName(const std::string& utf8) { return !utf8.empty() && xmlValidateName(X(utf8), 0) == 0; }

// Runs an XPath expression from a node; the nodes it selects, namespace nodes left out (they
// are copies owned by the result).
std::vector<Node> Select(xmlNode* from, std::string_view xpath, bool firstOnly) {
  std::vector<Node> nodes;
  xmlDocPtr doc = DocOf(from);
  if (!doc) return nodes;
  InitLibrary();
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  if (!context) return nodes;
  // Sets the context node, so a relative path such as "item" is evaluated from `from` and not from
  // the document.
  context->node = from;
  context->error = IgnoreError;
  std::string expression = ToUtf8(xpath);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(expression), context);
  if (result && result->type == XPATH_NODESET && result->nodesetval) {
    xmlNodeSetPtr set = result->nodesetval;
    for (int i = 0; i < set->nodeNr; ++i) {
      xmlNodePtr node = set->nodeTab[i];
      // Namespace nodes are skipped because they are freed with the result below, and a handle to
      // one would outlive it.
      if (!node || node->type == XML_NAMESPACE_DECL) continue;
      nodes.emplace_back(node);
      if (firstOnly) break;
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return nodes;
}

}  // namespace

// ---- Node ----

NodeType Node::Type() const {
  if (!node_) return NodeType::kNone;
  switch (node_->type) {
    case XML_ELEMENT_NODE:
      return NodeType::kElement;
    case XML_ATTRIBUTE_NODE:
      return NodeType::kAttribute;
    case XML_TEXT_NODE:
      return NodeType::kText;
    case XML_CDATA_SECTION_NODE:
      return NodeType::kCData;
    case XML_COMMENT_NODE:
      return NodeType::kComment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      return NodeType::kDocument;
    default:
      return NodeType::kOther;
  }
}

std::string Node::Name() const {
  switch (Type()) {
    case NodeType::kNone:
      return {};
    case NodeType::kElement:
    case NodeType::kAttribute: {
      std::string name = FromXml(node_->name);
      // A prefixed name keeps its prefix, so an element p:item gives "p:item".
      if (node_->ns && node_->ns->prefix) name = FromXml(node_->ns->prefix) + ":" + name;
      return name;
    }
    case NodeType::kText:
      return "#text";
    case NodeType::kCData:
      return "#cdata-section";
    case NodeType::kComment:
      return "#comment";
    case NodeType::kDocument:
      return "#document";
    case NodeType::kOther:
      break;
  }
  return FromXml(node_->name);
}

std::string Node::Text() const { return TextIn(os::AnsiCodePage()); }

std::string Node::TextIn(int codePage) const {
  // xmlNodeGetContent gives an element the concatenated text of all its descendants and gives an
  // attribute its value.
  return node_ ? TakeXml(xmlNodeGetContent(node_), codePage) : std::string();
}

std::string Node::Xml() const {
  if (!node_) return {};
  InitLibrary();
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return {};
  // Written in the ANSI code page by libxml2 itself, which turns characters the code page lacks
  // into character references; UTF-8 converted afterwards when the code page has no encoder.
  std::string encoding = os::IconvName(os::AnsiCodePage());
  // The handler is opened only to learn whether libxml2 can encode to the code page, then closed
  // at once.
  bool direct = false;
  if (xmlCharEncodingHandlerPtr handler =
          encoding.empty() ? nullptr : xmlFindCharEncodingHandler(encoding.c_str())) {
    direct = true;
    xmlCharEncCloseFunc(handler);
  }
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, direct ? encoding.c_str() : "UTF-8",
                                        XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  std::string out;
  if (save) {
    // Attribute values are escaped by the document's encoding, so it names the output's while
    // the node is written.
    xmlDocPtr doc = DocOf(node_);
    const xmlChar* oldEncoding = doc ? doc->encoding : nullptr;
    // A copy is installed for the save and freed afterwards, and then the document's own encoding
    // pointer is put back untouched.
    if (doc && direct) doc->encoding = xmlStrdup(X(encoding));
    if (IsDocument(node_)) {
      xmlSaveDoc(save, doc);
    } else {
      xmlSaveTree(save, node_);
    }
    xmlSaveClose(save);
    if (doc && direct) {
      xmlFree(const_cast<xmlChar*>(doc->encoding));
      doc->encoding = oldEncoding;
    }
    const char* bytes = reinterpret_cast<const char*>(xmlBufferContent(buffer));
    out.assign(bytes ? bytes : "", static_cast<size_t>(xmlBufferLength(buffer)));
    // This path goes through Ansi, where a character the code page lacks becomes "?" instead of a
    // character reference. A code page with no converter at all leaves the UTF-8 as it is.
    if (!direct) out = os::Ansi(out);
  }
  xmlBufferFree(buffer);
  return out;
}

Node Node::Parent() const { return node_ ? Node(node_->parent) : Node(); }

std::vector<Node> Node::ChildElements() const {
  std::vector<Node> out;
  if (!node_ || node_->type == XML_ATTRIBUTE_NODE) return out;
  for (xmlNodePtr child = node_->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) out.emplace_back(child);
  }
  return out;
}

std::vector<Node> Node::Attributes() const {
  std::vector<Node> out;
  if (Type() != NodeType::kElement) return out;
  for (xmlAttrPtr attr = node_->properties; attr; attr = attr->next) {
    // xmlAttr starts with the same fields as xmlNode, so the cast handle answers Type as
    // kAttribute and answers Name and Text like any node.
    out.emplace_back(reinterpret_cast<xmlNodePtr>(attr));
  }
  return out;
}

std::optional<std::string> Node::Attribute(std::string_view name) const {
  return AttributeIn(name, os::AnsiCodePage());
}

std::optional<std::string> Node::AttributeIn(std::string_view name, int codePage) const {
  if (Type() != NodeType::kElement) return std::nullopt;
  std::string key = ToUtf8(name);
  xmlChar* value = xmlGetProp(node_, X(key));
  if (!value) return std::nullopt;
  return TakeXml(value, codePage);
}

void Node::SetAttribute(std::string_view name, std::string_view value) {
  if (Type() != NodeType::kElement) return;
  std::string key = ToUtf8(name);
  // An invalid name is ignored without any signal; a valid one replaces an existing value of that
  // name.
  if (!IsName(key)) return;
  xmlSetProp(node_, X(key), X(ToUtf8(value)));
}

Node Node::AppendElement(std::string_view name) {
  if (!node_) return {};
  bool document = IsDocument(node_);
  if (!document && node_->type != XML_ELEMENT_NODE) return {};
  xmlDocPtr doc = DocOf(node_);
  if (document && xmlDocGetRootElement(doc)) return {};  // one document element only
  std::string key = ToUtf8(name);
  if (!IsName(key)) return {};
  xmlNodePtr element = xmlNewDocNode(doc, nullptr, X(key), nullptr);
  if (!element) return {};
  // If libxml2 does not take the element into the tree, it is freed here, since nothing else owns
  // it.
  if (!xmlAddChild(node_, element)) {
    xmlFreeNode(element);
    return {};
  }
  return Node(element);
}

Node Node::SelectSingleNode(std::string_view xpath) const {
  auto nodes = Select(node_, xpath, true);
  return nodes.empty() ? Node() : nodes.front();
}

std::vector<Node> Node::SelectNodes(std::string_view xpath) const {
  return Select(node_, xpath, false);
}

// ---- Document ----

void Document::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

Document::Document() {
  InitLibrary();
  doc_.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
}

Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
// A moved-from Document holds no xmlDoc, and Root and AsNode on it then give no node.
Document& Document::operator=(Document&&) noexcept = default;

// The text is converted to UTF-8 first, so Parse is told to ignore whatever encoding its
// declaration names.
bool Document::LoadText(std::string_view text) { return Parse(ToUtf8(text), true); }

bool Document::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    doc_.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    errorCode_ = XML_IO_LOAD_ERROR;
    errorReason_ = "Cannot open file " + file.string();
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The raw bytes are passed on, so libxml2 chooses the encoding from the declaration or byte
  // order mark, using the GB2312 and Big5 aliases set up in InitLibrary.
  return Parse(bytes, false);
}

bool Document::Parse(std::string_view bytes, bool textIsUtf8) {
  InitLibrary();
  // The old document is dropped before parsing, so a failure, including the size and memory checks
  // below, leaves an empty document instead of the previous one.
  doc_.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  errorCode_ = 0;
  errorReason_.clear();
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    errorCode_ = XML_ERR_INTERNAL_ERROR;
    errorReason_ = "Document too large";
    return false;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    errorCode_ = XML_ERR_NO_MEMORY;
    errorReason_ = "Out of memory";
    return false;
  }
  // Entity declarations go through DeclareInternalEntity, and with no externalSubset handler no
  // external DTD subset is read.
  ctxt->sax->entityDecl = DeclareInternalEntity;
  ctxt->sax->externalSubset = nullptr;
  // NOENT replaces entity references by their text, NONET forbids network access, and NOERROR and
  // NOWARNING keep libxml2 from printing its messages.
  int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (textIsUtf8) options |= XML_PARSE_IGNORE_ENC;
  xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                       textIsUtf8 ? "UTF-8" : nullptr, options);
  if (parsed) {
    doc_.reset(parsed);
  } else {
    // A failure with no recorded code still reports a nonzero code, and an empty message gets a
    // generic reason.
    errorCode_ = ctxt->lastError.code != 0 ? ctxt->lastError.code : XML_ERR_INTERNAL_ERROR;
    errorReason_ = os::Trim(FromXml(reinterpret_cast<const xmlChar*>(ctxt->lastError.message)));
    if (errorReason_.empty()) errorReason_ = "The document is not well-formed XML";
  }
  xmlFreeParserCtxt(ctxt);
  return parsed != nullptr;
}

Node Document::Root() const { return doc_ ? Node(xmlDocGetRootElement(doc_.get())) : Node(); }

Node Document::AsNode() const { return Node(reinterpret_cast<xmlNodePtr>(doc_.get())); }

// ---- helpers ----

Document CreateXmlDocument() { return Document(); }

Document LoadXmlText(std::string_view text) {
  Document doc;
  doc.LoadText(NormalizeXmlHeader(text));
  return doc;
}

std::string NormalizeXmlHeader(std::string_view text) {
  static constexpr std::string_view kDocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
  static constexpr std::string_view kEncoding = " encoding=\"GB2312\"";
  static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

  // The head that is examined: the first 100 bytes; when a declaration ends beyond them, the
  // declaration and the 100 bytes after it, so that a long declaration is never given a second
  // encoding or document type.
  constexpr size_t kHead = 100;
  size_t declarationEnd = text.find("?>");
  // When a declaration's "?>" starts at 150, the head is 252 bytes; otherwise it is 100.
  size_t headLength = declarationEnd != std::string_view::npos && declarationEnd + 2 > kHead
                          ? declarationEnd + 2 + kHead
                          : kHead;
  std::string head = os::LowerAscii(text.substr(0, headLength));
  // The head is lowered in case, has its CR LF pairs removed and is trimmed, so "<?XML" after
  // leading CR LF blank lines still counts as a declaration.
  for (size_t crlf; (crlf = head.find("\r\n")) != std::string::npos;) head.erase(crlf, 2);
  head = os::Trim(head);

  bool hasDeclaration = head.starts_with("<?xml");
  bool hasDocType = head.find("<!doctype") != std::string::npos;
  bool hasEncoding = head.find("encoding=") != std::string::npos;

  if (!hasDeclaration) {
    // Without a declaration, "<a/>" becomes the GB2312 declaration, then the document type, then
    // "<a/>".
    return std::string(kDeclaration) + std::string(hasDocType ? "" : kDocType) + std::string(text);
  }
  std::string out(text);
  // Insert at the declaration's own "?>" in the text: after it the document type, before it the
  // encoding (the later position first, so that the earlier one stays valid).
  if (declarationEnd == std::string_view::npos) return out;
  if (!hasDocType) out.insert(declarationEnd + 2, kDocType);
  // For <?xml version="1.0"?><a/>, the "?>" is at 19, so the document type goes in at 21 and then
  // the encoding at 19, giving <?xml version="1.0" encoding="GB2312"?><!DOCTYPE ...><a/>.
  if (!hasEncoding) out.insert(declarationEnd, kEncoding);
  return out;
}

Node FindNode(Node parent, std::string_view path, bool create) {
  // "Item" finds an Item child or appends one, while "a/b" that matches nothing stays no node,
  // because IsName refuses it as an element name.
  Node found = parent.SelectSingleNode(path);
  if (!found && create) found = parent.AppendElement(path);
  return found;
}

std::string GetAttributeText(Node element, std::string_view name) {
  return element.Attribute(name).value_or(std::string());
}

void SetAttributeText(Node element, std::string_view name, std::string_view text) {
  element.SetAttribute(name, text);
}

}  // namespace pxq::xml
