/*
 * Tests for the XML reader. They cover navigating by children and descendants, decoding entities,
 * reading attributes and source lines, refusing malformed or DOCTYPE-bearing input with the line
 * to blame, and reading Windows-1251 text into UTF-8.
 */
#include <gtest/gtest.h>

#include "core/text/Cp1251.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/XmlReader.h"

namespace kestrelon {
namespace {

TEST(XmlReader, ElementsTextsAttributesAndLines) {
    const XmlParse parsed =
        parseXmlBytes("<a>\n <b x=\"1.5\">one &amp; two</b>\n <c><b>three</b></c>\n</a>");
    ASSERT_TRUE(parsed.document);
    const XmlElement root = parsed.document->root();
    EXPECT_EQ(root.name(), "a");
    ASSERT_EQ(root.children("b").size(), 1u);
    ASSERT_EQ(root.descendants("b").size(), 2u);
    const XmlElement b = root.children("b")[0];
    EXPECT_EQ(b.text(), "one & two");
    EXPECT_EQ(b.attribute("x"), "1.5");
    EXPECT_FALSE(b.attribute("y"));
    EXPECT_EQ(b.line(), 2);
    EXPECT_EQ(b.nextSibling()->name(), "c");
}

// Every kind of file that must be refused, with the line the message names.
TEST(XmlReader, RefusesMalformedFilesAndDocumentTypes) {
    // `line` is the line number the error must report for that input.
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"unclosed element", "<a>\n<b>\n</a>\n", 3},
        {"text after the root", "<a/>\n<b/>", 2},
        {"empty file", "", 1},
        {"entity bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"ha\">\n"
         "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">\n"
         "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">\n]>\n<a>&l2;</a>",
         2},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<a>&x;</a>",
         1},
        {"external subset", "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\">\n<a/>", 1},
        {"undeclared entity", "<a>\n&nothing;</a>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlParse parsed = parseXmlBytes(c.bytes);
        EXPECT_FALSE(parsed.document);
        EXPECT_FALSE(parsed.error.message.empty());
        // A refused parse must give no document, a non-empty message, and the exact line from the
        // table.
        EXPECT_EQ(parsed.error.line, c.line) << parsed.error.text();
    }
}

// Bytes in Windows-1251 with no encoding declaration are still taken as Windows-1251, and `text()`
// returns UTF-8. The declared form must give the same text.
TEST(XmlReader, UndeclaredWindows1251IsReadAsSuch) {
    const std::string name = utf8ToCp1251("Иванов");
    const XmlParse parsed = parseXmlBytes("<a><n>" + name + "</n></a>");
    ASSERT_TRUE(parsed.document) << parsed.error.text();
    EXPECT_EQ(parsed.document->root().firstChild("n")->text(), "Иванов");

    const XmlParse declared =
        parseXmlBytes("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>" + name + "</a>");
    ASSERT_TRUE(declared.document) << declared.error.text();
    EXPECT_EQ(declared.document->root().text(), "Иванов");
}

TEST(XmlReader, MissingFile) {
    const XmlParse parsed = parseXmlFile("/nonexistent/kestrelon/file.xml");
    EXPECT_FALSE(parsed.document);
    EXPECT_EQ(parsed.error.line, 0);
}

}  // namespace
}  // namespace kestrelon
