/*
 * Reads the personal-data pages of an SI-card 6 through a StationLink, decodes the 128 bytes into
 * text fields and a birth year, and registers a runner from them. readIdCard fills an IdCardData
 * page by page, and idCardFields decodes it. registerIdCardRunner shows the fields and asks for
 * the start number. Only then does it create the runner and, when needed, its club, committing
 * both tables in one change.
 */
#include "timing/IdCard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"
#include "timing/StationFrames.h"

namespace kestrelon {

namespace {
// Pages 8..39 are 32 pages of 4 bytes, exactly the 128 bytes of IdCardData. Page p lands at offset
// 4 × (p − 8), so page 8 fills bytes 0..3.
constexpr int kFirstPage = 8;
constexpr int kLastPage = 39;

// A zero-terminated text at [begin, end) of the data.
std::string textAt(const IdCardData& data, std::size_t begin, std::size_t end) {
    const auto first = data.bytes.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = data.bytes.begin() + static_cast<std::ptrdiff_t>(end);
    // Stops at the first zero byte or at end, so a field filled to its full length needs no
    // terminator.
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

// Returns the first club whose name matches exactly; otherwise it adds a club with that name. The
// result is null when addClub gives none.
ClubRecord* clubNamed(Competition& competition, const std::string& name, Operator& op) {
    for (ClubRecord& club : competition.clubs) {
        if (fieldText(club.name) == name) return &club;
    }
    ClubRecord* club = competition.addClub(op);
    if (club) setFieldText(club->name, name);
    return club;
}

}  // namespace

bool readIdCard(StationLink& link, IdCardData& data) {
    bool complete = true;
    for (int page = kFirstPage; page <= kLastPage; ++page) {
        // The CRC covers only command, length and page, the same bytes an extended frame's CRC
        // covers.
        const std::uint8_t request[] = {0xEB, 0x01, static_cast<std::uint8_t>(page)};
        const std::uint16_t crc = stationCrc(request);
        // Clearing before each page means a page that times out leaves zeros only in its own
        // remaining bytes, not in the pages after it. `complete` still records the failure.
        link.clearAborted();
        link.write({kWakeUp, kStx, kStx, 0xEB, 0x01, static_cast<std::uint8_t>(page),
                    static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc & 0xFF),
                    kEtx});
        // STX, command, length, station code, page; 4 data bytes; CRC and ETX (not checked).
        for (int i = 0; i < 6; ++i) link.readRawByte();
        for (int i = 0; i < 4; ++i) data.bytes[4 * (page - kFirstPage) + i] = link.readRawByte();
        for (int i = 0; i < 3; ++i) link.readRawByte();
        if (link.readAborted()) complete = false;
    }
    link.write({kAck});
    // A link stopped meanwhile also makes the read fail, even when every page answered.
    return complete && !link.stopped();
}

IdCardFields idCardFields(const IdCardData& data) {
    IdCardFields f;
    f.englishName = textAt(data, 0, 24);
    f.russianName = textAt(data, 24, 64);
    f.country = textAt(data, 64, 67);
    f.city = textAt(data, 67, 83);
    f.club = textAt(data, 83, 100);
    std::uint32_t days = 0;
    std::memcpy(&days, data.bytes.data() + 100, sizeof days);  // little-endian, as the records
    // Dividing the day count by 366 gives years. For example, 29280 days / 366 = 80, which the
    // next step turns into 1980.
    f.birthYear = static_cast<int>(days / 366);
    // Years since 1900; the cards of runners born after 1999 hold quotients of 100 and more.
    if (f.birthYear >= 1 && f.birthYear <= 199) f.birthYear += 1900;
    return f;
}

std::string idCardText(const IdCardFields& f) {
    return "Eng_Name: " + f.englishName + "\n" + "Rus_Name: " + f.russianName + "\n" +
           "Country: " + f.country + "\n" + "City: " + f.city + "\n" + "Club: " + f.club + "\n";
}

RunnerRecord* registerIdCardRunner(Document& document, const IdCardData& data, Operator& op) {
    Competition& competition = document.competition();
    const IdCardFields fields = idCardFields(data);
    op.message(idCardText(fields));
    // The runner is created only once a number is given: a cancelled box leaves no empty runner.
    const auto bibText = op.inputText(lang(row::kNumberPrompt), {}, {});
    if (!bibText) return nullptr;
    RunnerRecord* runner = competition.addRunner(op);
    if (!runner) return nullptr;
    setFieldText(runner->name, fields.russianName.substr(0, 24));
    if (ClubRecord* club = clubNamed(competition, fields.club, op))
        runner->clubId = static_cast<std::int16_t>(club->id);
    // atoi gives 0 for text that does not start with a number.
    runner->bib = static_cast<std::uint16_t>(std::atoi(bibText->c_str()));
    runner->birthYear = static_cast<std::uint16_t>(fields.birthYear);
    // One commit covers both tables, because clubNamed may have added a club.
    document.commit(Change().touch(TableKind::Runners).touch(TableKind::Clubs));
    return runner;
}

}  // namespace kestrelon
