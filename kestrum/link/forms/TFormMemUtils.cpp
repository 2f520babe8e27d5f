/*
 * A modal dialog with two tabs for memory cards: one fills a card's free space with a zero-filled
 * card file, the other turns a card file into a DAT file. Each showing clears the log and lists
 * the removable drives; picking a drive reads its free and total bytes into the figures and
 * SelectedFree, which Prepare later uses to size the file. Prepare checks the card is empty and
 * its free space lies within bounds, then writes the file block by block and lists the drives
 * again. Convert hands both paths to CardFileConverter and relays its progress and messages into
 * this window.
 */
#include "TFormMemUtils.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataFolder.h"
#include "kestrum/link/CardFileConverter.h"
#include "platform/SaveFile.h"
#include "platform/Volumes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabPage.h"
#include "platform/ui/TextRoom.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

TFormMemUtils* FormMemUtils = nullptr;

namespace {

// Joined to each drive root by cardFileOf; the Convert page offers it only when it exists on the
// selected card.
const QString CardFileName = QStringLiteral("Marlot.tad");
constexpr int DatFileNameLength = 100;

// These boxes show figures or paths that can't be typed in; the Browse buttons still fill them
// through setText.
QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

QPlainTextEdit* memo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

// Integer division truncates: 1,999 bytes shows "1 K", and the -1 that DiskSpace returns for a
// missing volume shows "0 K".
QString kiloText(qint64 bytes) { return QString::number(bytes / 1000) + QStringLiteral(" K"); }

} // namespace

TFormMemUtils::TFormMemUtils(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMemUtils"));
    setWindowTitle(langText(684));
    setModal(true);
    PageControlMemCard = new QTabWidget(this);
    buildPreparationPage();
    buildConversionPage();
    ButtonClose = new QPushButton(langText(905), this);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormMemUtils::ButtonCloseClick);
    connect(PageControlMemCard, &QTabWidget::currentChanged, this, &TFormMemUtils::PageControlMemCardChange);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControlMemCard);
    layout->addLayout(closeRow);
}

void TFormMemUtils::buildPreparationPage()
{
    TabSheetPrep = new QWidget(PageControlMemCard);
    drivesBox = new QComboBox(TabSheetPrep);
    drivesBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EditSize = readOnlyEdit(TabSheetPrep);
    freeEdit = readOnlyEdit(TabSheetPrep);
    EditStatus = readOnlyEdit(TabSheetPrep);
    ButtonRefresh = new QPushButton(langText(689), TabSheetPrep);
    ButtonFormat = new QPushButton(langText(682), TabSheetPrep);
    ButtonPrepare = new QPushButton(langText(687), TabSheetPrep);
    Memo1 = memo(TabSheetPrep);
    ProgressBar1 = new QProgressBar(TabSheetPrep);
    // The percent is shown as text by Label4 beside the bar instead.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    Label4 = new QLabel(TabSheetPrep);
    // activated fires only on the user's choice, not on setCurrentIndex, so RefreshDriveList calls
    // drivesBoxChange itself.
    connect(drivesBox, &QComboBox::activated, this, &TFormMemUtils::drivesBoxChange);
    connect(ButtonRefresh, &QPushButton::clicked, this, &TFormMemUtils::ButtonRefreshClick);
    connect(ButtonFormat, &QPushButton::clicked, this, &TFormMemUtils::ButtonFormatClick);
    connect(ButtonPrepare, &QPushButton::clicked, this, &TFormMemUtils::ButtonCreateTADClick);

    auto* figures = new QFormLayout;
    figures->addRow(langText(690), drivesBox);
    figures->addRow(langText(692), EditSize);
    figures->addRow(langText(683), freeEdit);
    figures->addRow(langText(885), EditStatus);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButtonRefresh);
    buttons->addWidget(ButtonFormat);
    buttons->addWidget(ButtonPrepare);
    buttons->addStretch();
    auto* progress = new QHBoxLayout;
    progress->addWidget(new QLabel(langText(693), TabSheetPrep));
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(Label4);
    auto* page = new QGridLayout(TabSheetPrep);
    page->addLayout(figures, 0, 0);
    page->addLayout(buttons, 0, 1);
    page->addWidget(Memo1, 1, 0, 1, 2);
    page->addLayout(progress, 2, 0, 1, 2);
    platform::ui::addTabPage(PageControlMemCard, TabSheetPrep, langText(678));
}

void TFormMemUtils::buildConversionPage()
{
    TabSheetConvert = new QWidget(PageControlMemCard);
    EditTAD = readOnlyEdit(TabSheetConvert);
    EditDAT = readOnlyEdit(TabSheetConvert);
    // setMaxLength also cuts text given by setText, so a chosen path longer than 100 characters is
    // shortened in the box.
    EditDAT->setMaxLength(DatFileNameLength);
    ButtonBrowseTAD = new QPushButton(langText(733), TabSheetConvert);
    ButtonBrowseDAT = new QPushButton(langText(733), TabSheetConvert);
    ButtonConvert = new QPushButton(langText(679), TabSheetConvert);
    MemoConvert = memo(TabSheetConvert);
    ProgressBarConvert = new QProgressBar(TabSheetConvert);
    ProgressBarConvert->setRange(0, 100);
    connect(ButtonBrowseTAD, &QPushButton::clicked, this, &TFormMemUtils::ButtonBrowseTADClick);
    connect(ButtonBrowseDAT, &QPushButton::clicked, this, &TFormMemUtils::ButtonBrowseDATClick);
    connect(ButtonConvert, &QPushButton::clicked, this, &TFormMemUtils::ButtonConvertClick);

    auto* page = new QGridLayout(TabSheetConvert);
    page->addWidget(new QLabel(langText(691), TabSheetConvert), 0, 0);
    page->addWidget(EditTAD, 0, 1);
    page->addWidget(ButtonBrowseTAD, 0, 2);
    page->addWidget(new QLabel(langText(680), TabSheetConvert), 1, 0);
    page->addWidget(EditDAT, 1, 1);
    page->addWidget(ButtonBrowseDAT, 1, 2);
    page->addWidget(ButtonConvert, 2, 2);
    page->addWidget(MemoConvert, 3, 0, 1, 3);
    page->addWidget(new QLabel(langText(498), TabSheetConvert), 4, 0);
    page->addWidget(ProgressBarConvert, 4, 1, 1, 2);
    platform::ui::addTabPage(PageControlMemCard, TabSheetConvert, langText(681));
}

void TFormMemUtils::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// DrivesFound is reset so the Convert tab offers no card file until the list finds a drive again.
void TFormMemUtils::FormShow()
{
    Memo1->clear();
    DrivesFound = false;
    DriveLetters.clear();
    RefreshDriveList();
}

void TFormMemUtils::ButtonRefreshClick()
{
    Memo1->clear();
    RefreshDriveList();
}

// The combo box and DriveLetters are filled in the same order, so its index picks the root; an
// empty list gives index -1 and thus an empty root.
QString TFormMemUtils::selectedRoot() const
{
    const int index = drivesBox->currentIndex();
    return index >= 0 && index < DriveLetters.size() ? DriveLetters.at(index) : QString();
}

QString TFormMemUtils::cardFileOf(const QString& root) const
{
    return QDir(root).filePath(CardFileName);
}

// With no drive, Format and Prepare are disabled and the figures cleared; otherwise the first
// drive is selected and its figures read.
void TFormMemUtils::RefreshDriveList()
{
    drivesBox->clear();
    DriveLetters = FindRemovableDrives();
    drivesBox->addItems(DriveLetters);
    fitToListedDrives();
    if (DriveLetters.isEmpty()) {
        Memo1->appendPlainText(langText(686));
        ButtonFormat->setEnabled(false);
        ButtonPrepare->setEnabled(false);
        freeEdit->clear();
        EditSize->clear();
        EditStatus->clear();
        return;
    }
    DrivesFound = true;
    drivesBox->setCurrentIndex(0);
    // Set even when the card file is not there yet, since Prepare may create it.
    EditTAD->setText(cardFileOf(DriveLetters.constFirst()));
    ButtonFormat->setEnabled(true);
    drivesBoxChange();
}

// The window, already shown when it lists the drives, widens so that the closed list and the card file's box
// show the whole path of each card listed.
void TFormMemUtils::fitToListedDrives()
{
    // Fixed at the hint taken after the items are added, so the closed list fits the longest root.
    drivesBox->setMinimumWidth(drivesBox->sizeHint().width());
    const QFontMetrics metrics = EditTAD->fontMetrics();
    QString widest;
    // Pixel widths are compared, not character counts; on a tie the earlier root is kept.
    for (const QString& root : DriveLetters)
        if (metrics.horizontalAdvance(cardFileOf(root)) > metrics.horizontalAdvance(widest))
            widest = cardFileOf(root);
    platform::ui::fitBoxTo(EditTAD, widest);
}

// Removable volumes that can be read and hold less than 50,000,000 free bytes: memory cards, not disks.
QStringList TFormMemUtils::FindRemovableDrives() const
{
    QStringList roots;
    for (const platform::Volume& volume : platform::mountedVolumes()) {
        if (roots.size() == MaxDrives)
            break;
        if (volume.removable && volume.ready && volume.bytesFree >= 0 && volume.bytesFree < MaxCardFreeBytes)
            roots += volume.rootPath;
    }
    return roots;
}

// Both results are -1 when no volume is found at root, as for an empty root.
qint64 TFormMemUtils::DiskSpace(const QString& root, qint64& totalBytes)
{
    const platform::Volume volume = platform::volumeAt(root);
    totalBytes = volume.rootPath.isEmpty() ? -1 : volume.bytesTotal;
    return volume.rootPath.isEmpty() ? -1 : volume.bytesFree;
}

// A card counts as empty only when free bytes equal total bytes; with no volume both are -1, so
// Prepare turns on, but ButtonCreateTADClick then stops at the empty root.
void TFormMemUtils::drivesBoxChange()
{
    qint64 total = 0;
    SelectedFree = DiskSpace(selectedRoot(), total);
    freeEdit->setText(kiloText(SelectedFree));
    EditSize->setText(kiloText(total));
    const bool empty = SelectedFree == total;
    ButtonPrepare->setEnabled(empty);
    EditStatus->setText(langText(empty ? 317 : 308));
    // The bar and the percent label start from zero for the newly chosen drive.
    setPreparationProgress(0);
    Label4->clear();
}

// Returns 1 when the root lists any entry, hidden or system ones included; 2 when free space, in
// 1024-byte units, is above most or below least; else 0. Example: 30,000,000 free bytes is 29,296
// units.
int TFormMemUtils::CheckCardForPreparation(const QString& root, int most, int least) const
{
    if (!QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        return 1;
    qint64 total = 0;
    const qint64 freeKB = DiskSpace(root, total) / 1024;
    return freeKB > most || freeKB < least ? 2 : 0;
}

void TFormMemUtils::ButtonCreateTADClick()
{
    const QString root = selectedRoot();
    if (root.isEmpty())
        return;
    // Uses the free bytes read at the last selection; the remainder smaller than one block is left
    // unwritten.
    const qint64 blocks = SelectedFree / BlockSize;
    switch (CheckCardForPreparation(root, MostFreeKB, LeastFreeKB)) {
    case 1:
        Memo1->appendPlainText(langText(300));
        return;
    case 2:
        Memo1->appendPlainText(langText(301));
        return;
    default:
        Memo1->appendPlainText(langText(299));
    }
    // On success the card file can be converted later from the Convert page.
    if (!writeCardFile(cardFileOf(root), blocks)) {
        Memo1->appendPlainText(langText(304));
        return;
    }
    Memo1->appendPlainText(langText(314));
    setPreparationProgress(0);
    Label4->clear();
    // The card now has used space, so its status no longer reads empty and Prepare turns off; the
    // selection goes back to the first drive.
    RefreshDriveList();
}

// The card file is written whole or not at all: a card that fills up half-way keeps no part of it.
bool TFormMemUtils::writeCardFile(const QString& path, qint64 blocks)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray zeros(BlockSize, '\0');
    for (qint64 block = 0; block < blocks; ++block) {
        if (!platform::writeWhole(file, zeros))
            return false;
        const int percent = blocks > 1 ? int(block * 100 / (blocks - 1)) : 100;
        if (percent != ProgressBar1->value()) {
            setPreparationProgress(percent);
            Label4->setText(QString::number(percent) + QStringLiteral(" %"));
        }
    }
    return platform::commitWhole(file);
}

void TFormMemUtils::setPreparationProgress(int percent)
{
    ProgressBar1->setValue(percent);
}

// This program never formats a device: the user is told to use the system's disk utility.
void TFormMemUtils::ButtonFormatClick()
{
    const QString root = selectedRoot();
    const QString device = platform::volumeAt(root).device;
    MsgBox->Show(QStringLiteral("Kestrum does not format cards. To format the card in %1 (%2), use the system's "
                                "disk utility, then press \"%3\".")
                     .arg(root, device.isEmpty() ? QStringLiteral("unknown device") : device,
                          langText(689).remove(QLatin1Char('&'))),
                 MsgBoxStyle::MB_ICONINFORMATION);
    RefreshDriveList();
}

// Only on moving to the Convert tab with drives found; when the selected card has no card file,
// EditTAD keeps what it showed.
void TFormMemUtils::PageControlMemCardChange()
{
    if (PageControlMemCard->currentWidget() != TabSheetConvert || !DrivesFound)
        return;
    const QString card = cardFileOf(selectedRoot());
    if (QFileInfo::exists(card))
        EditTAD->setText(card);
}

// A cancelled dialog returns an empty name, so the box goes back to the last file chosen here,
// replacing a card path set by the drive list or the tab change.
void TFormMemUtils::ButtonBrowseTADClick()
{
    const QString chosen = platform::ui::getOpenFileName(this, QString(), selectedRoot(),
                                                         langText(316) + QStringLiteral(" (*.tad *.TAD)"));
    if (!chosen.isEmpty())
        lastTadChoice_ = chosen;
    EditTAD->setText(lastTadChoice_);
}

void TFormMemUtils::ButtonBrowseDATClick()
{
    QString chosen = platform::ui::getSaveFileName(this, QString(), DataFilePath(), QString(),
                                                   langText(298) + QStringLiteral(" (*.dat *.DAT)"), QString());
    if (chosen.isEmpty())
        return;
    // The extension test ignores case: "run.Dat" is kept, "run" becomes "run.dat" and "run.txt"
    // becomes "run.txt.dat".
    if (!chosen.right(4).toUpper().endsWith(QLatin1String(".DAT")))
        chosen += QStringLiteral(".dat");
    EditDAT->setText(chosen);
}

// The card file must exist and a DAT name be given before the bar is zeroed and the conversion
// runs; its result is not used here.
void TFormMemUtils::ButtonConvertClick()
{
    if (!QFileInfo::exists(EditTAD->text())) {
        MsgBox->Show(langText(315), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    if (EditDAT->text().isEmpty()) {
        MsgBox->Show(langText(297), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    ProgressBarConvert->setValue(0);
    ConvertCardFile(EditTAD->text(), EditDAT->text());
}

// Message 303 is shown as an error box, every other message is appended to MemoConvert with its
// detail; true only when the converter reports Converted.
bool TFormMemUtils::ConvertCardFile(const QString& cardFile, const QString& datFile)
{
    CardFileConverter converter;
    converter.onProgress = [this](int percent) { ProgressBarConvert->setValue(percent); };
    converter.onMessage = [this](int textId, const QString& detail) {
        if (textId == 303)
            MsgBox->Show(langText(textId) + detail, MsgBoxStyle::MB_ICONERROR);
        else
            MemoConvert->appendPlainText(langText(textId) + detail);
    };
    return converter.convert(cardFile, datFile) == CardFileConverter::Result::Converted;
}

void TFormMemUtils::ButtonCloseClick()
{
    close();
}
