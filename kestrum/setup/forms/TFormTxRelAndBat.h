#pragma once
// The list of radio transmitters from the logger's last transmitter reply: number, battery voltage and the
// reliability of each one's link. Each reply rewrites the whole list.

#include "platform/ui/LazyPart.h"

#include <QWidget>

class TChannelGrid;
struct TransmitterStruct;

class TFormTxRelAndBat : public QWidget {
    Q_OBJECT
public:
    explicit TFormTxRelAndBat(QWidget* parent = nullptr);
    ~TFormTxRelAndBat() override; // keeps the window's place and size

    void ShowTransmitters(int count, const TransmitterStruct* records);

    platform::ui::LazyPart<TChannelGrid> GridTxRelAndBat; // made when the window is first shown or the grid first used

private:
    void FormCreate();
    void writeHeadings(TChannelGrid& grid);
};

extern TFormTxRelAndBat* FormTxRelAndBat;
