/*
 * Tests number-to-text conversion: the general form with fifteen significant digits, picture
 * formats with required 0 and optional # digits, and the locale decimal separator used for both
 * writing and parsing.
 */
#include "platform/FloatText.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Resets the default locale before and after each test so that a German locale set by one test
// cannot change another test's separator.
class FloatText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// The general form switches to exponent notation at 1E15 and below 1E-5: 0.00001 stays plain,
// while 0.0000015 becomes 1.5E-6.
TEST_F(FloatText, GeneralTextKeepsFifteenDigitsWithoutTrailingZeros)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},           {3, "3"},         {-12.5, "-12.5"},        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},       {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},     {0.00001, "0.00001"}, {0.0000015, "1.5E-6"}, {25.4, "25.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToStr(c.value).toStdString(), c.text) << c.value;
}

// A 0 always prints a digit and a # only when the digit is needed. So 0.5 with ##.## gives .5 with
// no leading zero, and -0.0001 at three places rounds to 0.000 with no minus sign.
TEST_F(FloatText, PicturesRoundAndDropOptionalDigits)
{
    const struct {
        double value;
        const char* picture;
        const char* text;
    } cases[] = {
        {-12.34, "0", "-12"},  {0.005, "0.######", "0.005"}, {2.25, "0.000", "2.250"},
        {0.8291562, "0.000", "0.829"}, {298.15, "##.##", "298.15"}, {0.5, "##.##", ".5"},
        {7, "0", "7"},         {-0.0001, "0.000", "0.000"},  {12.0, "##.##", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value, QString::fromLatin1(c.picture)).toStdString(), c.text) << c.value;
}

TEST_F(FloatText, TheLocaleSeparatorIsWrittenAndRead)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(floatToStr(2.5), "2,5");
    EXPECT_EQ(formatFloat(0.5, u"##.##"), ",5");
    double value = 0;
    // Blanks around the number are accepted. Trailing characters or an empty text make the parse
    // fail.
    ASSERT_TRUE(tryStrToFloat(" 8,314 ", value));
    EXPECT_DOUBLE_EQ(value, 8.314);
    EXPECT_FALSE(tryStrToFloat("8.3x", value));
    EXPECT_FALSE(tryStrToFloat("", value));
}
