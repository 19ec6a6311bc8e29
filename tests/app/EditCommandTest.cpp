// kestrelon-cli edit end to end: a competition built from nothing by commands, read back with
// dump; a refused value leaves the file byte for byte as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/MiniJson.h"
#include "support/RunProcess.h"

namespace kestrelon::test {
namespace {

// Builds a shell command line; the arguments are pasted in unquoted, so the shell splits and
// expands them.
std::string cli(const std::string& args) {
    return std::string(KESTRELON_CLI) + " " + args;
}

class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the process id, so every test in one run shares it. TearDown
        // removes it, letting each SetUp start empty and make a fresh sample.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrelon-edit-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // The sample competition; the new records go after its own.
        ASSERT_EQ(runProcess(cli("make-sample " + file() + " >/dev/null")).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string file() const { return (m_folder / "event.wdb").string(); }
    ProcessResult edit(const std::string& words) {
        // "2>&1" puts refusal messages into out, next to any normal output.
        return runProcess(cli("edit " + file() + " " + words + " 2>&1"));
    }
    JsonValue dump() {
        const ProcessResult r = runProcess(cli("dump " + file()));
        EXPECT_EQ(r.status, 0);
        // If the output cannot be parsed, a default JsonValue comes back instead of stopping. The
        // status EXPECT above reports the failed run.
        return JsonReader(r.out).read().value_or(JsonValue{});
    }
    std::string bytes() const {
        std::ifstream in(file(), std::ios::binary);
        // Binary mode keeps every byte as stored, which the byte-identity checks depend on.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
};

TEST_F(EditCommandTest, CourseCategoryClubAndRunnerAreCreatedAndReadBack) {
    const JsonValue before = dump();
    const auto courses = before.get("courses")->items.size();
    const auto clubs = before.get("clubs")->items.size();
    const auto runners = before.get("runners")->items.size();

    // printf inside $(...) puts real newlines into the value, one control per line. The double
    // quotes keep the whole value one argument. The test expects three controls, the third stored
    // as 51 and the second with value 5 from "32;5".
    ProcessResult r =
        edit("courses new name=Long \"controls=$(printf '31\\n32;5\\n31F')\" lengthM=5400");
    ASSERT_EQ(r.status, 0) << r.out;
    // The reported row equals the old course count, because the new record is appended last.
    EXPECT_EQ(r.out, "{\"table\":\"courses\",\"row\":" + std::to_string(courses) + "}\n");
    JsonValue after = dump();
    const JsonValue& course = after.get("courses")->items.back();
    EXPECT_EQ(course.str("name"), "Long");
    ASSERT_EQ(course.get("controls")->items.size(), 3u);
    EXPECT_EQ(course.get("controls")->items[2].number, 51);
    EXPECT_EQ(course.get("controlValue")->items[1].number, 5);
    // timeLimitMin was not given and comes out as 120.
    EXPECT_EQ(course.num("timeLimitMin"), 120);
    const int courseId = static_cast<int>(*course.num("id"));

    ASSERT_EQ(edit("categories new name=M21 courseId=" + std::to_string(courseId)).status, 0);
    after = dump();
    const int categoryId = static_cast<int>(*after.get("categories")->items.back().num("id"));
    EXPECT_EQ(after.get("categories")->items.back().num("courseId"), courseId);

    // A club typed by name: an unknown name makes a club, a second runner finds it.
    r = edit("runners new 'name=Сидоров Иван' 'club=Новый клуб' categoryId=" +
             std::to_string(categoryId) + " bib=500 startTime=10:30 birthYear=85 feeFlags=2");
    ASSERT_EQ(r.status, 0) << r.out;
    // This runner names the same club. The count check below shows that only one club was made and
    // both runners point at it.
    ASSERT_EQ(edit("runners new name=Second 'club=Новый клуб'").status, 0);
    after = dump();
    ASSERT_EQ(after.get("clubs")->items.size(), clubs + 1);
    const JsonValue& club = after.get("clubs")->items.back();
    EXPECT_EQ(club.str("name"), "Новый клуб");
    ASSERT_EQ(after.get("runners")->items.size(), runners + 2);
    const JsonValue& runner = after.get("runners")->items[runners];
    EXPECT_EQ(runner.str("name"), "Сидоров Иван");
    EXPECT_EQ(runner.num("clubId"), club.num("id"));
    EXPECT_EQ(after.get("runners")->items[runners + 1].num("clubId"), club.num("id"));
    EXPECT_EQ(runner.num("bib"), 500);
    // 10:30 gives 10×3600 + 30×60 = 37800 s, stored in hundredths as 3780000. That is the same
    // unit as the start times of 3600000 (10:00:00) in the other tests.
    EXPECT_EQ(runner.num("startTime"), 3780000);
    // The two-digit year 85 is read as 1985.
    EXPECT_EQ(runner.num("birthYear"), 1985);
    EXPECT_EQ(runner.num("feeFlags"), 2);
    EXPECT_EQ(runner.num("id"), runners + 1);  // one above the largest identifier

    // An existing record by its row; the event settings.
    ASSERT_EQ(edit("runners 0 comment=checked").status, 0);
    // The empty middle line of the title is dropped, leaving the items "Cup" and "Day 2".
    // relayLegs=0 is stored as 3.
    ASSERT_EQ(edit("event \"title=$(printf 'Cup\\n\\nDay 2')\" relayLegs=0 eventKind=5").status, 0);
    after = dump();
    EXPECT_EQ(after.get("runners")->items[0].str("comment"), "checked");
    const JsonValue& settings = *after.get("settings");
    EXPECT_EQ(settings.get("title")->items[0].text, "Cup");
    EXPECT_EQ(settings.get("title")->items[1].text, "Day 2");
    EXPECT_EQ(settings.num("relayLegs"), 3);
    EXPECT_EQ(settings.num("eventKind"), 5);
}

TEST_F(EditCommandTest, ARefusedValueLeavesTheFileByteIdentical) {
    const std::string original = bytes();
    struct Case {
        const char* words;
        int status;
        const char* says;
    };
    // Status 3 means a value was refused with a message prefixed by the field name. Status 2
    // covers unknown fields, tables, rows or identifiers, and things that cannot be created or
    // set.
    const Case cases[] = {
        {"runners 0 name=Changed bib=30001", 3, "bib: Введите целое число от 0 до 30000."},
        {"runners new cardNumber=x", 3, "cardNumber: Введите целое число."},
        {"categories 0 msPlaces=13", 3, "msPlaces: Введите целое число от 0 до 12."},
        {"controls 31 pointsTable=10", 3, "pointsTable: Введите целое число от 0 до 9."},
        {"event relayLegs=11", 3, "relayLegs: Введите целое число от 0 до 10."},
        {"runners 0 categoryId=999", 3, "categoryId:"},
        {"runners 0 clubId=999", 2, "no club has the identifier 999"},
        {"runners 0 colour=red", 2, "unknown field 'colour'"},
        {"runners 9999 name=X", 2, "no record at row 9999"},
        {"readouts 0 punchCount=3", 2, "cannot be set"},
        {"controls new", 2, "control points are not created"},
        {"teams 0 name=X", 2, "unknown table"},
    };
    for (const Case& c : cases) {
        // The first case also carries a valid name. The byte comparison shows that nothing is
        // written when any one value is refused.
        const ProcessResult r = edit(c.words);
        EXPECT_EQ(r.status, c.status) << c.words << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.words << "\n" << r.out;
        EXPECT_EQ(bytes(), original) << c.words;
    }
    // An unreadable file gives status 1 before any value is looked at.
    EXPECT_EQ(runProcess(cli("edit /no/such/file.wdb runners 0 name=X 2>/dev/null")).status, 1);
}

}  // namespace
}  // namespace kestrelon::test
