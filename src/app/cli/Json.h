#pragma once
// A small streaming JSON writer for kestrelon-cli output. Texts must be UTF-8 (convert record
// texts with cp1251ToUtf8 first); quotes, backslashes and control characters are escaped.
// Containers up to the second level put each element on its own line, deeper ones stay on one
// line, so that a dump reads as one record per line.
//
//   JsonWriter json(stdout);
//   json.beginObject().key("runners").beginArray();
//   json.beginObject().field("name", "Иванов").field("bib", 12).endObject();
//   json.endArray().endObject();

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/Cp1251.h"

namespace kestrelon::cli {

class JsonWriter {
public:
    // Keeps the text in memory: see text().
    JsonWriter() = default;
    // Streams to out as the text grows.
    explicit JsonWriter(std::FILE* out) : m_out(out) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject() { return open('{', true); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('[', false); }
    JsonWriter& endArray() { return close(']'); }

    JsonWriter& key(std::string_view name) {
        separate();
        appendString(name);
        m_text += ':';
        m_afterKey = true;
        return *this;
    }

    JsonWriter& value(std::string_view utf8) {
        beforeValue();
        appendString(utf8);
        return done();
    }
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(const std::string& utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(bool b) {
        beforeValue();
        m_text += b ? "true" : "false";
        return done();
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& value(T number) {
        beforeValue();
        m_text += std::to_string(number);
        return done();
    }
    JsonWriter& null() {
        beforeValue();
        m_text += "null";
        return done();
    }
    template <class T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    // The text written so far (in memory mode; streamed text has left already).
    const std::string& text() const { return m_text; }
    // Writes what is pending to the stream; false when the stream failed.
    bool flush() {
        if (!m_out) return true;
        const bool ok = std::fwrite(m_text.data(), 1, m_text.size(), m_out) == m_text.size();
        m_text.clear();
        return ok && std::fflush(m_out) == 0;
    }

    // A Windows-1251 text as one quoted, escaped JSON string.
    static std::string quotedCp1251(std::string_view cp1251) {
        std::string out = "\"";
        appendEscaped(out, cp1251ToUtf8(cp1251));
        return out + "\"";
    }

    static void appendEscaped(std::string& out, std::string_view utf8) {
        static const char kHex[] = "0123456789abcdef";
        for (const char ch : utf8) {
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0xF];
                    } else {
                        out += ch;
                    }
            }
        }
    }

private:
    struct Level {
        bool object;
        bool empty = true;
    };
    static constexpr std::size_t kLinedDepth = 2;
    static constexpr std::size_t kFlushAt = 1 << 16;

    JsonWriter& open(char bracket, bool object) {
        beforeValue();
        m_text += bracket;
        m_levels.push_back({object});
        return *this;
    }
    JsonWriter& close(char bracket) {
        const bool wasEmpty = m_levels.empty() || m_levels.back().empty;
        if (!m_levels.empty()) m_levels.pop_back();
        if (!wasEmpty && m_levels.size() < kLinedDepth) newLine(m_levels.size());
        m_text += bracket;
        if (m_levels.empty()) m_text += '\n';
        return done();
    }
    // A comma between elements, and a new line for the upper levels.
    void separate() {
        if (m_levels.empty()) return;
        Level& level = m_levels.back();
        if (!level.empty) m_text += ',';
        level.empty = false;
        if (m_levels.size() <= kLinedDepth) newLine(m_levels.size());
    }
    void beforeValue() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        separate();
    }
    JsonWriter& done() {
        if (m_out && m_text.size() >= kFlushAt) flush();
        return *this;
    }
    void newLine(std::size_t depth) {
        m_text += '\n';
        m_text.append(2 * depth, ' ');
    }
    void appendString(std::string_view utf8) {
        m_text += '"';
        appendEscaped(m_text, utf8);
        m_text += '"';
    }

    std::FILE* m_out = nullptr;
    std::string m_text;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

// The writer's text as one line: its line breaks and their indentation dropped.
inline std::string oneLine(std::string_view text) {
    std::string line;
    bool afterBreak = false;
    for (const char ch : text) {
        if (ch == '\n') {
            afterBreak = true;
        } else if (!(afterBreak && ch == ' ')) {
            afterBreak = false;
            line += ch;
        }
    }
    return line;
}

// A fixed-width record text without its padding spaces at either end.
inline std::string trimmedSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace kestrelon::cli
