#pragma once
// Numbers as the export files print them: the bytes of printf in the "C" locale, but for a value exactly
// halfway between two printed numbers, which goes away from zero as Kestrum shows readings, and without
// printf's locale lookups or its cost: the export prints millions of values.

#include <cstdint>
#include <string>

namespace palix::NumberText {

// "%0*d": at least minDigits characters, zero-padded.
void appendInteger(std::string& out, long long value, int minDigits = 1);
// "%*.*f": value rounded to `decimals` places, exact halves away from zero, space-padded to minWidth characters.
void appendFixed(std::string& out, double value, int decimals, int minWidth = 0);

// A reading of `counts` in its last decimal place with `decimals` digits after the point, space-padded to
// minWidth characters: "%*.*f" of the exact reading.
void appendReading(std::string& out, std::int64_t counts, int decimals, int minWidth);

} // namespace palix::NumberText
