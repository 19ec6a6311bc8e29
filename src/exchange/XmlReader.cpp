/*
 * Parses XML bytes or a file into a libxml2 tree and wraps it in XmlDocument and XmlElement
 * handles. parseXmlBytes makes one parser context per call and hooks two SAX callbacks, which
 * write into a stack ParseState reached through the context's _private pointer. It picks
 * Windows-1251 only for bytes that are not UTF-8 and declare no encoding, then turns the outcome
 * into either a document or an XmlError. XmlElement values point into the tree that ~XmlDocument
 * frees, so they must not outlive their document.
 */
#include "exchange/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace kestrelon {
namespace {

const xmlNode* asNode(const void* node) {
    return static_cast<const xmlNode*>(node);
}

// A null libxml string, such as missing content, becomes an empty view; the view borrows the
// parser's buffer and must not outlive it.
std::string_view text(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view{};
}

bool isElement(const xmlNode* node, std::string_view name) {
    // An empty name matches every element, which is how the default arguments of children and
    // descendants mean all elements.
    return node->type == XML_ELEMENT_NODE && (name.empty() || text(node->name) == name);
}

// Walks depth-first and adds a matching child before its own descendants, so the result comes out
// in document order; recursion depth follows nesting depth.
void collectDescendants(const xmlNode* node, std::string_view name, std::vector<XmlElement>& out) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (isElement(child, name)) out.emplace_back(child);
        collectDescendants(child, name, out);
    }
}

// Checks only the lead and continuation pattern: the lead byte fixes how many bytes follow, and
// each of them must have the form 10xxxxxx. For example, C3 A9 gives follow 1, 0+1 < 2 and A9>>6
// is 2, so i moves to 2 and the check passes; a lone C3 at the end fails because 0+1 >= 1.
bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const int follow = c < 0x80           ? 0
                           : (c >> 5) == 0x6  ? 1
                           : (c >> 4) == 0xE  ? 2
                           : (c >> 3) == 0x1E ? 3
                                              : -1;
        if (follow < 0 || i + static_cast<std::size_t>(follow) >= bytes.size()) return false;
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) >> 6) != 0x2)
                return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

bool declaresEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return false;
    // Only the prolog up to the first ?> is searched (all bytes when there is none), so the word
    // encoding later in the document does not count.
    const std::string_view prolog = bytes.substr(0, bytes.find("?>"));
    return prolog.find("encoding") != std::string_view::npos;
}

// What one parse found out besides the tree.
struct ParseState {
    // Checked first in parseXmlBytes, so a refused declaration wins over any other error.
    bool doctypeRefused = false;
    int doctypeLine = 0;
    bool hasError = false;
    XmlError firstError;
};

// Called when the parser meets <!DOCTYPE ...>, before any declaration inside it is read.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* state = static_cast<ParseState*>(ctxt->_private);
    state->doctypeRefused = true;
    state->doctypeLine = ctxt->input ? ctxt->input->line : 0;
    // Stopping here means nothing inside the declaration, and nothing after it, is parsed.
    xmlStopParser(ctxt);
}

// Keeps the first error instead of printing it.
void keepFirstError(void* userData, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto* state = static_cast<ParseState*>(ctxt->_private);
    // Warnings fall below XML_ERR_ERROR and are ignored; once one error is stored, every later one
    // is dropped.
    if (!state || state->hasError || !error || error->level < XML_ERR_ERROR) return;
    state->hasError = true;
    state->firstError.line = error->line;
    state->firstError.message =
        std::string(trimXmlText(error->message ? error->message : "malformed XML"));
}

void initOnce() {
    static std::once_flag once;
    // xmlInitParser runs once across all threads, before the first parse.
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

std::string XmlError::text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::string_view XmlElement::name() const {
    return kestrelon::text(asNode(m_node)->name);
}

int XmlElement::line() const {
    return static_cast<int>(xmlGetLineNo(asNode(m_node)));
}

std::string XmlElement::text() const {
    // The content is an allocated copy of all text below the element; it is copied into a
    // std::string and then released. A null result gives an empty string.
    xmlChar* content = xmlNodeGetContent(asNode(m_node));
    std::string result(kestrelon::text(content));
    xmlFree(content);
    return result;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    const std::string key(name);
    xmlChar* value = xmlGetProp(asNode(m_node), reinterpret_cast<const xmlChar*>(key.c_str()));
    // An absent attribute gives nullopt, while one that is present but empty gives an empty
    // string.
    if (!value) return std::nullopt;
    std::string result(kestrelon::text(value));
    xmlFree(value);
    return result;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    for (const xmlNode* child = asNode(m_node)->children; child; child = child->next) {
        if (isElement(child, name)) out.emplace_back(child);
    }
    return out;
}

std::optional<XmlElement> XmlElement::firstChild(std::string_view name) const {
    for (const xmlNode* child = asNode(m_node)->children; child; child = child->next) {
        if (isElement(child, name)) return XmlElement(child);
    }
    return std::nullopt;
}

std::vector<XmlElement> XmlElement::descendants(std::string_view name) const {
    std::vector<XmlElement> out;
    collectDescendants(asNode(m_node), name, out);
    return out;
}

std::optional<XmlElement> XmlElement::nextSibling() const {
    for (const xmlNode* next = asNode(m_node)->next; next; next = next->next) {
        if (next->type == XML_ELEMENT_NODE) return XmlElement(next);
    }
    return std::nullopt;
}

XmlDocument::~XmlDocument() {
    xmlFreeDoc(static_cast<xmlDocPtr>(m_doc));
}

XmlElement XmlDocument::root() const {
    return XmlElement(xmlDocGetRootElement(static_cast<xmlDocPtr>(m_doc)));
}

XmlParse parseXmlBytes(std::string_view bytes, std::string_view name) {
    initOnce();
    XmlParse result;
    // Checked before the int cast below: kMaxXmlFileBytes (64 MiB) fits in int, so the length
    // handed to libxml2 cannot wrap.
    if (bytes.size() > kMaxXmlFileBytes) {
        result.error.message = "the file is too large";
        return result;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        result.error.message = "out of memory";
        return result;
    }
    ParseState state;
    // state lives on this stack frame, so the callbacks can reach it only while xmlCtxtReadMemory
    // runs.
    ctxt->_private = &state;
    ctxt->sax->internalSubset = refuseDoctype;
    ctxt->sax->serror = keepFirstError;
    // Pure ASCII passes isUtf8, so only invalid UTF-8 with no declared encoding is forced to
    // Windows-1251.
    const char* encoding = (!isUtf8(bytes) && !declaresEncoding(bytes)) ? "windows-1251" : nullptr;
    const std::string url(name);
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR, XINCLUDE or HUGE: nothing is substituted or loaded,
    // and the parser's own size limits stay on.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                      url.c_str(), encoding, options);
    // A stopped parse may still return a partial tree, which is freed here. When a tree with a
    // root comes back, errors recorded along the way are not reported.
    if (state.doctypeRefused) {
        if (doc) xmlFreeDoc(doc);
        result.error = {state.doctypeLine, "document type declarations are not accepted"};
    } else if (!doc || !xmlDocGetRootElement(doc)) {
        if (doc) xmlFreeDoc(doc);
        result.error = state.hasError ? state.firstError : XmlError{0, "no XML document"};
    } else {
        result.document.reset(new XmlDocument(doc));
    }
    xmlFreeParserCtxt(ctxt);
    return result;
}

XmlParse parseXmlFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    XmlParse result;
    if (!in) {
        result.error.message = "cannot open the file";
        return result;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg returns -1 when the size cannot be found; that case is refused with the same message
    // as an oversized file.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxXmlFileBytes) {
        result.error.message = "the file is too large";
        return result;
    }
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    if (!in) {
        result.error.message = "cannot read the file";
        return result;
    }
    return parseXmlBytes(bytes, path);
}

// Returns a narrower view of the caller's text, not a copy; input that is all blanks gives an
// empty view.
std::string_view trimXmlText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace kestrelon
