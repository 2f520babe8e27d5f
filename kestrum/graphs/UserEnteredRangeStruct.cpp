#include "UserEnteredRangeStruct.h"

#include "GraphAppearance.h"
#include "GraphingKey.h"
#include "platform/Registry.h"

#include <algorithm>

bool FindCustomRange(const CustomRangeList& list, double min, double max, const QString& units, int* index)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const UserEnteredRangeStruct& entry = *list[i];
        if (entry.Min == min && entry.Max == max && entry.Units == units) {
            if (index)
                *index = int(i);
            return true;
        }
    }
    if (index)
        *index = int(list.size());
    return false;
}

namespace {

constexpr int MaxStoredRanges = 10000;

} // namespace

void appendStoredCustomRanges(CustomRangeList& list)
{
    platform::Registry registry;
    if (!registry.openKey(GraphingKey, true) || !registry.valueExists("NoOfCustomRanges"))
        return;
    // A damaged count cannot make the list grow without end.
    const int count = std::min(registry.readInteger("NoOfCustomRanges"), MaxStoredRanges);
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<UserEnteredRangeStruct>();
        const QString prefix = QStringLiteral("CustomRange%1").arg(i);
        entry->Min = readBinaryDouble(registry, prefix + "Min", 0.0);
        entry->Max = readBinaryDouble(registry, prefix + "Max", 0.0);
        entry->Units = registry.readString(prefix + "Units");
        list.push_back(std::move(entry));
    }
}
