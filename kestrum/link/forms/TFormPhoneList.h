#pragma once
// The phone list: telephone numbers of remote loggers, each with a description and, for a logger on a
// network, its serial number. Loaded from "Phonelist.txt" in the program folder when the window is made and
// written back each time it closes. Connect puts the chosen entry into the main window's contact wizard and
// dials it.

#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormPhoneList : public QDialog {
    Q_OBJECT
public:
    enum Column { DescriptionColumn = 0, NumberColumn = 1, SerialColumn = 2 };

    explicit TFormPhoneList(QWidget* parent = nullptr);
    ~TFormPhoneList() override;

    void FormShow(); // focuses the list and selects its first entry
    void LoadList();
    bool SaveList(); // false when the file could not be written and the user gave up; the old file stays
    bool CheckSelection();

    // Handlers.
    void SpeedButtonAddClick();
    void SpeedButtonEditClick();
    void SpeedButtonDeleteClick();
    void ButtonConnectClick();
    void ButtonCloseClick();
    void ListViewPhoneColumnClick(int column);
    // Negative when a comes first under the sort column.
    int ListViewPhoneCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;

    // The entry's serial number, empty when it has none.
    static QString SerialOf(const QTreeWidgetItem* entry);

    QString FileName;     // "Phonelist.txt" in the program folder
    int SortColumn = 0;

    // Controls.
    QToolButton* SpeedButtonAdd;
    QToolButton* SpeedButtonEdit;
    QToolButton* SpeedButtonDelete;
    QPushButton* ButtonConnect;
    QPushButton* ButtonClose;
    QTreeWidget* ListViewPhone;
    QMenu* PopupMenuPhone;
    QAction* Add2;
    QAction* Edit2;
    QAction* Delete2;
    QAction* Connect1;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void ReadColumnWidths();
    void WriteColumnWidths() const;
    bool ListViewPhoneKeyDown(int key, Qt::KeyboardModifiers modifiers);
};

extern TFormPhoneList* FormPhoneList;
