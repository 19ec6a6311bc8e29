// `kestrelon-cli read-cards` against the station simulator through a real pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>

#include <fstream>
#include <sstream>

#include "core/text/TimeText.h"
#include "platform/SerialPortLink.h"
#include "support/MiniJson.h"
#include "support/RunProcess.h"
#include "support/SimProcess.h"

using namespace kestrelon;
using test::JsonValue;

namespace {

// The result of one CLI run: the exit status (-1 until set), every stdout line, the lines that
// parsed as JSON, and all of stderr.
struct CliRun {
    int status = -1;
    std::vector<JsonValue> cards;  // one per JSON line
    std::vector<std::string> lines;
    std::string errors;
};

// The command runs through a shell under timeout 60, so a reader that never stops ends the test
// instead of hanging it. Stderr goes to a file in the temporary folder and is read back after the
// process exits.
CliRun readCards(const test::TempFolder& folder, const std::string& arguments) {
    const std::string errorFile = folder.path() + "/stderr.txt";
    const auto r = test::runProcess("timeout 60 " + std::string(KESTRELON_CLI) + " read-cards " +
                                    arguments + " 2>" + errorFile);
    CliRun run;
    run.status = r.status;
    std::istringstream out(r.out);
    // Every line is kept. A line that does not parse gives no value and shows up only in lines, so
    // cards[i] matches lines[i] only while every line is JSON.
    for (std::string line; std::getline(out, line);) {
        run.lines.push_back(line);
        if (auto v = test::JsonReader(line).read()) run.cards.push_back(*v);
    }
    std::ifstream errors(errorFile);
    std::stringstream text;
    text << errors.rdbuf();
    run.errors = text.str();
    return run;
}

// A missing or non-numeric key gives -1. No expected value equals -1, so an absent field fails
// instead of passing as 0.
double number(const JsonValue& card, const char* key) {
    return card.num(key).value_or(-1);
}

// Times are in hundredths of a second: t("09:58:00") = (9*3600 + 58*60) * 100 = 3588000, the
// startTime in the first JSON line below.
std::uint32_t t(const char* text) {
    return textToTime(text);
}
// textToTime reads ",01" as tenths divided down; these tests mean hundredths.
std::uint32_t t(const char* text, std::uint32_t hundredths) {
    // Example: t("10:00:00", 1) = 3600000 + 1, one hundredth past ten.
    return textToTime(text) + hundredths;
}

}  // namespace

// One line per card goes to the simulator, which plays the cards into a pseudo-terminal. With
// --count 8 the reader stops after eight cards.
TEST(ReadCardsCli, PrintsEveryCardFamilyAsOneJsonLine) {
    test::TempFolder folder;
    const std::string cards =
        folder.write("cards.txt",
                     "si5 36353 bib=17 start=09:58:00 finish=10:40:00 "
                     "punches=31@10:01:00,32@10:05:30,33@10:09:59\n"
                     "si6 500029 start=09:59:00.50 finish=11:01:02.25 autopunches=70\n"
                     "si6 6123456 start=10:00:00 finish=11:00:00 autopunches=30\n"
                     "si8 2005331 start=10:00:00 finish=11:00:00 autopunches=30\n"
                     "si9 1061511 start=10:00:00 finish=11:00:00 autopunches=50\n"
                     "pcard 4567890 finish=11:00:00.99 autopunches=20\n"
                     "si10 7050892 start=10:00:00.01 finish=14:00:00 autopunches=128\n"
                     "si11 9993810 start=13:00:00 autopunches=3\n");
    test::SimProcess sim({"--cards", cards, "--gap", "50"});
    const CliRun run = readCards(folder, "--port " + sim.devicePath() + " --usb --count 8");
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.cards.size(), 8u) << run.errors;
    // The first card is compared as text, which pins key order and layout; the punch at 10:09:59
    // becomes 3659900.
    EXPECT_EQ(
        run.lines[0],
        "{\"cardNumber\":36353,\"family\":5,\"cardBib\":17,\"punchCount\":3,\"startTime\":3588000,"
        "\"finishTime\":3840000,\"punches\":[[31,3606000],[32,3633000],[33,3659900]]}");
    struct Expected {
        int number, family, punchCount;
        std::uint32_t start, finish;
    };
    // The values are what the reader reports, and they do not always follow the simulated line.
    // The SI-card 6 numbered 6123456 is generated with 30 punches but reports family 10 and 25
    // punches. A card given no start or no finish reports 0 for it.
    const Expected expected[] = {
        {36353, 5, 3, t("09:58:00"), t("10:40:00")},
        {500029, 6, 70, t("09:59:00,50"), t("11:01:02,25")},
        {6123456, 10, 25, t("10:00:00"), t("11:00:00")},
        {2005331, 232, 30, t("10:00:00"), t("11:00:00")},
        {1061511, 232, 50, t("10:00:00"), t("11:00:00")},
        {4567890, 232, 20, 0, t("11:00:00,99")},
        {7050892, 232, 128, t("10:00:00", 1), t("14:00:00")},
        {9993810, 232, 3, t("13:00:00"), 0},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const JsonValue& card = run.cards[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(number(card, "cardNumber"), e.number);
        EXPECT_EQ(number(card, "family"), e.family);
        EXPECT_EQ(number(card, "punchCount"), e.punchCount);
        EXPECT_EQ(number(card, "startTime"), e.start);
        EXPECT_EQ(number(card, "finishTime"), e.finish);
        const auto& punches = card.get("punches")->items;
        ASSERT_EQ(punches.size(), static_cast<std::size_t>(e.punchCount));
        // The first card's punches were already checked in full through its JSON text.
        if (i == 0) continue;
        // Generated punches: controls 31, 32, ... a minute apart from the start (or 10:00), in
        // whole seconds as punches are stored.
        const std::uint32_t start = e.start ? e.start - e.start % 100 : t("10:00:00");
        const std::uint32_t first = start + 6000;
        EXPECT_EQ(punches.back().items[0].number, 31 + e.punchCount - 1);
        EXPECT_EQ(punches.back().items[1].number, first + (e.punchCount - 1) * 6000u);
    }
    // The simulator must log eight acknowledgements within the wait of 2000.
    EXPECT_TRUE(sim.waitFor("acknowledged ", 2000, 8)) << sim.output();
}

// With a zero time of 13:00:00 and --multi-day, times are kept after the zero time and run past
// 24:00 instead of wrapping. The SI-card 5's 11:59:59 start comes out as 23:59:59 and its 00:30:00
// finish as 24:30:00. The SI-card 10's 00:10:00 punch comes out as 24:10:00.
TEST(ReadCardsCli, AppliesTheZeroTimeAndSeveralDays) {
    test::TempFolder folder;
    const std::string cards = folder.write(
        "cards.txt",
        "si5 12345 start=11:59:59 finish=00:30:00 punches=31@10:00:30\n"
        "si10 7050892 start=23:40:00 finish=00:20:00 punches=31@23:50:00,32@00:10:00\n");
    test::SimProcess sim({"--cards", cards, "--gap", "50"});
    const CliRun run = readCards(
        folder, "--port " + sim.devicePath() + " --count 2 --zero-time 13:00:00 --multi-day");
    ASSERT_EQ(run.cards.size(), 2u) << run.errors;
    EXPECT_EQ(number(run.cards[0], "startTime"), t("23:59:59"));
    EXPECT_EQ(number(run.cards[0], "finishTime"), t("24:30:00"));
    EXPECT_EQ(run.cards[1].get("punches")->items[1].items[1].number, t("24:10:00"));
    EXPECT_EQ(number(run.cards[1], "finishTime"), t("24:20:00"));
}

// Garbage, a frame cut short, a repeated frame, silence mid-card and a corrupted block: none of
// those cards is acknowledged or printed, the port stays in use, and every good card after
// them is read normally.
TEST(ReadCardsCli, BadStationAnswersNeverGiveAReadout) {
    test::TempFolder folder;
    // Noise lines sit between the cards. With --count 4, the reader stops once the four good cards
    // have been printed.
    const std::string cards = folder.write("cards.txt",
                                           "si10 7000001 autopunches=20 fault=garbage\n"
                                           "si5 200001 autopunches=5\n"
                                           "si6 500002 autopunches=70 fault=cut block=2\n"
                                           "noise 64\n"
                                           "si9 1000003 autopunches=10\n"
                                           "si10 7000004 autopunches=128 fault=repeat block=5\n"
                                           "si6 500005 autopunches=10 fault=silence block=7\n"
                                           "si8 2000006 autopunches=12\n"
                                           "si10 7000007 autopunches=30 fault=corrupt block=4\n"
                                           "si10 7000008 autopunches=5\n");
    // The simulated runner takes a card out once the reader has been quiet for 2.4 s: longer
    // than the reader waits for a silent station (10 tries of 200 ms).
    test::SimProcess sim({"--cards", cards, "--gap", "100", "--abandon", "2400"});
    const CliRun run = readCards(folder, "--port " + sim.devicePath() + " --usb --count 4");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.cards.size(), 4u) << run.errors;
    // The good cards come out in the order they were inserted.
    const int good[] = {200001, 1000003, 2000006, 7000008};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(number(run.cards[i], "cardNumber"), good[i]);
    EXPECT_EQ(number(run.cards[3], "punchCount"), 5);
    // "acknowledged " followed by the number does not occur inside "removed ... unacknowledged".
    // So a count of zero shows the card was never acknowledged at all.
    for (const char* bad : {"7000001", "500002", "7000004", "500005", "7000007"}) {
        EXPECT_TRUE(sim.waitFor(std::string("removed ") + bad + " unacknowledged", 3000)) << bad;
        EXPECT_EQ(sim.count(std::string("acknowledged ") + bad), 0) << bad;
    }
    std::size_t notices = 0;
    // Counts every occurrence, searching again one byte past each hit; one notice is expected per
    // bad card.
    for (auto at = run.errors.find("not read completely"); at != std::string::npos;
         at = run.errors.find("not read completely", at + 1)) {
        ++notices;
    }
    EXPECT_EQ(notices, 5u) << run.errors;
}

// A thousand bytes of line noise, then three cards: all three are read and acknowledged, none
// is taken out unread, and the SI-card 10 is read from block 0 and its one punch block.
TEST(ReadCardsCli, ReadsEveryCardInsertedAfterLineNoise) {
    test::TempFolder folder;
    const std::string cards = folder.write("cards.txt",
                                           "noise 1000\n"
                                           "si10 7050892 autopunches=10\n"
                                           "si5 200001 autopunches=5\n"
                                           "si6 500002 autopunches=70\n");
    // Here the simulator is also given --pace.
    test::SimProcess sim({"--cards", cards, "--gap", "50", "--pace"});
    const CliRun run = readCards(folder, "--port " + sim.devicePath() + " --usb --count 3");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.cards.size(), 3u) << run.errors;
    const int numbers[] = {7050892, 200001, 500002};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(number(run.cards[i], "cardNumber"), numbers[i]);
    // No card was left partly read.
    EXPECT_EQ(run.errors.find("not read completely"), std::string::npos) << run.errors;
    EXPECT_TRUE(sim.waitFor("acknowledged ", 2000, 3)) << sim.output();
    EXPECT_EQ(sim.count("unacknowledged"), 0) << sim.output();
    // The trailing newline keeps a longer request such as "0 4 5" from matching, so exactly blocks
    // 0 and 4 were asked for.
    EXPECT_EQ(sim.count("blocks asked of 7050892: 0 4\n"), 1) << sim.output();
}

// A station set to the other speed than the one configured is found there; standard error
// says which speed answered.
TEST(ReadCardsCli, FindsAStationAtTheOtherSpeed) {
    test::TempFolder folder;
    const std::string cards = folder.write("cards.txt", "si10 7050892 autopunches=40\n");
    struct Case {
        const char* stationBaud;
        const char* options;
        const char* notice;
    };
    // With --usb the reader tries 38400 baud first, and without it 4800, as the notices show. Each
    // station is set to the other speed, so the first try fails and the second finds the station.
    const Case cases[] = {
        {"4800", " --usb", "no answer at 38400 baud; the station answered at 4800 baud"},
        {"38400", "", "no answer at 4800 baud; the station answered at 38400 baud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stationBaud);
        test::SimProcess sim({"--cards", cards, "--gap", "50", "--baud", c.stationBaud});
        const CliRun run =
            readCards(folder, "--port " + sim.devicePath() + c.options + " --count 1");
        EXPECT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.cards.size(), 1u) << run.errors;
        EXPECT_EQ(number(run.cards[0], "punchCount"), 40);
        EXPECT_NE(run.errors.find(c.notice), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(std::string("master mode on ") + sim.devicePath() + " at " +
                                  c.stationBaud + " baud"),
                  std::string::npos)
            << run.errors;
        // The simulator logs a refusal for the try at the wrong speed.
        EXPECT_GE(sim.count("refused "), 1) << "the first try, at the wrong speed";
        // Forty punches take one block more than ten do: 0, 4 and 5 here, against 0 and 4 in the
        // line-noise test.
        EXPECT_TRUE(sim.waitFor("blocks asked of 7050892: 0 4 5\n", 2000)) << sim.output();
    }
}

// Exit status 3 is expected when the port cannot be opened or is in use, 4 when nothing answers,
// and 2 for bad arguments.
TEST(ReadCardsCli, SaysWhyWhenThePortOrTheStationFails) {
    test::TempFolder folder;
    const CliRun absent = readCards(folder, "--port /dev/kestrelon-no-such-port");
    EXPECT_EQ(absent.status, 3);
    EXPECT_NE(absent.errors.find("cannot open /dev/kestrelon-no-such-port: no such device"),
              std::string::npos);

    // This process holds the simulator's port open through holder until the test ends, so the CLI
    // finds it busy.
    test::SimProcess sim({});
    PortOpenResult holder = SerialPortLink::open(sim.devicePath(), 38400);
    ASSERT_TRUE(holder.link);
    const CliRun busy = readCards(folder, "--port " + sim.devicePath());
    EXPECT_EQ(busy.status, 3);
    EXPECT_NE(busy.errors.find("busy"), std::string::npos) << busy.errors;

    // A pseudo-terminal nobody answers on.
    int master = -1, slave = -1;
    // openpty fills name with the slave's device path. Nothing reads the master side, so no
    // station ever answers at either speed.
    char name[128];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const CliRun silent = readCards(folder, std::string("--port ") + name);
    EXPECT_EQ(silent.status, 4);
    EXPECT_NE(silent.errors.find("no station answers"), std::string::npos) << silent.errors;
    EXPECT_NE(silent.errors.find("(at 4800 or 38400 baud)"), std::string::npos) << silent.errors;
    ::close(slave);
    ::close(master);

    // A zero count is rejected as a bad argument before port x is opened, since opening it would
    // give status 3. A run with no arguments, and so no port, gives the same status.
    EXPECT_EQ(readCards(folder, "--count 0 --port x").status, 2);
    EXPECT_EQ(readCards(folder, "").status, 2);
}
