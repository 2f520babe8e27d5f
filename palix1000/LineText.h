#pragma once
// Pieces of the export files' lines: quoted fields and the CR LF line end.

#include <string>
#include <string_view>

namespace palix::LineText {

constexpr std::string_view LineEnd = "\r\n";

inline void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    out += text;
    out += '"';
}

inline void appendQuotedField(std::string& out, char separator, std::string_view text)
{
    out += separator;
    appendQuoted(out, text);
}

inline void appendQuotedLine(std::string& out, std::string_view text)
{
    appendQuoted(out, text);
    out += LineEnd;
}

} // namespace palix::LineText
