#pragma once

#include <QString>
#include <QWidget>

class TFormDownload : public QWidget {
    Q_OBJECT
public:
    explicit TFormDownload(QWidget* parent = nullptr);

    QString SaveDialogFileName; // the last DAT file saved: the export's default source
};

extern TFormDownload* FormDownload;
