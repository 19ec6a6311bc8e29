/*
 * Checks RecentFileList, which keeps up to nine paths newest first without repeats and stores them
 * as File1 to File9 under "Recent File List", and the BonusLegs read and write helpers, which
 * store each leg as s<n> and e<n> under "Bonus".
 */
#include <gtest/gtest.h>

#include "core/settings/BonusLegs.h"
#include "core/document/RecentFiles.h"
#include "core/settings/UserSettings.h"

using namespace kestrelon;

namespace {
std::string pathOf(int n) {
    return "/events/day" + std::to_string(n) + ".wdb";
}
}  // namespace

TEST(RecentFiles, KeepsNineMostRecentFirst) {
    RecentFileList recent;
    // Twelve paths go in and nine stay: day12 down to day4, so day1 to day3 are dropped.
    for (int n = 1; n <= 12; ++n) recent.add(pathOf(n));
    ASSERT_EQ(recent.entries().size(), 9u);
    EXPECT_EQ(recent.first(), pathOf(12));
    EXPECT_EQ(recent.entries().back(), pathOf(4));

    // Opening a listed file again moves it to the top instead of listing it twice.
    recent.add(pathOf(6));
    ASSERT_EQ(recent.entries().size(), 9u);
    EXPECT_EQ(recent.entries()[0], pathOf(6));
    EXPECT_EQ(recent.entries()[1], pathOf(12));
    EXPECT_EQ(std::count(recent.entries().begin(), recent.entries().end(), pathOf(6)), 1);
    // Re-adding a listed path does not grow the list, so day4 stays last.
    EXPECT_EQ(recent.entries().back(), pathOf(4));
}

TEST(RecentFiles, SavesAsFile1ToFile9AndReadsBack) {
    MemorySettings settings;
    RecentFileList recent;
    for (int n = 1; n <= 10; ++n) recent.add(pathOf(n));
    recent.save(settings);
    EXPECT_EQ(settings.readString("Recent File List", "File1", ""), pathOf(10));
    // File9 holds day2, the ninth newest of ten; day1 was dropped when day10 came in.
    EXPECT_EQ(settings.readString("Recent File List", "File9", ""), pathOf(2));

    recent.remove(pathOf(10));
    recent.save(settings);
    EXPECT_EQ(settings.readString("Recent File List", "File1", ""), pathOf(9));
    // With eight entries left, File9 is written as an empty string: the default "x" is not
    // returned.
    EXPECT_EQ(settings.readString("Recent File List", "File9", "x"), "");

    RecentFileList loaded;
    loaded.load(settings);
    EXPECT_EQ(loaded.entries(), recent.entries());
}

TEST(RecentFiles, LoadSkipsGapsAndRepeats) {
    MemorySettings settings;
    settings.writeString("Recent File List", "File1", "/a.wdb");
    settings.writeString("Recent File List", "File3", "/b.wdb");
    settings.writeString("Recent File List", "File4", "/a.wdb");
    RecentFileList recent;
    recent.load(settings);
    // The missing File2 is passed over and the repeat of "/a.wdb" in File4 is dropped.
    EXPECT_EQ(recent.entries(), (std::vector<std::string>{"/a.wdb", "/b.wdb"}));
    RecentFileList empty;
    empty.load(MemorySettings{});
    EXPECT_TRUE(empty.entries().empty());
    // first() on an empty list gives an empty string.
    EXPECT_EQ(empty.first(), "");
}

TEST(BonusLegs, DefaultToZeroAndRoundTrip) {
    MemorySettings settings;
    for (const BonusLeg& leg : readBonusLegs(settings)) {
        EXPECT_EQ(leg.fromCode, 0);
        EXPECT_EQ(leg.toCode, 0);
    }
    BonusLegs legs;
    legs[0] = {31, 45};
    legs[4] = {100, 101};
    writeBonusLegs(settings, legs);
    EXPECT_EQ(settings.readInt("Bonus", "s0", -1), 31);
    EXPECT_EQ(settings.readInt("Bonus", "e4", -1), 101);
    // fromCode is stored as s<n> and toCode as e<n>; legs never set are written too, as 0.
    EXPECT_EQ(settings.readInt("Bonus", "s2", -1), 0);
    const BonusLegs back = readBonusLegs(settings);
    EXPECT_EQ(back[4].fromCode, 100);
    EXPECT_EQ(back[0].toCode, 45);
}
