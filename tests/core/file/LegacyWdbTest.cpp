// A version 11 file built from the conversion table, one record of each kind with a distinct
// value in every mapped field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WdbTestSupport.h"
#include "core/text/Cp1251.h"
#include "core/file/DatabaseFile.h"
#include "core/text/FixedText.h"
#include "core/file/WdbFormat.h"
#include "support/ScriptedOperator.h"

using namespace kestrelon;
using namespace kestrelon::test;

namespace {

// Texts in the old file are stored in code page 1251, so each literal goes through cp before it is
// written; text turns a stored field back into UTF-8 so the assertions can compare readable
// strings.
std::string cp(const char* utf8) {
    return utf8ToCp1251(utf8);
}
std::string text(std::string_view cp1251) {
    return cp1251ToUtf8(cp1251);
}

// Every old image starts with an object header that must be ignored.
Image oldImage(std::size_t size) {
    Image image(size);
    // The header word is not zero, so a conversion that copied it instead of skipping it would put
    // visible bytes into the new records; every mapped field below starts at offset 4 or later.
    image.put<std::uint32_t>(0, 0xDEADBEEF);
    return image;
}

// Every mapped field gets its own value, so a field moved to the wrong new place fails one exact
// assertion in RunnerFieldsMoveToTheirNewPlaces instead of passing by accident.
Bytes oldRunner() {
    Image o = oldImage(legacy::kRunnerSize);
    o.text(4, cp("Иванов, Иван")).put<std::uint16_t>(32, 1975).put<std::uint8_t>(36, 3);
    o.put<std::uint16_t>(40, 7).put<std::uint16_t>(44, 8).put<std::int32_t>(56, 2);
    o.put<std::uint16_t>(60, 101).put<std::int32_t>(64, 3600000).put<std::int32_t>(68, 3700000);
    o.put<std::int32_t>(72, 100000).put<std::uint16_t>(76, 30).put<std::uint16_t>(80, 4);
    o.put<std::int32_t>(88, 55).put<std::int32_t>(92, 123456).put<std::int32_t>(96, 2001234);
    o.put<std::int32_t>(100, 17).put<std::uint8_t>(104, 1).put<std::uint8_t>(105, 1);
    o.put<std::uint8_t>(106, 5).put<std::uint8_t>(107, 2).put<std::uint8_t>(112, 1);
    o.put<std::int32_t>(120, 1005).put<std::int32_t>(124, 66).put<std::uint8_t>(128, 7);
    // The five stage results are spread over the old layout: offsets 132, 136, 48, 52 and 120 hold
    // 1001 to 1005, and the test expects them in that order as stageResults[0..4], with days 5 to
    // 9 left zero.
    o.put<std::int32_t>(132, 1001).put<std::int32_t>(136, 1002);
    o.put<std::int32_t>(48, 1003).put<std::int32_t>(52, 1004);
    return o.bytes();
}

Bytes oldClub() {
    Image o = oldImage(legacy::kClubSize);
    // The club name begins at 8 and the representative at 29, which bounds the name field to 21
    // bytes in the old layout.
    o.put<std::int32_t>(4, 8).text(8, cp("Лесовик")).text(29, cp("Петров"));
    o.put<std::uint16_t>(188, 3).put<std::uint16_t>(192, 2).put<std::uint16_t>(196, 1);
    o.put<std::uint8_t>(204, 1);
    return o.bytes();
}

Bytes oldCategory() {
    Image o = oldImage(legacy::kCategorySize);
    o.put<std::int32_t>(4, 7).text(8, cp("М21Элита")).put<std::uint16_t>(20, 5);
    o.put<std::uint16_t>(24, 300).put<std::uint16_t>(28, 10).put<std::uint16_t>(32, 9);
    // Offset 40 holds only 1, yet the test expects category flags 0x03, so the conversion sets bit
    // 1 on top of the stored marked bit.
    o.put<std::uint16_t>(36, 1).put<std::uint8_t>(40, 1).put<std::uint16_t>(44, 150);
    o.put<std::uint16_t>(48, 200).put<std::uint16_t>(52, 100);
    return o.bytes();
}

Bytes oldCourse() {
    Image o = oldImage(legacy::kCourseSize);
    o.put<std::int32_t>(4, 5).text(12, cp("Дист1"));
    // Exactly ten controls are filled (codes 31 to 40 as bytes from offset 24, values 500 to 509
    // as words from offset 104), and the test checks that controls[10] stays zero.
    for (int i = 0; i < 10; ++i) {
        o.put<std::uint8_t>(24 + i, static_cast<std::uint8_t>(31 + i));
        o.put<std::uint16_t>(104 + 2 * i, static_cast<std::uint16_t>(500 + i));
    }
    o.put<std::int32_t>(276, 5500).put<std::int32_t>(280, 2).put<std::int32_t>(284, 10);
    o.put<std::int32_t>(288, 150).put<std::int32_t>(292, 90);
    o.put<std::uint16_t>(304, 12).put<std::uint16_t>(308, 11).put<std::uint16_t>(312, 2);
    o.put<std::uint8_t>(316, 1);
    return o.bytes();
}

Bytes oldFinish() {
    Image o = oldImage(legacy::kFinishSize);
    // The time word carries 0xAB in its high byte; 4000000 is below 2^24 (16777216), so keeping
    // only the low 24 bits gives back exactly 4000000, which the test expects.
    o.put<std::uint16_t>(4, 101).put<std::uint32_t>(8, 0xAB000000u | 4000000u);
    o.put<std::uint8_t>(12, 0x83);
    return o.bytes();
}

Bytes oldReadout() {
    Image o = oldImage(legacy::kReadoutSize);
    o.put<std::int32_t>(4, 2001234).put<std::int32_t>(8, 101).put<std::int32_t>(12, 3600000);
    // The punch count is 36, and 36 four-byte codes starting at 24 end at 168, exactly where the
    // 36 times begin; the test then expects punches[36] to stay empty.
    o.put<std::int32_t>(16, 4000000).put<std::int32_t>(20, 36);
    for (int i = 0; i < 36; ++i) {
        // With i at most 35 the code is at most 66, so it fits the low byte and the non-zero upper
        // bytes catch a conversion that kept the whole word.
        o.put<std::int32_t>(24 + 4 * i, 0x7700 + 31 + i);  // only the low byte is the code
        o.put<std::int32_t>(168 + 4 * i, 3700000 + i);
    }
    return o.bytes();
}

// The option fields in the table's own form: old offset, new offset, width.
struct Move {
    std::size_t from, to, width;
};
// Builds the full option table: single fields of width 1, 2 or 4, then runs of bytes copied one by
// one, then two interleaved arrays.
std::vector<Move> optionMoves() {
    std::vector<Move> m = {{340, 896, 1},  {344, 897, 1},  {448, 998, 2},  {452, 1000, 2},
                           {456, 1002, 2}, {460, 1004, 2}, {464, 1006, 2}, {468, 1018, 2},
                           {476, 1024, 4}, {480, 1020, 2}, {524, 1014, 2}, {528, 1016, 2},
                           {532, 1056, 4}, {540, 1060, 1}, {544, 1061, 1}, {552, 1008, 2},
                           {556, 1010, 2}, {560, 1012, 2}, {580, 1072, 4}, {613, 1100, 1},
                           {614, 1101, 1}};
    // Copies each byte from `from` to `last` inclusive onto consecutive new offsets; bytes(484,
    // 487, 1032) adds 484→1032, 485→1033, 486→1034 and 487→1035.
    auto bytes = [&](std::size_t from, std::size_t last, std::size_t to) {
        for (std::size_t i = 0; from + i <= last; ++i) m.push_back({from + i, to + i, 1});
    };
    bytes(484, 487, 1032);
    bytes(516, 523, 1040);
    bytes(585, 593, 1077);
    bytes(595, 602, 1087);
    bytes(603, 607, 1124);
    bytes(608, 611, 1095);
    bytes(617, 619, 1104);
    // Only the first byte of each old four-byte slot moves: 496, 500, 504 and 508 go to 1036 to
    // 1039, and 564 to 576 go to 1066 to 1069.
    for (std::size_t i = 0; i < 4; ++i) {
        m.push_back({496 + 4 * i, 1036 + i, 1});
        m.push_back({564 + 4 * i, 1066 + i, 1});
    }
    return m;
}

Bytes oldSettings() {
    Image o = oldImage(legacy::kSettingsSize);
    // The three title lines are 80 bytes apart; venue, chief secretary and chief judge are 25
    // bytes apart; the date at 319 is written as plain ASCII.
    o.text(4, cp("Первенство")).text(84, cp("города")).text(164, cp("Москвы"));
    o.text(244, cp("Лес")).text(269, cp("Сидорова")).text(294, cp("Кузнецов"));
    o.text(319, "01.05.2024");
    // Every option byte gets a value that changes with its offset and is odd, so never zero; for k
    // = 340, 340 * 7 + 3 = 2383, which is 79 as a byte. Bytes outside the table must therefore
    // come out zero and not as these values.
    for (std::size_t k = 340; k < legacy::kSettingsSize; ++k) {
        o.put<std::uint8_t>(k, static_cast<std::uint8_t>(k * 7 + 3) | 1);
    }
    return o.bytes();
}

Bytes oldTail() {
    // The tail has no object header, so it is built directly without oldImage.
    Image o(legacy::kTailSize);
    for (int i = 0; i < 9; ++i) {
        // Nine pairs of 12-byte fields: the first names at 4 + 12i end at 111, and the reasons
        // start at 112.
        o.text(4 + 12 * i, cp("Статус") + std::to_string(i));
        o.text(112 + 12 * i, "Reason" + std::to_string(i));
    }
    o.text(4 + 12 * 8, "ABCDEFGHIJKL");  // a full 12-byte field keeps 11 characters
    return o.bytes();
}

Bytes legacyFile(const Bytes& tail) {
    FileBuilder f;
    // After the version word 11 each record section is a count of 1 followed by its record, while
    // the settings block and the tail are written bare, without a count.
    f.word(11).word(1).bytes(oldRunner()).word(1).bytes(oldClub()).word(1).bytes(oldCategory());
    f.word(1).bytes(oldCourse()).bytes(oldSettings()).word(1).bytes(oldFinish());
    // An empty tail ends the file right after the readout, which is the "no tail" case.
    f.word(1).bytes(oldReadout()).bytes(tail);
    return f.result();
}

class LegacyWdbTest : public ::testing::Test {
protected:
    // Each call writes the bytes to the same file and loads them into the same competition; the
    // load must succeed and report the conversion message exactly once.
    Competition& load(const Bytes& bytes) {
        writeBytes(folder.file("old.wdb"), bytes);
        op.expectMessage("Произведено преобразование в формат Kestrelon2 !");
        EXPECT_TRUE(loadCompetition(folder.file("old.wdb"), c, op));
        return c;
    }

    TempFolder folder;
    ScriptedOperator op;
    Competition c;
};

TEST_F(LegacyWdbTest, RunnerFieldsMoveToTheirNewPlaces) {
    load(legacyFile({}));
    ASSERT_EQ(c.runners.count(), 1);
    const RunnerRecord& r = c.runners[0];
    EXPECT_EQ(text(fieldText(r.name)), "Иванов, Иван");
    // The old runner layout has no comment field, so the converted comment stays empty.
    EXPECT_EQ(fieldText(r.comment), "");
    EXPECT_EQ(r.birthYear, 1975);
    EXPECT_EQ(r.rank, 3);
    EXPECT_EQ(r.categoryId, 7);
    EXPECT_EQ(r.clubId, 8);
    EXPECT_EQ(r.heat, 2u);
    EXPECT_EQ(r.bib, 101);
    EXPECT_EQ(r.startTime, 3600000u);
    EXPECT_EQ(r.finishTime, 3700000u);
    EXPECT_EQ(r.result, 100000u);
    EXPECT_EQ(r.penalty, 30);
    EXPECT_EQ(r.place, 4);
    EXPECT_EQ(r.scorePoints, 55u);
    EXPECT_EQ(r.multiDayTotal, 123456u);
    EXPECT_EQ(r.cardNumber, 2001234u);
    EXPECT_EQ(r.id, 17);
    EXPECT_EQ(r.outOfCompetition, 1);
    EXPECT_EQ(r.individual, 1);
    EXPECT_EQ(r.evaluationFlag, 5);
    EXPECT_EQ(r.feeFlags, 2);
    EXPECT_EQ(r.marked, 1);
    EXPECT_EQ(r.foxCount, 66u);
    EXPECT_EQ(r.status, 7);
    const std::uint32_t stages[] = {1001, 1002, 1003, 1004, 1005, 0, 0, 0, 0, 0};
    for (int day = 0; day < 10; ++day) EXPECT_EQ(r.stageResults[day], stages[day]) << day;
    // Bonus time and penalty points do not exist in the old layout and must come out as zero.
    EXPECT_EQ(r.bonusTime, 0u);
    EXPECT_EQ(r.penaltyPoints, 0u);
    // The bib index is rebuilt by the load, so looking up 101 finds the converted runner.
    EXPECT_EQ(c.runnerByBib(101), &r);
}

TEST_F(LegacyWdbTest, ClubCategoryCourseFinishAndReadoutFieldsMove) {
    load(legacyFile({}));
    const ClubRecord& club = c.clubs[0];
    EXPECT_EQ(club.id, 8);
    EXPECT_EQ(text(fieldText(club.name)), "Лесовик");
    EXPECT_EQ(text(fieldText(club.representative)), "Петров");
    EXPECT_EQ(club.runnerCount, 3);
    EXPECT_EQ(club.finisherCount, 2);
    EXPECT_EQ(club.markedCount, 1);
    EXPECT_EQ(club.marked, 1);

    const CategoryRecord& category = c.categories[0];
    EXPECT_EQ(category.id, 7);
    EXPECT_EQ(text(fieldText(category.name)), "М21Элита");
    EXPECT_EQ(category.courseId, 5);
    EXPECT_EQ(category.flags, 0x03);  // marked, with bit 1 set
    EXPECT_EQ(category.runnerCount, 10);
    EXPECT_EQ(category.finisherCount, 9);
    EXPECT_EQ(category.markedCount, 1);
    EXPECT_EQ(category.feeRentNormal, 300);
    EXPECT_EQ(category.feeRentReduced, 150);
    EXPECT_EQ(category.feeOwnNormal, 200);
    EXPECT_EQ(category.feeOwnReduced, 100);

    const CourseRecord& course = c.courses[0];
    EXPECT_EQ(course.id, 5);
    EXPECT_EQ(text(fieldText(course.name)), "Дист1");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(course.controls[i], 31 + i);
        EXPECT_EQ(course.controlValue[i], 500 + i);
    }
    EXPECT_EQ(course.controls[10], 0);
    EXPECT_EQ(course.lengthM, 5500);
    EXPECT_EQ(course.startCorridor, 2);
    EXPECT_EQ(course.controlCount, 10);
    EXPECT_EQ(course.climbM, 150);
    EXPECT_EQ(course.timeLimitMin, 90);
    EXPECT_EQ(course.runnerCount, 12);
    EXPECT_EQ(course.finisherCount, 11);
    EXPECT_EQ(course.markedCount, 2);
    EXPECT_EQ(course.marked, 1);
    EXPECT_EQ(course.firstMandatory, 0);

    const FinishRecord& finish = c.finish[0];
    EXPECT_EQ(finish.bib, 101);
    EXPECT_EQ(finish.time, 4000000u);  // the high byte is dropped
    EXPECT_EQ(finish.source, 0x83);

    const ReadoutRecord& readout = c.readouts[0];
    EXPECT_EQ(readout.cardNumber, 2001234);
    EXPECT_EQ(readout.cardBib, 101);
    EXPECT_EQ(readout.startTime, 3600000u);
    EXPECT_EQ(readout.finishTime, 4000000u);
    EXPECT_EQ(readout.punchCount, 36);
    // The old readout layout has no start, finish, check or extra stations, so the sum of their
    // codes and times must be zero.
    EXPECT_EQ(readout.startCode + readout.finishCode + readout.checkCode + readout.extraCode, 0);
    EXPECT_EQ(readout.checkTime + readout.extraTime, 0u);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(readout.punches[i].code, 31 + i);
        EXPECT_EQ(readout.punches[i].time, 3700000u + static_cast<unsigned>(i));
    }
    EXPECT_EQ(readout.punches[36].code, 0);
    EXPECT_EQ(readout.punches[36].time, 0u);
}

// The whole settings block: texts, every option field of the table, the tail's status names,
// and zero everywhere else (apart from what every load sets).
EventSettings expectedSettings(const Bytes& old, bool withTail) {
    EventSettings s{};
    setFieldText(s.title[0], cp("Первенство"));
    setFieldText(s.title[1], cp("города"));
    setFieldText(s.title[2], cp("Москвы"));
    setFieldText(s.venue, cp("Лес"));
    setFieldText(s.chiefSecretary, cp("Сидорова"));
    setFieldText(s.chiefJudge, cp("Кузнецов"));
    setFieldText(s.date, "01.05.2024");
    for (const Move& m : optionMoves()) std::memcpy(s.bytes() + m.to, old.data() + m.from, m.width);
    if (withTail) {
        for (int i = 0; i < 9; ++i) {
            // The ninth first name was overwritten with twelve letters, so only its first eleven
            // are expected.
            const std::string first = i == 8 ? "ABCDEFGHIJK" : cp("Статус") + std::to_string(i);
            std::memcpy(s.bytes() + 1137 + 12 * i, first.data(), first.size());
            const std::string second = "Reason" + std::to_string(i);
            std::memcpy(s.bytes() + 1245 + 12 * i, second.data(), second.size());
        }
    }
    // Applied last, so the load-time values overwrite whatever the table copied into the same
    // places.
    settleAfterLoadBytes(s);
    return s;
}

TEST_F(LegacyWdbTest, SettingsAndTheOptionalTailConvertByTheTable) {
    struct Case {
        const char* name;
        Bytes tail;
        bool used;
    };
    const Bytes tail = oldTail();
    // A tail cut to 100 bytes is shorter than the whole tail and stops exactly where the ninth
    // first name begins; it must be dropped whole, leaving the status names zero.
    const Case cases[] = {
        {"no tail", {}, false},
        {"cut tail is ignored", Bytes(tail.begin(), tail.begin() + 100), false},
        {"whole tail", tail, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Competition& loaded = load(legacyFile(k.tail));
        const EventSettings expected = expectedSettings(oldSettings(), k.used);
        // The blocks are compared byte by byte so a failure names the exact settings offset that
        // differs.
        for (std::size_t i = 0; i < sizeof expected; ++i) {
            EXPECT_EQ(loaded.settings.bytes()[i], expected.bytes()[i]) << "settings byte " << i;
        }
    }
}

}  // namespace
