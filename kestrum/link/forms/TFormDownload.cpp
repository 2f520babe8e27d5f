/*
 * Downloads logger memory into a DAT file. Prepare resets the counters and builds a file name or
 * asks for one. ShowRunList either starts at once, when there is at most one run, or fills a grid
 * of run texts by queueing one 'x' request per run, a chain that AddRunRow carries on.
 * ButtonDownloadClick opens a SaveStream and queues 'X'. WriteHeader then writes the header and
 * channel records and asks for the run header, StartRun writes the miniheader and requests blocks
 * with 't', and WriteBlock writes blocks until the end block. AwaitingIdent and AwaitingRunHeader
 * mark which reply is due. FormClose commits or discards the file, checks it, writes run texts,
 * joins runs and reports the outcome.
 */
#include "TFormDownload.h"

#include "TFormComms.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/DownloadFileName.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/DayTime.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SaveFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalInFront.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

TFormDownload* FormDownload = nullptr;

namespace {

// A block reply is a two-byte block number followed by 250 data bytes. A block number of EndBlock
// marks the end of the data. The offsets that follow index the ident reply and the run header
// reply.
constexpr int BlockSize = 250;
constexpr int BlockReplyLength = 2 + BlockSize;
constexpr uint16_t EndBlock = 0xFFFF;
constexpr int RunHeaderMiniheaderAt = 2;
constexpr int MiniheaderLengthAt = 4;
constexpr int IdentLengthAt = 1;
constexpr int IdentDataLengthAt = 11;
constexpr int IdentRecordLengthAt = 18;
constexpr int IdentRunsAt = 19;
constexpr int LongRecordLength = 24;
constexpr int UnitsLength = 6;
constexpr int RunTextLength = 40;
constexpr int SingleBlockMode = 3;

constexpr int TextDownload = 920;
constexpr int TextRunsAvailable = 177;
constexpr int TextRunsAvailableEnd = 178;
constexpr int TextRunTextHeading = 179;
constexpr int TextCompleted = 176;
constexpr int TextChooseRun = 503;
constexpr int TextAllRuns = 494;
constexpr int TextRunNo = 500;
constexpr int TextSaveTitle = 501;
constexpr int TextDataFile = 870;
constexpr int TextCancel = 902;
constexpr int TextHelp = 925;

// Writes the low 16 bits of the value high byte first, so 0x1234 becomes 0x12 then 0x34.
void putBig16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

// The channel record of the DAT file for one channel in use: its range (or engineering-unit range) and,
// in 24-byte records of a logger with start and stop alarm levels, those levels.
QByteArray channelRecord(const TMarlot& model, int channel, int length)
{
    // The record is laid out as: byte 0 the channel, byte 1 the range index, bytes 2 and 3 type
    // and decimals, bytes 4 to 9 span, minimum and maximum, bytes 10 to 15 the units, and bytes 16
    // to 23 the alarm levels.
    const channelmodel& c = model.Channels[channel];
    QByteArray record(length, '\0');
    record[0] = char(channel);
    record[1] = char(c.Range);
    // A range index past RangeCount gives a zeroed range. Range 1 takes the channel's own
    // engineering-unit values in place of the model's table.
    RangeInfoStruct range = c.Range < RangeCount ? model.Ranges[c.Range] : RangeInfoStruct{};
    if (c.Range == 1) {
        range = RangeInfoStruct{c.EUType, c.EUDecimal, c.EUSpan, c.EUMin, c.EUMaxVal, {}, 0};
        std::copy(std::begin(c.EUUnits), std::end(c.EUUnits), range.Units);
    }
    record[2] = char(range.Type);
    record[3] = char(range.Decimal);
    putBig16(record, 4, range.Span);
    putBig16(record, 6, range.Min);
    putBig16(record, 8, range.MaxVal);
    TMarlot::CopyCommandText(UnitsLength, record.data() + 10, range.Units);
    if (length >= LongRecordLength && model.AlarmsAvailable && model.AlarmType == 1) {
        putBig16(record, 16, c.HighStart);
        putBig16(record, 18, c.HighStop);
        putBig16(record, 20, c.LowStop);
        putBig16(record, 22, c.LowStart);
    }
    return record;
}

} // namespace

TFormDownload::TFormDownload(QWidget* parent)
    : QWidget(parent)
{
    CreateControls();
    FormCreate();
}

TFormDownload::~TFormDownload() { FormDestroy(); }

void TFormDownload::CreateControls()
{
    setWindowTitle(langText(TextDownload));
    PanelChooseRun = new QWidget(this);
    LabelRunsInMarlot = new QLabel(PanelChooseRun);
    auto* chooseLayout = new QGridLayout(PanelChooseRun);
    // The grid is built by this function when it is first needed, with two columns: the run number
    // and its text.
    StringGrid1.makeWhenNeeded(this, [this, chooseLayout] {
        auto* grid = new QTableWidget(0, 2, PanelChooseRun);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        chooseLayout->addWidget(grid, 1, 0, 1, 4);
        return grid;
    });
    LabelChooseRun = new QLabel(langText(TextChooseRun), PanelChooseRun);
    RadioAllRuns = new QRadioButton(langText(TextAllRuns), PanelChooseRun);
    RadioAllRuns->setChecked(true);
    RadioRunNo = new QRadioButton(langText(TextRunNo), PanelChooseRun);
    EditRun = new QLineEdit(QStringLiteral("1"), PanelChooseRun);
    // The entry takes at most two digits, from 1 to 99. ShowRunList lowers the top to the logger's
    // run count.
    EditRun->setMaxLength(2);
    RunValidator = new QIntValidator(1, 99, EditRun);
    EditRun->setValidator(RunValidator);
    UpDownRun = new QSpinBox(PanelChooseRun);
    UpDownRun->setRange(1, 99);
    ButtonDownload = new QPushButton(langText(TextDownload), PanelChooseRun);
    chooseLayout->addWidget(LabelRunsInMarlot, 0, 0, 1, 4);
    chooseLayout->addWidget(LabelChooseRun, 2, 0, 1, 4);
    chooseLayout->addWidget(RadioAllRuns, 3, 0);
    chooseLayout->addWidget(RadioRunNo, 3, 1);
    chooseLayout->addWidget(EditRun, 3, 2);
    chooseLayout->addWidget(UpDownRun, 3, 3);
    chooseLayout->addWidget(ButtonDownload, 4, 3);

    PanelDownload = new QWidget(this);
    Filename = new QLabel(PanelDownload);
    Readings = new QLabel(PanelDownload);
    BlockRetries = new QLabel(PanelDownload);
    Time = new QLabel(PanelDownload);
    ProgressBarDownload = new QProgressBar(PanelDownload);
    ProgressBarDownload->setRange(0, 100);
    auto* downloadLayout = new QGridLayout(PanelDownload);
    const int labelIds[] = {497, 499, 495, 498};
    QWidget* values[] = {Filename, Readings, BlockRetries, ProgressBarDownload};
    for (int row = 0; row < 4; ++row) {
        downloadLayout->addWidget(new QLabel(langText(labelIds[row]), PanelDownload), row, 0);
        downloadLayout->addWidget(values[row], row, 1);
    }
    downloadLayout->addWidget(Time, 4, 1);

    ButtonCancel = new QPushButton(langText(TextCancel), this);
    ButtonHelp = new QPushButton(langText(TextHelp), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelChooseRun);
    layout->addWidget(PanelDownload);
    layout->addWidget(ButtonCancel);
    layout->addWidget(ButtonHelp);

    connect(ButtonDownload, &QPushButton::clicked, this, &TFormDownload::ButtonDownloadPressed);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormDownload::ButtonCancelClick);
    // textEdited fires only for typing, not for setText, so the spin box rewriting the text does
    // not call EditRunChange again.
    connect(EditRun, &QLineEdit::textEdited, this, &TFormDownload::EditRunChange);
    connect(UpDownRun, &QSpinBox::valueChanged, this, [this](int value) { EditRun->setText(QString::number(value)); });
}

// ---- Settings ----

void TFormDownload::FormCreate()
{
    ReadFormPositions(this, QStringLiteral("DownloadForm"));
    DataFilePath = platform::programDir();
    DLFileName = DownloadFileName::defaultTemplate();
    platform::Registry registry;
    // When the key cannot be opened, the defaults set above stay.
    if (!registry.openKeyReadOnly(DownloadSettings::Key))
        return;
    DataFilePath = registry.readString(QStringLiteral("DataFilePath"), DataFilePath);
    SuggestDownloadFilename = registry.readBool(QStringLiteral("SuggestDownloadFilename"), SuggestDownloadFilename);
    MergeAllRuns = registry.readBool(QStringLiteral("MergeAllRuns"), MergeAllRuns);
    if (const auto stored = registry.readBinary(QStringLiteral("DLFileName")))
        DLFileName = stored->left(DownloadFileName::TemplateLength).leftJustified(DownloadFileName::TemplateLength, '\0');
}

void TFormDownload::FormDestroy() const { WriteSettings(); }

void TFormDownload::WriteSettings() const
{
    platform::Registry registry;
    if (!registry.openKey(DownloadSettings::Key, true))
        return;
    // The first value that cannot be written ends the writing.
    (void)(registry.writeString(QStringLiteral("DataFilePath"), DataFilePath)
           && registry.writeBool(QStringLiteral("SuggestDownloadFilename"), SuggestDownloadFilename)
           && registry.writeBool(QStringLiteral("MergeAllRuns"), MergeAllRuns)
           && registry.writeBinary(QStringLiteral("DLFileName"), DLFileName));
    registry.closeKey();
}

void TFormDownload::SetDataFilePath(const QString& folder)
{
    DataFilePath = folder;
    platform::Registry registry;
    // The folder is stored at once instead of waiting for WriteSettings at destruction.
    if (registry.openKey(DownloadSettings::Key, true))
        registry.writeString(QStringLiteral("DataFilePath"), folder);
}

QString TFormDownload::BuildFileName(bool automatic) const
{
    const DownloadFileName::Result built = DownloadFileName::build(
        DLFileName, platform::decodeDateTime(platform::now()), MarlotModel ? MarlotModel->Name : QString(),
        MarlotModel ? MarlotModel->SerialNo : "", DataFilePath);
    // Only an automatic download needs a free name. A manual one is still offered the built name
    // in the save dialog, where the user can choose again.
    if (!built.free && automatic)
        return {};
    return QDir(DataFilePath).filePath(built.fileName);
}

// ---- Starting ----

bool TFormDownload::Prepare(bool automatic)
{
    // Returns true only when a download or its run list has started. Every counter and flag of the
    // last download is reset first.
    Automatic = automatic;
    Closing = Completed = endedShort_ = false;
    listFilled_ = false;
    RetryCount = 0;
    BytesReceived = TotalBytes = 0;
    RemainingTime = 0;
    Filename->clear();
    Time->clear();
    ShowProgress();
    QString suggested;
    // A name is built for an automatic download, when suggestions are on, or in energy mode.
    if (automatic || SuggestDownloadFilename || (FormMain && FormMain->EnergyMode)) {
        suggested = BuildFileName(automatic);
        if (suggested.isEmpty()) {
            // No free name: the automated contact learns of it when this exchange ends.
            MarlotModel->RequestStatus();
            return false;
        }
        SaveDialogFileName = suggested;
    }
    if (automatic) {
        // Without the automated contact's window, all runs are taken.
        const bool allRuns = !FormAuto || FormAuto->AutoAllRuns;
        RadioAllRuns->setChecked(allRuns);
        RadioRunNo->setChecked(!allRuns);
        // With one run chosen, an automatic download takes the last run.
        EditRun->setText(QString::number(MarlotModel->RunCount));
        if (!ButtonDownloadClick())
            return false;
        platform::ui::bringForward(*this);
        return true;
    }
    // The dialog opens in the data folder, offering the name built for this download or none.
    const QScopedValueRollback dialogOpen(choosingFile_, true);
    const QString chosen = platform::ui::getSaveFileName(this, langText(TextSaveTitle), DataFilePath, suggested,
                                                         langText(TextDataFile) + QStringLiteral(" (*.dat)"),
                                                         QStringLiteral("dat"));
    if (chosen.isEmpty())
        return false;
    SaveDialogFileName = chosen;
    return ShowRunList();
}

// True from the save dialog, through the shown window, until the file is closed.
bool TFormDownload::DownloadUnderWay() const { return choosingFile_ || isVisible() || FileOpen; }

bool TFormDownload::ShowRunList()
{
    UpDownRun->setValue(1);
    EditRun->setText(QStringLiteral("1"));
    // With no choice to make, run number 1 is requested at once and the run panel is never shown.
    if (MarlotModel->RunCount <= 1) {
        PanelChooseRun->hide();
        PanelDownload->show();
        RadioRunNo->setChecked(true);
        if (!ButtonDownloadClick())
            return false;
        platform::ui::bringForward(*this);
    } else {
        PanelChooseRun->show();
        PanelDownload->hide();
        ButtonDownload->setEnabled(false);
        LabelRunsInMarlot->setText(langText(TextRunsAvailable) + QString::number(MarlotModel->RunCount)
                                   + langText(TextRunsAvailableEnd));
        UpDownRun->setMaximum(MarlotModel->RunCount);
        RunValidator->setTop(MarlotModel->RunCount);
        // Row 0 holds the headings, and rows 1 to RunCount hold one run each with an empty text
        // until its header arrives.
        StringGrid1->setRowCount(MarlotModel->RunCount + 1);
        StringGrid1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Run")));
        StringGrid1->setItem(0, 1, new QTableWidgetItem(langText(TextRunTextHeading)));
        for (int run = 1; run <= MarlotModel->RunCount; ++run) {
            StringGrid1->setItem(run, 0, new QTableWidgetItem(QString::number(run)));
            StringGrid1->setItem(run, 1, new QTableWidgetItem(QString()));
        }
        listFilled_ = true;
        AwaitingRunHeader = false;
        const uint8_t first[] = {0, 1};
        // Asks for run 1's header. Each reply carries on the chain through AddRunRow.
        MarlotModel->QueueCommand('x', 2, first, true);
        platform::ui::bringForward(*this);
        RadioAllRuns->setChecked(true);
    }
    if (FormMain) {
        // The memory-clearing controls stay off while a download is prepared or under way.
        // FormClose turns them back on.
        FormMain->BitBtnClear->setEnabled(false);
        FormMain->ClearMemory1->setEnabled(false);
    }
    return true;
}

// For example, with three runs: run 1 queues run 2, run 2 queues run 3, and run 3 enables the
// download button. A run number outside the grid's rows writes no text.
void TFormDownload::AddRunRow(int run)
{
    if (run >= 1 && run < StringGrid1->rowCount())
        StringGrid1->setItem(run, 1, new QTableWidgetItem(QString::fromLatin1(MarlotModel->RunText)));
    if (run >= MarlotModel->RunCount) {
        ButtonDownload->setEnabled(true);
        return;
    }
    AwaitingRunHeader = false;
    const uint8_t next[] = {0, uint8_t(run + 1)};
    MarlotModel->QueueCommand('x', 2, next, true);
}

// A whole run number typed in moves the arrows there, so that they step on from it.
void TFormDownload::EditRunChange()
{
    RadioRunNo->setChecked(true);
    if (EditRun->hasAcceptableInput()) {
        const QSignalBlocker keepTyping(UpDownRun);
        UpDownRun->setValue(ChosenRun());
    }
}

// A box left empty, at 0 or at a number above the runs asks for nothing: the message names the runs there are,
// and the entry stays for correction.
void TFormDownload::ButtonDownloadPressed()
{
    // The validator accepts only 1 to RunCount, so 0, an empty box or a number past the last run
    // fails here.
    if (RadioRunNo->isChecked() && !EditRun->hasAcceptableInput()) {
        MsgBox->Show(QStringLiteral("The Marlot holds runs 1 to %1: enter one of them in Run No.").arg(MarlotModel->RunCount),
                     MsgBoxStyle::MB_ICONINFORMATION);
        EditRun->selectAll();
        EditRun->setFocus();
        return;
    }
    ButtonDownloadClick();
}

bool TFormDownload::ButtonDownloadClick()
{
    // fileExisted_ is taken before the stream is created, so that FormClose knows whether a file
    // of that name would be replaced.
    datStream_.reset();
    chosenFile_ = SaveDialogFileName;
    fileExisted_ = QFile::exists(chosenFile_);
    datStream_ = std::make_unique<platform::SaveStream>(chosenFile_);
    if (!datStream_->open()) {
        ReportFailure(QStringLiteral("Cannot create file \"") + QDir::toNativeSeparators(chosenFile_)
                      + QStringLiteral("\". ") + datStream_->errorString());
        datStream_.reset();
        if (Automatic)
            MarlotModel->RequestStatus(); // as when there is no free name
        if (isVisible())
            close(); // the run list: nothing was queued, so there is nothing to wait for
        return false;
    }
    FileOpen = AwaitingIdent = true;
    // 'X' with no data asks for the ident.
    MarlotModel->QueueCommand('X', 0, nullptr, true);
    Filename->setText(chosenFile_);
    PanelChooseRun->hide();
    PanelDownload->show();
    return true;
}

// Unattended the box is not shown: the contact's log line of the failed download carries the text.
void TFormDownload::ReportFailure(const QString& text) const { MsgBox->ShowAlways(text, MsgBoxStyle::MB_ICONERROR); }

void TFormDownload::ReportWriteFailure(const QString& reason) const
{
    ReportFailure(QStringLiteral("The downloaded data could not be written to \"%1\". %2")
                      .arg(QDir::toNativeSeparators(chosenFile_), reason));
}

// ---- The transfer ----

void TFormDownload::WriteHeader(const uint8_t* data, int count)
{
    // The record length comes from the ident's byte 18, or is 0 when the reply is too short to
    // hold it.
    const int recordLength = count > IdentRecordLengthAt ? data[IdentRecordLengthAt] : 0;
    QList<QByteArray> records;
    // Only channels in use get a record. A model with no channel table gives none.
    for (int channel = 0; MarlotModel->Channels && channel < MarlotModel->NoChannels; ++channel) {
        if (MarlotModel->Channels[channel].Range != 0)
            records << channelRecord(*MarlotModel, channel, recordLength);
    }
    WriteHeader(data, count, records);
}

void TFormDownload::WriteHeader(const uint8_t* data, int count, const QList<QByteArray>& records)
{
    AwaitingIdent = false;
    QByteArray header(reinterpret_cast<const char*>(data), count);
    const int headerLength = count > IdentLengthAt ? uint8_t(header[IdentLengthAt]) : 0;
    // The header's own length, at byte 1, must reach past the runs byte at 19 and must not exceed
    // the reply.
    if (headerLength <= IdentRunsAt || headerLength > count) {
        EndTransfer(); // not a header the file can start with
        return;
    }
    header.truncate(headerLength);
    // The runs byte is rewritten to the run count for all runs, or to 1 for a single run.
    header[IdentRunsAt] = char(RadioAllRuns->isChecked() ? MarlotModel->RunCount : 1);
    if (!WriteData(header.constData(), header.size()))
        return;
    for (const QByteArray& record : records) {
        if (!WriteData(record.constData(), record.size()))
            return;
    }
    // dataStart_ is where the run data begins in the file. FileNotWhole checks the file's size
    // against it.
    dataStart_ = datStream_->size();
    AwaitingRunHeader = true;
    // With MultiBlocks at 1 or less the model is put into single-block mode, and RequestBlocks
    // then asks for one block at a time.
    if (FormComms && FormComms->Link.Settings.MultiBlocks <= 1)
        MarlotModel->MultiBlockState = SingleBlockMode;
    // Run 0 asks for all runs, and any other number asks for that run alone.
    const uint8_t request[] = {0, uint8_t(RadioAllRuns->isChecked() ? 0 : ChosenRun())};
    MarlotModel->QueueCommand('x', 2, request, true);
}

void TFormDownload::StartRun(const uint8_t* data, int count)
{
    AwaitingRunHeader = false;
    // The miniheader starts at byte 2 of the reply and its length is at byte 4. It must be
    // non-zero and must fit within the reply.
    MiniHeaderLength = count > MiniheaderLengthAt ? data[MiniheaderLengthAt] : 0;
    if (RunHeaderMiniheaderAt + MiniHeaderLength > count || MiniHeaderLength == 0) {
        EndTransfer(); // a miniheader longer than the reply
        return;
    }
    if (RadioAllRuns->isChecked()) {
        TotalBytes = uint32_t(MarlotModel->DownloadLength);
    } else {
        // For one run, the total is that run plus its miniheader. It replaces the 3-byte data
        // length at offset 11 of the file header, high byte first, so 0x012345 is written as 01 23
        // 45.
        TotalBytes = uint32_t(MarlotModel->RunLength + MiniHeaderLength);
        const char length[] = {char((TotalBytes >> 16) & 0xFF), char((TotalBytes >> 8) & 0xFF), char(TotalBytes & 0xFF)};
        if (!datStream_->overwrite(IdentDataLengthAt, QByteArrayView(length, 3))) {
            ReportWriteFailure(datStream_->errorString());
            EndTransfer();
            return;
        }
    }
    if (!WriteData(reinterpret_cast<const char*>(data + RunHeaderMiniheaderAt), MiniHeaderLength))
        return;
    BlockNumber = 1;
    RequestBlocks(1);
    // The miniheader counts towards TotalBytes.
    BytesReceived = uint32_t(MiniHeaderLength);
    TransferStart = platform::timePart(platform::now());
}

void TFormDownload::WriteBlock(const uint8_t* data, int count)
{
    // Blocks that arrive once the window is closing are dropped.
    if (Closing)
        return;
    if (count < 2) {
        EndTransfer();
        return;
    }
    // The block number is big-endian in the first two bytes.
    const int block = data[0] << 8 | data[1];
    if (block == EndBlock) {
        // An end before the length the transfer began with: the logger's memory changed under the transfer.
        Completed = BytesReceived >= TotalBytes;
        endedShort_ = !Completed;
        EndTransfer();
        return;
    }
    // A block other than the one expected is not written. The expected one is asked for again, and
    // the retry is counted.
    if (block != BlockNumber) {
        RequestBlocks(BlockNumber);
        ++RetryCount;
        ShowProgress();
        return;
    }
    if (count < BlockReplyLength) {
        EndTransfer(); // a block shorter than its layout
        return;
    }
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    // For example, with TotalBytes 600 and a miniheader of 10: block 1 writes 250 bytes, reaching
    // 260; block 2 reaches 510; block 3 writes only 90, reaching 600. The next request is then
    // answered by the end block, and that alone completes the download.
    if (BytesReceived + BlockSize < TotalBytes) {
        if (!WriteData(bytes, BlockSize))
            return;
        BytesReceived += BlockSize;
        // The remaining time is estimated on blocks 1, 6, 11 and so on.
        if (BlockNumber % 5 == 1)
            RemainingTime = DownloadFileName::remainingTime(TransferStart, platform::timePart(platform::now()), TotalBytes,
                                                            BlockNumber);
    } else {
        if (TotalBytes > BytesReceived && !WriteData(bytes, TotalBytes - BytesReceived))
            return;
        BytesReceived = TotalBytes;
        RemainingTime = 0;
    }
    ++BlockNumber;
    RequestBlocks(BlockNumber);
    if (Core)
        Time->setText(Core->DescribeTimeRemaining(RemainingTime));
    ShowProgress();
}

void TFormDownload::RequestBlocks(int first)
{
    const int multiBlocks = FormComms ? int(FormComms->Link.Settings.MultiBlocks) : 1;
    // Several blocks go in one request only when the first opens a group. For example, with
    // MultiBlocks 4, a request for block 5 asks for 5 to 8, as four 2-byte numbers, while a
    // request for block 6 asks for 6 alone.
    const bool several = multiBlocks >= 2 && first % multiBlocks == 1 && MarlotModel->MultiBlockState < SingleBlockMode;
    const int n = several ? multiBlocks : 1;
    QByteArray request;
    for (int block = first; block < first + n; ++block)
        request.append(char((block >> 8) & 0xFF)).append(char(block & 0xFF));
    MarlotModel->QueueCommand('t', int(request.size()), reinterpret_cast<const uint8_t*>(request.constData()), true);
}

bool TFormDownload::WriteData(const char* data, qint64 length)
{
    // A length of zero, a closed file or a failed write all end the transfer. Only a failed write
    // of real data with the file open is reported.
    if (FileOpen && datStream_ && length > 0 && datStream_->write(QByteArrayView(data, length)))
        return true;
    if (FileOpen && length > 0)
        ReportWriteFailure(datStream_->errorString());
    EndTransfer();
    return false;
}

void TFormDownload::ShowProgress()
{
    const bool energy = FormMain && FormMain->EnergyMode;
    // In energy mode the count is in bytes. Otherwise each reading takes two bytes.
    Readings->setText(QString::number(energy ? BytesReceived : BytesReceived / 2));
    BlockRetries->setText(QString::number(RetryCount));
    // The product is taken in 64 bits, since a byte count times 100 can pass the 32-bit range.
    ProgressBarDownload->setValue(TotalBytes == 0 ? 0 : int(uint64_t(BytesReceived) * 100 / TotalBytes));
}

// ---- Ending ----

void TFormDownload::ButtonCancelClick()
{
    // Cancelling discards the partial file. With FileOpen cleared, FormClose neither commits nor
    // checks anything.
    if (FileOpen) {
        FileOpen = false;
        datStream_->discard();
        datStream_.reset();
    }
    close();
}

// An early end: the window closes, keeping what was written as FormClose says.
void TFormDownload::EndTransfer()
{
    // When the window is hidden, as in an automatic download, FormClose is called directly.
    if (isVisible())
        close();
    else
        FormClose();
}

void TFormDownload::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Filling the run list overwrites the model's RunText. This copy is put back by FormClose.
void TFormDownload::FormShow() { std::memcpy(savedRunText_, MarlotModel->RunText, sizeof savedRunText_); }

void TFormDownload::closeEvent(QCloseEvent* event)
{
    // Set only when the user closes the window's frame while data is still coming.
    closedByFrame_ = event->spontaneous() && FileOpen && !Completed;
    FormClose();
    QWidget::closeEvent(event);
}

void TFormDownload::keyPressEvent(QKeyEvent* event)
{
    // Escape acts as the Cancel button, discarding the partial file.
    if (event->key() == Qt::Key_Escape)
        ButtonCancel->click();
    else
        QWidget::keyPressEvent(event);
}

void TFormDownload::FormClose()
{
    // Setting Closing first stops WriteBlock from writing any later block.
    Closing = true;
    if (FormMetering)
        FormMetering->MeteringPaused = false;
    if (FormMain) {
        FormMain->BitBtnClear->setEnabled(true);
        FormMain->ClearMemory1->setEnabled(true);
    }
    if (FormMetering)
        FormMetering->MeteringPaused = false;
    std::memcpy(MarlotModel->RunText, savedRunText_, sizeof savedRunText_);
    if (FileOpen) {
        // The end block commits the file; any other end here (the window's frame) keeps what there is
        // unless it would replace a file that was there before.
        FileOpen = false;
        if (!Completed && fileExisted_)
            datStream_->discard();
        // Without its whole file in place the download has not completed: nothing may rely on it. A file that
        // is not whole never takes the chosen name, so an earlier file of that name stays.
        const QString notWhole = Completed ? FileNotWhole(datStream_->writtenFile()) : QString();
        if (!notWhole.isEmpty()) {
            datStream_->discard();
            Completed = false;
            ReportWriteFailure(notWhole);
        }
        // A false result from commit means the file did not take the chosen name. A download that
        // had completed is then reported as failed.
        const bool kept = datStream_->commit();
        if (!kept && Completed) {
            Completed = false;
            ReportWriteFailure(datStream_->errorString());
        }
        datStream_.reset();
        if (endedShort_)
            ReportEndedShort(kept);
        // std::exchange clears the flag, so the next download does not inherit it.
        if (std::exchange(closedByFrame_, false))
            ReportClosedDuringTransfer(kept);
    }
    if (!(FormMain && FormMain->EnergyMode) && Completed) {
        // The file stays whole as downloaded, but it is not what was asked for: the user is told, not
        // "Downloading completed.", and an unattended contact logs the download as failed.
        const QString failure = FinishCompletedFile();
        Completed = failure.isEmpty();
        if (!Completed)
            ReportFailure(failure);
    }
    if (Completed && !Automatic) {
        // When auto-export is on and its window is not open, the export starts in place of the
        // completion message.
        if (FormExport && FormExport->AutoExport && !FormExport->isVisible())
            FormExport->StartExport(TFormExport::ExportAfterDownload);
        else
            MsgBox->Show(langText(TextCompleted), MsgBoxStyle::MB_ICONINFORMATION);
    }
    // Only the window's place is stored here. Its other settings are stored at destruction.
    WriteFormPositions(this, QStringLiteral("DownloadForm"), StoredPlace::PlaceOnly);
    setEnabled(true);
}

// What arrived is kept as any transfer broken off keeps it: in the chosen file, unless that would replace a
// file that was there before.
void TFormDownload::ReportEndedShort(bool kept) const
{
    ReportFailure(QStringLiteral("The download ended short: the Marlot's memory changed during the download, and it "
                                 "sent %1 of the %2 bytes it held when the download began. %3")
                      .arg(QString::number(BytesReceived), QString::number(TotalBytes), WhatArrived(kept)));
}

// The user who closed the window is told in a box; an automatic download, which nobody may be watching, in the
// automated contact's log.
void TFormDownload::ReportClosedDuringTransfer(bool kept) const
{
    const QString text = QStringLiteral("The download was stopped when its window was closed, after %1 of %2 bytes. %3")
                             .arg(QString::number(BytesReceived), QString::number(TotalBytes), WhatArrived(kept));
    if (Automatic)
        FormAuto->Tell(text);
    else
        MsgBox->Show(text, MsgBoxStyle::MB_ICONWARNING);
}

QString TFormDownload::WhatArrived(bool kept) const
{
    const QString file = QDir::toNativeSeparators(chosenFile_);
    return kept ? QStringLiteral("What arrived is in \"%1\".").arg(file) : QStringLiteral("\"%1\" is as it was before.").arg(file);
}

// The file as the disk holds it, before it takes its name: as long as its header says, and, for a logger's own
// file, one that loads. Empty when whole, else why it is not.
QString TFormDownload::FileNotWhole(const QString& written) const
{
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // Reads the first 14 bytes, up to and including the three data-length bytes at offsets 11 to
    // 13.
    const QByteArray header = file.read(IdentDataLengthAt + 3);
    if (header.size() < IdentDataLengthAt + 3)
        return QStringLiteral("The file on disk has no whole header.");
    const auto byte = [&header](int at) { return qint64(uint8_t(header[at])); };
    const qint64 dataLength = byte(IdentDataLengthAt) << 16 | byte(IdentDataLengthAt + 1) << 8 | byte(IdentDataLengthAt + 2);
    // For example, with dataStart_ 200 and a length of 0x000400, the file must be exactly 1224
    // bytes.
    if (file.size() != dataStart_ + dataLength)
        return QStringLiteral("The file on disk holds %1 bytes where its header gives %2.").arg(file.size()).arg(dataStart_ + dataLength);
    // In energy mode the size check is the whole test, and the file is not loaded.
    if (FormMain && FormMain->EnergyMode)
        return {};
    TDATFile1000 loaded;
    return loaded.Open(written, false, false) ? QString() : TDATFile1000::ErrorText(loaded.LoadResult());
}

// Run texts go back into the file only where the grid's rows stand for the file's runs: an all-runs download
// whose list was filled for it, or the one run chosen from that list. Empty when the texts were written and
// the runs joined as asked, else what failed and why.
QString TFormDownload::FinishCompletedFile()
{
    QStringList texts;
    // Grid texts are used only when the list was filled. Each text is cut to 40 characters, and an
    // empty cell gives an empty text.
    if (listFilled_ && RadioAllRuns->isChecked()) {
        for (int row = 1; row < StringGrid1->rowCount(); ++row)
            texts << (StringGrid1->item(row, 1) ? StringGrid1->item(row, 1)->text().left(RunTextLength) : QString());
    } else if (listFilled_ && ChosenRun() >= 1 && ChosenRun() < StringGrid1->rowCount() && StringGrid1->item(ChosenRun(), 1)) {
        texts << StringGrid1->item(ChosenRun(), 1)->text().left(RunTextLength);
    }
    const QString file = QDir::toNativeSeparators(chosenFile_);
    QStringList failures;
    TDATFile1000 dat;
    if (!texts.isEmpty() && !dat.WriteRunTexts(chosenFile_, texts))
        failures << QStringLiteral("The run texts could not be written to \"%1\". %2").arg(file, dat.FailureText());
    // Joining runs needs the file to open first. A failure of either step is reported along with
    // any run-text failure.
    if (MergeAllRuns && !(dat.Open(chosenFile_, false) && dat.JoinRuns()))
        failures << QStringLiteral("The runs of \"%1\" could not be joined. %2").arg(file, dat.FailureText());
    if (!failures.isEmpty())
        failures << QStringLiteral("The downloaded file holds the runs as the logger sent them.");
    return failures.join(u'\n');
}

// Empty or non-numeric text gives 0, which matches no run.
int TFormDownload::ChosenRun() const { return EditRun->text().toInt(); }
