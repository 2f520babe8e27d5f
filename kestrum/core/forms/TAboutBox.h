#pragma once
// The about box: what the program is, its author, version, copyright and where to send reports. A click on
// its background closes it.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // A value of the program's version information ("FileVersion"); empty when the program has none.
    static QString ReadVersionValue(const QString& name);

    QLabel* LabelDescription;
    QLabel* LabelAuthor;
    QLabel* LabelVersion;
    QLabel* LabelCopyright;
    QLabel* LabelRights;
    QLabel* LabelBugs;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    QWidget* CreatePictures();
};
