#include "UserEnteredRangeStruct.h"

#include "GraphingKey.h"
#include "platform/Registry.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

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

double storedDouble(const platform::Registry& registry, const QString& name)
{
    const std::optional<QByteArray> bytes = registry.readBinary(name);
    if (bytes && bytes->size() == int(sizeof(double))) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes->constData());
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return registry.readFloat(name, 0.0);
}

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
        entry->Min = storedDouble(registry, prefix + "Min");
        entry->Max = storedDouble(registry, prefix + "Max");
        entry->Units = registry.readString(prefix + "Units");
        list.push_back(std::move(entry));
    }
}
