/*
 * Shared text pieces for every receipt builder: printf-style lines in cp1251, times at the event's
 * precision, the title blocks, the relay reference time, and the time-limit test. Callers combine
 * these with their own lines, so one change here alters every receipt kind.
 */
#include "evaluation/receipt/ReceiptText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/TimeText.h"

namespace kestrelon::receipt {

std::string line(const char* utf8Pattern, ...) {
    // The pattern is converted before formatting so the arguments, already cp1251, are copied in
    // unchanged.
    const std::string pattern = utf8ToCp1251(utf8Pattern);
    char buffer[512];
    va_list args;
    va_start(args, utf8Pattern);
    // vsnprintf returns the untruncated length, which is why the copy below is capped at 511
    // characters.
    const int length = std::vsnprintf(buffer, sizeof buffer, pattern.c_str(), args);
    va_end(args);
    // A formatting error yields an empty line, and an empty line takes no room on paper.
    if (length < 0) return {};
    return std::string(buffer,
                       std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

std::string localPattern(int text) { return cp1251ToUtf8(lang(text)); }

std::string timeText(const EventSettings& settings, std::uint32_t time) {
    // Any precision above 2 falls back to 0.
    const int precision = settings.timePrecision <= 2 ? settings.timePrecision : 0;
    return timeToText(time, precision);
}

std::string tail(const std::string& text, std::size_t offset) {
    return offset < text.size() ? text.substr(offset) : std::string();
}

void addTitleLines(std::vector<std::string>& lines, const EventSettings& settings, TitlePart part) {
    const int header = settings.receiptHeaderPos;
    int first = 0;
    int last = -1;
    if (part == TitlePart::Top) {
        // Header 1 puts titles 0-9 at the top and header 2 puts them at the bottom; header 3
        // splits them 0-4 and 5-9. For any other value last stays -1, so no titles print.
        if (header == 1) last = 9;
        if (header == 3) last = 4;
    } else {
        if (header == 2) last = 9;
        if (header == 3) first = 5, last = 9;
    }
    for (int i = first; i <= last; ++i) {
        const std::string_view title = fieldText(settings.title[i]);
        if (!title.empty()) lines.emplace_back(title);
    }
}

std::uint32_t previousLegFinish(const Competition& competition, const RunnerRecord& runner) {
    // Bibs up to 2000 are first legs. For bib 3042 the previous leg is bib 2042.
    if (!competition.settings.relay || runner.bib <= 2000) return 0;
    const int wanted = runner.bib - 1000;
    for (int slot = 0; slot < competition.finish.count(); ++slot) {
        const FinishRecord* entry = competition.finish.at(slot);
        // The first matching entry wins and null entries are skipped; only the low 24 bits of the
        // time are kept.
        if (entry && entry->bib == wanted) return entry->time & 0xFFFFFF;
    }
    return 0;
}

bool overTimeLimit(const EventSettings& settings, const RunnerRecord& runner,
                   const CourseRecord& course) {
    if (!settings.dsqOverTimeLimit || runner.result >= kDayLength) return false;
    // The limit is in minutes and the result in hundredths. A 90-minute limit becomes 540000, so a
    // result of 540001 is over it; the widening keeps the product from overflowing int.
    return static_cast<long long>(runner.result) >
           static_cast<long long>(course.timeLimitMin) * 6000;
}

std::string overTimeLimitLine() {
    return utf8ToCp1251("ПРЕВЫШЕНИЕ КОНТРОЛЬНОГО ВРЕМЕНИ!");
}

}  // namespace kestrelon::receipt
