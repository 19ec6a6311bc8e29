#pragma once
// The usual shape of a subcommand's words: one FILE and options that take a value
// ("check FILE --mode 3", "results FILE --bonus 31:32 --bonus 40:41").

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrelon::cli {

// takeOption(name, value) answers false for an unknown option or a bad value. Returns FILE, or
// nullopt when the words do not fit (no file, two files, an option without its value).
inline std::optional<std::string> parseFileWithOptions(
    const std::vector<std::string>& args,
    const std::function<bool(const std::string& name, const std::string& value)>& takeOption) {
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].starts_with("--")) {
            if (i + 1 >= args.size() || !takeOption(args[i], args[i + 1])) return std::nullopt;
            ++i;
        } else if (!file) {
            file = args[i];
        } else {
            return std::nullopt;
        }
    }
    return file;
}

}  // namespace kestrelon::cli
