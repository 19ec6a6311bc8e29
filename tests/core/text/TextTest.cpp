/*
 * Checks the small text helpers: conversion between UTF-8 and Windows-1251, copying into
 * fixed-size zero-padded char fields, a few language rows in each mode, and the values the random
 * generator draws from its initial state.
 */
#include <gtest/gtest.h>

#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/services/Random.h"

using namespace kestrelon;

TEST(Cp1251, ConvertsBothWays) {
    const std::string utf8 = "Фамилия, имя — №1 ёЁ";
    const std::string cp = utf8ToCp1251(utf8);
    // Each of the 20 characters, Cyrillic letters and symbols included, becomes a single byte.
    EXPECT_EQ(cp.size(), 20u);
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xD4);  // Ф
    EXPECT_EQ(cp1251ToUtf8(cp), utf8);
    // Characters with no Windows-1251 byte become one question mark each.
    EXPECT_EQ(utf8ToCp1251("日本"), "??");
    EXPECT_EQ(utf8ToCp1251("\xff"), "?");  // malformed UTF-8
}

TEST(FixedText, CutsAndZeroPads) {
    char field[6];
    std::memset(field, 'x', sizeof field);
    // A six-byte field holds at most five characters and a terminator, so the text is cut to
    // abcde.
    setFieldText(field, "abcdefgh");
    EXPECT_EQ(fieldText(field), "abcde");
    EXPECT_EQ(field[5], '\0');
    setFieldText(field, "ab");
    EXPECT_EQ(fieldText(field), "ab");
    // A shorter text zero-fills the rest of the field, overwriting the earlier bytes.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(field[i], '\0');
    char full[3] = {'a', 'b', 'c'};  // no terminator: the whole field
    EXPECT_EQ(fieldText(full), "abc");
}

TEST(Language, HasTheTellingRows) {
    LanguageTable table;
    table.apply(LanguageChoice::Russian);
    EXPECT_EQ(cp1251ToUtf8(table.text(5)), "Создать\tCtrl+N");
    EXPECT_EQ(cp1251ToUtf8(table.text(321)), "Нет памяти!");
    table.apply(LanguageChoice::English);
    EXPECT_EQ(table.text(21), "Runners\tF9");
    EXPECT_EQ(table.text(582), "Invalid file version!");
    table.apply(LanguageChoice::Test);
    EXPECT_EQ(table.text(474), "474");
    // 600 is past the last row, so even test mode gives an empty string.
    EXPECT_EQ(table.text(600), "");
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        EXPECT_FALSE(table.russian(i).empty()) << i;
        EXPECT_FALSE(table.english(i).empty()) << i;
    }
}

TEST(Random, FollowsTheLinearCongruentialSequence) {
    RandomGenerator generator;
    // state 1 -> 1*214013+2531011 = 2745024, >>16 = 41
    EXPECT_EQ(generator.next(), 41);
    // The next values come from the same recurrence applied to the updated state.
    EXPECT_EQ(generator.next(), 18467);
    EXPECT_EQ(generator.next(), 6334);
}
