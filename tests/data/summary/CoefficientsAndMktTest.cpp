// The Special page: stored coefficients (special code 2) and the mean kinetic temperature (special code 3).

#include "SummaryWindowTest.h"

#include "kestrum/data/CoefficientsAndMkt.h"
#include "platform/ui/Application.h"

#include <QTabWidget>

using namespace datbuilder;

namespace {

// The raw mark named Unset. A period made only of it is left out of the mean kinetic temperature.
constexpr uint16_t Unset = 0xFFA3;

// Channel 0 in Celsius, channel 1 no temperature, channel 2 in Fahrenheit, as a file of special code 3.
DatFile mktFile(const std::vector<uint16_t>& celsius, const std::vector<uint16_t>& fahrenheit)
{
    DatFile file;
    file.headerLength = 34;
    file.specialCode = 3;
    for (uint8_t number = 0; number < 3; ++number) {
        ChannelRecord channel;
        channel.number = number;
        channel.decimal = 0;
        channel.span = 1000;
        channel.min = 0;
        channel.maxVal = 1000;
        // Type 10 keeps channel 1 out of the temperature results. Only channels 0 and 2 produce
        // one.
        channel.type = number == 1 ? 10 : 31;
        channel.units = number == 2 ? "'F" : "'C";
        file.channels.push_back(channel);
    }
    RunRecord run;
    for (size_t i = 0; i < celsius.size(); ++i)
        run.readings.insert(run.readings.end(), {celsius[i], 500, fahrenheit[i]});
    file.runs = {run};
    return file;
}

// 90 sets at one value, then 5 at another that a sample length of 10 leaves out.
std::vector<uint16_t> ninetyFive(uint16_t value, uint16_t rest)
{
    // With a sample length of 10, the 95 readings make 9 whole periods, so the 5 trailing values
    // never reach the mean.
    std::vector<uint16_t> readings(90, value);
    readings.insert(readings.end(), 5, rest);
    return readings;
}

} // namespace

using CoefficientsAndMktTest = SummaryWindowTest;

TEST_F(CoefficientsAndMktTest, CoefficientsShowForSpecialCodeTwoOnly)
{
    DatFile file = plainFile(1, {minuteRun({1})});
    file.headerLength = 34;
    file.coefficientWords = {1234, 5000, 7, 8};
    const int special = window->PageControl1->indexOf(window->TabSheetSpecial);
    // Special codes 0 and 5 both keep the Special tab hidden.
    for (char code : {0, 5}) {
        file.specialCode = uint8_t(code);
        show(file, "plain.dat");
        EXPECT_FALSE(window->PageControl1->isTabVisible(special)) << int(code);
    }
    file.specialCode = 2;
    show(file, "coefficients.dat");
    EXPECT_TRUE(window->PageControl1->isTabVisible(special));
    EXPECT_EQ(window->PageControl1->tabText(special), "Brenlow");
    // The four coefficient words appear as -12, 0.005, 7 and 8 in rows 1 to 4 under the Value
    // heading.
    const QStringList values = {"Value", "-12", "0.005", "7", "8"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(window->SpecialCells->cell(1, row), values[row]) << row;
    EXPECT_EQ(window->SpecialCells->cell(0, 4), "Coefficient D");
}

TEST_F(CoefficientsAndMktTest, MktUsesWholePeriodsAndTheChannelsScale)
{
    const DatFile file = mktFile(ninetyFive(20, 100), ninetyFive(68, 212));
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "mkt.dat"), false));

    // The arguments are dH 83144, R 8.3144 and a sample length of 10, so dH / R is 10000.
    const std::vector<MktResult> results = meanKineticTemperatures(dat, 0, 83144, 8.3144, 10);
    // Two results, because the channel of type 10 is skipped.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].channel, 0);
    EXPECT_NEAR(results[0].tk.value(), 20, 1e-9); // equal period means give that mean
    EXPECT_EQ(results[1].channel, 2);
    // The Fahrenheit channel's result is given in its own scale, 68 rather than 20.
    EXPECT_NEAR(results[1].tk.value(), 68, 1e-9);

    // Means of 20 and 30 degrees with dH / R = 10000 give 26.26; a period of marks only is left out.
    std::vector<uint16_t> mixed(10, 20);
    mixed.insert(mixed.end(), 10, Unset);
    mixed.insert(mixed.end(), 10, 30);
    ASSERT_TRUE(dat.Open(writeDat(mktFile(mixed, mixed), "mixed.dat"), false));
    EXPECT_NEAR(meanKineticTemperatures(dat, 0, 10000, 1, 10)[0].tk.value(), 26.2599, 1e-4);

    // The mixed file has 30 sets, so a sample length of 31 leaves no whole period, and a negative
    // length gives no value either.
    for (int m : {-10, 31})
        EXPECT_FALSE(meanKineticTemperatures(dat, 0, 10000, 1, m)[0].tk.has_value()) << m;
    ASSERT_TRUE(dat.Open(writeDat(mktFile(std::vector<uint16_t>(10, Unset), std::vector<uint16_t>(10, 0)), "marks.dat"), false));
    EXPECT_FALSE(meanKineticTemperatures(dat, 0, 10000, 1, 10)[0].tk.has_value());
    // mktText drops a leading zero and shows N/A for a missing value.
    EXPECT_EQ(mktText(298.15), "298.15");
    EXPECT_EQ(mktText(0.5), ".5");
    EXPECT_EQ(mktText(std::nullopt), "N/A");
}

TEST_F(CoefficientsAndMktTest, OnlyACalculationThatRunsWritesTheConstants)
{
    show(mktFile(ninetyFive(20, 100), ninetyFive(68, 212)), "mkt.dat");
    auto* cells = window->SpecialCells;
    EXPECT_EQ(window->PageControl1->tabText(window->PageControl1->indexOf(window->TabSheetSpecial)), "Pharmaceutical");
    // Row 1 shows the prompt, and rows 1 to 3 of the value column take the heat of activation, R
    // and the sample length.
    EXPECT_EQ(cells->cell(1, 0), "Enter Constants");
    EXPECT_EQ(cells->cell(1, 1), "");
    EXPECT_TRUE(cells->flags(cells->index(1, 1)) & Qt::ItemIsEditable);

    cells->setCell(1, 1, "83144");
    cells->setCell(1, 2, "8.3144");
    window->ButtonCalcTkClick(); // the sample length is still empty
    EXPECT_FALSE(readMktConstants().heatOfActivation.has_value());

    cells->setCell(1, 3, "10");
    window->ButtonCalcTkClick();
    // A calculation that runs appends one Tk row per temperature channel, shown as footer rows.
    // The labels use 1-based channel numbers, so channels 0 and 2 read Chan 1 and Chan 3.
    ASSERT_EQ(cells->rowCount(), 6);
    EXPECT_EQ(window->GridSpecial->footerRows(), 2);
    EXPECT_EQ(cells->cell(0, 4), "Tk - Chan 1");
    EXPECT_EQ(cells->cell(1, 4), "20");
    EXPECT_EQ(cells->cell(0, 5), "Tk - Chan 3");
    EXPECT_EQ(cells->cell(1, 5), "68");

    // A constant that is no number stops the calculation with a message; R = 0 computes nothing; neither
    // writes the constants.
    QStringList errors;
    // Collects the exception message instead of failing the test, so the parse error can be
    // compared afterwards.
    platform::ui::Application::setExceptionReporterForTesting([&](const QString& message) { errors.append(message); });
    cells->setCell(1, 1, "abc");
    window->ButtonCalcTkClick();
    cells->setCell(1, 1, "1000");
    cells->setCell(1, 2, "0");
    window->ButtonCalcTkClick();
    // Restores a reporter that fails the test on any exception thrown in a handler.
    platform::ui::Application::setExceptionReporterForTesting(
        [](const QString& message) { ADD_FAILURE() << "Exception in a handler: " << message.toStdString(); });
    EXPECT_EQ(errors, QStringList{"'abc' is not a valid floating point value"});
    // The failed calculations remove the two Tk rows, leaving the four constant rows.
    EXPECT_EQ(cells->rowCount(), 4);
    EXPECT_EQ(window->GridSpecial->footerRows(), 0);

    // Showing the file again brings back the constants from the last calculation that ran, not
    // "abc" or "0".
    show(mktFile(ninetyFive(20, 100), ninetyFive(68, 212)), "mkt.dat");
    EXPECT_EQ(cells->cell(1, 1), "83144");
    EXPECT_EQ(cells->cell(1, 2), "8.3144");
    EXPECT_EQ(cells->cell(1, 3), "10");
}
