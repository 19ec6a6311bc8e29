// The Markdown of the user guide turned into HTML: the blocks and inline marks the guide uses,
// and text that must come out as text.
#include <gtest/gtest.h>

#include "Markdown.h"

using kestrelon::guide::htmlPage;
using kestrelon::guide::markdownToHtml;

namespace {

// One conversion case: a label used for failure output, the Markdown input, and the exact HTML
// expected, including trailing newlines.
struct Case {
    const char* name;
    const char* markdown;
    const char* html;
};

TEST(GuideMarkdown, BlocksAndInlineMarks) {
    // The cases pin down several behaviours. Lines within a paragraph or list item join with a
    // space, and blank lines between ordered items do not split the list. Code blocks keep
    // indentation and escape `<` and `>`. For `javascript:` and `data:` targets the link becomes
    // `#`. The link target ends at the first `)`, so the `)` from `alert(1)` is left over as text.
    // Marks inside backticks stay literal.
    const Case cases[] = {
        {"headings", "# Day\n## Prepare\n### Runners", "<h1>Day</h1>\n<h2>Prepare</h2>\n<h3>Runners</h3>\n"},
        {"paragraph lines join", "Open the\nsample.\n\nNext.", "<p>Open the sample.</p>\n<p>Next.</p>\n"},
        {"list with continued item", "- one\n  more\n- two\nAfter",
         "<ul>\n<li>one more</li>\n<li>two</li>\n</ul>\n<p>After</p>\n"},
        {"ordered list with blank lines", "1. first\n\n2. second\n",
         "<ol>\n<li>first</li>\n<li>second</li>\n</ol>\n"},
        {"code block keeps lines and escapes", "```sh\ncli dump a.wdb | grep '<x>'\n  two\n```\ntext",
         "<pre><code>cli dump a.wdb | grep '&lt;x&gt;'\n  two\n</code></pre>\n<p>text</p>\n"},
        {"inline marks", "Press **F8**, *then* `read-cards --file`.",
         "<p>Press <strong>F8</strong>, <em>then</em> <code>read-cards --file</code>.</p>\n"},
        {"image and link", "![Runners view](guide/runners.png) see [README](../README.md)",
         "<p><img src=\"guide/runners.png\" alt=\"Runners view\"> see <a href=\"../README.md\">README</a></p>\n"},
        {"cyrillic and escapes", "\"Описание программы\" & <b>", "<p>&quot;Описание программы&quot; &amp; &lt;b&gt;</p>\n"},
        {"unclosed marks stay text", "a * b ** c ` d [e] (f)", "<p>a * b ** c ` d [e] (f)</p>\n"},
        {"no script targets", "[x](javascript:alert(1)) ![y](data:image/png)",
         "<p><a href=\"#\">x</a>) <img src=\"#\" alt=\"y\"></p>\n"},
        {"markup in code is text", "`**not bold**`", "<p><code>**not bold**</code></p>\n"},
    };
    // The case name goes into the failure message, so it shows which row differs.
    for (const Case& c : cases) EXPECT_EQ(markdownToHtml(c.markdown), c.html) << c.name;
}

// The title comes from the first heading, not from the leading `Intro` line, and it is escaped the
// same way as in the heading. `</html>\n` is 8 characters, so the `rfind` check proves the page
// ends with it and has nothing after it.
TEST(GuideMarkdown, PageIsUtf8AndTitledByTheFirstHeading) {
    const std::string page = htmlPage("Intro\n\n# Kestrelon <day>\n\ntext\n");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Kestrelon &lt;day&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>Kestrelon &lt;day&gt;</h1>"), std::string::npos);
    EXPECT_EQ(page.rfind("</html>\n"), page.size() - 8);
}

}  // namespace
