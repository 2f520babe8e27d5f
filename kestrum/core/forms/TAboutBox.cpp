/*
 * Builds the about dialog as a fixed-size vertical stack: a row of two framed standard icons, then
 * labels whose texts come from the language string table. The constructor creates every label
 * before FormCreate fills them, so the texts are set once the layout already holds the widgets.
 * ReadVersionValue supplies the version from a build-time define. Any mouse press that reaches the
 * dialog accepts and closes it.
 */
#include "TAboutBox.h"

#include "kestrum/core/services/TLangs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString AuthorCredit = QStringLiteral("the Kestrum developers");
const QString ContactAddress = QStringLiteral("support@corvane.example");
constexpr int PictureSize = 48;

// Scales the icon to a 48-pixel square and centres it in a sunken panel. Only a white picture gets
// a white background.
QLabel* framedPicture(const QIcon& icon, bool white, QWidget* parent)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(icon.pixmap(PictureSize, PictureSize));
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setAlignment(Qt::AlignCenter);
    if (white)
        picture->setStyleSheet(QStringLiteral("background: white"));
    return picture;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    LabelDescription = new QLabel(this);
    LabelDescription->setWordWrap(true);
    LabelAuthor = new QLabel(this);
    LabelVersion = new QLabel(this);
    LabelCopyright = new QLabel(this);
    LabelRights = new QLabel(this);
    LabelBugs = new QLabel(this);
    LabelBugs->setWordWrap(true);
    QFont bold = LabelBugs->font();
    bold.setBold(true);
    LabelBugs->setFont(bold);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);

    auto* layout = new QVBoxLayout(this);
    // CreatePictures asks style() for the icons, so it runs after the QDialog base exists.
    layout->addWidget(CreatePictures());
    layout->addWidget(LabelDescription);
    layout->addWidget(LabelAuthor);
    layout->addWidget(LabelVersion);
    layout->addWidget(separator);
    layout->addWidget(LabelCopyright);
    layout->addWidget(LabelRights);
    layout->addWidget(LabelBugs);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: the box keeps the size its texts take
    FormCreate();
}

QWidget* TAboutBox::CreatePictures()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(framedPicture(style()->standardIcon(QStyle::SP_ComputerIcon), true, row));
    layout->addStretch();
    layout->addWidget(framedPicture(style()->standardIcon(QStyle::SP_DriveNetIcon), false, row));
    return row;
}

void TAboutBox::FormCreate()
{
    setWindowTitle(langText(419));
    LabelDescription->setText(langText(423));
    // The table text is only a prefix. The credit is appended with no separator, so the table
    // entry must carry its own trailing space.
    LabelAuthor->setText(langText(421) + AuthorCredit);
    LabelVersion->setText(langText(1) + ReadVersionValue(QStringLiteral("FileVersion")));
    LabelCopyright->setText(langText(422));
    LabelRights->setText(langText(420));
    LabelBugs->setText(langText(424) + ContactAddress);
}

// The program's version information is its build's project version.
QString TAboutBox::ReadVersionValue(const QString& name)
{
    // Only "FileVersion" is answered. Any other name returns an empty string, which would leave
    // the version label showing its prefix alone.
    if (name == QLatin1String("FileVersion"))
        return QStringLiteral(KESTRUM_FILE_VERSION);
    return {};
}

void TAboutBox::mousePressEvent(QMouseEvent* event)
{
    // The press goes to the base handler first, then the dialog closes with an accepted result.
    QDialog::mousePressEvent(event);
    accept();
}
