#pragma once
// The commentator page: one column per marked category, side by side, so a speaker sees at a
// glance who leads, who is out on the course and for how long, and who is still to start.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelon {

class Competition;
struct RunnerRecord;

enum class CommentatorLineKind : std::uint8_t {
    Ranked,    // finished and valid: place and result
    Outside,   // finished out of competition ("вк")
    Running,   // started, no finish yet: running time
    Waiting,   // start time still ahead
    Status,    // did not finish, did not start, disqualified
};

struct CommentatorLine {
    CommentatorLineKind kind = CommentatorLineKind::Ranked;
    std::string place;  // "1", "вк" or empty
    int bib = 0;
    std::string name;
    std::string club;
    std::string time;    // result, running time, start time or status word
    std::string behind;  // "+m:ss" for ranked runners after the leader
};

struct CommentatorColumn {
    int categoryId = 0;
    std::string title;  // category name, course and length
    int runners = 0;
    int finished = 0;
    int running = 0;
    std::vector<CommentatorLine> lines;
};

// The marked categories in table order. now is the time of day (hundredths).
std::vector<CommentatorColumn> buildCommentatorPage(const Competition& competition, std::uint32_t now);

// Where a runner is at now: finished (ranked or out of competition), running, waiting, status.
CommentatorLineKind runnerState(const RunnerRecord& runner, std::uint32_t now);

// Running time at now of a runner who started at start, or 0 when the start is still ahead.
std::uint32_t runningTime(std::uint32_t start, std::uint32_t now);

}  // namespace kestrelon
