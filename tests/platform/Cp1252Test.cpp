/*
 * Checks Windows-1252 conversion in both directions, and that a character outside that code page,
 * such as omega, is written as a question mark.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, DegreeSignAndEuroRoundTrip)
{
    // The literal is split so that the C is not read as part of the hex escape, and the explicit
    // length of 6 keeps every byte: B0, C, blank, 80, blank, 9F.
    const QByteArray bytes("\xB0" "C \x80 \x9F", 6);
    const QString text = platform::fromCp1252(QByteArrayView(bytes));
    EXPECT_EQ(text, QString::fromUtf8("°C € Ÿ"));
    EXPECT_EQ(platform::toCp1252(text), bytes);
    EXPECT_EQ(platform::toCp1252(QString::fromUtf8("Ω")), QByteArray("?"));
}
