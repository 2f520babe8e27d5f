#pragma once
// Kestrum's own English string table. Windows set their captions and messages from it by id; it is also the
// content of the English table file "Lexen.dll".

#include <QString>
#include <span>
#include <string_view>

namespace strings {

constexpr int FirstStringId = 1;
constexpr int LastStringId = 973;

struct StringEntry {
    int id;
    std::string_view text; // UTF-8
};

// Every entry, ids ascending from FirstStringId to LastStringId without a gap.
std::span<const StringEntry> englishStrings();

// The text of an id, or an empty text for an id outside the table.
QString englishText(int id);

} // namespace strings
