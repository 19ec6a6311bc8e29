/*
 * Turns a small Markdown subset into HTML: headings, fenced code, flat lists and paragraphs, with
 * inline code, bold, emphasis, images and links. Converter holds the split lines and a cursor. run
 * looks at the line under the cursor, and each block method consumes its own lines and moves the
 * cursor before returning. Block text goes through inlineHtml, which calls itself for bold,
 * emphasis and link labels and escapes everything else. htmlPage wraps the converted body in a
 * fixed page whose title is the first heading, and link and image targets starting with
 * javascript: or data: are written as "#".
 */
#include "Markdown.h"

#include <cctype>
#include <vector>

namespace kestrelon::guide {
namespace {

// Replaces &, <, > and the double quote with entities; attributes here are always written in
// double quotes, and the single quote is left as it is.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A link or image target: no script, only files and web addresses.
std::string safeTarget(std::string_view target) {
    // Only the lower-cased copy is used for the scheme test, so "JavaScript:" is matched too; the
    // returned target keeps its own case, escaped.
    std::string lower;
    for (char c : target) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind from position 0 is a starts-with test.
    if (lower.rfind("javascript:", 0) == 0 || lower.rfind("data:", 0) == 0) return "#";
    return escape(target);
}

// "[text](target)" at text[at]; the parts and the length taken, or 0 when it is not one.
struct Bracketed {
    std::string_view label;
    std::string_view target;
    std::size_t length = 0;
};
// Example: "[a](b)" at 0 finds ']' at 2 and ')' at 5, giving label "a", target "b" and length 6. A
// label cannot hold ']' and a target cannot hold ')'; without '(' right after ']' the length is 0.
Bracketed bracketed(std::string_view text, std::size_t at) {
    const std::size_t close = text.find(']', at + 1);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '(') return {};
    const std::size_t end = text.find(')', close + 2);
    if (end == std::string_view::npos) return {};
    return {text.substr(at + 1, close - at - 1), text.substr(close + 2, end - close - 2), end + 1 - at};
}

std::string inlineHtml(std::string_view text);

// Where the pair of a marker ("**", "*", "`") at text[at] closes; npos when unclosed. As in
// Markdown, a marker with a space inside it ("a * b") is plain text.
std::size_t closing(std::string_view text, std::size_t at, std::string_view marker) {
    // "*x*" at 0: from is 1 and the closing star at 2 is returned. "**" with nothing between has
    // end equal to from and gives npos.
    const std::size_t from = at + marker.size();
    if (from >= text.size() || text[from] == ' ') return std::string_view::npos;
    const std::size_t end = text.find(marker, from);
    if (end == std::string_view::npos || end == from || text[end - 1] == ' ') return std::string_view::npos;
    return end;
}

std::string inlineHtml(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Code spans are escaped but not parsed, so markers inside them stay literal.
        if (c == '`') {
            const std::size_t end = closing(text, i, "`");
            if (end != std::string_view::npos) {
                out += "<code>" + escape(text.substr(i + 1, end - i - 1)) + "</code>";
                i = end + 1;
                continue;
            }
        } else if (c == '*' && text.substr(i, 2) == "**") {
            const std::size_t end = closing(text, i, "**");
            if (end != std::string_view::npos) {
                out += "<strong>" + inlineHtml(text.substr(i + 2, end - i - 2)) + "</strong>";
                i = end + 2;
                continue;
            }
        } else if (c == '*') {
            const std::size_t end = closing(text, i, "*");
            if (end != std::string_view::npos) {
                out += "<em>" + inlineHtml(text.substr(i + 1, end - i - 1)) + "</em>";
                i = end + 1;
                continue;
            }
        } else if (c == '!' && i + 1 < text.size() && text[i + 1] == '[') {
            // The brackets start one past '!', so the length taken excludes it and the step adds
            // 1.
            const Bracketed image = bracketed(text, i + 1);
            if (image.length) {
                out += "<img src=\"" + safeTarget(image.target) + "\" alt=\"" + escape(image.label) + "\">";
                i += 1 + image.length;
                continue;
            }
        } else if (c == '[') {
            const Bracketed link = bracketed(text, i);
            if (link.length) {
                // A link label is parsed for inline markers; an image's alt text is only escaped.
                out += "<a href=\"" + safeTarget(link.target) + "\">" + inlineHtml(link.label) + "</a>";
                i += link.length;
                continue;
            }
        }
        // Any character that does not open a closed construct is copied escaped, one at a time.
        out += escape(text.substr(i, 1));
        ++i;
    }
    return out;
}

// Splits on '\n' and drops a trailing '\r'. A final newline adds no empty line, and empty input
// gives no lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// An all-blank line trims to an empty view.
std::string_view trimmed(std::string_view line) {
    const std::size_t from = line.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    return line.substr(from, line.find_last_not_of(" \t") + 1 - from);
}

// One to six '#' followed by a space; "#x", a lone "#" and seven hashes give 0.
int headingLevel(std::string_view line) {
    int level = 0;
    while (level < static_cast<int>(line.size()) && line[static_cast<std::size_t>(level)] == '#') ++level;
    if (level == 0 || level > 6 || static_cast<std::size_t>(level) >= line.size() ||
        line[static_cast<std::size_t>(level)] != ' ') {
        return 0;
    }
    return level;
}

// The text after "- " or "12. ", or npos; `ordered` tells which.
std::size_t itemStart(std::string_view line, bool& ordered) {
    // "- " and "* " give 2 and "12. " gives 4; ordered is written only when a marker is found.
    if (line.substr(0, 2) == "- " || line.substr(0, 2) == "* ") {
        ordered = false;
        return 2;
    }
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits > 0 && line.substr(digits, 2) == ". ") {
        ordered = true;
        return digits + 2;
    }
    return std::string_view::npos;
}

// Lines that end a paragraph even without a blank line before them.
bool startsBlock(std::string_view line) {
    bool ordered = false;
    return headingLevel(line) || line.substr(0, 3) == "```" || itemStart(line, ordered) != std::string_view::npos;
}

class Converter {
public:
    explicit Converter(std::string_view markdown) : m_lines(splitLines(markdown)) {}

    std::string run() {
        while (m_at < m_lines.size()) {
            const std::string_view line = m_lines[m_at];
            bool ordered = false;
            if (blank(line)) {
                ++m_at;
            } else if (const int level = headingLevel(line)) {
                const std::string tag = "h" + std::to_string(level);
                // The '#' run is cut off and the rest trimmed before inline conversion.
                m_out += "<" + tag + ">" + inlineHtml(trimmed(line.substr(static_cast<std::size_t>(level)))) + "</" + tag + ">\n";
                ++m_at;
            } else if (line.substr(0, 3) == "```") {
                codeBlock();
            } else if (itemStart(line, ordered) != std::string_view::npos) {
                list(ordered);
            } else {
                paragraph();
            }
        }
        return m_out;
    }

private:
    void codeBlock() {
        m_out += "<pre><code>";
        // Text after the opening fence is dropped, and lines up to the next fence are copied
        // escaped and unparsed. An unclosed fence takes all remaining lines, and the step past the
        // end only ends run's loop.
        for (++m_at; m_at < m_lines.size() && m_lines[m_at].substr(0, 3) != "```"; ++m_at) {
            m_out += escape(m_lines[m_at]) + "\n";
        }
        ++m_at;  // the closing fence
        m_out += "</code></pre>\n";
    }

    void list(bool ordered) {
        // Item numbers are not kept; an ordered list is written as a bare ol.
        const char* tag = ordered ? "ol" : "ul";
        m_out += std::string("<") + tag + ">\n";
        bool itemOrdered = ordered;
        while (m_at < m_lines.size()) {
            const std::size_t start = itemStart(m_lines[m_at], itemOrdered);
            // An item of the other kind ends the list, so "- " after "1. " items opens a new ul.
            if (start == std::string_view::npos || itemOrdered != ordered) break;
            std::string text(trimmed(m_lines[m_at].substr(start)));
            // Indented lines continue the item.
            for (++m_at; m_at < m_lines.size() && !blank(m_lines[m_at]) &&
                         (m_lines[m_at][0] == ' ' || m_lines[m_at][0] == '\t');
                 ++m_at) {
                // Continuation lines join with one space, so indented nested items become text of
                // the item above.
                text += " " + std::string(trimmed(m_lines[m_at]));
            }
            m_out += "<li>" + inlineHtml(text) + "</li>\n";
            // A blank line between items keeps the list going.
            if (m_at + 1 < m_lines.size() && blank(m_lines[m_at]) &&
                itemStart(m_lines[m_at + 1], itemOrdered) != std::string_view::npos && itemOrdered == ordered) {
                ++m_at;
            }
        }
        m_out += std::string("</") + tag + ">\n";
    }

    void paragraph() {
        std::string text(trimmed(m_lines[m_at]));
        // Lines join with spaces until a blank line or a line that would start another block.
        for (++m_at; m_at < m_lines.size() && !blank(m_lines[m_at]) && !startsBlock(m_lines[m_at]); ++m_at) {
            text += " " + std::string(trimmed(m_lines[m_at]));
        }
        m_out += "<p>" + inlineHtml(text) + "</p>\n";
    }

    std::vector<std::string_view> m_lines;
    std::size_t m_at = 0;
    std::string m_out;
};

std::string firstHeading(std::string_view markdown) {
    for (std::string_view line : splitLines(markdown)) {
        // The raw heading text, trimmed: htmlPage escapes it, but inline markers are not
        // converted.
        if (const int level = headingLevel(line)) return std::string(trimmed(line.substr(static_cast<std::size_t>(level))));
    }
    // Fallback title when the text has no heading.
    return "Kestrelon";
}

}  // namespace

// A fresh Converter per call, so no cursor or output carries over between documents.
std::string markdownToHtml(std::string_view markdown) { return Converter(markdown).run(); }

std::string htmlPage(std::string_view markdown) {
    // Charset, viewport and style are fixed; only the title and the body come from the Markdown.
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escape(firstHeading(markdown)) +
           "</title>\n<style>\n"
           "body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }\n"
           "img { max-width: 100%; border: 1px solid #aaa; }\n"
           "pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }\n"
           "code { font-family: monospace; }\n"
           "</style>\n</head>\n<body>\n" +
           markdownToHtml(markdown) + "</body>\n</html>\n";
}

}  // namespace kestrelon::guide
