/*
 * Keeps the user's custom axis ranges, owned through unique_ptr in a CustomRangeList, and provides
 * exact lookup, display text, a stable three-key sort and storage under the Graphing registry key.
 * The sort is three insertion passes, and the later two work only inside runs of entries that the
 * earlier passes left side by side. StoreCustomRanges and appendStoredCustomRanges use the same
 * NoOfCustomRanges and CustomRange<i> value names, so a stored list reads back in its stored
 * order.
 */
#include "UserEnteredRangeStruct.h"

#include "GraphAppearance.h"
#include "GraphingKey.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/Cp1252.h"
#include "platform/FloatText.h"
#include "platform/Registry.h"

#include <algorithm>

bool FindCustomRange(const CustomRangeList& list, double min, double max, const QString& units, int* index)
{
    // Bounds are compared with ==, so a NaN bound matches no entry, not even one holding the same
    // NaN.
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

QString CustomRangeText(const UserEnteredRangeStruct& range)
{
    QString text = platform::floatToStr(range.Min) + " " + langText(966) + " " + platform::floatToStr(range.Max);
    if (!range.Units.isEmpty())
        text += " " + range.Units;
    return text;
}

namespace {

constexpr int MaxStoredRanges = 10000;
constexpr uchar DegreeSign = 0xB0;

// The first character of the units upper-cased as one Windows-1252 byte, the degree sign standing as '#'; -1
// for empty units, so that they come first. A letter whose capital has no byte of its own stays as it is.
int sortLetter(const QString& units)
{
    if (units.isEmpty())
        return -1;
    const QChar first = units.front();
    const uchar byte = uchar(platform::toCp1252(QStringView(&first, 1)).front());
    if (byte == DegreeSign)
        return '#';
    const QChar upper = first.toUpper();
    const uchar upperByte = uchar(platform::toCp1252(QStringView(&upper, 1)).front());
    return upperByte == '?' && upper != u'?' ? byte : upperByte;
}

// Moves each entry in front of the first earlier entry it must precede; entries that need not move keep their
// order.
template <class Precedes>
void insertionPass(CustomRangeList::iterator first, CustomRangeList::iterator last, Precedes precedes)
{
    for (auto it = first; it != last; ++it) {
        // Because precedes is strict, an entry never moves past an equal one, which keeps the pass
        // stable. For units B, A, C: at A the target is B and the rotate gives A, B, C; C then
        // finds no target, and a rotate with target == it changes nothing.
        const auto target = std::find_if(first, it, [&](const auto& earlier) { return precedes(**it, *earlier); });
        std::rotate(target, it, it + 1);
    }
}

// The pass over each run of neighbouring entries that belong together.
template <class Together, class Precedes>
void passWithinRuns(CustomRangeList& list, Together together, Precedes precedes)
{
    for (auto begin = list.begin(); begin != list.end();) {
        // A run ends at the first entry not together with the run's first entry. Starting the
        // search at begin + 1 puts at least one entry in every run, so the loop always advances.
        const auto end =
            std::find_if(begin + 1, list.end(), [&](const auto& entry) { return !together(**begin, *entry); });
        insertionPass(begin, end, precedes);
        begin = end;
    }
}

} // namespace

void SortCustomRanges(CustomRangeList& list, int* leftIndex, int* rightIndex)
{
    // Remembers the entry object each index named. Sorting moves the unique_ptrs, not the objects
    // they own, so this pointer still finds the entry afterwards.
    struct Kept {
        int* index;
        const UserEnteredRangeStruct* entry;
    };
    std::vector<Kept> kept;
    for (int* index : {leftIndex, rightIndex}) {
        if (!index)
            continue;
        if (*index < 0 || *index >= int(list.size()))
            *index = 0;
        // Still needed after the reset: on an empty list 0 is also out of range, so the index
        // stays 0 and nothing is kept.
        if (*index < int(list.size()))
            kept.push_back({index, list[size_t(*index)].get()});
    }

    using Range = UserEnteredRangeStruct;
    insertionPass(list.begin(), list.end(),
                  [](const Range& a, const Range& b) { return sortLetter(a.Units) < sortLetter(b.Units); });
    passWithinRuns(
        list, [](const Range& a, const Range& b) { return a.Units == b.Units; },
        [](const Range& a, const Range& b) { return a.Min < b.Min; });
    // These runs share both units and Min, so ordering by Max never crosses a Min boundary set by
    // the pass before.
    passWithinRuns(
        list, [](const Range& a, const Range& b) { return a.Units == b.Units && a.Min == b.Min; },
        [](const Range& a, const Range& b) { return a.Max < b.Max; });

    // When there are duplicates, the index moves to the first equal entry, which need not be the
    // object it named before.
    for (const Kept& k : kept) {
        // A bound that equals nothing (not a number) leaves the index on the entry itself.
        if (!FindCustomRange(list, k.entry->Min, k.entry->Max, k.entry->Units, k.index))
            *k.index = int(std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == k.entry; })
                           - list.begin());
    }
}

void StoreCustomRanges(const CustomRangeList& list)
{
    platform::Registry registry;
    if (!registry.openKey(GraphingKey, true))
        return;
    const int count = int(list.size());
    // Example: with 5 entries stored before and 3 now, the loop below removes CustomRange3 and
    // CustomRange4's Min, Max and Units, so no values are left beyond the new count.
    const int oldCount = std::min(registry.readInteger("NoOfCustomRanges", 0), MaxStoredRanges);
    for (int i = count; i < oldCount; ++i)
        for (const char* field : {"Min", "Max", "Units"})
            registry.deleteValue(QStringLiteral("CustomRange%1").arg(i) + field);
    registry.writeInteger("NoOfCustomRanges", count);
    for (int i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("CustomRange%1").arg(i);
        writeBinaryDouble(registry, prefix + "Min", list[size_t(i)]->Min);
        writeBinaryDouble(registry, prefix + "Max", list[size_t(i)]->Max);
        registry.writeString(prefix + "Units", list[size_t(i)]->Units);
    }
}

void appendStoredCustomRanges(CustomRangeList& list)
{
    platform::Registry registry;
    // Nothing is appended when the key cannot be opened or holds no count.
    if (!registry.openKey(GraphingKey, true) || !registry.valueExists("NoOfCustomRanges"))
        return;
    // A damaged count cannot make the list grow without end.
    const int count = std::min(registry.readInteger("NoOfCustomRanges"), MaxStoredRanges);
    // Entries are appended after any already in the list; nothing is cleared or checked for
    // duplicates.
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<UserEnteredRangeStruct>();
        const QString prefix = QStringLiteral("CustomRange%1").arg(i);
        entry->Min = readBinaryDouble(registry, prefix + "Min", 0.0);
        entry->Max = readBinaryDouble(registry, prefix + "Max", 0.0);
        entry->Units = registry.readString(prefix + "Units");
        list.push_back(std::move(entry));
    }
}
