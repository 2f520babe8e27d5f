#pragma once
// A status bar of four text panels side by side. Panel 0 shows the connection state, 1 the
// comms activity, 2 whether the logger is awake, 3 the retry counters.

#include <QStatusBar>
#include <array>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 4;
    static constexpr int RetriesPanelWidth = 50;

    explicit StatusPanels(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text); // repaints at once; panels out of range are ignored
    QString panelText(int panel) const;
    int panelWidth(int panel) const;
    // Panels 0 to 2 take 26, 38 and 23 hundredths of the window's client width (whole hundredths).
    void setPanelWidths(int clientWidth);

private:
    std::array<QLabel*, PanelCount> panels_{};
};
