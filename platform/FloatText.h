#pragma once
// Numbers as the program's windows show and read them, with the locale's decimal separator.

#include <QString>
#include <QStringView>

namespace platform {

// The general float text: up to 15 significant digits, no trailing zeros; fixed notation from 0.00001 up to
// 15 whole digits, scientific ("1.5E-6", "1E20") outside that.
QString floatToStr(double value);

// A number by a picture of '0' (a digit always shown), '#' (a digit shown only when significant) and at most
// one '.': "0.000" gives 2.250, "0.######" gives 0.005, "##.##" gives .5 for 0.5. Rounded to the picture's
// last digit; no minus sign on a result of zero.
QString formatFloat(double value, QStringView picture);

// A typed number, blanks around it allowed; false for anything else, infinities and NaN included.
bool tryStrToFloat(const QString& text, double& value);
// What the windows report for a text that is not a number.
QString notAFloatText(const QString& text);

} // namespace platform
