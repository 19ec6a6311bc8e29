#include "core/DatabaseFile.h"

#include "core/Competition.h"
#include "core/Operator.h"

namespace kestrelon {

// Placeholder until the file format lands: reports failure honestly.
bool loadCompetition(const std::string&, Competition& competition, Operator& op) {
    competition.clearAll();
    op.message("The .wdb reader is not built yet");
    return false;
}

bool saveCompetition(const std::string&, Competition&, Operator& op) {
    op.message("The .wdb writer is not built yet");
    return false;
}

}  // namespace kestrelon
