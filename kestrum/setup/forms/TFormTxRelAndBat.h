#pragma once
// The list of radio transmitters from the logger's last transmitter reply: number, battery voltage and the
// reliability of each one's link. Each reply rewrites the whole list.

#include <QWidget>

class TChannelGrid;
struct TransmitterStruct;

class TFormTxRelAndBat : public QWidget {
    Q_OBJECT
public:
    explicit TFormTxRelAndBat(QWidget* parent = nullptr);
    ~TFormTxRelAndBat() override; // keeps the window's place and size

    void ShowTransmitters(int count, const TransmitterStruct* records);

    TChannelGrid* GridTxRelAndBat;

private:
    void FormCreate();
};

extern TFormTxRelAndBat* FormTxRelAndBat;
