#pragma once
// Shared steps of the exchange commands: FILE IN with options, the data folder, and the
// document that is opened, changed through its commit and saved atomically.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/DataFolder.h"
#include "platform/IniSettings.h"

namespace kestrelon::cli {

struct TwoFiles {
    std::string file;   // the competition
    std::string other;  // IN or OUT
};

// Two plain words and options that take a value; nullopt when the words do not fit.
inline std::optional<TwoFiles> parseTwoFiles(
    const std::vector<std::string>& args,
    const std::function<bool(const std::string& name, const std::string& value)>& takeOption) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].starts_with("--")) {
            if (i + 1 >= args.size() || !takeOption(args[i], args[i + 1])) return std::nullopt;
            ++i;
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.size() != 2) return std::nullopt;
    return TwoFiles{words[0], words[1]};
}

// --data DIR, else the user's data folder setting, else its default.
inline std::string dataFolderFor(const std::string& option) {
    if (!option.empty()) return option;
    const platform::IniSettings settings;
    return dataFolder(settings);
}

}  // namespace kestrelon::cli
