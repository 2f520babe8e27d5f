#pragma once
// The channel setup window: one grid row per channel of the logger model, with the commands that switch
// channels on and off, open the edit-channel dialog, and copy one channel's settings to others.

#include "platform/ui/LazyPart.h"

#include <QWidget>
#include <cstdint>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TChannelGrid;

class TFormChannels : public QWidget {
    Q_OBJECT
public:
    explicit TFormChannels(QWidget* parent = nullptr);
    ~TFormChannels() override;

    // Headings, one row per channel and the column widths.
    void FillGrid();
    // Columns 2 and on of one row (1 to NoChannels - 1).
    void FillRow(int row);
    // Enables the commands from the selection and the logger's state.
    void UpdateCommands();
    // Writes the grid selection into the edit-channel dialog; true when more than one row is selected.
    bool TakeSelection();
    // Channels of the logger model in first..last (inclusive) that are logged.
    uint8_t CountLoggedChannels(int first, int last) const;

    void Log1Click();
    void EditChannel1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();

    platform::ui::LazyPart<TChannelGrid> GridChannels; // made when the window is first shown or the grid first used
    QToolButton* SpeedLog = nullptr;
    QToolButton* SpeedEdit = nullptr;
    QToolButton* SpeedCut = nullptr;
    QToolButton* SpeedCopy = nullptr;
    QToolButton* SpeedPaste = nullptr;
    QPushButton* ButtonClose = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Log1 = nullptr;
    QAction* EditChannel1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;

    // The grid and the logger model are in step with the logger; cleared when a change is sent.
    bool ChannelsCurrent = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void GridChannelsClick();
    void GridChannelsDblClick();
    void GridChannelsRightClick(const QPoint& position);
    void GridChannelsSelectCell(int tableRow, int column);
    void GridChannelsNameEdited(int tableRow, int column);
    void allowNameEditing(bool allow);
    void disableChangingCommands();
    bool copiedChannelFits(bool allEU) const;

    bool filling_ = false; // cells are being written by the window, not typed
};

extern TFormChannels* FormChannels;
