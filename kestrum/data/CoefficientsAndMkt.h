#pragma once
// The Special page of the summary: the four coefficients that loggers with special code 2 store in the DAT
// header, and for loggers with special code 3 the mean kinetic temperature (MKT) of each temperature channel
// from the heat of activation dH, the gas constant R and the number of readings per period.

#include "kestrum/data/CellTexts.h"
#include "kestrum/data/TDATFile1000.h"

#include <optional>
#include <vector>

// "Value" over the coefficients A to D: 2 columns, 5 rows.
CellTexts coefficientPage(const datmodel& dat);

// The constants as last used, from the Graphing settings; a missing value is empty.
struct MktConstants {
    std::optional<double> heatOfActivation;
    std::optional<double> gasConstant;
    std::optional<int> sampleLength;
};
MktConstants readMktConstants();
void writeMktConstants(double heatOfActivation, double gasConstant, int sampleLength);

// "Enter Constants" with the three constants' labels and values: 2 columns, 4 rows.
CellTexts mktConstantsPage(const MktConstants& constants);

// One temperature channel's MKT, in the channel's own scale; nothing when it has no value.
struct MktResult {
    int channel = 0; // index among the channel records
    std::optional<double> tk;
};

// The MKT of every temperature channel over the whole run. The run is cut into periods of sampleLength
// reading sets (a last, shorter rest is not used); each period's mean of valid readings is brought to kelvin
// by the channel's units (F, K, else Celsius), and Tk = (dH / R) / -ln(mean of exp(-dH / (R x T))), taken back
// to the channel's scale. Periods without a valid reading are left out; no period left, a mean at or below
// absolute zero or a negative sample length gives no value.
std::vector<MktResult> meanKineticTemperatures(const TDATFile1000& dat, int run, double heatOfActivation,
                                               double gasConstant, int sampleLength);

// A result row: "Tk - Chan " and the channel number from 1, and Tk by "##.##" or "N/A".
QString mktRowHeading(int channel);
QString mktText(const std::optional<double>& tk);
