#pragma once
// Every benchmark also runs once at a tiny size among the tests, so that none stops working unseen. There
// KESTRUM_BENCH_TINY is set, and the sizes, iteration counts and repetitions a benchmark takes through
// benchsize::pick are its tiny ones; its figures mean nothing then. The figures come from the full sizes.

#include <cstdlib>

namespace benchsize {

inline bool tiny()
{
    static const bool set = std::getenv("KESTRUM_BENCH_TINY") != nullptr;
    return set;
}

template <class T>
T pick(T full, T tinySize)
{
    return tiny() ? tinySize : full;
}

} // namespace benchsize
