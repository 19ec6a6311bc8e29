#pragma once
// ID-card mode: an inserted SI-card 6 is not read as a readout; its personal data (pages
// 8..39, 4 bytes each) registers a new runner instead.

#include <array>
#include <cstdint>
#include <string>

#include "core/tables/Records.h"
#include "timing/StationLink.h"

namespace kestrelon {

class Document;
class Operator;

struct IdCardData {
    std::array<std::uint8_t, 128> bytes{};
};

// Texts are Windows-1251 as on the card.
struct IdCardFields {
    std::string englishName;
    std::string russianName;
    std::string country;
    std::string city;
    std::string club;
    int birthYear = 0;
};

// Reads the 32 pages and acknowledges; false when any page went unanswered.
bool readIdCard(StationLink& link, IdCardData& data);

IdCardFields idCardFields(const IdCardData& data);
// The text of the message box that shows the card's data.
std::string idCardText(const IdCardFields& fields);

// Shows the card's data, asks for the start number and registers the runner with the Russian
// name, the club (found by name or created) and the year of birth. nullptr when cancelled or
// when no runner could be created.
RunnerRecord* registerIdCardRunner(Document& document, const IdCardData& data, Operator& op);

}  // namespace kestrelon
