#pragma once
// Small relay competitions for the relay and club-team tests: categories, clubs and teams whose
// legs finish at given clock times through the finish list, as the desk would stamp them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/Competition.h"
#include "core/text/Cp1251.h"
#include "core/text/FixedText.h"
#include "support/FinishFixtures.h"

namespace kestrelon::test {

inline CategoryRecord& addCategoryRecord(Competition& c, int id, const char* name, int courseId = 0) {
    CategoryRecord& category = *c.categories.append();
    category.id = id;
    category.courseId = static_cast<std::int16_t>(courseId);
    setFieldText(category.name, name);
    return category;
}

inline ClubRecord& addClubRecord(Competition& c, int id, const std::string& utf8Name) {
    ClubRecord& club = *c.clubs.append();
    club.id = id;
    setFieldText(club.name, utf8ToCp1251(utf8Name));
    return club;
}

struct Leg {
    std::uint32_t finish = 0;  // clock time; 0 = no finish entry
    int status = StatusOk;
    int club = 1;
    bool outOfCompetition = false;
    bool individual = false;
};

// Team `team` of a category: leg k (from 1) gets bib team + legFactor x k, the relay start time
// and the finish entry of its leg.
inline void addTeam(Competition& c, int category, int team, std::uint32_t start, const std::vector<Leg>& legs,
                    int legFactor = 100) {
    for (std::size_t k = 0; k < legs.size(); ++k) {
        const int bib = team + legFactor * static_cast<int>(k + 1);
        RunnerRecord& r = addRunner(c, bib, category, start);
        setFieldText(r.name, utf8ToCp1251("Бегун " + std::to_string(bib)));
        r.clubId = static_cast<std::int16_t>(legs[k].club);
        r.status = static_cast<std::uint8_t>(legs[k].status);
        r.outOfCompetition = legs[k].outOfCompetition;
        r.individual = legs[k].individual;
        r.heat = static_cast<std::uint32_t>(k + 1);
        if (legs[k].finish != 0) addFinish(c, bib, legs[k].finish);
    }
}

}  // namespace kestrelon::test
