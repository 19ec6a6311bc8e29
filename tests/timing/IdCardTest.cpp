// ID-card mode, and filing readouts by card number.
#include <gtest/gtest.h>

#include <cstring>

#include "CardImage.h"
#include "core/document/Document.h"
#include "StationModel.h"
#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/ModelLink.h"
#include "support/ScriptedOperator.h"
#include "timing/CardSession.h"
#include "timing/ReadoutStore.h"

using namespace kestrelon;

namespace {

// An SiCard6 spec with every personal field set. The Russian name is longer than 24 characters, so
// registration has to cut it.
sim::CardSpec idCard(std::uint32_t number = 500123) {
    sim::CardSpec c;
    c.family = sim::SimFamily::SiCard6;
    c.number = number;
    c.englishName = "Ivanov Ivan";
    c.russianName = "Иванов Иван Иванович-Длинная-Фамилия";
    c.country = "RUS";
    c.city = "Пермь";
    c.club = "Лесовик";
    c.birthYear = 1985;
    return c;
}

// Reads one card from a StationModel through a ModelLink and a StationLink, with the third
// argument of readNextCard (ID mode) true. It reports the event kind through kind and returns the
// event's ID data.
IdCardData readIdCardFromStation(const sim::CardSpec& spec, CardEvent::Kind& kind) {
    sim::StationModel model{sim::StationConfig{}};
    test::ModelLink device(model);
    StationLink link(device);
    device.insert(spec);
    const CardEvent e = readNextCard(link, {}, true);
    kind = e.kind;
    // The model must get exactly one acknowledgement when a card was read, and none when the event
    // is Unread.
    EXPECT_EQ(model.acknowledged(), kind == CardEvent::Kind::Unread ? 0 : 1);
    return e.idCard;
}

}  // namespace

TEST(IdCard, AnSiCard6InIdModeGivesItsPersonalData) {
    CardEvent::Kind kind;
    const IdCardFields f = idCardFields(readIdCardFromStation(idCard(), kind));
    ASSERT_EQ(kind, CardEvent::Kind::IdCard);
    EXPECT_EQ(f.englishName, "Ivanov Ivan");
    EXPECT_EQ(cp1251ToUtf8(f.city), "Пермь");
    EXPECT_EQ(cp1251ToUtf8(f.club), "Лесовик");
    EXPECT_EQ(f.country, "RUS");
    EXPECT_EQ(f.birthYear, 1985);
    // The text opens with the English name line, followed by the Russian one.
    EXPECT_EQ(idCardText(f).substr(0, 23), "Eng_Name: Ivanov Ivan\nR");
}

TEST(IdCard, BirthYearFromTheDayCount) {
    struct Case { std::uint32_t days; int year; };
    // Every expected year is 1900 plus the day count divided by 366. For example, 85*366+100 =
    // 31210 gives 85, so 1985, and 100*366 gives 2000. A count of 0 means no year and yields 0.
    const Case cases[] = {
        {0, 0},                  // no year on the card
        {366, 1901},
        {85 * 366 + 100, 1985},
        {99 * 366 + 365, 1999},
        {100 * 366, 2000},       // born after 1999
        {105 * 366 + 100, 2005},
        {199 * 366 + 365, 2099},
    };
    for (const Case& k : cases) {
        IdCardData data;
        // The day count is stored at byte 100 of the ID data.
        std::memcpy(data.bytes.data() + 100, &k.days, sizeof k.days);  // little-endian
        EXPECT_EQ(idCardFields(data).birthYear, k.year) << k.days;
    }
}

TEST(IdCard, OtherFamiliesAreReadAsCardsEvenInIdMode) {
    sim::CardSpec spec = idCard(7050892);
    spec.family = sim::SimFamily::SiCard10;
    CardEvent::Kind kind;
    // Because the family is SiCard10, the event kind comes out as Readout even with ID mode on.
    readIdCardFromStation(spec, kind);
    EXPECT_EQ(kind, CardEvent::Kind::Readout);
}

TEST(IdCard, RegistersTheRunnerWithClubAndYear) {
    CardEvent::Kind kind;
    const IdCardData data = readIdCardFromStation(idCard(), kind);
    Document document;
    Competition& competition = document.competition();
    test::ScriptedOperator op;
    // The operator is shown the card's text and answers with the bib the new runner gets.
    op.expectMessage("Eng_Name: Ivanov Ivan\nRus_Name: Иванов");
    op.answerText("123");
    RunnerRecord* runner = registerIdCardRunner(document, data, op);
    ASSERT_TRUE(runner);
    EXPECT_EQ(cp1251ToUtf8(fieldText(runner->name)), "Иванов Иван Иванович-Дли");  // 24 characters
    EXPECT_EQ(runner->bib, 123);
    EXPECT_EQ(runner->birthYear, 1985);
    ASSERT_EQ(competition.clubs.count(), 1);
    // A club is created from the card's club name, and the runner is linked to it by id.
    EXPECT_EQ(runner->clubId, competition.clubs[0].id);
    EXPECT_EQ(cp1251ToUtf8(fieldText(competition.clubs[0].name)), "Лесовик");
    // The new runner can be found by bib straight away.
    EXPECT_EQ(competition.runnerByBib(123), runner);

    // A second card of the same club finds the club; a cancelled number registers nobody.
    op.expectMessage("Eng_Name");
    op.answerText("124");
    ASSERT_TRUE(registerIdCardRunner(document, data, op));
    EXPECT_EQ(competition.clubs.count(), 1);
    op.expectMessage("Eng_Name");
    // After a cancel, registerIdCardRunner returns null and adds no runner, so two runners remain.
    op.answerCancel();
    EXPECT_FALSE(registerIdCardRunner(document, data, op));
    EXPECT_EQ(competition.runners.count(), 2);
}

TEST(ReadoutStore, ACardReadAgainReplacesItsReadout) {
    Document document;
    Competition& competition = document.competition();
    test::ScriptedOperator op;
    ReadoutRecord first{};
    first.cardNumber = 7050892;
    first.punchCount = 3;
    ReadoutRecord other{};
    other.cardNumber = 2005331;
    ReadoutRecord again = first;
    again.punchCount = 5;
    // storeReadout returns the readout's row. The third call has the first card's number, so it
    // overwrites row 0 with a punch count of 5 instead of appending.
    EXPECT_EQ(storeReadout(document, first, op), 0);
    EXPECT_EQ(storeReadout(document, other, op), 1);
    EXPECT_EQ(storeReadout(document, again, op), 0);
    EXPECT_EQ(competition.readouts.count(), 2);
    EXPECT_EQ(competition.readouts[0].punchCount, 5);
    EXPECT_TRUE(competition.modified);
}
