#pragma once
// Reading XML files from other programs: a whole file is parsed into a tree first, so a malformed
// file is refused with its line number before anything is taken from it. The parser never
// touches the network, never reads a file other than the one named, and refuses a document type
// declaration altogether, so no entity is ever declared, expanded or fetched.
//
//   XmlParse parsed = parseXmlFile(path);
//   if (!parsed.document) { op.message(parsed.error.text()); return; }
//   for (XmlElement e : parsed.document->root().descendants("Control")) ...
//
// Texts come out as UTF-8, as the parser gives them; callers convert them to Windows-1251.
// A file without an encoding declaration whose bytes are not UTF-8 is read as Windows-1251.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelon {

struct XmlError {
    int line = 0;         // 0 when the error is not tied to a line (file missing, too large)
    std::string message;  // UTF-8, the parser's own words (English)
    // "line 12: ..." or the message alone.
    std::string text() const;
};

class XmlElement {
public:
    explicit XmlElement(const void* node) : m_node(node) {}

    std::string_view name() const;
    int line() const;
    // The text of the element and everything inside it, entities of the standard five and
    // character references already replaced.
    std::string text() const;
    std::optional<std::string> attribute(std::string_view name) const;
    // Direct child elements, all or only those with the name.
    std::vector<XmlElement> children(std::string_view name = {}) const;
    std::optional<XmlElement> firstChild(std::string_view name) const;
    // Every element below this one in document order (not the element itself), all or by name.
    std::vector<XmlElement> descendants(std::string_view name = {}) const;
    // The next element at the same level, nullopt at the end.
    std::optional<XmlElement> nextSibling() const;

private:
    const void* m_node;
};

class XmlDocument {
public:
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    XmlElement root() const;

private:
    friend struct XmlParse parseXmlBytes(std::string_view bytes, std::string_view name);
    explicit XmlDocument(void* doc) : m_doc(doc) {}
    void* m_doc;
};

struct XmlParse {
    std::unique_ptr<XmlDocument> document;  // nullptr on failure
    XmlError error;
};

// Files larger than this are refused before parsing.
inline constexpr std::size_t kMaxXmlFileBytes = 64u << 20;

XmlParse parseXmlBytes(std::string_view bytes, std::string_view name = "input");
XmlParse parseXmlFile(const std::string& path);

// Leading and trailing blanks, tabs and line breaks removed.
std::string_view trimXmlText(std::string_view text);

}  // namespace kestrelon
