// The settings store's file can be damaged or edited by hand. Whatever it holds, reading it never crashes,
// and what was read, written and read again is what was read.

#include "platform/RegistryStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray written = platform::RegistryStore::parse(text).serialise();
    if (platform::RegistryStore::parse(written).serialise() != written)
        std::abort();
    return 0;
}
