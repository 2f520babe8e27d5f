// Any bytes given as a string-table file either load or fail; reading texts afterwards stays in bounds.
#include "strings/StringTableFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    strings::StringTableFile table;
    if (table.parse(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        for (int id : {0, 1, 29, 973, 65535})
            (void)table.text(id).size();
    return 0;
}
