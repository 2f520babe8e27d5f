#include "platform/FloatText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr int GeneralPrecision = 15;

QChar decimalSeparator() { return QLocale().decimalPoint().front(); }

// The significant digits of a non-zero finite value, rounded to `precision`, without trailing zeros, and its
// decimal exponent (the power of ten of the first digit).
void significantDigits(double value, int precision, QString& digits, int& exponent)
{
    char buffer[64];
    // precision - 1 digits after the point give precision significant digits: 1234.5 gives
    // "1.23450000000000e+03", so digits "12345" after trimming and exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
    const QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'e');
    digits = text.left(e).remove(u'.');
    exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
}

} // namespace

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    int exponent = 0;
    significantDigits(value, GeneralPrecision, digits, exponent);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // 1.5e-6: exponent -6 and below 0.00001, so "1", the separator, "5" and "E-6". 1e20: exponent
    // 20 reaches 15, so "1E20" with no separator.
    if (exponent >= GeneralPrecision || std::fabs(value) < 0.00001) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += decimalSeparator() + digits.mid(1);
        return sign + mantissa + u'E' + QString::number(exponent);
    }
    if (exponent < 0)
        return sign + u'0' + decimalSeparator() + QString(-exponent - 1, u'0') + digits;
    const int wholeDigits = exponent + 1;
    // 1500: digits "15", exponent 3, so 4 whole digits and two zeros padded: "1500".
    if (digits.size() <= wholeDigits)
        return sign + digits + QString(wholeDigits - digits.size(), u'0');
    return sign + digits.left(wholeDigits) + decimalSeparator() + digits.mid(wholeDigits);
}

QString formatFloat(double value, QStringView picture)
{
    const qsizetype point = picture.indexOf(u'.');
    const QStringView wholePicture = point < 0 ? picture : picture.left(point);
    const QStringView fractionPicture = point < 0 ? QStringView() : picture.mid(point + 1);
    const int minWholeDigits = int(wholePicture.count(u'0'));
    const int maxFractionDigits = int(fractionPicture.count(u'0') + fractionPicture.count(u'#'));
    // Every digit up to the picture's last '0' is kept, so "0.0#0" keeps three fraction digits
    // even where the '#' digit is zero.
    const int minFractionDigits = int(fractionPicture.lastIndexOf(u'0') + 1);

    // All rounding happens here: "0.000" with 2.25 gives "2.250" because maxFractionDigits is 3.
    const QString fixed = QString::number(std::fabs(value), 'f', maxFractionDigits);
    const qsizetype fixedPoint = fixed.indexOf(u'.');
    QString whole = fixedPoint < 0 ? fixed : fixed.left(fixedPoint);
    QString fraction = fixedPoint < 0 ? QString() : fixed.mid(fixedPoint + 1);
    while (fraction.size() > minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A lone zero is dropped and the picture's '0's put back, so "##.##" gives ".5" for 0.5 while
    // "0.0" gives "0.5".
    if (whole == u"0")
        whole.clear();
    if (whole.size() < minWholeDigits)
        whole = QString(minWholeDigits - whole.size(), u'0') + whole;

    const auto allZero = [](const QString& part) { return std::all_of(part.begin(), part.end(), [](QChar c) { return c == u'0'; }); };
    // The test runs on the rounded text, so -0.001 with "0.00" gives "0.00" without a minus.
    const bool zero = allZero(whole) && allZero(fraction);
    QString text = value < 0 && !zero ? QStringLiteral("-") : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += decimalSeparator() + fraction;
    return text;
}

bool tryStrToFloat(const QString& text, double& value)
{
    bool ok = false;
    const double parsed = QLocale().toDouble(text.trimmed(), &ok);
    // Infinite or NaN results are refused like unparsable text, and value keeps what it held on
    // any failure.
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString notAFloatText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

} // namespace platform
