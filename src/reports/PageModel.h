#pragma once
// A printed report as data: pages of text and rules placed in millimetres from the top-left of
// the printable area, in a fixed-pitch Cyrillic face. Built without Qt; a backend in platform/
// draws it on a printer or into a PDF file, and tests read it directly.

#include <string>
#include <vector>

namespace kestrelon {

// Heading: 24 pt bold. Body: 10 pt in portrait lists, 14 pt in landscape lists (the page's
// document decides which).
enum class PageFont { Heading, Body };

struct PageText {
    double xMm = 0;
    double yMm = 0;  // top of the text
    std::string text;  // cp1251
    PageFont font = PageFont::Body;
};

// A solid black line one millimetre wide.
struct PageRule {
    double x1Mm = 0, y1Mm = 0, x2Mm = 0, y2Mm = 0;
};

struct Page {
    std::vector<PageText> texts;
    std::vector<PageRule> rules;

    void textAtMm(double x, double y, std::string text, PageFont font = PageFont::Body) {
        texts.push_back({x, y, std::move(text), font});
    }
    void lineMm(double x1, double y1, double x2, double y2) {
        rules.push_back({x1, y1, x2, y2});
        m_penXMm = x2;
        m_penYMm = y2;
    }
    // Pen moves: a line from the pen's position, which then stands at its end.
    void moveToMm(double x, double y) {
        m_penXMm = x;
        m_penYMm = y;
    }
    void lineToMm(double x, double y) { lineMm(m_penXMm, m_penYMm, x, y); }
    // A rule across the widest page.
    void ruleAtMm(double y) { lineMm(0, y, 300, y); }

private:
    double m_penXMm = 0;
    double m_penYMm = 0;
};

struct PageDocument {
    std::string name;        // the print job's name ("ResultList")
    bool landscape = false;  // body font 14 pt and the landscape page orientation
    std::vector<Page> pages;
};

// How many rows a list page holds and where they go.
struct PageLayout {
    int rowsPerPage;
    double firstRowMm;
    double rowStepMm;

    static constexpr PageLayout portrait() { return {60, 24, 4}; }
    static constexpr PageLayout landscape() { return {30, 26, 6}; }
    static constexpr PageLayout of(bool landscapeLists) { return landscapeLists ? landscape() : portrait(); }
};

}  // namespace kestrelon
