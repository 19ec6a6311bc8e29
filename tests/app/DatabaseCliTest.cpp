// kestrelon-cli dump and convert on files built here byte by byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunProcess.h"

using kestrelon::test::runProcess;

namespace {

using Bytes = std::vector<std::uint8_t>;

class Builder {
public:
    // Copies the four bytes of v in host byte order, so the layout comes out little-endian only
    // when the host is little-endian.
    Builder& word(std::int32_t v) { return raw(&v, 4); }
    Builder& zeros(std::size_t n) {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    Builder& raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    // A record of `size` bytes with values at offsets.
    Builder& record(std::size_t size, std::initializer_list<std::pair<std::size_t, Bytes>> fields) {
        // The record starts all zero, so any offset not listed stays zero. Each field needs offset
        // plus its length to be at most size, because memcpy does no bounds check. A later field
        // overwrites an earlier one where they overlap.
        Bytes r(size, 0);
        for (const auto& [offset, bytes] : fields)
            std::memcpy(r.data() + offset, bytes.data(), bytes.size());
        // The finished record is appended after everything already built, so the order of the
        // calls in a chain is the order of the bytes in the file.
        return raw(r.data(), r.size());
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Takes the first width bytes of v in host order, so width must be at most 4. For example, le(12,
// 2) on a little-endian host gives {0x0C, 0x00}.
Bytes le(std::uint32_t v, std::size_t width) {
    Bytes b(width);
    std::memcpy(b.data(), &v, width);
    return b;
}

// "Иванов, Иван "x"\" in Windows-1251.
const Bytes kName = {0xC8, 0xE2, 0xE0, 0xED, 0xEE, 0xE2, ',', ' ', 0xC8,
                     0xE2, 0xE0, 0xED, ' ',  '"',  'x',  '"', '\\'};

// The layout is fixed by the chain below and comes to 26136 bytes. The two words take offsets 0 to
// 7, the first record 8 to 203, the next word 204 to 207 and the second record 208 to 263.
Bytes version21File() {
    Builder f;
    // The name bytes open this 196-byte record. The dump test expects them back as UTF-8, with the
    // quotes and the backslash escaped.
    f.word(21).word(1).record(196,
                              {{0, kName}, {58, le(12, 2)}, {88, le(2001234, 4)}, {92, le(1, 4)}});
    f.word(1).record(56, {{0, le(3, 4)}, {4, {'O', 'K'}}});
    f.word(0).word(0).zeros(1556);
    f.word(1).record(12, {{0, le(12, 2)}, {4, le(4000000, 4)}});
    // 257 zeroed 88-byte entries. The jq check expects exactly 257 control points, and the dump
    // expects one with code 256, so the entries are numbered by position rather than by their zero
    // bytes.
    f.word(0).word(257).zeros(257 * 88);
    // The dump expects punches {31,100} and {32,200}. The code bytes sit at offsets 44 and 52, and
    // their times at 48 and 56.
    f.word(1).record(1644, {{0, le(2001234, 4)},
                            {8, le(2, 4)},
                            {44, {31}},
                            {48, le(100, 4)},
                            {52, {32}},
                            {56, le(200, 4)}});
    f.word(0).zeros(16);
    return f.bytes();
}

Bytes version11File() {
    Builder f;
    // The smaller file is read as the old format. The converted file later dumps the name, bib 7
    // and id 5 written here.
    f.word(11).word(1).record(140, {{4, kName}, {60, le(7, 2)}, {100, le(5, 4)}});
    f.word(0).word(0).word(0).zeros(632).word(0).word(0);
    return f.bytes();
}

class DatabaseCliTest : public ::testing::Test {
protected:
    // mkdtemp fills in XXXXXX in place, which is why the pattern lives in a mutable string and is
    // read back afterwards. A failure is only EXPECTed, so the test goes on with the unchanged
    // pattern.
    DatabaseCliTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "clitest-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    // Removes the folder and everything the test wrote there, err.txt included.
    ~DatabaseCliTest() override { std::filesystem::remove_all(m_folder); }

    std::string file(const std::string& name, const Bytes& bytes = {}) {
        const std::string path = (m_folder / name).string();
        // An empty bytes argument only yields a path and writes no file. So file("missing.wdb")
        // stays absent, and err.txt is left for the shell redirection to create.
        if (!bytes.empty()) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        return path;
    }
    // Runs the cli; standard error goes to err.
    kestrelon::test::ProcessResult cli(const std::string& args) {
        // "2>" truncates err.txt on every call, so err holds only this run's standard error.
        // Meanwhile r.out gets standard output alone, which the failure cases expect to be "".
        const auto r =
            runProcess(std::string(KESTRELON_CLI) + " " + args + " 2>" + file("err.txt"));
        std::ifstream in(file("err.txt"));
        err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    std::string err;

private:
    std::filesystem::path m_folder;
};

TEST_F(DatabaseCliTest, DumpPrintsEveryTableWithUtf8Texts) {
    const auto r = cli("dump " + file("a.wdb", version21File()));
    ASSERT_EQ(r.status, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(r.out.find(R"({"name":"Иванов, Иван \"x\"\\","comment":"")"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"("bib":12,)"), std::string::npos);
    EXPECT_NE(r.out.find(R"("clubs":[)"
                         "\n"
                         R"(    {"id":3,"name":"OK",)"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"({"bib":12,"time":4000000,"source":0})"), std::string::npos);
    EXPECT_NE(r.out.find(R"("punches":[{"code":31,"time":100},{"code":32,"time":200}])"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"({"code":256,"group":0,)"), std::string::npos);
    EXPECT_NE(r.out.find(R"("serverPort":1000,)"), std::string::npos);  // set by every load
    // Runs only when jq is on the PATH; without it the counts go unchecked. With -e, jq exits 0
    // only when the expression yields true.
    if (runProcess("command -v jq >/dev/null").status == 0) {
        const auto check = runProcess(
            "jq -e '(.runners|length)==1 and (.controlPoints|length)==257 "
            "and .settings.title[0]==\"\"' " +
            file("out.json", Bytes(r.out.begin(), r.out.end())));
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

TEST_F(DatabaseCliTest, DumpFailsWithTheLoadMessageOnStandardError) {
    // A path with no file behind it makes the load fail: status 1, nothing on standard output, and
    // the message on standard error.
    auto r = cli("dump " + file("missing.wdb"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(err.find("Не могу читать файл!"), std::string::npos) << err;

    const Bytes whole = version21File();
    // The first 300 bytes keep both records, which end at offset 263, and stop inside the
    // 1556-byte zero block. So the load reports a damaged file, not an unreadable one.
    r = cli("dump " + file("cut.wdb", Bytes(whole.begin(), whole.begin() + 300)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(err.find("Файл повреждён"), std::string::npos) << err;

    // With no file argument the status is 2, which these tests expect for every malformed command
    // line.
    EXPECT_EQ(cli("dump").status, 2);
}

TEST_F(DatabaseCliTest, AFileOfAnotherFormatIsNamedInTheStoredLanguageOrTheLocales) {
    const std::string text = "Фамилия;Имя;Группа\r\n";
    const std::string bad = file("event.wdb", Bytes(text.begin(), text.end()));
    struct Case {
        std::string environment;
        const char* message;
    } const cases[] = {
        {"LC_ALL=ru_RU.UTF-8", "event.wdb: Неизвестный формат или версия!"},
        {"LC_ALL=en_GB.UTF-8", "event.wdb: unknown format or version"},
        {"LC_ALL= LC_MESSAGES=C.UTF-8 LANG=ru_RU.UTF-8", "event.wdb: unknown format or version"},
        {"LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8", "event.wdb: Неизвестный формат или версия!"},
    };
    // The cases follow the usual locale precedence. A non-empty LC_ALL decides. When it is empty,
    // LC_MESSAGES decides, so C.UTF-8 gives English over a Russian LANG. With both empty, LANG
    // decides.
    for (const Case& c : cases) {
        // &c - cases is the case index, giving config-0 to config-3. No bytes are passed, so the
        // folder is never created and the run finds no stored language.
        const std::string config = file("config-" + std::to_string(&c - cases));
        const auto r = runProcess("env XDG_CONFIG_HOME=" + config + " " + c.environment + " " + KESTRELON_CLI +
                                  " dump " + bad + " 2>&1");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.environment << ": " << r.out;
    }
    // A stored choice wins over the locale.
    const std::string config = file("config-stored");
    std::filesystem::create_directories(config + "/Kestrelon");
    // Lang=1 is expected to give the English message even though LC_ALL asks for Russian.
    std::ofstream(config + "/Kestrelon/Kestrelon.ini") << "[Setup]\nLang=1\n";
    const auto r = runProcess("env XDG_CONFIG_HOME=" + config + " LC_ALL=ru_RU.UTF-8 " + KESTRELON_CLI + " dump " +
                              bad + " 2>&1");
    EXPECT_NE(r.out.find("event.wdb: unknown format or version"), std::string::npos) << r.out;
}

TEST_F(DatabaseCliTest, ConvertWritesVersion21FromAVersion11File) {
    const std::string out = file("new.wdb");
    ASSERT_EQ(cli("convert " + file("old.wdb", version11File()) + " " + out).status, 0);
    // The conversion notice appears on standard error while the status is still 0.
    EXPECT_NE(err.find("Произведено преобразование в формат Kestrelon2"), std::string::npos) << err;
    // The 196 added here equals the size of the runner record that version21File writes.
    EXPECT_EQ(std::filesystem::file_size(out), 24228u + 196u);

    const auto r = cli("dump " + out);
    ASSERT_EQ(r.status, 0) << err;
    EXPECT_NE(r.out.find(R"({"name":"Иванов, Иван \"x\"\\")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("bib":7,)"), std::string::npos);
    EXPECT_NE(r.out.find(R"("id":5,)"), std::string::npos);
}

TEST_F(DatabaseCliTest, ConvertReportsAFileItCannotWrite) {
    const std::string in = file("a.wdb", version21File());
    // The output path lies under a regular file, so it cannot be created, and the status is 1.
    EXPECT_EQ(cli("convert " + in + " " + in + "/x.wdb").status, 1);
    EXPECT_NE(err.find("Не могу записать в файл!"), std::string::npos) << err;
    // Without an output path the command line is malformed, so the status is 2.
    EXPECT_EQ(cli("convert " + in).status, 2);
}

}  // namespace
