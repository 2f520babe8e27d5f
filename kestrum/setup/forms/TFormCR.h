#pragma once
// The channels-and-ranges view: the raw fields of the logger model's channel table, of its range table, or of
// the edit-channel dialog's working copy, one record a row, as stored. It keeps what it showed last until a
// button is pressed again.

#include "platform/ui/LazyPart.h"

#include <QWidget>

class QPushButton;
class TChannelGrid;

class TFormCR : public QWidget {
    Q_OBJECT
public:
    explicit TFormCR(QWidget* parent = nullptr);
    ~TFormCR() override;

    void ButtonChannelsClick();
    void ButtonRangesClick();
    void ButtonCopyClick();

    QPushButton* ButtonChannels = nullptr;
    QPushButton* ButtonRanges = nullptr;
    QPushButton* ButtonCopy = nullptr;
    platform::ui::LazyPart<TChannelGrid> GridCR; // made when the window is first shown or the grid first used

private:
    void createControls();
    void showHeadings(const QStringList& headings);
};

extern TFormCR* FormCR;
