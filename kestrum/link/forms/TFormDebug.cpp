/*
 * Shows a coloured trace of the link while the window is visible, and keeps the log file in step
 * with it. AddLine shows and logs a line, and AddUnloggedLine only shows one; both do nothing
 * while the window is hidden. A one-second timer trims the text back to LineCap lines. Showing the
 * window clears the text, starts the timer, stores that the window is open and turns on the link's
 * tracing flag. Hiding it turns tracing off, and closing it stops the timer and stores that it was
 * closed. The window's place is read at construction and written at destruction.
 */
#include "TFormDebug.h"

#include "TFormComms.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/link/CommsLog.h"
#include "platform/Registry.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

TFormDebug* FormDebug = nullptr;

namespace {

constexpr int TrimIntervalMs = 1000;
constexpr QSize DesignedSize(640, 320);

// A value outside the four named colours falls through the switch to the same aqua as the style
// sheet's default text colour.
QColor colourOf(CommsHost::DebugColour colour)
{
    switch (colour) {
    case CommsHost::DebugColour::Aqua:
        return QColor(0x00, 0xFF, 0xFF);
    case CommsHost::DebugColour::Yellow:
        return QColor(0xFF, 0xFF, 0x00);
    case CommsHost::DebugColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case CommsHost::DebugColour::Lime:
        return QColor(0x00, 0xFF, 0x00);
    }
    return QColor(0x00, 0xFF, 0xFF);
}

const QString PositionsPrefix = QStringLiteral("DebugForm");
const QString ShowDebugValue = QStringLiteral("ShowDebug");

} // namespace

TFormDebug::TFormDebug(QWidget* parent) : QWidget(parent)
{
    CreateControls();
    FormCreate();
}

TFormDebug::~TFormDebug() { FormDestroy(); }

void TFormDebug::CreateControls()
{
    setWindowTitle(QStringLiteral("Comms Debug"));
    resize(DesignedSize);

    RichDebug = new QPlainTextEdit(this);
    RichDebug->setReadOnly(true);
    RichDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichDebug->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: black; color: aqua; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichDebug);

    PopupMenuDebug = new QMenu(this);
    SelectAll1 = PopupMenuDebug->addAction(QStringLiteral("&Select All"), this, &TFormDebug::SelectAll1Click);
    SelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Copy1 = PopupMenuDebug->addAction(QStringLiteral("&Copy"), this, &TFormDebug::Copy1Click);
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    PopupMenuDebug->addSeparator();
    ClearDebug1 = PopupMenuDebug->addAction(QStringLiteral("&Clear Debug"), this, &TFormDebug::ClearDebug1Click);
    // Ctrl+A and Ctrl+C act only while the focus is in this window or one of its children, so they
    // do not take the keys from other windows.
    for (QAction* action : {SelectAll1, Copy1})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addActions({SelectAll1, Copy1});
    // The editor's own menu is replaced: a right click opens PopupMenuDebug at the click, mapped
    // from viewport coordinates to the screen.
    RichDebug->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichDebug, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuDebug->exec(RichDebug->viewport()->mapToGlobal(at)); });

    Timer1 = new platform::ui::IntervalTimer(this);
    // The timer stays off until the window is first shown.
    Timer1->setEnabled(false);
    Timer1->setInterval(TrimIntervalMs);
    connect(Timer1, &platform::ui::IntervalTimer::timeout, this, &TFormDebug::Timer1Timer);
}

void TFormDebug::FormCreate()
{
    ReadFormPositions(this, PositionsPrefix);
    platform::Registry registry;
    // The window appears at start-up only when the key opens and ShowDebug was stored as true. A
    // missing key or value leaves it hidden.
    if (registry.openKeyReadOnly(QString::fromLatin1(PositionsKey)) && registry.readBool(ShowDebugValue, false))
        show();
}

void TFormDebug::FormDestroy() { WriteFormPositions(this, PositionsPrefix); }

void TFormDebug::SaveShowDebug(bool shown)
{
    platform::Registry registry;
    // A key that cannot be opened leaves the stored value as it was.
    if (registry.openKey(QString::fromLatin1(PositionsKey), true))
        registry.writeBool(ShowDebugValue, shown);
}

// ---- Shown and closed ----

void TFormDebug::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) // not when the window comes back from being minimised
        FormShow();
}

void TFormDebug::FormShow()
{
    // Each showing starts from an empty trace.
    RichDebug->clear();
    Timer1->setEnabled(true);
    SaveShowDebug(true);
    SetLinkTracing(true);
}

void TFormDebug::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window is a spontaneous hide, so tracing stays on then. A call to hide or
    // close turns it off.
    if (!event->spontaneous())
        SetLinkTracing(false);
}

void TFormDebug::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing also hides the window, so the non-spontaneous hide event turns tracing off as well.
    FormClose();
}

void TFormDebug::FormClose()
{
    Timer1->setEnabled(false);
    SaveShowDebug(false);
}

// The link formats its trace lines only while someone shows them.
void TFormDebug::SetLinkTracing(bool tracing)
{
    // With no comms window the flag is left as it was.
    if (FormComms)
        FormComms->Link.DebugVisible = tracing;
}

// ---- Lines ----

void TFormDebug::AddLine(const QString& text, CommsHost::DebugColour colour)
{
    // A hidden window neither shows nor logs the line, so the log gets only lines that were on
    // screen.
    if (!isVisible())
        return;
    AppendLine(text, colour);
    LogLine(text);
}

void TFormDebug::AddUnloggedLine(const QString& text, CommsHost::DebugColour colour)
{
    if (isVisible())
        AppendLine(text, colour);
}

void TFormDebug::LogLine(const QString& text) { CommsLog::Append(text); }

void TFormDebug::AppendLine(const QString& text, CommsHost::DebugColour colour)
{
    QScrollBar* scrollBar = RichDebug->verticalScrollBar();
    // The view follows new lines only when the scroll bar was already at the bottom. A user who
    // has scrolled up stays where they are.
    const bool followingEnd = scrollBar->value() == scrollBar->maximum();
    QTextCharFormat format;
    format.setForeground(colourOf(colour));
    QTextCursor cursor(RichDebug->document());
    cursor.movePosition(QTextCursor::End);
    // Each line is its own block, so blockCount counts lines. The first line goes into the
    // existing empty block, so no blank line is left at the top.
    if (!RichDebug->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    if (followingEnd)
        scrollBar->setValue(scrollBar->maximum());
}

// A burst of traffic may leave more lines than the cap until the next tick.
void TFormDebug::Timer1Timer()
{
    // For example, 5200 lines gives an excess of 200. The cursor selects from the start across 200
    // block moves, and the first 200 lines are removed.
    const int excess = RichDebug->document()->blockCount() - LineCap;
    if (excess <= 0)
        return;
    QTextCursor cursor(RichDebug->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
    // After a trim the view jumps to the end, whatever part the user was reading.
    RichDebug->moveCursor(QTextCursor::End);
    RichDebug->ensureCursorVisible();
}

void TFormDebug::ClearDebug1Click() { RichDebug->clear(); }

void TFormDebug::SelectAll1Click() { RichDebug->selectAll(); }

void TFormDebug::Copy1Click() { RichDebug->copy(); }
