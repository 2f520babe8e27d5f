// The main window's controls and menus, with their captions from the string table, and the connections of
// its handlers.

#include "StatusPanels.h"
#include "TFormMain.h"

#include "kestrum/core/services/TLangs.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/DeferredIcon.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the main window in code: a stack of wizard and command pages above a row of buttons, a
// status bar, and the menu bar, with most captions taken from the string table by number through
// langText. CreateControls makes the widgets and then calls CreateMenus, storing each control and
// item in a TFormMain field. ConnectHandlers then wires those fields to the form's handlers, so it
// can only run after both have been built. ShowEnergyCommands and ShowLoggerCommands later switch
// the connected page's captions and three View items between two sets. The telephone field accepts
// at most 30 characters.
constexpr int MaxTelephoneLength = 30;
// The serial field accepts at most four characters, so the preset "0000" fills it exactly.
constexpr int MaxSerialLength = 4;


// Makes a caption label in bold, changing only the weight of the label's own font, so its size and
// family still follow the style.
QLabel* heading(int textId, QWidget* parent)
{
    auto* label = new QLabel(langText(textId), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Width and height in pixels of every command button picture; commandIcon and commandButton both
// use it, so the pixmap and the button's icon size agree.
constexpr int CommandIconSize = 32;

// Every command button shows its picture at one size: a style that has only a smaller one is scaled up.
QIcon commandIcon(QStyle::StandardPixmap icon, const QWidget* parent)
{
    // The picture from deferredStandardIcon is asked for at 32 by 32; a pixmap of any other size,
    // such as 16 by 16, is scaled to that square, and KeepAspectRatio fits a non-square one inside
    // it without distortion.
    return platform::ui::deferredIcon([standard = platform::ui::deferredStandardIcon(parent, icon)] {
        const QSize size(CommandIconSize, CommandIconSize);
        const QPixmap pixmap = standard.pixmap(size);
        return QIcon(pixmap.size() == size ? pixmap : pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

// A command button keeps its picture and caption together; its place in the panel's grid centres it.
QToolButton* commandButton(int textId, QStyle::StandardPixmap icon, QWidget* parent)
{
    // The caption sits under the picture, and auto-raise keeps the button flat until the pointer
    // is over it.
    auto* button = new QToolButton(parent);
    button->setText(langText(textId));
    button->setIcon(commandIcon(icon, parent));
    button->setIconSize(QSize(CommandIconSize, CommandIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

void addCommandButton(QGridLayout* layout, QToolButton* button, int row, int column)
{
    // Stretch 1 on the button's row and column makes all used rows and columns share the page's
    // spare space equally, while the heading row, never stretched, keeps its natural height; a
    // second button in the same row or column just sets the same factor again.
    layout->addWidget(button, row, column, Qt::AlignCenter);
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(column, 1);
}

// A wizard step's Prev and Next buttons, side by side at the right of its last row; Next is the default
// button. The rows above take the spare height, so the question stays at the top.
void addStepButtons(QGridLayout* layout, int row, QPushButton*& prev, QPushButton*& next)
{
    // The buttons are parented to the grid's widget, so the layout must already be installed on a
    // page.
    QWidget* panel = layout->parentWidget();
    prev = new QPushButton(langText(636), panel);
    next = new QPushButton(langText(631), panel);
    next->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(prev);
    buttons->addWidget(next);
    // The spacer in the given row, with stretch 1, takes the spare height; the buttons go one row
    // lower, and a column span of -1 runs them to the grid's last column, so they sit at the right
    // however many columns the page uses.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
    layout->setRowStretch(row, 1);
    layout->addLayout(buttons, row + 1, 0, 1, -1);
}

// An empty shortcut, the default, leaves the item without one.
QAction* addItem(QMenu* menu, int textId, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(langText(textId));
    item->setShortcut(shortcut);
    return item;
}

} // namespace

void TFormMain::CreateControls()
{
    // Panels must exist before the page builders run, because each builder parents its page to it.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    Panels = new QStackedWidget(central);
    PanelDefaultStart = CreateStartPanel();
    PanelConnectType = CreateConnectTypePanel();
    PanelConnectMethod = CreateConnectMethodPanel();
    PanelConnecting = new QLabel(langText(283), Panels);
    PanelConnecting->setAlignment(Qt::AlignCenter);
    PanelConnecting->setWordWrap(true);
    PanelDefaultConnected = CreateConnectedPanel();
    // Pages are added in this order, so their stack indices are 0 start, 1 contact type, 2 contact
    // method, 3 connecting message, 4 connected; the first one added is the one shown at first.
    for (QWidget* panel : {PanelDefaultStart, PanelConnectType, PanelConnectMethod,
                           static_cast<QWidget*>(PanelConnecting), PanelDefaultConnected})
        Panels->addWidget(panel);
    // Stretch 1 gives the pages all spare height, leaving the button row at its natural height
    // below.
    layout->addWidget(Panels, 1);
    layout->addWidget(CreateButtonRow());
    setCentralWidget(central);

    MainStatusBar = new StatusPanels(this);
    MainStatusBar->setToolTip(langText(657));
    setStatusBar(MainStatusBar);
    // Menus come last; ConnectHandlers needs both the controls and these menu items to exist.
    CreateMenus();
}

QWidget* TFormMain::CreateStartPanel()
{
    auto* panel = new QWidget(Panels);
    auto* layout = new QGridLayout(panel);
    // The heading spans both command columns.
    layout->addWidget(heading(593, panel), 0, 0, 1, 2);
    SpButtonExport = commandButton(601, QStyle::SP_DialogSaveButton, panel);
    SpButtonFileView = commandButton(602, QStyle::SP_FileDialogContentsView, panel);
    SpButtonSettings = commandButton(666, QStyle::SP_FileDialogDetailedView, panel);
    SpButtonConnect = commandButton(599, QStyle::SP_DriveNetIcon, panel);
    addCommandButton(layout, SpButtonExport, 1, 0);
    addCommandButton(layout, SpButtonFileView, 1, 1);
    addCommandButton(layout, SpButtonSettings, 2, 0);
    addCommandButton(layout, SpButtonConnect, 2, 1);
    return panel;
}

QWidget* TFormMain::CreateConnectTypePanel()
{
    auto* panel = new QWidget(Panels);
    auto* layout = new QGridLayout(panel);
    layout->addWidget(heading(677, panel), 0, 0, 1, 3);
    RadioManual = new QRadioButton(langText(653), panel);
    RadioAutomated = new QRadioButton(langText(652), panel);
    RadioOffline = new QRadioButton(langText(654), panel);
    // Manual starts checked, matching ConnectTypeOptions, whose first page, the manual one, is the
    // one shown first.
    RadioManual->setChecked(true);
    auto* choices = new QVBoxLayout;
    for (QRadioButton* radio : {RadioManual, RadioAutomated, RadioOffline})
        choices->addWidget(radio);
    choices->addStretch();
    layout->addLayout(choices, 1, 0);

    // Pages are added in the same order as the radio buttons: 0 manual, 1 automated, 2 offline.
    ConnectTypeOptions = new QStackedWidget(panel);
    PanelManual = new QLabel(langText(597), ConnectTypeOptions);
    PanelManual->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelManual->setAlignment(Qt::AlignCenter);
    // ConnectTypeOptions must be created first, since both builders parent their pages to it.
    PanelAutomated = CreateAutomatedPanel();
    PanelOffline = CreateOfflinePanel();
    for (QWidget* options : {static_cast<QWidget*>(PanelManual), PanelAutomated, PanelOffline})
        ConnectTypeOptions->addWidget(options);
    // The options span rows 1 and 2 and columns 1 and 2; row 2 is the one addStepButtons
    // stretches, so the options grow with the window while the radio column stays packed at the
    // top by its own stretch.
    layout->addWidget(ConnectTypeOptions, 1, 1, 2, 2);
    // The step buttons land in row 3, under both the radio column and the options.
    addStepButtons(layout, 2, ButtonPrev1, ButtonNext1);
    return panel;
}

QWidget* TFormMain::CreateAutomatedPanel()
{
    auto* panel = new QWidget(ConnectTypeOptions);
    auto* layout = new QGridLayout(panel);
    CheckBoxAutoAllRuns = new QCheckBox(langText(619), panel);
    CheckBoxAutoRestart = new QCheckBox(langText(607), panel);
    CheckBoxSendTime = new QCheckBox(langText(646), panel);
    CheckBoxSendSetup = new QCheckBox(langText(641), panel);
    auto* labelSetupFile = new QLabel(langText(643), panel);
    // The setup file name starts filled in; through the buddy link, a mnemonic in the label's
    // caption would move focus to this field.
    EditSetupFile = new QLineEdit(QStringLiteral("default.dss"), panel);
    labelSetupFile->setBuddy(EditSetupFile);
    ButtonAutoBrowse = new QPushButton(langText(928), panel);
    // The check boxes span all three columns; the file row puts label, field and browse button
    // side by side.
    layout->addWidget(CheckBoxAutoAllRuns, 0, 0, 1, 3);
    layout->addWidget(CheckBoxAutoRestart, 1, 0, 1, 3);
    layout->addWidget(CheckBoxSendTime, 2, 0, 1, 3);
    layout->addWidget(CheckBoxSendSetup, 3, 0, 1, 3);
    layout->addWidget(labelSetupFile, 4, 0);
    layout->addWidget(EditSetupFile, 4, 1);
    layout->addWidget(ButtonAutoBrowse, 4, 2);
    return panel;
}

QWidget* TFormMain::CreateOfflinePanel()
{
    auto* panel = new QWidget(ConnectTypeOptions);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(langText(669), panel);
    ListBoxMlNames = new QListWidget(panel);
    label->setBuddy(ListBoxMlNames);
    layout->addWidget(label);
    layout->addWidget(ListBoxMlNames);
    return panel;
}

QWidget* TFormMain::CreateConnectMethodPanel()
{
    auto* panel = new QWidget(Panels);
    auto* layout = new QGridLayout(panel);
    layout->addWidget(heading(655, panel), 0, 0, 1, 3);
    RadioDirect = new QRadioButton(langText(616), panel);
    RadioModem = new QRadioButton(langText(647), panel);
    // Direct starts checked, which is why the telephone row below starts disabled;
    // RadioDirectClick and RadioModemClick are connected in ConnectWizardHandlers.
    RadioDirect->setChecked(true);
    layout->addWidget(RadioDirect, 1, 0);
    layout->addWidget(RadioModem, 2, 0);

    LabelPhone = new QLabel(langText(634), panel);
    EditTelephone = new QLineEdit(panel);
    EditTelephone->setMaxLength(MaxTelephoneLength);
    LabelPhone->setBuddy(EditTelephone);
    LabelPhone->setEnabled(false); // a direct contact dials nothing
    EditTelephone->setEnabled(false);
    ButtonPhoneList = new QPushButton(langText(633), panel);
    layout->addWidget(LabelPhone, 3, 0);
    layout->addWidget(EditTelephone, 3, 1);
    layout->addWidget(ButtonPhoneList, 3, 2);

    CheckNetwork = new QCheckBox(langText(629), panel);
    LabelSerial = new QLabel(langText(640), panel);
    ComboSerial = new QComboBox(panel);
    ComboSerial->setEditable(true);
    // NoInsert keeps a typed number out of the drop-down list when Enter is pressed.
    ComboSerial->setInsertPolicy(QComboBox::NoInsert);
    // With the digit validator, numbers from 0000 to 9999 can be entered, and a fifth digit is
    // refused.
    ComboSerial->lineEdit()->setMaxLength(MaxSerialLength);
    // Only digits can be typed; Enter and Tab keep their usual meaning.
    ComboSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ComboSerial));
    // setEditText emits no textEdited, so this preset does not reach ComboSerialChange.
    ComboSerial->setEditText(QStringLiteral("0000"));
    // The form's eventFilter sees the combo's events before the combo does.
    ComboSerial->installEventFilter(this);
    LabelSerial->setBuddy(ComboSerial);
    // The serial label and combo start disabled, while CheckNetwork starts unchecked.
    LabelSerial->setEnabled(false);
    ComboSerial->setEnabled(false);
    layout->addWidget(CheckNetwork, 4, 0, 1, 3);
    layout->addWidget(LabelSerial, 5, 0);
    layout->addWidget(ComboSerial, 5, 1);

    ButtonSerialConfig = new QPushButton(langText(611), panel);
    layout->addWidget(ButtonSerialConfig, 6, 0, 1, 2);
    // The step buttons go in rows 7 and 8, below the serial configuration button.
    addStepButtons(layout, 7, ButtonPrev2, ButtonNext2);
    return panel;
}

QWidget* TFormMain::CreateConnectedPanel()
{
    auto* panel = new QWidget(Panels);
    auto* layout = new QGridLayout(panel);
    // The heading spans all three columns, including the log controls' column.
    layout->addWidget(heading(598, panel), 0, 0, 1, 3);
    SpButtonDownload = commandButton(600, QStyle::SP_ArrowDown, panel);
    SpButtonMeter = commandButton(665, QStyle::SP_ComputerIcon, panel);
    // The meter and channel buttons start disabled; ShowEnergyCommands enables the channel one.
    SpButtonMeter->setEnabled(false);
    SpButtonConfig = commandButton(668, QStyle::SP_FileDialogDetailedView, panel);
    SpButtonChans = commandButton(483, QStyle::SP_FileDialogListView, panel);
    SpButtonChans->setEnabled(false);

    // Start/Stop and Clear share a place with the blanking panel that covers them during offline work.
    auto* logControls = new QWidget(panel);
    // StackAll keeps every page of this stack visible at once, with the current one drawn on top.
    auto* stack = new QStackedLayout(logControls);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* logButtons = new QWidget(logControls);
    auto* buttonsLayout = new QVBoxLayout(logButtons);
    // These icons are made for the form rather than for the page.
    BitBtnLog = new QPushButton(platform::ui::deferredStandardIcon(this, QStyle::SP_MediaStop), langText(670), logButtons);
    BitBtnLog->setToolTip(langText(671));
    BitBtnClear = new QPushButton(platform::ui::deferredStandardIcon(this, QStyle::SP_MediaSeekBackward), langText(594), logButtons);
    BitBtnClear->setToolTip(langText(596));
    buttonsLayout->addWidget(BitBtnLog);
    buttonsLayout->addWidget(BitBtnClear);
    PanelBlanking = new QWidget(logControls);
    // Auto-fill paints the blanking panel's background, so when shown it hides the buttons beneath
    // instead of letting them show through.
    PanelBlanking->setAutoFillBackground(true);
    stack->addWidget(logButtons);
    stack->addWidget(PanelBlanking);
    // The blanking panel is current, and so on top, but hidden, so the log buttons show until it
    // is shown again.
    stack->setCurrentWidget(PanelBlanking);
    PanelBlanking->hide();

    addCommandButton(layout, SpButtonDownload, 1, 0);
    addCommandButton(layout, SpButtonMeter, 1, 1);
    // The log controls are placed directly, so column 2 gets its stretch on the next line; row 1
    // already has it from addCommandButton.
    layout->addWidget(logControls, 1, 2, Qt::AlignCenter);
    layout->setColumnStretch(2, 1);
    addCommandButton(layout, SpButtonConfig, 2, 0);
    addCommandButton(layout, SpButtonChans, 2, 1);
    return panel;
}

QWidget* TFormMain::CreateButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // Disconnect starts disabled, like the Disconnect menu item.
    ButtonDisconnect = new QPushButton(langText(617), row);
    ButtonDisconnect->setToolTip(langText(658));
    ButtonDisconnect->setEnabled(false);
    ButtonExit = new QPushButton(langText(620), row);
    ButtonExit->setToolTip(langText(659));
    PanelPassword = new QWidget(row);
    auto* passwordLayout = new QHBoxLayout(PanelPassword);
    // No margins, so the password button lines up with the other buttons in the row.
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    SpeedButtonPassword = new QToolButton(PanelPassword);
    passwordLayout->addWidget(SpeedButtonPassword);
    // Checkable: its checked state after a click is what SpeedButtonPasswordClick reads.
    SpeedButtonPassword->setCheckable(true);
    SpeedButtonPassword->setIcon(platform::ui::deferredStandardIcon(this, QStyle::SP_DialogApplyButton));
    SpeedButtonPassword->setToolTip(langText(592));
    layout->addWidget(ButtonDisconnect);
    layout->addWidget(ButtonExit);
    // The stretch pushes the password panel to the right end of the row.
    layout->addStretch();
    layout->addWidget(PanelPassword);
    return row;
}

void TFormMain::CreateMenus()
{
    CreateFileMenu();
    CreateContactMenu();
    CreateSettingsMenu();
    CreateLoggerMenus();
    CreateHelpMenu();
}

void TFormMain::CreateFileMenu()
{
    // Ctrl+N, Ctrl+O and Ctrl+S are this menu's only shortcuts; the close, save, save-as and
    // download items start disabled.
    FileMenu = menuBar()->addMenu(langText(622));
    New1 = addItem(FileMenu, 630, QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = addItem(FileMenu, 632, QKeySequence(Qt::CTRL | Qt::Key_O));
    Close1 = addItem(FileMenu, 609);
    Close1->setEnabled(false);
    View1 = addItem(FileMenu, 649);
    ViewGraph1 = addItem(FileMenu, 651);
    FileMenu->addSeparator();
    Save1 = addItem(FileMenu, 638, QKeySequence(Qt::CTRL | Qt::Key_S));
    Save1->setEnabled(false);
    SaveAs1 = addItem(FileMenu, 639);
    SaveAs1->setEnabled(false);
    FileMenu->addSeparator();
    Download1 = addItem(FileMenu, 618);
    Download1->setEnabled(false);
    Export1 = addItem(FileMenu, 621);
    FileMenu->addSeparator();
    // This caption is the string table text with an ellipsis appended.
    MemoryCardUtilities1 = FileMenu->addAction(langText(684) + QStringLiteral("..."));
    // These two separators are kept in fields, unlike the menu's other separators.
    N12 = FileMenu->addSeparator();
    // These two captions are fixed English text, not taken from the string table.
    AddDeleteUsers1 = FileMenu->addAction(QStringLiteral("User Management..."));
    ViewAuditTrail1 = FileMenu->addAction(QStringLiteral("View Audit Trail..."));
    N11 = FileMenu->addSeparator();
    Exit1 = addItem(FileMenu, 620);
}

void TFormMain::CreateContactMenu()
{
    ContactMenu = menuBar()->addMenu(langText(612));
    Direct1 = addItem(ContactMenu, 615);
    Modem1 = addItem(ContactMenu, 628);
    Automated1 = addItem(ContactMenu, 604);
    ContactMenu->addSeparator();
    ContactWizard1 = addItem(ContactMenu, 613);
    ContactMenu->addSeparator();
    Disconnect1 = addItem(ContactMenu, 617);
    Disconnect1->setEnabled(false);
}

void TFormMain::CreateSettingsMenu()
{
    SettingsMenu = menuBar()->addMenu(langText(642));
    Preferences1 = addItem(SettingsMenu, 635);
    Communication1 = addItem(SettingsMenu, 610);
    SettingsMenu->addSeparator();
    PhoneList1 = addItem(SettingsMenu, 633);
    PasswordProtection = SettingsMenu->addMenu(langText(710));
    Protected = addItem(PasswordProtection, 664);
    Unprotected = addItem(PasswordProtection, 674);
    // One of the two is checked, as the lock's state says.
    auto* lockStates = new QActionGroup(PasswordProtection);
    for (QAction* state : {Protected, Unprotected}) {
        state->setCheckable(true);
        lockStates->addAction(state);
    }
    PasswordProtection->addSeparator();
    ChangePassword = addItem(PasswordProtection, 591);
}

void TFormMain::CreateLoggerMenus()
{
    // The logger menu is built in full but kept off the menu bar by hiding its menu action.
    MarlotMenu = menuBar()->addMenu(langText(644));
    Refresh1 = addItem(MarlotMenu, 637);
    Log1 = addItem(MarlotMenu, 626);
    Log1->setCheckable(true); // checked while the logger logs or waits to
    ClearMemory1 = addItem(MarlotMenu, 608);
    MarlotMenu->addSeparator();
    MlSettings1 = addItem(MarlotMenu, 488);
    MarlotMenu->menuAction()->setVisible(false);

    ViewMenu = menuBar()->addMenu(langText(648));
    MarlotStatus1 = addItem(ViewMenu, 645);
    Meter1 = addItem(ViewMenu, 627);
    Meter1->setEnabled(false);
    ChannelSetup1 = addItem(ViewMenu, 605);
    ChannelSetup1->setEnabled(false);
    // Alarm Programs and Transmitter Status have fixed English captions; Alarm Programs and the
    // separator after Transmitter Status start hidden.
    AlarmPrograms1 = ViewMenu->addAction(QStringLiteral("&Alarm Programs"));
    AlarmPrograms1->setVisible(false);
    TransmitterStatus1 = ViewMenu->addAction(QStringLiteral("&Transmitter Status"));
    ViewMenu->addSeparator()->setVisible(false);
    // Ctrl+F12 is assigned although the item starts hidden.
    ChansRanges1 = addItem(ViewMenu, 606, QKeySequence(Qt::CTRL | Qt::Key_F12));
    ChansRanges1->setVisible(false);
    // Like the logger menu, the View menu starts hidden on the menu bar.
    ViewMenu->menuAction()->setVisible(false);
}

void TFormMain::CreateHelpMenu()
{
    HelpMenu = menuBar()->addMenu(langText(623));
    // F1 opens the contents.
    Contents1 = addItem(HelpMenu, 614, QKeySequence(Qt::Key_F1));
    Index1 = addItem(HelpMenu, 625);
    HowToUseHelp1 = addItem(HelpMenu, 624);
    HelpMenu->addSeparator();
    About1 = addItem(HelpMenu, 603);
}

void TFormMain::ConnectHandlers()
{
    // Every sender used here is a field set by CreateControls or CreateMenus, so this must run
    // after them.
    ConnectWizardHandlers();
    connect(Direct1, &QAction::triggered, this, &TFormMain::Direct1Click);
    connect(Modem1, &QAction::triggered, this, &TFormMain::Modem1Click);
    connect(Automated1, &QAction::triggered, this, &TFormMain::Automated1Click);
    connect(New1, &QAction::triggered, this, &TFormMain::New1Click);
    connect(ContactWizard1, &QAction::triggered, this, &TFormMain::ContactWizard1Click);
    // The wizard, disconnect, download and communication commands are each reached from a menu
    // item and from a button, and each pair shares one handler.
    connect(SpButtonConnect, &QToolButton::clicked, this, &TFormMain::ContactWizard1Click);
    connect(Disconnect1, &QAction::triggered, this, &TFormMain::Disconnect1Click);
    connect(ButtonDisconnect, &QPushButton::clicked, this, &TFormMain::Disconnect1Click);
    connect(Download1, &QAction::triggered, this, &TFormMain::Download1Click);
    connect(SpButtonDownload, &QToolButton::clicked, this, &TFormMain::Download1Click);
    connect(Communication1, &QAction::triggered, this, &TFormMain::Communication1Click);
    connect(ButtonSerialConfig, &QPushButton::clicked, this, &TFormMain::Communication1Click);
    ConnectSecurityHandlers();
    ConnectCommandHandlers();
}

void TFormMain::ConnectWizardHandlers()
{
    using platform::ui::onClick;
    // Radio buttons and check boxes go through onClick; push buttons use their clicked signal
    // directly.
    onClick(RadioManual, this, &TFormMain::RadioManualClick);
    onClick(RadioAutomated, this, &TFormMain::RadioAutomatedClick);
    onClick(RadioOffline, this, &TFormMain::RadioOfflineClick);
    onClick(CheckBoxAutoRestart, this, &TFormMain::CheckBoxAutoRestartClick);
    onClick(RadioDirect, this, &TFormMain::RadioDirectClick);
    onClick(RadioModem, this, &TFormMain::RadioModemClick);
    onClick(CheckNetwork, this, &TFormMain::CheckNetworkClick);
    connect(ButtonAutoBrowse, &QPushButton::clicked, this, &TFormMain::ButtonAutoBrowseClick);
    connect(ButtonPrev1, &QPushButton::clicked, this, &TFormMain::ButtonPrev1Click);
    connect(ButtonNext1, &QPushButton::clicked, this, &TFormMain::ButtonNext1Click);
    connect(ButtonPrev2, &QPushButton::clicked, this, &TFormMain::ButtonPrev2Click);
    connect(ButtonNext2, &QPushButton::clicked, this, &TFormMain::ButtonNext2Click);
    // A change by the user, typed or chosen from the list; setting the text in code is no change.
    connect(ComboSerial->lineEdit(), &QLineEdit::textEdited, this, &TFormMain::ComboSerialChange);
    connect(ComboSerial, &QComboBox::activated, this, &TFormMain::ComboSerialChange);
}

namespace {
// String table numbers of the connected page's four command captions, the same numbers
// CreateConnectedPanel passes.
constexpr int TextDownload = 600;
constexpr int TextMeter = 665;
constexpr int TextLoggerSettings = 668;
constexpr int TextChannelSetup = 483;
} // namespace

void TFormMain::ShowEnergyCommands()
{
    // Enables the channel button, gives the four command buttons fixed English captions, then
    // hides three View items.
    SpButtonChans->setEnabled(true);
    SpButtonChans->setText(QStringLiteral("Meter Setup"));
    SpButtonMeter->setText(QStringLiteral("Meter Readings"));
    SpButtonConfig->setText(QStringLiteral("Logger Settings"));
    SpButtonDownload->setText(QStringLiteral("Download Data"));
    for (QAction* item : {TransmitterStatus1, Meter1, ChannelSetup1})
        item->setVisible(false);
}

void TFormMain::ShowLoggerCommands()
{
    // Restores the captions CreateConnectedPanel set, from the same string numbers, and shows the
    // three View items again; SpButtonChans keeps whatever enabled state it has.
    SpButtonChans->setText(langText(TextChannelSetup));
    SpButtonMeter->setText(langText(TextMeter));
    SpButtonConfig->setText(langText(TextLoggerSettings));
    SpButtonDownload->setText(langText(TextDownload));
    for (QAction* item : {TransmitterStatus1, Meter1, ChannelSetup1})
        item->setVisible(true);
}
