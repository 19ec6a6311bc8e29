#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/DataServerDatagram.h"

namespace kestrelon {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DataServerDatagram, IsTheFixedTextThenZerosToOneHundredTwentyEightBytes) {
    const DatagramBytes bytes = formatDatagram({15, 3600000, 0, 3, 3240000});
    const char* text = reinterpret_cast<const char*>(bytes.data());
    EXPECT_STREQ(text, "  15      3600000 0 3      3240000\n");
    for (std::size_t i = std::strlen(text); i < kDatagramSize; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(DataServerDatagram, WholeTimeWordAndLongNumbersKeepTheirDigits) {
    const FinishDatagram d{39999, 0xFF000000u | 8639999u, 8, 127, 0xFFFFFFFFu};
    const DatagramBytes bytes = formatDatagram(d);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()),
                 "39999   4286830079 8 127   4294967295\n");
    const ParsedDatagram parsed = parseDatagram(bytes);
    EXPECT_EQ(parsed.fault, DatagramFault::None);
    EXPECT_EQ(parsed.datagram, d);
}

struct ParseCase {
    const char* name;
    std::string bytes;
    DatagramFault fault;
    FinishDatagram expected{};
};

TEST(DataServerDatagram, ParserAcceptsFiveIntegersAndNothingElse) {
    const std::string padded = "  15      3600000 2 1      3240000\n";
    const std::vector<ParseCase> cases = {
        {"plain", "15 3600000 0 0 3240000", DatagramFault::None, {15, 3600000, 0, 0, 3240000}},
        {"padded",
         padded + std::string(kDatagramSize - padded.size(), '\0'),
         DatagramFault::None,
         {15, 3600000, 2, 1, 3240000}},
        {"after zero ignored",
         std::string("7 100 0 0 0\0junk", 16),
         DatagramFault::None,
         {7, 100, 0, 0, 0}},
        {"signed time word of an older sender",
         "5 -16777216 0 0 0",
         DatagramFault::None,
         {5, 0xFF000000u, 0, 0, 0}},
        {"start gate", "10015 3500000 0 0 0\r\n", DatagramFault::None, {10015, 3500000, 0, 0, 0}},
        {"empty", "", DatagramFault::Empty},
        {"oversized", std::string(129, ' '), DatagramFault::Oversized},
        {"only zeros", std::string(128, '\0'), DatagramFault::Malformed},
        {"four numbers", "15 3600000 0 0", DatagramFault::Malformed},
        {"six numbers", "15 3600000 0 0 1 2", DatagramFault::Malformed},
        {"letters", "15 36000x0 0 0 0", DatagramFault::Malformed},
        {"hex", "0x10 1 0 0 0", DatagramFault::Malformed},
        {"decimal point", "15 3600000.5 0 0 0", DatagramFault::Malformed},
        {"number zero", "0 3600000 0 0 0", DatagramFault::Malformed},
        {"number negative", "-15 3600000 0 0 0", DatagramFault::Malformed},
        {"number too large", "40000 3600000 0 0 0", DatagramFault::Malformed},
        {"status too large", "15 3600000 9 0 0", DatagramFault::Malformed},
        {"time beyond 32 bits", "15 4294967296 0 0 0", DatagramFault::Malformed},
        {"huge digits", "15 99999999999999999999999 0 0 0", DatagramFault::Malformed},
        {"text after the numbers", "15 3600000 0 0 3240000 hello", DatagramFault::Malformed},
        {"binary", std::string("\x01\xff\x80\x7f", 4), DatagramFault::Malformed},
    };
    for (const ParseCase& c : cases) {
        const std::vector<std::uint8_t> bytes = bytesOf(c.bytes);
        const ParsedDatagram parsed = parseDatagram(bytes);
        EXPECT_EQ(parsed.fault, c.fault) << c.name;
        if (c.fault == DatagramFault::None) {
            EXPECT_EQ(parsed.datagram, c.expected) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestrelon
