/*
 * Gives energy-logger tests a TEnergyLogger attached to a logger model, a reply host and a
 * recording host whose overrides log to lists instead of acting. Commands become text such as "c4
 * 00", other requests become names in calls, and warnings, errors and questions all go to
 * messages. reply() feeds a byte array to the model's reply dispatch as if it had arrived from the
 * link. Each fixture gets a fresh scratch folder, which serves as the program folder, the
 * logger-files folder and the setup file's home.
 */
#pragma once
// The energy-logger model attached to a logger model and a host that records what the model asks of the
// program: its commands as "<letter><length> <data in hex>", its other calls by name, its messages. The
// program folder, the logger-files folder and the setup file are in a fresh scratch folder per test.

#include "kestrum/link/MarlotReplyHost.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/EnergyLoggerHost.h"
#include "kestrum/metering/TEnergyLogger.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class RecordingEnergyHost : public EnergyLoggerHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override
    {
        // The data is length minus three bytes, so "c4 00" is letter c, length 4 and one data byte
        // 0x00; a length-3 command prints only its letter, its length and a space.
        commands << QString(letter) + QString::number(length) + ' '
                        + QByteArray(reinterpret_cast<const char*>(data), length - 3).toHex();
    }
    bool quitPending() const override { return quitting; }
    bool meterReadingsMetering() const override { return metering; }
    void enableMeterTimer() override { calls << "timer on"; }
    void stopMeterTimer() override { calls << "timer off"; }
    void meterConfigsComplete() override { calls << "configs complete"; }
    void probeNextAddress() override { calls << "next address"; }
    void showMeterSetup() override { calls << "meter setup"; }
    void setEnergyMode(bool on) override { calls << (on ? "energy mode" : "ordinary mode"); }
    void disconnect() override { calls << "disconnect"; }
    void showEnergyCommands() override { calls << "energy commands"; }
    void enableStart(bool enabled) override { calls << (enabled ? "start on" : "start off"); }
    void enableMeterSearch(bool enabled) override { calls << (enabled ? "search on" : "search off"); }
    bool automated() const override { return automatedContact; }
    void automatedStepFailed() override { calls << "step failed"; }

    QString programFolder() const override { return folder.path(); }
    QString loggerFilesFolder() const override { return folder.path(); }
    QString setupFilePath() const override { return folder.filePath("Energy.dss"); }
    void showWarning(const QString& text) override { messages << text; }
    void showError(const QString& text) override { messages << text; }
    int ask(const QString& text, int flags) override
    {
        messages << text;
        askedFlags << flags;
        // Questions return 0, which is no button, unless a test sets answer.
        return answer ? answer() : 0;
    }

    void setDownloadFileTemplate(const QByteArray& items) override { downloadTemplate = items; }
    void writeDownloadHeader(const uint8_t* data, int count, const QList<QByteArray>& records) override
    {
        header = QByteArray(reinterpret_cast<const char*>(data), count);
        meterRecords = records;
    }

    // QTemporaryDir deletes the folder and its files when the host is destroyed.
    QTemporaryDir folder;
    bool quitting = false;
    // Metering starts on, so the readings cycle runs unless a test turns it off.
    bool metering = true;
    bool automatedContact = false;
    QStringList commands;
    QStringList calls;
    QStringList messages;
    QList<int> askedFlags;
    std::function<int()> answer; // the button pressed in the boxes that ask; none by default
    QByteArray downloadTemplate;
    QByteArray header;
    QList<QByteArray> meterRecords;
};

class EnergyLoggerFixture : public ::testing::Test {
protected:
    EnergyLoggerFixture()
    {
        // The model and the energy logger share one reply host.
        model.SetReplyHost(&replyHost);
        logger.Attach(model, replyHost, host);
    }

    // now defaults to 42, so tests can see it handed back for letters the model passes through, as
    // the dispatch-table test checks for '@' and 'S'.
    CommsStatus reply(char letter, const QByteArray& data, uint8_t commandByte = 0, CommsStatus now = 42)
    {
        return logger.DispatchReply(reinterpret_cast<const uint8_t*>(data.constData()), commandByte, letter,
                                    int(data.size()), now);
    }

    TMarlot model;
    MarlotReplyHost replyHost;
    RecordingEnergyHost host;
    TEnergyLogger logger;
};
