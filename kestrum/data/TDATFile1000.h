#pragma once
// The in-memory model of one 1000-series DAT file: the global header, one record per logged channel and one
// entry per run with its times, text and raw readings. It also rewrites a file with new run texts and joins
// all runs of a file into one. Load and check failures are reported by code and, when asked, in a message
// box that is shown even during an automated contact.

#include "kestrum/data/DATRunStruct.h"
#include "kestrum/data/datchannelmodel.h"
#include "kestrum/data/datmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDATFile1000 : public datmodel {
public:
    // Load and check results; every other code is reported as an error in the file.
    enum LoadCode {
        LoadOk = 0,
        LoadCannotOpen = 1,
        LoadReadFailed = 2,
        LoadTooSmall = 3,
        LoadTooBig = 4,
        LoadNoHeader = 5,
        LoadHeaderTooLong = 8,
        LoadBadHeader = 9,
        LoadShortRecords = 10,
        LoadBadChannels = 11,
        LoadNoMiniheader = 12,
        LoadBadMiniheader = 13,
        LoadShortMiniheader = 14,
        LoadMiniheaderBeyondEnd = 15,
        LoadDataBeyondEnd = 16,
        LoadBadDateTime = 18,
        LoadOutOfMemory = 19,
        LoadEnergyFile = 20,
    };

    TDATFile1000() = default;

    // Loads and checks the file. On failure everything is freed and, with reportErrors, the box is shown.
    // Without readNames the logger and channel names are not looked up in their companion files.
    bool Open(const QString& fileName, bool reportErrors, bool readNames = true);
    // Rewrites fileName with texts[i] as the text of run i (runs beyond the list keep theirs). The model is
    // left empty afterwards.
    bool WriteRunTexts(const QString& fileName, const QStringList& texts);
    // Rewrites the opened file as one run, adding a time channel when it has none. The model still describes
    // the file as it was.
    bool JoinRuns();
    // Why the last load, rewrite or join failed: the load's error text or the system's reason.
    const QString& FailureText() const { return Failure; }
    bool IsTemperatureChannel(int channel) const;

    static QString ErrorText(int code);
    int LoadResult() const { return LastCode; }

    // The raw reading of one channel (below ChannelsLogged) in one reading set (below the run's
    // ReadingsPerChannel) of a run.
    uint16_t Reading(int run, int set, int channel) const;

    std::vector<datchannelmodel> Channels;
    std::vector<DATRunStruct> Runs;
    QString FileName;
    bool ReportErrors = false;
    bool ReadNames = true;

private:
    friend class DatRunJoiner;

    int LoadAndParse();
    int LoadFile();
    int Parse();
    int ParseHeader();
    int ParseChannels();
    void ReadLoggerName();
    void ReadChannelNames();
    int ParseRuns();
    int ParseMiniheader(int run, int position);
    bool Finish(int code);
    void ShowError(int code) const;
    void ShowMessage(const QString& text) const;
    void Clear();

    const uint8_t* Image() const { return reinterpret_cast<const uint8_t*>(FileImage->constData()); }
    qsizetype ImageSize() const { return FileImage->size(); }
    // A header byte, 0 when it lies beyond the header's own length.
    uint8_t OptionalHeaderByte(int offset) const;

    std::shared_ptr<const QByteArray> FileImage; // the whole file while a load or rewrite runs
    int HeaderStart = 0;
    int FirstMiniheader = 0;
    int LastCode = LoadOk;
    QString Failure;
};
