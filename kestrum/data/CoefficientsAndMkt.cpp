/*
 * Fills the grid texts of the summary's Special page and computes mean kinetic temperatures.
 * coefficientPage formats the four header coefficients. readMktConstants and writeMktConstants
 * keep dH, R and the sample length under the Graphing key, and mktConstantsPage shows whichever
 * are stored. meanKineticTemperatures visits the temperature channels; for each, channelMkt
 * averages fixed-length periods, brings each mean to kelvin, combines them by log-sum-exp and
 * returns Tk in the channel's own scale.
 */
#include "kestrum/data/CoefficientsAndMkt.h"

#include "kestrum/data/RunWalk.h"
#include "platform/FloatText.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

const QString GraphingKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Graphing");
const QString HeatOfActivationValue = QStringLiteral("MKT Val dH");
const QString GasConstantValue = QStringLiteral("MKT Val R");
const QString SampleLengthValue = QStringLiteral("MKT Val SampleLength");

constexpr double ZeroCelsiusInKelvin = 273.15;

enum class Scale { Celsius, Fahrenheit, Kelvin };

// The scale a temperature channel's units name: "°F" or "F" Fahrenheit, "K" kelvin, anything else Celsius.
Scale scaleOf(const datchannelmodel& channel)
{
    // The first ASCII letter decides. In "°F" the degree sign's bytes fall outside A to Z and are
    // skipped, so F gives Fahrenheit, while "deg F" stops at D and counts as Celsius.
    for (const char* c = channel.Units; *c; ++c) {
        const char upper = char(std::toupper(static_cast<unsigned char>(*c)));
        if (upper == 'F')
            return Scale::Fahrenheit;
        if (upper == 'K')
            return Scale::Kelvin;
        if (upper >= 'A' && upper <= 'Z')
            return Scale::Celsius;
    }
    return Scale::Celsius;
}

double toKelvin(double value, Scale scale)
{
    switch (scale) {
    // 212 °F: (212 - 32) x 5 / 9 = 100, plus 273.15 gives 373.15 K.
    case Scale::Fahrenheit: return (value - 32) * 5 / 9 + ZeroCelsiusInKelvin;
    case Scale::Kelvin: return value;
    case Scale::Celsius: break;
    }
    return value + ZeroCelsiusInKelvin;
}

double fromKelvin(double kelvin, Scale scale)
{
    switch (scale) {
    case Scale::Fahrenheit: return (kelvin - ZeroCelsiusInKelvin) * 9 / 5 + 32;
    case Scale::Kelvin: return kelvin;
    case Scale::Celsius: break;
    }
    return kelvin - ZeroCelsiusInKelvin;
}

// The mean of one period's valid readings; nothing when the period holds none.
std::optional<double> periodMean(const runwalk::RunReadings& readings, const runwalk::ValueConverter& convert,
                                 int channel, int firstSet, int sets)
{
    double sum = 0;
    int valid = 0;
    // Marked raw values are skipped, so a period of 4 sets with one mark gives the mean of its
    // other 3.
    for (int set = firstSet; set < firstSet + sets; ++set) {
        const uint16_t raw = readings(set, channel);
        if (runwalk::isMark(raw))
            continue;
        sum += convert(raw);
        ++valid;
    }
    if (valid == 0)
        return std::nullopt;
    return sum / valid;
}

std::optional<double> channelMkt(const TDATFile1000& dat, int run, int channel, double dH, double R, int m)
{
    // Integer division drops a shorter tail: 10 readings per channel with m = 4 give 2 periods,
    // and the last 2 readings are unused. The caller keeps m above 0.
    const int periods = dat.Runs[size_t(run)].ReadingsPerChannel / m;
    const datchannelmodel& record = dat.Channels[size_t(channel)];
    const Scale scale = scaleOf(record);
    const runwalk::RunReadings readings(dat, run);
    const runwalk::ValueConverter convert(record);

    // ln of the mean of exp(x) over the periods, by the log-sum-exp rule so that no term under- or overflows.
    std::vector<double> exponents;
    for (int g = 0; g < periods; ++g) {
        const std::optional<double> mean = periodMean(readings, convert, channel, g * m, m);
        if (!mean)
            continue;
        const double kelvin = toKelvin(*mean, scale);
        // One period at or below 0 K ends the whole channel with no value rather than being
        // skipped, since the exponent would divide by zero or change sign.
        if (kelvin <= 0)
            return std::nullopt;
        exponents.push_back(-dH / (R * kelvin));
    }
    if (exponents.empty())
        return std::nullopt;
    // Subtracting the largest exponent keeps every exp at most 1. With exponents -40 and -42 the
    // sum is 1 + e^-2 ≈ 1.1353, so lnE ≈ -40 + 0.1269 - 0.6931 = -40.566.
    const double largest = *std::max_element(exponents.begin(), exponents.end());
    double sum = 0;
    for (double x : exponents)
        sum += std::exp(x - largest);
    const double lnE = largest + std::log(sum) - std::log(double(exponents.size()));
    const double tk = (dH / R) / -lnE;
    // With dH = 0 every exponent is 0, lnE is 0 and 0 / -0 is NaN, so the channel gets no value.
    if (!std::isfinite(tk))
        return std::nullopt;
    return fromKelvin(tk, scale);
}

} // namespace

CellTexts coefficientPage(const datmodel& dat)
{
    // Cell (0, 0) stays empty; row 0 holds the "Value" heading and rows 1 to 4 the coefficients.
    CellTexts grid(2, 5);
    grid.at(1, 0) = QStringLiteral("Value");
    const char* const labels[] = {"Coefficient A", "Coefficient B", "Coefficient C", "Coefficient D"};
    for (int i = 0; i < 4; ++i)
        grid.at(0, i + 1) = QString::fromLatin1(labels[i]);
    // Only B gets a pattern with decimal places.
    grid.at(1, 1) = platform::formatFloat(dat.CoefficientA, u"0");
    grid.at(1, 2) = platform::formatFloat(dat.CoefficientB, u"0.######");
    grid.at(1, 3) = platform::formatFloat(dat.CoefficientC, u"0");
    grid.at(1, 4) = platform::formatFloat(dat.CoefficientD, u"0");
    return grid;
}

MktConstants readMktConstants()
{
    MktConstants constants;
    platform::Registry registry;
    if (!registry.openKey(GraphingKey, true))
        return constants;
    // Each value is read only when present, so a missing one stays empty and its cell blank; an
    // unopened key leaves all three empty.
    if (registry.valueExists(HeatOfActivationValue))
        constants.heatOfActivation = registry.readFloat(HeatOfActivationValue);
    if (registry.valueExists(GasConstantValue))
        constants.gasConstant = registry.readFloat(GasConstantValue);
    if (registry.valueExists(SampleLengthValue))
        constants.sampleLength = registry.readInteger(SampleLengthValue);
    return constants;
}

void writeMktConstants(double heatOfActivation, double gasConstant, int sampleLength)
{
    platform::Registry registry;
    // An unopened key means nothing is written and nothing is reported.
    if (!registry.openKey(GraphingKey, true))
        return;
    registry.writeFloat(HeatOfActivationValue, heatOfActivation);
    registry.writeFloat(GasConstantValue, gasConstant);
    registry.writeInteger(SampleLengthValue, sampleLength);
}

CellTexts mktConstantsPage(const MktConstants& constants)
{
    CellTexts grid(2, 4);
    grid.at(1, 0) = QStringLiteral("Enter Constants");
    grid.at(0, 1) = QStringLiteral("Heat Of Activation, dH");
    grid.at(0, 2) = QStringLiteral("Universal Gas Constant, R");
    grid.at(0, 3) = QStringLiteral("Number Of Values In Sample");
    // The test is for presence, not value, so a stored 0 is still shown.
    if (constants.heatOfActivation)
        grid.at(1, 1) = platform::floatToStr(*constants.heatOfActivation);
    if (constants.gasConstant)
        grid.at(1, 2) = platform::floatToStr(*constants.gasConstant);
    if (constants.sampleLength)
        grid.at(1, 3) = QString::number(*constants.sampleLength);
    return grid;
}

std::vector<MktResult> meanKineticTemperatures(const TDATFile1000& dat, int run, double heatOfActivation,
                                               double gasConstant, int sampleLength)
{
    std::vector<MktResult> results;
    for (int channel = 0; channel < int(dat.Channels.size()); ++channel) {
        if (!dat.IsTemperatureChannel(channel))
            continue;
        MktResult result{channel, std::nullopt};
        // A sample length of 0 or below still lists the channel, with tk empty, and keeps
        // channelMkt from dividing by it.
        if (sampleLength > 0)
            result.tk = channelMkt(dat, run, channel, heatOfActivation, gasConstant, sampleLength);
        results.push_back(result);
    }
    return results;
}

// Channel index 0 gives "Tk - Chan 1".
QString mktRowHeading(int channel) { return QStringLiteral("Tk - Chan ") + QString::number(channel + 1); }

QString mktText(const std::optional<double>& tk)
{
    return tk ? platform::formatFloat(*tk, u"##.##") : QStringLiteral("N/A");
}
