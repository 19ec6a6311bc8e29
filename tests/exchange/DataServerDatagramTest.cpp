/*
 * Checks the fixed-size text datagram passed to and from the data server. formatDatagram writes
 * five decimal fields and a newline, then fills with zero bytes up to kDatagramSize. parseDatagram
 * turns bytes back into a FinishDatagram plus a DatagramFault. The tests pin the exact layout and
 * run a table of accepted and refused inputs. A seeded random run then shows that whatever the
 * parser accepts formats and parses back to the same values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exchange/DataServerDatagram.h"

namespace kestrelon {
namespace {

// Copies every character as a byte, including embedded zero bytes, because the std::string carries
// its own length.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DataServerDatagram, IsTheFixedTextThenZerosToOneHundredTwentyEightBytes) {
    // The layout is: number right-aligned in 4 columns, a space, time in 12, status and device
    // unpadded, start in 12, then a newline. For example, 15 becomes "  15" and 3600000 becomes
    // five spaces plus seven digits.
    const DatagramBytes bytes = formatDatagram({15, 3600000, 0, 3, 3240000});
    const char* text = reinterpret_cast<const char*>(bytes.data());
    EXPECT_STREQ(text, "  15      3600000 0 3      3240000\n");
    // Everything from the end of the text up to kDatagramSize must be zero, so a reader that stops
    // at the first zero sees only the fields.
    for (std::size_t i = std::strlen(text); i < kDatagramSize; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(DataServerDatagram, WholeTimeWordAndLongNumbersKeepTheirDigits) {
    // The time word keeps its top byte: 0xFF000000 | 8639999 = 4286830079. The start 0xFFFFFFFF
    // prints as 4294967295, so the full unsigned 32-bit range passes both ways. A five-digit
    // number overflows its 4-column field instead of being cut.
    const FinishDatagram d{39999, 0xFF000000u | 8639999u, 8, 127, 0xFFFFFFFFu};
    const DatagramBytes bytes = formatDatagram(d);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()),
                 "39999   4286830079 8 127   4294967295\n");
    const ParsedDatagram parsed = parseDatagram(bytes);
    EXPECT_EQ(parsed.fault, DatagramFault::None);
    EXPECT_EQ(parsed.datagram, d);
}

// expected is compared only when fault is None, so refused cases leave it defaulted.
struct ParseCase {
    const char* name;
    std::string bytes;
    DatagramFault fault;
    FinishDatagram expected{};
};

TEST(DataServerDatagram, ParserAcceptsFiveIntegersAndNothingElse) {
    // Same shape as the formatter's output, then padded with zero bytes to exactly kDatagramSize.
    const std::string padded = "  15      3600000 2 1      3240000\n";
    // Accepted: exactly five whitespace-separated decimal integers, with \r\n counting as
    // whitespace. Parsing stops at the first zero byte, so "junk" after it is ignored. A negative
    // time word is taken modulo 2^32: -16777216 reads as 0xFF000000. Refused: anything over
    // kDatagramSize (Oversized, even if all spaces), nothing at all (Empty), and all zeros. Also
    // refused: four or six fields, letters, hex, a decimal point, trailing text, and a time above
    // 4294967295. The number must be positive and below 40000, and status at most 8.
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
    // Each case reports its name on failure, so one bad row does not hide the rest.
    for (const ParseCase& c : cases) {
        const std::vector<std::uint8_t> bytes = bytesOf(c.bytes);
        const ParsedDatagram parsed = parseDatagram(bytes);
        EXPECT_EQ(parsed.fault, c.fault) << c.name;
        if (c.fault == DatagramFault::None) {
            EXPECT_EQ(parsed.datagram, c.expected) << c.name;
        }
    }
}

TEST(DataServerDatagram, RandomTextsNeverCrashAndEveryAcceptedOneReadsBackTheSame) {
    // A fixed seed keeps every run the same sequence, so a failure can be reproduced.
    std::mt19937 random(23);
    // Tokens mix valid values, boundary values on each side of a limit, and things the parser must
    // refuse.
    const std::vector<std::string> words = {
        "0",          "1",           "15", "-1",  "39999", "40000", "8",    "9",      "4294967295",
        "4294967296", "-2147483648", "x",  "1e3", "+7",    "",      "\xff", "3600000"};
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Three to seven tokens, each followed by one to three copies of a single separator picked
        // from space, newline and tab.
        for (int w = 3 + static_cast<int>(random() % 5); w > 0; --w)
            text += words[random() % words.size()] +
                    std::string(1 + random() % 3, " \n\t"[random() % 3]);
        // In about a quarter of the texts one byte is overwritten with a random value, to reach
        // odd bytes inside tokens.
        if (random() % 4 == 0) text[random() % text.size()] = static_cast<char>(random());
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const ParsedDatagram parsed = parseDatagram(bytes);
        if (parsed.fault == DatagramFault::None) {
            ++accepted;
            // Values are compared rather than text, because an accepted input need not look like
            // the formatter's canonical output.
            EXPECT_EQ(parseDatagram(formatDatagram(parsed.datagram)).datagram, parsed.datagram)
                << text;
        }
    }
    // Guards against a generator that almost never produces a valid datagram and so never tests
    // the round trip.
    EXPECT_GT(accepted, 100);
    for (int i = 0; i < 20000; ++i) {
        // Builds only in-range values: number 1..kMaxDatagramBib, status 0..8, device 0..127, any
        // 32-bit time and start. ASSERT stops at the first mismatch.
        const FinishDatagram d{static_cast<int>(random() % kMaxDatagramBib) + 1,
                               static_cast<std::uint32_t>(random()), static_cast<int>(random() % 9),
                               static_cast<int>(random() % 128),
                               static_cast<std::uint32_t>(random())};
        const ParsedDatagram parsed = parseDatagram(formatDatagram(d));
        ASSERT_EQ(parsed.fault, DatagramFault::None);
        ASSERT_EQ(parsed.datagram, d);
    }
}

}  // namespace
}  // namespace kestrelon
