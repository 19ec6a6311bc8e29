#pragma once
// Reports compared byte for byte with reference files under tests/data (KESTRELON_TEST_DATA,
// which ctest sets). With KESTRELON_REGENERATE set the reference is written instead and the test
// skips itself: review the difference before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrelon::test {

inline void compareWithReferenceFile(const std::string& text, const std::string& relativePath) {
    const char* data = std::getenv("KESTRELON_TEST_DATA");
    ASSERT_NE(data, nullptr) << "KESTRELON_TEST_DATA is not set (ctest sets it)";
    const std::filesystem::path reference = std::filesystem::path(data) / relativePath;
    if (std::getenv("KESTRELON_REGENERATE")) {
        std::ofstream(reference, std::ios::binary) << text;
        GTEST_SKIP() << "regenerated " << reference;
    }
    std::stringstream stored;
    stored << std::ifstream(reference, std::ios::binary).rdbuf();
    EXPECT_EQ(text, stored.str()) << "differs from " << reference;
}

}  // namespace kestrelon::test
