#pragma once
// Replaying a competition file's journal when the file is loaded.

#include <string>
#include <vector>

#include "core/file/Journal.h"

namespace kestrelon {

class Operator;

// Reads the whole journal file; false when it cannot be read.
bool readJournalFile(const std::string& journalPath, JournalContents& contents);

struct JournalRecovery {
    int recovered = 0;    // change entries applied
    bool saved = false;   // the file was saved with them and the journal removed
};

// competition was just loaded from path. When path's journal holds changes newer than the file,
// applies them, says "N changes recovered from the journal", saves the file (a checkpoint in the
// journal first, so a crash during the save loses nothing) and removes the journal. A journal
// of another file, or one that cannot be read, is reported and left in place; one that another
// program still writes is applied in memory only. A journal with nothing newer is removed.
JournalRecovery recoverFromJournal(const std::string& path, Competition& competition, Operator& op);

}  // namespace kestrelon
