/*
 * Keeps the audit trail as one sealed blob in the audit file, with the previous blob kept as a
 * backup, and shows the entries in a table that is built when first needed. Each public trail call
 * fetches the key from the security settings and returns false when there is none, then hands off
 * to a private helper that takes the key. AddEntry checks or restores the file, reads all entries,
 * moves the current file to the backup, then rewrites everything plus the new entry. The viewer
 * reads the file again each time it is shown.
 */
#include "TFormAudit.h"

#include "kestrum/core/AuditFile.h"
#include "kestrum/core/SecuritySettings.h"
#include "kestrum/core/SeededRandom.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FrozenColumns.h"
#include "platform/ui/GridPrinter.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormAudit* FormAudit = nullptr;

namespace {

constexpr int RowHeight = 18;
constexpr int ColumnMargin = 10;
constexpr int IvModulus = 256;

const QStringList Headings = {QStringLiteral("Time and Date"), QStringLiteral("User"), QStringLiteral("Comment"),
                              QStringLiteral("Marlot"), QStringLiteral("DAT File")};

void showError(const QString& text) { MsgBox->Show(text, MsgBoxStyle::MB_ICONERROR); }

const QString CouldNotCreate = QStringLiteral(
    "Couldn't create audit file. Make sure your Kestrum folder is writeable and contains free space.");

// Gives nullopt only when the file cannot be opened. An empty file gives an empty array, which
// unseal then judges.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

TFormAudit::TFormAudit(QWidget* parent)
    : QDialog(parent)
    , grid_(new QStandardItemModel(this))
{
    setWindowTitle(QStringLiteral("Audit Viewer"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    SpeedButtonPrintGraph = new QToolButton(panel);
    SpeedButtonPrintGraph->setText(QStringLiteral("Print"));
    SpeedButtonPrintGraph->setToolTip(QStringLiteral("Print"));
    panelLayout->addWidget(SpeedButtonPrintGraph);
    panelLayout->addStretch();
    layout->addWidget(panel);
    // The table is built inside the lazy part's factory, so it joins the layout below the button
    // row whenever it is first needed. grid_ already exists by then because the member list
    // creates it.
    StringGridAudit.makeWhenNeeded(this, [this, layout] {
        auto* view = new QTableView(this);
        view->setModel(grid_);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(RowHeight);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (new platform::ui::FrozenColumns(view))->setCount(1);
        layout->addWidget(view);
        return view;
    });
    resize(640, 400);
    connect(SpeedButtonPrintGraph, &QToolButton::clicked, this, &TFormAudit::SpeedButtonPrintGraphClick);
}

bool TFormAudit::AddEntry(const QString& user, const QString& comment, const QString& logger,
                          const QString& datFile, const QByteArray& extra)
{
    // The time is taken before any file work, so it records when the entry was asked for.
    const QString time = auditfile::entryTime(platform::now());
    const std::optional<QByteArray> key = securitysettings::auditKey();
    // Without a key, no file is touched and no message is shown.
    if (!key)
        return false;
    QByteArray entries;
    // A missing "audit" beside a backup is a write that failed half way: the backup holds the earlier entries.
    if (QFile::exists(auditfile::fileName()) || QFile::exists(auditfile::backupFileName())) {
        // verifyOrRestore may itself call AddEntry to log a restore. In that case the trail read
        // here already holds that restore entry.
        if (!verifyOrRestore(*key) || !readTrail(*key, entries))
            return false;
        // QFile::rename does not overwrite an existing target, so the old backup must go first.
        QFile::remove(auditfile::backupFileName());
        if (!QFile::rename(auditfile::fileName(), auditfile::backupFileName())) {
            showError(CouldNotCreate);
            return false;
        }
    }
    // On the very first entry neither file exists, so entries is empty and the trail is this one
    // entry.
    entries += auditfile::makeEntry(time, user, comment, logger, datFile, extra);
    // A failed write can leave only the backup. The next AddEntry then finds the backup and
    // restores it through verifyOrRestore.
    return writeTrail(*key, entries);
}

bool TFormAudit::ReadTrail(QByteArray& entries)
{
    const std::optional<QByteArray> key = securitysettings::auditKey();
    return key && readTrail(*key, entries);
}

bool TFormAudit::WriteTrail(const QByteArray& entries)
{
    const std::optional<QByteArray> key = securitysettings::auditKey();
    return key && writeTrail(*key, entries);
}

bool TFormAudit::VerifyOrRestore()
{
    const std::optional<QByteArray> key = securitysettings::auditKey();
    return key && verifyOrRestore(*key);
}

qint64 TFormAudit::TrailSize() const
{
    const QFileInfo file(auditfile::fileName());
    // A 1000-byte file reports 1000 minus IvFieldBytes. A missing file reports 0.
    return file.exists() ? file.size() - auditfile::IvFieldBytes : 0;
}

bool TFormAudit::readTrail(const QByteArray& key, QByteArray& entries)
{
    const std::optional<QByteArray> file = readFile(auditfile::fileName());
    // Both an unopenable file and a failed seal give false, and entries is left untouched.
    const std::optional<QByteArray> unsealed = file ? auditfile::unseal(*file, key) : std::nullopt;
    if (!unsealed)
        return false;
    entries = *unsealed;
    return true;
}

bool TFormAudit::writeTrail(const QByteArray& key, const QByteArray& entries)
{
    // A fresh initial-vector field is drawn for every write rather than kept from the file that
    // was read.
    const QByteArray ivField = seededrandom::draw(auditfile::IvFieldBytes, IvModulus);
    const QByteArray bytes = auditfile::seal(entries, key, ivField);
    QSaveFile file(auditfile::fileName());
    if (!platform::saveWhole(file, bytes)) {
        showError(CouldNotCreate);
        return false;
    }
    return true;
}

bool TFormAudit::verifyOrRestore(const QByteArray& key)
{
    QByteArray entries;
    // A readable trail needs nothing more; the entries read here are discarded.
    if (readTrail(key, entries))
        return true;
    if (!restoreFromBackup(key)) {
        showError(QStringLiteral("Both the Audit Trail file and its backup are corrupted. Please re-install Kestrum "
                                 "or restore an earlier version of the Kestrum system files."));
        return false;
    }
    // Logs the restore with an empty user. This nested AddEntry finds the restored file sound and
    // appends to it.
    AddEntry(QString(), QString::fromLatin1(RestoreComment));
    showError(QStringLiteral(
        "The Audit Trail file was corrupted. It has now been successfully restored from a backup."));
    return true;
}

// The backup replaces "audit" only when it holds: a damaged "audit" is not thrown away for a damaged backup.
bool TFormAudit::restoreFromBackup(const QByteArray& key)
{
    const std::optional<QByteArray> backup = readFile(auditfile::backupFileName());
    if (!backup || !auditfile::unseal(*backup, key))
        return false;
    // The damaged file is removed first because rename will not replace it.
    QFile::remove(auditfile::fileName());
    return QFile::rename(auditfile::backupFileName(), auditfile::fileName());
}

void TFormAudit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The viewer shows what it can read, and says so when the trail does not hold.
void TFormAudit::FormShow()
{
    // clear() also drops the headings, so they are set again. One blank row stays when there is
    // nothing to show.
    grid_->clear();
    grid_->setHorizontalHeaderLabels(Headings);
    grid_->setRowCount(1);
    const std::optional<QByteArray> file = readFile(auditfile::fileName());
    if (file) {
        const std::optional<QByteArray> key = securitysettings::auditKey();
        if (key) {
            // A failed seal only warns. decryptEntries still runs over the raw file, so whatever
            // entries can be read are listed.
            if (!auditfile::unseal(*file, *key))
                showError(QStringLiteral("The Audit Trail file failed its check: it has been changed or damaged. "
                                         "The entries that could be read are shown."));
            FillGrid(auditfile::decryptEntries(*file, *key));
        }
    }
    ShadeFixedColumn();
    SizeColumns();
}

void TFormAudit::FillGrid(const QByteArray& entries)
{
    const QList<auditfile::Entry> rows = auditfile::parseEntries(entries);
    // An empty parse keeps the single blank row from FormShow.
    if (rows.isEmpty())
        return;
    grid_->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const auditfile::Entry& entry = rows.at(row);
        const QStringList cells = {entry.time, entry.user, entry.comment, entry.logger, entry.datFile};
        for (int column = 0; column < cells.size(); ++column)
            grid_->setItem(row, column, new QStandardItem(cells.at(column)));
    }
}

// The first column is fixed: drawn in the colour of the headings.
void TFormAudit::ShadeFixedColumn()
{
    // Every row gets an item in column 0, created empty where FillGrid put none, so the shade also
    // covers the blank row.
    const QBrush shade = palette().button();
    for (int row = 0; row < grid_->rowCount(); ++row) {
        if (!grid_->item(row, 0))
            grid_->setItem(row, 0, new QStandardItem);
        grid_->item(row, 0)->setBackground(shade);
    }
}

void TFormAudit::SizeColumns()
{
    const QFontMetrics metrics(font());
    for (int column = 0; column < grid_->columnCount(); ++column) {
        // Width is the widest of the heading and every cell in the column, plus a 10-pixel margin.
        // A 60-pixel widest cell gives 70.
        int width = metrics.horizontalAdvance(grid_->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < grid_->rowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(grid_->index(row, column).data().toString()));
        // Going through StringGridAudit builds the table if it was not made yet.
        StringGridAudit->setColumnWidth(column, width + ColumnMargin);
    }
}

void TFormAudit::SpeedButtonPrintGraphClick()
{
    const std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum"));
    // A null printer means none was chosen, and nothing is printed.
    if (!printer)
        return;
    platform::ui::GridPrintOptions options;
    // The headings come from the model's header rather than from grid rows.
    options.headingRows = 0;
    options.modelHeader = true;
    options.pageNumberFormat = QStringLiteral("Page: %1");
    options.font = font();
    platform::ui::printGrid(*printer, *grid_, options);
}
