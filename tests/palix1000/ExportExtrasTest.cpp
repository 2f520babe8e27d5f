// The optional parts of an export: the fork-lift battery columns switched on in the settings store, the comment
// column from a notes file beside the DAT file, and the extra alarm information of mode bit 5.

#include "DatBuilder.h"
#include "ExportCall.h"
#include "SampleFiles.h"

#include "platform/Registry.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace {

using namespace datbuilder;
using namespace sample_files;

// The settings key setForkLiftValue writes under and TearDown deletes, so each test starts with no
// value stored.
constexpr const char* ForkLiftKey = "\\Software\\Corvane\\Kestrum\\Palix1000";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    // Text after the last CR LF is dropped, so size() counts only terminated lines.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        result.push_back(text.substr(start, end - start));
    return result;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check comes first so the compare offset cannot wrap below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void setForkLiftValue(const QString& value)
{
    platform::Registry store;
    // ASSERT_TRUE returns from this helper only; a failed open leaves the value unwritten, and the
    // export then runs without it.
    ASSERT_TRUE(store.openKey(ForkLiftKey, true));
    store.writeString("VarnelForkLift", value);
    ASSERT_TRUE(store.closeKey());
}

// Exports `file` into a fresh folder and returns every file written.
std::map<std::string, std::string> exportFile(const DatFile& file, const QString& folderName, int modeBits = 0,
                                              char language = 0, const std::string& notes = {})
{
    // The source is always named SOURCE.DAT, so a notes file must be SOURCE.not to sit beside it;
    // it is written only for non-empty notes.
    const QString folder = export_files::freshFolder(folderName);
    ExportCall call;
    call.source = export_files::path(folder, "SOURCE.DAT");
    export_files::write(call.source, file.bytes().toStdString());
    if (!notes.empty())
        export_files::write(export_files::path(folder, "SOURCE.not"), notes);
    // Output goes to its own subfolder so contents(output) holds only exported files, not the
    // source or notes.
    const QString output = folder + "/out";
    QDir().mkpath(output);
    call.destination = export_files::path(output, "EXPORT");
    call.modeBits = modeBits;
    call.language = language;
    // EXPECT rather than ASSERT so the files are still returned when the code is not 0.
    EXPECT_EQ(call.run(), 0);
    return export_files::contents(output);
}

// A battery logger: 24 V on record 0 (0 to 130 V), the current on record 1 (-1000 to 1000 A), two temperatures.
DatFile batteryFile(std::int16_t currentMin = -1000, std::uint16_t currentSpan = 2000)
{
    DatFile file;
    file.channels = {
        {.number = 0, .range = 2, .type = 31, .decimal = 1, .span = 1300, .min = 0, .maxVal = 1300, .units = "V"},
        {.number = 1, .range = 2, .type = 31, .decimal = 0, .span = currentSpan, .min = currentMin,
         .maxVal = currentSpan, .units = "A"},
        {.number = 2, .units = "'C"},
        {.number = 3, .units = "'F"},
    };
    RunRecord run;
    // Channel 1 has span equal to maxVal and no decimals, so its reading is raw + min and a raw
    // word is value - min: with min -1000, -10 A is raw 990 and 20 A is raw 1020.
    const std::uint16_t minus10 = static_cast<std::uint16_t>(-10 - currentMin);
    const std::uint16_t plus20 = static_cast<std::uint16_t>(20 - currentMin);
    // Channel 0 reads 240 in tenths, 24.0 V, in all three sets; the current goes -10, -10, +20 A.
    run.readings = interleaved({{240, minus10, 300, 300}, {240, minus10, 300, 300}, {240, plus20, 300, 300}});
    file.runs = {run};
    return file;
}

class ExportExtras : public ::testing::Test {
protected:
    void TearDown() override { platform::Registry().deleteKey(ForkLiftKey); }
};

TEST_F(ExportExtras, ForkLiftColumnsAddUpChargeDischargeAndEnergy)
{
    setForkLiftValue("1");
    const auto files = exportFile(batteryFile(), "forklift");
    const std::vector<std::string> readings = lines(files.at("EXPORT.x01"));
    // Two heading lines and one line per set.
    ASSERT_EQ(readings.size(), 5u);
    EXPECT_TRUE(endsWith(readings[0], R"("Elapsed time","Chan 1","Chan 2","Chan 3","Chan 4","Charge","Discharge","Discharge")"))
        << readings[0];
    EXPECT_TRUE(endsWith(readings[1], R"(,"Amp hours","Amp hours","KW hours")")) << readings[1];
    EXPECT_TRUE(endsWith(readings[2], ",0.00000,0.00000,0.00000")) << readings[2];
    // Each column grows by a set's current times the time since the set before: the second set's
    // -10 A adds 0.16667 to discharge and 24 V times that, 4.00000, to energy.
    EXPECT_TRUE(endsWith(readings[3], ",0.00000,0.16667,4.00000")) << readings[3];
    // The third set's +20 A adds twice as much, 0.33333, to charge, while discharge and energy
    // stay as they were.
    EXPECT_TRUE(endsWith(readings[4], ",0.33333,0.16667,4.00000")) << readings[4];
    EXPECT_TRUE(endsWith(files.at("EXPORT.x00"),
                         "\"\"\r\n"
                         "\"SPECIAL VERSION, Varnel fork lift\"\r\n"
                         "\"Third last channel is cumulative amp hours charge, channel 2 positive x time\"\r\n"
                         "\"Second last channel is cumulative amp hours discharge, channel 2 negative x time\"\r\n"
                         "\"Last channel is cumulative KW hours discharge, channel 1 x channel 2 negative x time\"\r\n"
                         "\"\"\r\n"));
}

TEST_F(ExportExtras, ForkLiftStaysOffForOtherLoggersOrAnEmptyValue)
{
    // Both plain exports are made while no value is stored; batteryFile(-500, 1000) has another
    // current range, and its export must stay plain even with the value "1".
    const auto plainBattery = exportFile(batteryFile(), "plain-battery");
    const auto plainOther = exportFile(batteryFile(-500, 1000), "plain-other");

    setForkLiftValue("1");
    EXPECT_EQ(exportFile(batteryFile(-500, 1000), "forklift-other"), plainOther);
    setForkLiftValue("");
    EXPECT_EQ(exportFile(batteryFile(), "forklift-empty"), plainBattery);
}

TEST_F(ExportExtras, NotesGoOnTheFirstLineAtOrAfterTheirTime)
{
    // The first note ends in CR LF and the second in a bare LF; both are read.
    const auto files = exportFile(coldStoreFile(), "notes", 0, 0, "10.5, first\r\n11, second\n");
    const std::vector<std::string> readings = lines(files.at("EXPORT.x01"));
    ASSERT_EQ(readings.size(), 5u);
    EXPECT_TRUE(endsWith(readings[0], R"("Chan 3","Comment")"));
    EXPECT_TRUE(endsWith(readings[1], R"("%RH","")"));
    // A set with no note at its time ends at the last channel, with no comment field.
    EXPECT_TRUE(endsWith(readings[2], ", 45"));
    EXPECT_TRUE(endsWith(readings[3], R"("High","first")"));
    EXPECT_TRUE(endsWith(readings[4], R"("Open","second")"));
}

TEST_F(ExportExtras, ANoteWithoutItsLineFeedIsNotWritten)
{
    const auto files = exportFile(coldStoreFile(), "notes-cut", 0, 0, "10.5, first\n11, second");
    const std::vector<std::string> readings = lines(files.at("EXPORT.x01"));
    ASSERT_EQ(readings.size(), 5u);
    EXPECT_TRUE(endsWith(readings[3], R"("High","first")"));
    // The second note has no line feed, so the third set keeps its plain readings and gets no
    // comment.
    EXPECT_TRUE(endsWith(readings[4], R"("Low","Open")"));
}

TEST_F(ExportExtras, ADamagedNotesFileLeavesTheExportAsWithout)
{
    const auto plain = exportFile(coldStoreFile(), "notes-none");
    // A first field that is not a time gives the same files as having no notes file at all.
    EXPECT_EQ(exportFile(coldStoreFile(), "notes-damaged", 0, 0, "not a time, text\n"), plain);
}

DatFile excursionFile()
{
    DatFile file = coldStoreFile();
    // 20.0, then 31.0 and 33.0 above the high start of 30.0, back to 27.0 under the high stop of 28.0.
    file.runs[0].readings = interleaved({{400, 45}, {510, 45}, {530, 45}, {470, 45}});
    return file;
}

TEST_F(ExportExtras, ExtraAlarmInformationGivesThePeakItsTimeAndDuration)
{
    // Mode bit 5 switches on the extra alarm information at the end of the header file.
    const auto files = exportFile(excursionFile(), "excursion", 1 << 5);
    const std::vector<std::string> header = lines(files.at("EXPORT.x00"));
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ(header[header.size() - 3], R"("Extra Alarm information")");
    // Channel 1 rises over 30.0 at 04:06:06 and falls under 28.0 at 04:08:06, two minutes; its
    // peak 33.0 is the 04:07:06 set. Its low alarm pair is not set, so the minimum entries are
    // Unavailable.
    EXPECT_EQ(header[header.size() - 2],
              R"("    Channel 1 ","Min value:Unavailable","Min time:Unavailable","Min duration:Unavailable",)"
              R"("Max value:33.0","Max time:01/02/03","04:07:06","Max duration:00:02:00")");
    // Channel 3 has no alarm levels, so every entry is Unavailable.
    EXPECT_EQ(header.back(),
              R"("    Channel 3 ","Min value:Unavailable","Min time:Unavailable","Min duration:Unavailable",)"
              R"("Max value:Unavailable","Max time:Unavailable","Max duration:Unavailable")");
}

// A peak on an exact half of its last decimal (1034 x 3000 / 4000 - 200 = 575.5) prints as Kestrum shows it.
TEST_F(ExportExtras, ExtraAlarmInformationPrintsThePeakWithKestrumsDigits)
{
    DatFile file = coldStoreFile();
    file.channels[0] = {.number = 0, .span = 3000, .min = -200, .maxVal = 4000, .units = "'C",
                        .alarms = {700, 680, NotSet, NotSet}}; // high start 32.5, high stop 31.0
    file.runs[0].readings = interleaved({{600, 45}, {1034, 45}, {600, 45}});
    const std::vector<std::string> header = lines(exportFile(file, "excursion-half", 1 << 5).at("EXPORT.x00"));
    ASSERT_GE(header.size(), 2u);
    // 575.5 counts at one decimal is 57.55, and the exact half rounds away from zero to 57.6.
    EXPECT_NE(header[header.size() - 2].find(R"("Max value:57.6")"), std::string::npos) << header[header.size() - 2];
}

TEST_F(ExportExtras, ExtraAlarmInformationSpeaksTheExportsLanguage)
{
    // Language 1 gives the French texts, language 2 the German.
    const auto french = lines(exportFile(excursionFile(), "excursion-fr", 1 << 5, 1).at("EXPORT.x00"));
    EXPECT_EQ(french[french.size() - 3], R"("Extra Alarme information")");
    EXPECT_NE(french.back().find("Min value:Non disponible"), std::string::npos);
    const auto german = lines(exportFile(excursionFile(), "excursion-de", 1 << 5, 2).at("EXPORT.x00"));
    EXPECT_EQ(german[german.size() - 3], R"("Extra Alarm Informationen")");
    EXPECT_NE(german.back().find("Min value:Nicht verf\xFCgbar"), std::string::npos);
}

} // namespace
