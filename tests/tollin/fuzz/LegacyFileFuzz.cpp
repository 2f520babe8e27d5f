// The legacy "Vevava.did" is read once, whatever it holds: never past its bytes or the table's 100 slots.

#include "tollin/engine/EventTable.h"
#include "tollin/engine/LegacyImport.h"

#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static std::array<tollin::event, tollin::EventTable::MaxEvents> table;
    table.fill(tollin::event{});
    const int filled = tollin::readLegacyEvents(bytes, table);
    if (filled < 0 || filled > tollin::EventTable::MaxEvents)
        std::abort();
    return 0;
}
