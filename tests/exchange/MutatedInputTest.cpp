// Damaged files must never crash the readers: the fixtures with bytes flipped, cut or repeated
// either parse or are refused with a message.
#include <gtest/gtest.h>

#include <random>

#include "core/tables/Competition.h"
#include "exchange/CourseImport.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/SkiXml.h"

namespace kestrelon {
namespace {

std::string mutated(std::string bytes, std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 3);
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = random() % bytes.size();
        switch (kind(random)) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes.resize(at); break;
            case 2: bytes.insert(at, bytes.substr(at, random() % 64)); break;
            default: bytes.insert(at, 1, "<>&;\"'\n"[random() % 7]); break;
        }
    }
    return bytes;
}

TEST(MutatedInput, ReadersNeverCrash) {
    const auto competition = std::make_unique<Competition>();
    std::mt19937 random(20);
    const std::string ocad9 = test::readFixture("ocad9_courses.xml");
    const std::string ski = test::readFixture("ski_results.xml");
    const std::string ocad8 = test::readFixture("ocad8_courses.txt");
    ASSERT_FALSE(ocad9.empty());
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        const Ocad9Parse courses = parseOcad9Xml(mutated(ocad9, random));
        if (!courses.plan) {
            ++refused;
            EXPECT_FALSE(courses.error.empty());
        }
        const SkiResultParse results = parseSkiResults(mutated(ski, random), *competition, "");
        if (!results.plan) {
            EXPECT_FALSE(results.error.empty());
        }
        const CoursePlan text = parseOcad8Text(mutated(ocad8, random), kRelayFactorHundred);
        for (const CourseRecord& c : text.courses) EXPECT_LE(c.controlCount, kCourseMaxControls);
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kestrelon
