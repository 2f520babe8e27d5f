/*
 * Shows the phone list: a three-column tree of description, number and serial, loaded from
 * Phonelist.txt in the program directory. Entries are added, edited, deleted or connected to
 * through tool buttons, a context menu and keys. Adding and editing go through FormPhoneEdit,
 * which writes straight into ListViewPhone. Each close of the dialog passes through done, which
 * writes the whole list back to the file in CP1252 with CR LF line ends. Window position and
 * column widths are read from the registry on construction and written back on destruction.
 */
#include "TFormPhoneList.h"

#include "TFormPhoneEdit.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/core/forms/FormPositions.h"
#include "platform/Cp1252.h"
#include "platform/Registry.h"
#include "platform/ui/HelpContext.h"
#include "platform/SaveFile.h"
#include "platform/ui/ClosedWithProgram.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TFormPhoneList* FormPhoneList = nullptr;

namespace {

// Prefix of the registry values that ReadFormPositions and WriteFormPositions use for this window.
constexpr const char* PositionsPrefix = "PhoneForm";
// The registry values of the column widths, in column order.
constexpr const char* ColumnWidthValues[] = {"PhoneFormDescCol", "PhoneFormNumbCol", "PhoneFormSerCol"};
constexpr int ConnectHelpContext = 470;
constexpr int CloseHelpContext = 1030;
// Only this many leading characters of a line's serial field are read as the serial.
constexpr int SerialDigits = 4;

// Indices passed to langText for the dialog's caption, headers, menu items, hints and error text.
constexpr int TextConnect = 716;
constexpr int TextDescription = 717;
constexpr int TextAdd = 718;
constexpr int TextConnectItem = 719;
constexpr int TextDelete = 720;
constexpr int TextEdit = 721;
constexpr int TextAddEntry = 722;
constexpr int TextDeleteEntry = 723;
constexpr int TextEditEntry = 724;
constexpr int TextPhoneNumber = 725;
constexpr int TextCaption = 726;
constexpr int TextSerialNo = 727;
constexpr int TextSelectFirst = 331;
constexpr int TextClose = 905;

// Default column widths; their sum plus a margin also sets the first window width.
constexpr int DescriptionWidth = 200;
constexpr int NumberWidth = 100;
constexpr int SerialWidth = 70;

QString columnWidthValue(int column) { return QLatin1String(ColumnWidthValues[column]); }

// The serial field of a line: its first four characters as a number, 0 when they are not one.
QString serialText(const QString& field)
{
    bool ok = false;
    // "0042x" keeps "0042", reads as 42 and gives "42"; "ab" and an empty field both fail toInt
    // and give "0".
    const int serial = field.left(SerialDigits).toInt(&ok);
    return QString::number(ok ? serial : 0);
}

QTreeWidgetItem* entryOfLine(const QString& line)
{
    auto* entry = new QTreeWidgetItem;
    const qsizetype tab = line.indexOf(u'\t');
    const QString rest = tab < 0 ? line : line.mid(tab + 1);
    entry->setText(TFormPhoneList::DescriptionColumn, tab < 0 ? QString() : line.left(tab));
    const qsizetype serialTab = rest.indexOf(u'\t');
    if (serialTab < 0) {
        entry->setText(TFormPhoneList::NumberColumn, rest);
    } else {
        entry->setText(TFormPhoneList::NumberColumn, rest.left(serialTab));
        entry->setText(TFormPhoneList::SerialColumn, serialText(rest.mid(serialTab + 1)));
    }
    return entry;
}

QString lineOfEntry(const QTreeWidgetItem* entry)
{
    // The inverse of entryOfLine: the serial field is written only when the entry has one, so an
    // entry without a serial reads back the same.
    QString line = entry->text(TFormPhoneList::DescriptionColumn) + u'\t' + entry->text(TFormPhoneList::NumberColumn);
    const QString serial = TFormPhoneList::SerialOf(entry);
    if (!serial.isEmpty())
        line += u'\t' + serial;
    return line;
}

int byteOrder(const QString& a, const QString& b)
{
    // Compares the CP1252 bytes, so the order is by byte value and case-sensitive: "42" sorts
    // before "7", and "Z" before "a".
    return platform::toCp1252(a).compare(platform::toCp1252(b));
}

} // namespace

TFormPhoneList::TFormPhoneList(QWidget* parent)
    : QDialog(parent)
{
    CreateControls();
    ConnectHandlers();
    ReadFormPositions(this, QLatin1String(PositionsPrefix));
    ReadColumnWidths();
    // With no Core, an empty directory is joined to the file name.
    FileName = JoinPath(Core ? Core->ProgramDir : QString(), QStringLiteral("Phonelist.txt"));
    LoadList();
    platform::ui::closeWithProgram(*this);
}

TFormPhoneList::~TFormPhoneList()
{
    // Positions and widths are saved when the dialog object is destroyed, not each time it closes.
    WriteFormPositions(this, QLatin1String(PositionsPrefix));
    WriteColumnWidths();
}

void TFormPhoneList::CreateControls()
{
    setWindowTitle(langText(TextCaption));
    // Each tool button shows its text both as its caption and as its tooltip.
    const auto toolButton = [this](int hint) {
        auto* button = new QToolButton(this);
        button->setText(langText(hint));
        button->setToolTip(langText(hint));
        return button;
    };
    SpeedButtonAdd = toolButton(TextAddEntry);
    SpeedButtonEdit = toolButton(TextEditEntry);
    SpeedButtonDelete = toolButton(TextDeleteEntry);
    ButtonConnect = new QPushButton(langText(TextConnect), this);
    ButtonConnect->setToolTip(QStringLiteral("Connect to Selected Number."));
    ButtonClose = new QPushButton(langText(TextClose), this);
    ButtonClose->setToolTip(QStringLiteral("Close Window"));
    platform::ui::setHelpContext(ButtonConnect, ConnectHelpContext);
    platform::ui::setHelpContext(ButtonClose, CloseHelpContext);

    ListViewPhone = new QTreeWidget(this);
    ListViewPhone->setRootIsDecorated(false);
    ListViewPhone->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewPhone->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewPhone->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewPhone->setHeaderLabels({langText(TextDescription), langText(TextPhoneNumber), langText(TextSerialNo)});
    // Header clicks re-sort the list through ListViewPhoneColumnClick; the tree's own sorting is
    // not switched on.
    ListViewPhone->header()->setSectionsClickable(true);
    ListViewPhone->setColumnWidth(DescriptionColumn, DescriptionWidth);
    ListViewPhone->setColumnWidth(NumberColumn, NumberWidth);
    ListViewPhone->setColumnWidth(SerialColumn, SerialWidth);
    ListViewPhone->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets ListViewPhoneKeyDown see key presses before the tree handles them.
    ListViewPhone->installEventFilter(this);

    PopupMenuPhone = new QMenu(this);
    Add2 = PopupMenuPhone->addAction(langText(TextAdd));
    Edit2 = PopupMenuPhone->addAction(langText(TextEdit));
    Delete2 = PopupMenuPhone->addAction(langText(TextDelete));
    PopupMenuPhone->addSeparator();
    Connect1 = PopupMenuPhone->addAction(langText(TextConnectItem));

    auto* tools = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{SpeedButtonAdd, SpeedButtonEdit, SpeedButtonDelete})
        tools->addWidget(control);
    tools->addStretch();
    tools->addWidget(ButtonConnect);
    tools->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListViewPhone);
    // The margin of 40 is added to the three default column widths.
    resize(DescriptionWidth + NumberWidth + SerialWidth + 40, 300);
}

void TFormPhoneList::ConnectHandlers()
{
    connect(SpeedButtonAdd, &QToolButton::clicked, this, &TFormPhoneList::SpeedButtonAddClick);
    connect(Add2, &QAction::triggered, this, &TFormPhoneList::SpeedButtonAddClick);
    connect(SpeedButtonEdit, &QToolButton::clicked, this, &TFormPhoneList::SpeedButtonEditClick);
    connect(Edit2, &QAction::triggered, this, &TFormPhoneList::SpeedButtonEditClick);
    connect(SpeedButtonDelete, &QToolButton::clicked, this, &TFormPhoneList::SpeedButtonDeleteClick);
    connect(Delete2, &QAction::triggered, this, &TFormPhoneList::SpeedButtonDeleteClick);
    connect(ButtonConnect, &QPushButton::clicked, this, &TFormPhoneList::ButtonConnectClick);
    connect(Connect1, &QAction::triggered, this, &TFormPhoneList::ButtonConnectClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormPhoneList::ButtonCloseClick);
    connect(ListViewPhone->header(), &QHeaderView::sectionClicked, this, &TFormPhoneList::ListViewPhoneColumnClick);
    connect(ListViewPhone, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuPhone->popup(ListViewPhone->viewport()->mapToGlobal(at)); });
}

void TFormPhoneList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base class has shown the dialog.
    FormShow();
}

void TFormPhoneList::FormShow()
{
    ListViewPhone->setFocus();
    // Making the first entry current also selects it, so Enter, Delete and Connect act at once
    // without passing CheckSelection's warning.
    if (QTreeWidgetItem* first = ListViewPhone->topLevelItem(0))
        ListViewPhone->setCurrentItem(first);
}

void TFormPhoneList::ReadColumnWidths()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(QString::fromLatin1(TFormMain::PositionsKey)))
        return;
    for (int column = DescriptionColumn; column <= SerialColumn; ++column)
        ListViewPhone->setColumnWidth(column, registry.readInteger(columnWidthValue(column), ListViewPhone->columnWidth(column)));
}

void TFormPhoneList::WriteColumnWidths() const
{
    platform::Registry registry;
    // The key is created if it does not exist yet.
    if (!registry.openKey(QString::fromLatin1(TFormMain::PositionsKey), true))
        return;
    for (int column = DescriptionColumn; column <= SerialColumn; ++column)
        registry.writeInteger(columnWidthValue(column), ListViewPhone->columnWidth(column));
}

QString TFormPhoneList::SerialOf(const QTreeWidgetItem* entry)
{
    // An item whose serial column was never set has fewer columns, and reads as having no serial.
    return entry->columnCount() > SerialColumn ? entry->text(SerialColumn) : QString();
}

// Lines end with CR LF in the file; a line ending with LF alone is read the same way.
void TFormPhoneList::LoadList()
{
    ListViewPhone->clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // "A\t1\r\nB\t2\r\n" splits into "A\t1\r", "B\t2\r" and an empty last piece. The empty piece
    // is dropped and the CRs are chopped, giving two entries. An empty line in the middle still
    // becomes an entry with empty fields.
    QStringList lines = platform::fromCp1252(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        ListViewPhone->addTopLevelItem(entryOfLine(line));
    }
}

// A file that cannot be written is told; the user may make room and try again, or keep the entries in the list
// until the program ends, whose close of the list tries once more.
bool TFormPhoneList::SaveList()
{
    QByteArray content;
    // The whole content is built before anything is written.
    for (int i = 0; i < ListViewPhone->topLevelItemCount(); ++i)
        content += platform::toCp1252(lineOfEntry(ListViewPhone->topLevelItem(i))) + "\r\n";
    const auto write = [this, &content](QString& failureText) {
        QSaveFile file(FileName);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves the earlier file as it was.
        if (platform::saveWhole(file, content))
            return true;
        failureText = QStringLiteral("Cannot write phone list file \"%1\". %2\n\nThe file keeps its earlier entries.")
                          .arg(QDir::toNativeSeparators(FileName), file.errorString());
        return false;
    };
    // SaveList returns what retryOrCancel returns; done does not look at it.
    return settingswrite::retryOrCancel(write);
}

bool TFormPhoneList::CheckSelection()
{
    // A current item that has been deselected counts as no selection.
    if (ListViewPhone->currentItem() && ListViewPhone->currentItem()->isSelected())
        return true;
    QApplication::beep();
    MsgBox->Show(langText(TextSelectFirst), MsgBoxStyle::MB_ICONERROR);
    return false;
}

// The item count as index makes the new entry go at the end of the list.
void TFormPhoneList::SpeedButtonAddClick() { FormPhoneEdit->ShowNew(uint32_t(ListViewPhone->topLevelItemCount())); }

void TFormPhoneList::SpeedButtonEditClick()
{
    if (CheckSelection())
        FormPhoneEdit->ShowExisting(uint32_t(ListViewPhone->indexOfTopLevelItem(ListViewPhone->currentItem())));
}

void TFormPhoneList::SpeedButtonDeleteClick()
{
    if (CheckSelection())
        delete ListViewPhone->currentItem();
}

void TFormPhoneList::ButtonConnectClick()
{
    if (!CheckSelection())
        return;
    const QTreeWidgetItem* entry = ListViewPhone->currentItem();
    const QString serial = SerialOf(entry);
    // The number, serial and network tick are copied into the main form's call fields.
    FormMain->EditTelephone->setText(entry->text(NumberColumn));
    FormMain->ComboSerial->setEditText(serial);
    FormMain->CheckNetwork->setChecked(!serial.isEmpty());
    // close makes QDialog call reject and so done, which saves the list before the main form moves
    // on to the modem call.
    close();
    FormMain->RadioModem->setChecked(true);
    FormMain->ButtonNext2Click();
}

void TFormPhoneList::ButtonCloseClick() { close(); }

void TFormPhoneList::done(int result)
{
    // OK, Close, Escape and the window's close box all end here, so the list is saved on each
    // close; the dialog closes whether or not the write succeeds.
    SaveList();
    QDialog::done(result);
}

void TFormPhoneList::ListViewPhoneColumnClick(int column)
{
    // The column is kept for ListViewPhoneCompare to read during the sort.
    SortColumn = column;
    QList<QTreeWidgetItem*> entries;
    // Items are taken out, sorted and put back. stable_sort keeps equal items in their previous
    // order, and every click sorts ascending.
    while (ListViewPhone->topLevelItemCount() > 0)
        entries.append(ListViewPhone->takeTopLevelItem(0));
    std::stable_sort(entries.begin(), entries.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return ListViewPhoneCompare(a, b) < 0; });
    ListViewPhone->addTopLevelItems(entries);
}

int TFormPhoneList::ListViewPhoneCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const
{
    if (SortColumn == DescriptionColumn || SortColumn == NumberColumn)
        return QString::localeAwareCompare(a->text(SortColumn).toLower(), b->text(SortColumn).toLower());
    const QString serialA = SerialOf(a);
    const QString serialB = SerialOf(b);
    // For the serial column, entries without a serial come first. Entries with serials are ordered
    // by serial bytes, and entries without serials by description bytes.
    if (serialA.isEmpty() != serialB.isEmpty())
        return serialA.isEmpty() ? -1 : 1;
    if (!serialA.isEmpty())
        return byteOrder(serialA, serialB);
    return byteOrder(a->text(DescriptionColumn), b->text(DescriptionColumn));
}

bool TFormPhoneList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListViewPhone && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key ListViewPhoneKeyDown handles is consumed, so the tree does not also act on it.
        if (ListViewPhoneKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter edits, Delete and the keypad's minus delete, the keypad's plus adds.
bool TFormPhoneList::ListViewPhoneKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag separates the keypad's minus and plus from the main keyboard's, which fall
    // through to the tree.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SpeedButtonEditClick();
    else if (key == Qt::Key_Delete || (keypad && key == Qt::Key_Minus))
        SpeedButtonDeleteClick();
    else if (keypad && key == Qt::Key_Plus)
        SpeedButtonAddClick();
    else
        return false;
    return true;
}
