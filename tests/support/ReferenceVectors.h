#pragma once
// The public SPORTident test vectors of other open-source readers, read from the shared
// reference file beside the source tree (KESTRELON_SOURCE_DIR) when it is there;
// tests skip themselves otherwise. Nothing of that file is kept in this repository.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/MiniJson.h"

namespace kestrelon::test {

inline std::vector<std::uint8_t> hexBytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(
            static_cast<std::uint8_t>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    }
    return out;
}

// The vectors of one kind ("crc", "frame", "memory-image", "srr"); empty when the file is absent.
inline std::vector<JsonValue> referenceVectors(const std::string& kind) {
    static const std::shared_ptr<JsonValue> all = [] {
        const char* source = std::getenv("KESTRELON_SOURCE_DIR");
        const std::string root = source ? source : ".";
        // The shared folder sits beside the source tree (or one level further up).
        std::ifstream in(root + "/../shared/reference/si-vectors.json");
        if (!in) in.open(root + "/../../shared/reference/si-vectors.json");
        if (!in) return std::shared_ptr<JsonValue>();
        std::stringstream text;
        text << in.rdbuf();
        const auto parsed = JsonReader(text.str()).read();
        return parsed ? std::make_shared<JsonValue>(*parsed) : std::shared_ptr<JsonValue>();
    }();
    std::vector<JsonValue> out;
    const JsonValue* list = all ? all->get("vectors") : nullptr;
    if (!list) return out;
    for (const JsonValue& v : list->items) {
        if (v.str("kind") == kind) out.push_back(v);
    }
    return out;
}

}  // namespace kestrelon::test
