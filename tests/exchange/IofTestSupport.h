#pragma once
// The IOF XML 3.0 schema and example files lie outside the project (public data of the
// standard); tests that need them skip when they are absent.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrelon::test {

inline std::string iofReferenceDir() {
    if (const char* dir = std::getenv("KESTRELON_IOF_REFERENCE")) return dir;
    const std::filesystem::path here(__FILE__);
    const std::filesystem::path beside = here.parent_path() / "../../../shared/reference/iof-xml-3.0";
    if (std::filesystem::exists(beside / "IOF.xsd")) return beside.lexically_normal().string();
    return "/work/shared/reference/iof-xml-3.0";
}

inline bool haveIofSchema() {
    return std::filesystem::exists(iofReferenceDir() + "/IOF.xsd");
}

// xmllint --schema on a written file; true when it validates.
inline bool validatesAgainstIofSchema(const std::string& path) {
    const std::string command = "xmllint --noout --nonet --schema '" + iofReferenceDir() +
                                "/IOF.xsd' '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace kestrelon::test
