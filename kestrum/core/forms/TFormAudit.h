#pragma once
// The audit trail: who did what, kept encrypted and sealed in "audit" beside the program, with the file as it
// was before the last write kept as "audit backup". AddEntry appends an entry, healing a damaged "audit" from
// its backup first. The window itself is the "Audit Viewer", which lists the entries and prints them.

#include "platform/ui/LazyPart.h"

#include <QDialog>
#include <optional>

class QStandardItemModel;
class QTableView;
class QToolButton;

class TFormAudit : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* RestoreComment = "Audit File restored from backup";

    explicit TFormAudit(QWidget* parent = nullptr);

    // Appends an entry; false when nothing was written. Only "Downloaded Marlot" entries carry a logger, a
    // DAT file and extra bytes.
    bool AddEntry(const QString& user, const QString& comment, const QString& logger = {},
                  const QString& datFile = {}, const QByteArray& extra = {});
    // The entries of "audit" when its digest holds.
    bool ReadTrail(QByteArray& entries);
    // Seals the entries and writes them as "audit"; false, after a message, when that failed.
    bool WriteTrail(const QByteArray& entries);
    // True when "audit" holds, or was restored from a backup that holds.
    bool VerifyOrRestore();
    qint64 TrailSize() const; // the size of "audit" less its initial-vector field

    void SpeedButtonPrintGraphClick();

    QToolButton* SpeedButtonPrintGraph;
    platform::ui::LazyPart<QTableView> StringGridAudit; // made when the window is first shown or the grid first used

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FillGrid(const QByteArray& entries);
    void ShadeFixedColumn();
    void SizeColumns();
    bool readTrail(const QByteArray& key, QByteArray& entries);
    bool writeTrail(const QByteArray& key, const QByteArray& entries);
    bool verifyOrRestore(const QByteArray& key);
    bool restoreFromBackup(const QByteArray& key);

    QStandardItemModel* grid_;
};

extern TFormAudit* FormAudit;
