#pragma once
// "Снятие/восстановление": setting a runner's status by start number at the finish.

#include <cstdint>

namespace kestrelon {

class Document;
class Operator;

inline constexpr std::uint32_t kDidNotStartFinishTime = 8639999;  // 23:59:59,99

// Sets the status (0..8) of the runner with that number; says so when there is none. A runner
// set to "Не стартовал" (8) without any finish entry gets a marked entry at 23:59:59,99, so it
// no longer counts as still on the course. Returns true when a runner was found.
bool setRunnerStatus(Document& document, int bib, int status, Operator& op);

}  // namespace kestrelon
