#pragma once
// The live overview page: the latest finish crossings with who they were and where they
// stand, and per category how many runners are finished, out on the course, still to start
// or out of the race. A secretary or speaker sees the state of the whole event on one page.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelon {

class Competition;

struct OverviewFinisher {
    int row = 0;               // finish-list slot
    std::string time;          // crossing time
    int bib = 0;               // 0 = not yet assigned
    std::string name;
    std::string category;
    std::string club;
    std::string result;        // result or status word
    std::string place;         // "3/17", "вк" or empty
};

struct OverviewCategory {
    std::string name;
    int runners = 0;
    int finished = 0;
    int running = 0;
    int waiting = 0;
    int withStatus = 0;        // did not finish, did not start, disqualified
    std::string leader;        // name of the fastest valid runner
    std::string leaderResult;
};

struct LiveOverview {
    int runners = 0;
    int finished = 0;
    int running = 0;
    int waiting = 0;
    int withStatus = 0;
    int finishLines = 0;
    int unassignedLines = 0;   // crossings without a start number yet
    std::vector<OverviewFinisher> latest;       // newest first
    std::vector<OverviewCategory> categories;  // table order
};

LiveOverview buildLiveOverview(const Competition& competition, std::uint32_t now, int latestCount);

}  // namespace kestrelon
