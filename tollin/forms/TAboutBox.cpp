#include "tollin/forms/TAboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tollin {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent), ProductName(new QLabel(QStringLiteral("Tollin"), this)),
      Comments(new QLabel(QStringLiteral("Tollin is a Scheduling Utility for Windows 95/98 and  Windows NT4. It is "
                                         "designed as a companion for Corvane Kestrum by enabling scheduled automated "
                                         "contacts with Holmby and Corvane 1000 Series Marlots."),
                          this)),
      Version(new QLabel(this)), Copyright(new QLabel(QStringLiteral("Corvane"), this))
{
    setWindowTitle(QStringLiteral("About Tollin"));
    setModal(true);
    setFixedSize(412, 242);
    QFont productFont(QStringLiteral("Arial Narrow"));
    productFont.setPixelSize(37);
    productFont.setBold(true);
    ProductName->setFont(productFont);
    Comments->setWordWrap(true);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProductName);
    layout->addWidget(Comments);
    layout->addWidget(Version);
    layout->addWidget(bevel);
    layout->addWidget(Copyright);
}

QString TAboutBox::GetVersionString(const QString& key)
{
    // Any key other than "FileVersion" gives an empty string; the version text comes from the
    // TOLLIN_FILE_VERSION macro, fixed at build time.
    return key == QLatin1String("FileVersion") ? QStringLiteral(TOLLIN_FILE_VERSION) : QString();
}

void TAboutBox::FormShow() { Version->setText(QStringLiteral("Version: ") + GetVersionString(QStringLiteral("FileVersion"))); }

void TAboutBox::FormClick() { accept(); }

void TAboutBox::showEvent(QShowEvent* event)
{
    // The label is refilled before the base class shows the dialog, each time it is shown.
    FormShow();
    QDialog::showEvent(event);
}

// The press is not passed on to the base class; a press on the dialog's face closes it with an
// accepted result.
void TAboutBox::mousePressEvent(QMouseEvent*) { FormClick(); }

} // namespace tollin
