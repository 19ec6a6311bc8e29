/*
 * Checks JsonWriter: the static appendEscaped escapes quotes, backslashes and control bytes and
 * passes UTF-8 bytes through, and the chained builder calls give text() with top-level members
 * indented on their own lines and each record on one line.
 */
#include <gtest/gtest.h>

#include "app/cli/Json.h"

using kestrelon::cli::JsonWriter;

TEST(JsonWriter, EscapesQuotesBackslashesAndControlCharacters) {
    std::string out;
    JsonWriter::appendEscaped(out, "a\"b\\c\nd\te\x01\x1f Ё");
    EXPECT_EQ(out, "a\\\"b\\\\c\\nd\\te\\u0001\\u001f Ё");
}

TEST(JsonWriter, PutsTopLevelElementsOnTheirOwnLinesAndRecordsOnOne) {
    JsonWriter json;
    json.beginObject().key("runners").beginArray();
    json.beginObject().field("name", "A").field("bib", 1).field("ok", true).key("p").beginArray();
    // Single-byte integers are written as numbers, -3 and 200, not as characters.
    json.value(std::int8_t{-3}).value(std::uint8_t{200}).endArray().endObject();
    json.beginObject().endObject();
    json.endArray().key("empty").beginArray().endArray().key("n").null().endObject();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"runners\":[\n"
              "    {\"name\":\"A\",\"bib\":1,\"ok\":true,\"p\":[-3,200]},\n"
              "    {}\n"
              "  ],\n"
              "  \"empty\":[],\n"
              "  \"n\":null\n"
              "}\n");
}
