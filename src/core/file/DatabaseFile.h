#pragma once
// The .wdb competition file: open and save as a whole.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/file/ContentHash.h"

namespace kestrelon {

class Competition;
class Operator;

// Replaces everything in competition with the file's content (current version 21, and the
// older layouts it converts). Conversion notices and errors go to op. On failure (the file
// cannot be read, is damaged or is not a competition) the competition is left new and empty,
// the file untouched, and false is returned.
bool loadCompetition(const std::string& path, Competition& competition, Operator& op);

// Writes the competition as version 21 through a temporary file in the same folder that is
// flushed and renamed over path. On failure shows "Не могу записать в файл!" and returns false;
// the previous file and the competition stay as they were.
bool saveCompetition(const std::string& path, Competition& competition, Operator& op);

// The bytes saveCompetition would write, made in memory: a snapshot that another thread can
// put on disk while the competition goes on changing.
std::vector<std::uint8_t> competitionImage(const Competition& competition);
// The same into image, reusing its memory: a buffer kept from the last snapshot is already
// mapped, which makes the copy several times faster than into new memory.
void fillCompetitionImage(const Competition& competition, std::vector<std::uint8_t>& image);

// Writes an image through a temporary file flushed and renamed over path. beforeRename gets
// the identity of the new file once it is on disk and may stop the rename (false). On failure
// error holds the reason and the previous file stays as it was.
bool writeCompetitionImage(const std::string& path, const std::vector<std::uint8_t>& image,
                           const std::function<bool(const FileIdentity&)>& beforeRename,
                           std::string& error);

// "Не могу записать в файл!" with the path and the reason.
void showCannotWrite(const std::string& path, const std::string& reason, Operator& op);

// What every load ends with, also a failed one: the start-number indexes rebuilt, the view
// state restored from the settings block, and the settings bytes that must not carry over from
// the file reset (1448..1452 to 1, 1107 and 1108 to 255, 1456 cleared, port 0 made 1000).
void applyAfterLoadRules(Competition& competition);

}  // namespace kestrelon
