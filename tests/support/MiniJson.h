/*
 * Parses JSON text by recursive descent into a tree of JsonValue nodes. JsonReader holds the whole
 * text and one cursor, and value() looks at the next non-blank character to choose object, array,
 * string, literal or number reading; each of these moves the cursor past what it consumed. Objects
 * and arrays call value() for each member, so nesting follows the call stack. A JsonValue has a
 * field for every kind plus a Type tag saying which one is meaningful, and get, str and num look
 * up an object member and give null, an empty string or nullopt when it is absent or of another
 * type.
 */
#pragma once
// Just enough JSON for tests: the reference vectors and the command line's JSON lines.

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrelon::test {

// The reader sets only the field that matches type; the other fields keep their defaults, so a
// false Bool is simply the default boolean.
struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    const JsonValue* get(const std::string& key) const {
        const auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }
    // A missing key and a non-string value both read as an empty string, so callers cannot tell
    // either from a real empty string.
    std::string str(const std::string& key) const {
        const JsonValue* v = get(key);
        return v && v->type == Type::String ? v->text : std::string();
    }
    std::optional<double> num(const std::string& key) const {
        const JsonValue* v = get(key);
        if (!v || v->type != Type::Number) return std::nullopt;
        return v->number;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string text) : m_text(std::move(text)) {}
    // Reads one value from the start of the text; anything after that value is never looked at, so
    // trailing content is ignored.
    std::optional<JsonValue> read() {
        JsonValue v;
        if (!value(v)) return std::nullopt;
        return v;
    }

private:
    void blanks() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool literal(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_pos, w.size(), w) != 0) return false;
        m_pos += w.size();
        return true;
    }
    // Expects the cursor on the opening quote and leaves it just past the closing one. Characters
    // are appended to out, so the target should start empty. Returns false when the text ends
    // before a closing quote.
    bool string(std::string& out) {
        if (m_text[m_pos] != '"') return false;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // After a backslash, n and t become control characters and any other character, such
            // as a quote or backslash, is kept as itself, so an escaped quote does not end the
            // string.
            if (c == '\\' && ++m_pos < m_text.size()) {
                c = m_text[m_pos];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
                else if (c == 'u') {  // only the ASCII range matters here
                    c = static_cast<char>(
                        std::strtol(m_text.substr(m_pos + 1, 4).c_str(), nullptr, 16));
                    m_pos += 4;
                }
            }
            out += c;
        }
        return false;
    }
    // Anything that is not an object, array, string or literal is tried as a number, and a failed
    // strtod conversion makes the whole read fail.
    bool value(JsonValue& v) {
        blanks();
        if (m_pos >= m_text.size()) return false;
        const char c = m_text[m_pos];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') return v.type = JsonValue::Type::String, string(v.text);
        if (literal("true")) return v.type = JsonValue::Type::Bool, v.boolean = true, true;
        if (literal("false")) return v.type = JsonValue::Type::Bool, true;
        // null only consumes the word and leaves v at its default Null type.
        if (literal("null")) return true;
        char* end = nullptr;
        // strtod reads from the cursor onward, e.g. at "-12.5," it takes -12.5 and end points at
        // the comma, which becomes the new cursor.
        v.number = std::strtod(m_text.c_str() + m_pos, &end);
        if (end == m_text.c_str() + m_pos) return false;
        m_pos = static_cast<std::size_t>(end - m_text.c_str());
        v.type = JsonValue::Type::Number;
        return true;
    }
    // A comma after a member is skipped when present but not required, so members separated only
    // by blanks are accepted too.
    bool object(JsonValue& v) {
        v.type = JsonValue::Type::Object;
        ++m_pos;
        for (;;) {
            blanks();
            if (m_text[m_pos] == '}') return ++m_pos, true;
            std::string key;
            if (!string(key)) return false;
            blanks();
            // The member is parsed straight into the map slot for its key, which operator[]
            // creates.
            if (m_text[m_pos++] != ':' || !value(v.fields[key])) return false;
            blanks();
            if (m_text[m_pos] == ',') ++m_pos;
        }
    }
    // An empty item is added before parsing so the element is built in place; if parsing fails,
    // the partly read item stays in items.
    bool array(JsonValue& v) {
        v.type = JsonValue::Type::Array;
        ++m_pos;
        for (;;) {
            blanks();
            if (m_text[m_pos] == ']') return ++m_pos, true;
            v.items.emplace_back();
            if (!value(v.items.back())) return false;
            blanks();
            if (m_text[m_pos] == ',') ++m_pos;
        }
    }

    // The single cursor is shared by every reading method and always points at the next unread
    // character.
    std::string m_text;
    std::size_t m_pos = 0;
};

}  // namespace kestrelon::test
