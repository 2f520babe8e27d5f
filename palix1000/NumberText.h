#pragma once
// Numbers as the export files print them, the same bytes as the C runtime's printf in the "C" locale, but
// without its locale lookups or its cost: the export prints millions of values.

#include <string>

namespace palix::NumberText {

// "%0*d": at least minDigits characters, zero-padded.
void appendInteger(std::string& out, long long value, int minDigits = 1);
// "%*.*f": value rounded to `decimals` places as printf rounds it, space-padded to minWidth characters.
void appendFixed(std::string& out, double value, int decimals, int minWidth = 0);

} // namespace palix::NumberText
