/*
 * Checks two pure string builders: SplitCommandLine, which cuts a stored command line into program
 * file and parameters, and BuildKestrumCommandLine, which turns a kestrum_opts_t into an option
 * string. Both tests are table-driven, and each row gives an input and its exact expected output,
 * so any change to spacing or option order fails a row.
 */
#include "tollin/engine/CommandLines.h"

#include <gtest/gtest.h>

using namespace tollin;

TEST(CommandLines, SplitsAtTheFirstBlankAfterTheLastFolderOrDot)
{
    // Parameters come back with one blank appended, and a doubled blank leaves one leading blank:
    // "kestrum  /DOWNLOAD_ALL:ON /NETWORK:0" gives " /DOWNLOAD_ALL:ON /NETWORK:0 ". A line without
    // parameters gives an empty string, not a single blank.
    const struct {
        QString line, programFile, parameters;
    } cases[] = {
        // The editor's Convert puts two blanks between Kestrum and its options.
        {"/opt/k/kestrum  /DOWNLOAD_ALL:ON /NETWORK:0", "/opt/k/kestrum", " /DOWNLOAD_ALL:ON /NETWORK:0 "},
        {"/usr/bin/sync /all", "/usr/bin/sync", "/all "},
        {"/opt/my tools/run -x", "/opt/my tools/run", "-x "},
        {"/home/me/notes.txt", "/home/me/notes.txt", ""},
        {"xterm", "xterm", ""},
        {"", "", ""},
        // A dot or a folder inside a parameter moves the split into the parameters.
        {"notepad notes.txt", "notepad notes.txt", ""},
        {"/usr/bin/tool -o out.txt", "/usr/bin/tool -o out.txt", ""},
        {"gedit /tmp/x", "gedit /tmp/x", ""},
    };
    for (const auto& c : cases) {
        const SplitCommand split = SplitCommandLine(c.line);
        EXPECT_EQ(split.programFile, c.programFile) << c.line.toStdString();
        EXPECT_EQ(split.parameters, c.parameters) << c.line.toStdString();
    }
}

TEST(CommandLines, KestrumOptionsInTheirOrder)
{
    kestrum_opts_t plain;
    // plain sets only downloadAll, so its line shows every default: OFF for the other switches,
    // NETWORK:0, AUTO_DIRECT and no MINIMIZE.
    plain.downloadAll = true;

    kestrum_opts_t everything;
    everything.downloadAll = true;
    everything.clearRestart = true;
    everything.updateTime = true;
    everything.sendSetup = true;
    everything.setupFile = "/data/setups/site a.dss";
    everything.networkNo = 12;
    everything.modemContact = true;
    everything.phoneNumber = "0123 456";
    everything.runMinimized = true;

    // SETUP_FILE is written only when sendSetup is on and setupFile is set. Each of these two
    // cases has just one of the pair, and neither line contains the option.
    kestrum_opts_t setupWithoutFile = plain;
    setupWithoutFile.sendSetup = true;
    kestrum_opts_t fileWithoutSetup;
    fileWithoutSetup.setupFile = "/data/a.dss";
    // networkNo is printed as given, so -1 comes out as /NETWORK:-1.
    fileWithoutSetup.networkNo = -1;
    // modemContact without a number still chooses /AUTO_MODEM:, with nothing after the colon, over
    // /AUTO_DIRECT.
    kestrum_opts_t modemWithoutNumber;
    modemWithoutNumber.modemContact = true;

    const struct {
        kestrum_opts_t options;
        QString line;
    } cases[] = {
        {plain, " /DOWNLOAD_ALL:ON /CLEAR_RESTART:OFF /UPDATE_TIME:OFF /SEND_SETUP:OFF /NETWORK:0 /AUTO_DIRECT"},
        {everything, " /DOWNLOAD_ALL:ON /CLEAR_RESTART:ON /UPDATE_TIME:ON /SEND_SETUP:ON"
                     " /SETUP_FILE:/data/setups/site a.dss /NETWORK:12 /AUTO_MODEM:0123 456 /MINIMIZE"},
        {setupWithoutFile, " /DOWNLOAD_ALL:ON /CLEAR_RESTART:OFF /UPDATE_TIME:OFF /SEND_SETUP:ON /NETWORK:0 /AUTO_DIRECT"},
        {fileWithoutSetup, " /DOWNLOAD_ALL:OFF /CLEAR_RESTART:OFF /UPDATE_TIME:OFF /SEND_SETUP:OFF /NETWORK:-1 /AUTO_DIRECT"},
        {modemWithoutNumber, " /DOWNLOAD_ALL:OFF /CLEAR_RESTART:OFF /UPDATE_TIME:OFF /SEND_SETUP:OFF /NETWORK:0 /AUTO_MODEM:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildKestrumCommandLine(c.options), c.line);
}
