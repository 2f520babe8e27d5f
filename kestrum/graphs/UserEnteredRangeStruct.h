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

// The stored list under the Graphing key: NoOfCustomRanges, then CustomRange<i>Min, Max (8-byte doubles) and
// Units, each only when present. A missing bound reads as 0.
void appendStoredCustomRanges(CustomRangeList& list);
