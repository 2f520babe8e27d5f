#pragma once
// A custom axis range: the value axes of a graph are scaled by one, and its units become the axis title.

#include <QString>
#include <memory>
#include <vector>

struct UserEnteredRangeStruct {
    double Min = 0;
    double Max = 0;
    QString Units;
};

using CustomRangeList = std::vector<std::unique_ptr<UserEnteredRangeStruct>>;

// The first entry with exactly these bounds and units (case counts). index, when given, receives its position,
// or the list's count when there is none.
bool FindCustomRange(const CustomRangeList& list, double min, double max, const QString& units,
                     int* index = nullptr);

// "Min to Max Units": both bounds in general form with the locale's decimal separator, as the range lists show
// them.
QString CustomRangeText(const UserEnteredRangeStruct& range);

// Orders the list by the first letter of the units (upper-cased as a Windows-1252 byte, the degree sign as '#',
// empty units first), then by Min within each run of neighbouring entries with the same units, then by Max
// within each run with the same units and Min; equal entries keep their order. Each axis index then names the
// first entry equal to the range it named; an index outside the list is taken as 0.
void SortCustomRanges(CustomRangeList& list, int* leftIndex, int* rightIndex);

// Writes the whole list under the Graphing key: NoOfCustomRanges and each entry's three values; the values of
// entries beyond the new count that the old count still held are removed.
void StoreCustomRanges(const CustomRangeList& list);

// The stored list under the Graphing key: NoOfCustomRanges, then CustomRange<i>Min, Max (8-byte doubles) and
// Units, each only when present. A missing bound reads as 0.
void appendStoredCustomRanges(CustomRangeList& list);
