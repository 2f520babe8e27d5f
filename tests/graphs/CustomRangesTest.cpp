/*
 * Checks the custom ranges. SortCustomRanges orders ranges by the first letter of their units,
 * then by Min, then by Max, and moves the two axis indexes to follow their entries.
 * CustomRangeText writes a range in the default locale's number form. StoreCustomRanges writes a
 * count and, for each index, Min, Max and Units values under GraphingKey, and removes the values
 * past the new count; appendStoredCustomRanges reads them back. Each store test starts from a
 * deleted key.
 */
#include "GraphFixtures.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/GraphingKey.h"
#include "kestrum/graphs/UserEnteredRangeStruct.h"
#include "platform/Registry.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

// Found by the comparisons of the test macros, so beside the struct.
bool operator==(const UserEnteredRangeStruct& a, const UserEnteredRangeStruct& b)
{
    return a.Min == b.Min && a.Max == b.Max && a.Units == b.Units;
}

std::ostream& operator<<(std::ostream& out, const UserEnteredRangeStruct& range)
{
    return out << range.Min << ".." << range.Max << " '" << range.Units.toStdString() << "'";
}

using graphfixtures::rangeList;

namespace {

using Ranges = std::vector<UserEnteredRangeStruct>;

// Each entry is dereferenced and copied, so the lists can be compared with the operator== above.
Ranges rangesOf(const CustomRangeList& list)
{
    Ranges ranges;
    for (const auto& entry : list)
        ranges.push_back(*entry);
    return ranges;
}

const QString DegC = QStringLiteral("\u00B0C");

TEST(CustomRanges, SortByUnitsLetterThenMinThenMaxWithinRunsOfTheSameUnits)
{
    struct Case {
        const char* what;
        Ranges before;
        Ranges after;
    };
    // Each case gives `after` as the expected order. The third case shows that Min is compared
    // only inside a run of neighbouring ranges with equal units: the C ranges are split by cm and
    // keep their order.
    const Case cases[] = {
        {"empty units, then degrees, then letters by byte",
         {{4, 20, "mA"}, {0, 50, DegC}, {0, 1, ""}, {0, 10, "bar"}},
         {{0, 1, ""}, {0, 50, DegC}, {0, 10, "bar"}, {4, 20, "mA"}}},
        {"degree ranges by Min, then by Max",
         {{10, 20, DegC}, {0, 50, DegC}, {-10, 40, DegC}, {0, 30, DegC}},
         {{-10, 40, DegC}, {0, 30, DegC}, {0, 50, DegC}, {10, 20, DegC}}},
        {"one letter for C and cm: their order stays, and C ranges apart are not compared",
         {{5, 6, "C"}, {0, 1, "cm"}, {1, 2, "C"}},
         {{5, 6, "C"}, {0, 1, "cm"}, {1, 2, "C"}}},
        {"letters upper-cased in the Windows code page; a capital it lacks leaves the letter",
         {{0, 1, QStringLiteral("\u00E9m")}, {0, 1, QStringLiteral("\u00B5m")}, {0, 1, "m"}, {0, 1, "%"},
          {0, 1, QStringLiteral("\u00B0F")}},
         {{0, 1, QStringLiteral("\u00B0F")}, {0, 1, "%"}, {0, 1, "m"}, {0, 1, QStringLiteral("\u00B5m")},
          {0, 1, QStringLiteral("\u00E9m")}}},
        {"equal ranges keep their order", {{0, 1, "V"}, {0, 1, "V"}, {-1, 1, "V"}}, {{-1, 1, "V"}, {0, 1, "V"}, {0, 1, "V"}}},
    };
    for (const Case& c : cases) {
        CustomRangeList list = rangeList(c.before);
        // With null indexes the sort has no axis to follow.
        SortCustomRanges(list, nullptr, nullptr);
        EXPECT_EQ(rangesOf(list), c.after) << c.what;
    }
}

TEST(CustomRanges, SortKeepsEachAxisOnItsRangeAndTakesAnIndexOutsideTheListAsZero)
{
    CustomRangeList list = rangeList({{0, 10, "mA"}, {4, 20, "mA"}, {0, 10, "mA"}, {0, 1, ""}});
    int left = 2; // the second of two equal entries: it ends on the first
    int right = 1;
    SortCustomRanges(list, &left, &right);
    // After the sort the two equal 0 to 10 mA entries sit at 1 and 2. Left, which started on the
    // second of them, lands on 1, and right follows 4 to 20 mA to index 3.
    EXPECT_EQ(*list[size_t(left)], (UserEnteredRangeStruct{0, 10, "mA"}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(*list[size_t(right)], (UserEnteredRangeStruct{4, 20, "mA"}));

    // Left past the end after a delete, right below it: both read as entry 0, which sorts to the back.
    list = rangeList({{0, 10, "mA"}, {0, 1, ""}});
    left = 2;
    right = -1;
    // Both indexes read as entry 0, the 0 to 10 mA range. It sorts behind the range with empty
    // units, so both end on 1.
    SortCustomRanges(list, &left, &right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    // A bound that is not a number equals nothing: the index stays on the entry itself.
    list = rangeList({{0, 10, "mA"}, {std::nan(""), 1, ""}});
    left = 1;
    SortCustomRanges(list, &left, nullptr);
    // The NaN entry has empty units and sorts to the front, and left follows that entry itself to
    // 0.
    EXPECT_EQ(left, 0);

    CustomRangeList empty;
    left = 3;
    SortCustomRanges(empty, &left, nullptr);
    // On an empty list the index becomes 0.
    EXPECT_EQ(left, 0);
}

TEST(CustomRanges, RangeTextUsesTheLocaleSeparatorAndGeneralForm)
{
    const QLocale before;
    const std::tuple<QLocale, UserEnteredRangeStruct, QString> cases[] = {
        {QLocale::c(), {-1.5, 20, DegC}, "-1.5 to 20 " + DegC},
        {QLocale::c(), {0, 1e20, ""}, "0 to 1E20"},
        {QLocale::c(), {0.1, 1.0 / 3, "V"}, "0.1 to 0.333333333333333 V"},
        {QLocale(QLocale::German, QLocale::Germany), {0.25, 12.5, "bar"}, "0,25 to 12,5 bar"},
    };
    for (const auto& [locale, range, text] : cases) {
        QLocale::setDefault(locale);
        // The word between the bounds comes from langText(966), so each expected text has " to "
        // swapped for it. 1/3 shows 15 significant digits and 1e20 shows as "1E20".
        EXPECT_EQ(CustomRangeText(range), QString(text).replace(" to ", " " + langText(966) + " "));
    }
    // The default locale is put back so later tests keep their own.
    QLocale::setDefault(before);
}

class CustomRangeStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Registry registry;
        // Deleting the key lets each test start with no stored ranges.
        registry.deleteKey(GraphingKey);
    }

    static Ranges numbered(int count)
    {
        // Entry i runs from i to i + 0.25 with units "U" followed by i; for example, entry 4 is 4
        // to 4.25 "U4".
        Ranges ranges;
        for (int i = 0; i < count; ++i)
            ranges.push_back({double(i), i + 0.25, QStringLiteral("U%1").arg(i)});
        return ranges;
    }
};

TEST_F(CustomRangeStoreTest, TheStoreHoldsLittleEndianDoublesAndShrinksWithTheList)
{
    StoreCustomRanges(rangeList(numbered(7)));
    // Writing 7 entries and then 5 must remove the values of entries 5 and 6.
    StoreCustomRanges(rangeList(numbered(5)));

    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    EXPECT_EQ(registry.readInteger("NoOfCustomRanges"), 5);
    for (const char* name : {"CustomRange5Min", "CustomRange5Max", "CustomRange5Units", "CustomRange6Min",
                             "CustomRange6Max", "CustomRange6Units"})
        EXPECT_FALSE(registry.valueExists(name)) << name;
    // 4.25 is 0x4011000000000000.
    EXPECT_EQ(registry.readBinary("CustomRange4Max"), QByteArray::fromHex("0000000000001140"));
    // Min of entry 4 is 4.0, stored in the same little-endian byte order.
    EXPECT_EQ(registry.readBinary("CustomRange4Min"), QByteArray::fromHex("0000000000001040"));
    EXPECT_EQ(registry.readString("CustomRange4Units"), "U4");
    registry.closeKey();

    CustomRangeList readBack;
    appendStoredCustomRanges(readBack);
    EXPECT_EQ(rangesOf(readBack), numbered(5));

    // An empty list leaves nothing to read back.
    StoreCustomRanges({});
    readBack.clear();
    appendStoredCustomRanges(readBack);
    EXPECT_TRUE(readBack.empty());
}

TEST_F(CustomRangeStoreTest, AHugeStoredCountDoesNotStallTheWrite)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(GraphingKey, true));
        registry.writeInteger("NoOfCustomRanges", std::numeric_limits<int>::max());
        registry.writeString("CustomRange1Units", "old");
    }
    // Even with a stored count of the largest int, the write finishes, sets the count to 1 and
    // removes the old units value at index 1.
    StoreCustomRanges(rangeList(numbered(1)));
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    EXPECT_EQ(registry.readInteger("NoOfCustomRanges"), 1);
    EXPECT_FALSE(registry.valueExists("CustomRange1Units"));
}

} // namespace
