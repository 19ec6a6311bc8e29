// libFuzzer harness for the .wdb reader. Whatever the input, the reader must neither crash nor
// read or write out of bounds (AddressSanitizer watches), and a file it accepts must save and
// load again to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/file/ByteStream.h"
#include "core/tables/Competition.h"
#include "core/file/DatabaseFile.h"
#include "core/services/Operator.h"
#include "core/file/WdbReader.h"
#include "core/file/WdbWriter.h"

using namespace kestrelon;

namespace {

std::vector<std::uint8_t> saved(const Competition& c) {
    MemorySink sink;
    writeWdb(sink, c, settingsForSave(c));
    return sink.bytes();
}

// Loads as loadCompetition does, from memory.
bool load(const std::uint8_t* data, std::size_t size, Competition& c, Operator& op) {
    c.clearAll();
    MemorySource in(data, size);
    const bool ok = readWdb(in, c, op).ok();
    applyAfterLoadRules(c);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Competitions are large; two are kept for the whole run.
    static auto first = std::make_unique<Competition>();
    static auto second = std::make_unique<Competition>();
    SilentOperator op;
    if (!load(data, size, *first, op)) return 0;
    const auto once = saved(*first);
    if (!load(once.data(), once.size(), *second, op)) std::abort();
    if (saved(*second) != once) std::abort();
    return 0;
}
