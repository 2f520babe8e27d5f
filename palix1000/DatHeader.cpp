/*
 * Parses the DAT file's global header from the source and builds the logger number from the parsed
 * fields. read takes the mark byte, then a length byte, then the rest of the header in one piece,
 * and copies fields from fixed offsets; loggerNumber uses only what read stored, so it needs read
 * to have run first.
 */
#include "palix1000/DatHeader.h"

#include "palix1000/DatSource.h"
#include "palix1000/NumberText.h"
#include "palix1000/ResultCode.h"

namespace palix {

int DatHeader::read(DatSource& source)
{
    const std::uint8_t* mark = source.next(1);
    if (!mark)
        return HeaderShort;
    if (*mark != Mark)
        return NotADatFile;
    const std::uint8_t* lengthByte = source.next(1);
    if (!lengthByte || *lengthByte < MinimumLength)
        return HeaderShort;
    // The length byte counts the mark and itself, so length minus 2 bytes remain; a MinimumLength
    // of 20 keeps offset 19, the run count, inside them.
    const std::uint8_t* rest = source.next(*lengthByte - 2);
    if (!rest)
        return HeaderShort;
    // Offsets are counted from the header's first byte, the mark, so offset 2 is rest[0].
    const auto byte = [rest](int offset) { return rest[offset - 2]; };

    typeLetter = static_cast<char>(byte(2));
    model = static_cast<char>(byte(3));
    serialPart1 = byte(4);
    serialPart2 = byte(5);
    sequence = static_cast<std::uint16_t>(byte(6) << 8 | byte(7));
    channelsLogged = byte(10);
    timeExponent = byte(14);
    recordLength = byte(18);
    runs = byte(19);
    // A header with a run count of 0 is still read in full; only the result code changes to
    // NoRuns.
    return runs == 0 ? NoRuns : Success;
}

std::string DatHeader::loggerNumber() const
{
    std::string text;
    for (char letter : {typeLetter, model})
        if (letter != '\0')
            text += letter;
    NumberText::appendInteger(text, serialPart1, 2);
    NumberText::appendInteger(text, serialPart2, 2);
    NumberText::appendInteger(text, sequence, 3);
    return text;
}

} // namespace palix
