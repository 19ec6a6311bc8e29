#pragma once
// The small part of Markdown the user guide is written in, turned into HTML: headings (#, ##,
// ###), paragraphs, lists ("- " and "1. ", continued by indented lines), fenced code blocks,
// and inline `code`, **bold**, *emphasis*, images ![alt](file) and links [text](target). Every
// text is escaped; anything else is kept as plain text.

#include <string>
#include <string_view>

namespace kestrelon::guide {

// The body of the page.
std::string markdownToHtml(std::string_view markdown);
// A whole UTF-8 page around it, titled by the first heading.
std::string htmlPage(std::string_view markdown);

}  // namespace kestrelon::guide
