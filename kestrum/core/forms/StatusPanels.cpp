/*
 * Builds a status bar of sunken label panels kept in panels_, then writes, reads and sizes them by
 * index. A write to an index outside the array is ignored. A read outside it gives an empty string
 * or zero.
 */
#include "StatusPanels.h"

#include <QLabel>
#include <algorithm>

namespace {
constexpr std::array<int, 3> WidthHundredths{26, 38, 23};
}

StatusPanels::StatusPanels(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (QLabel*& panel : panels_) {
        panel = new QLabel(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        addWidget(panel);
    }
    // Only the last panel gets a starting minimum width here. setPanelWidths fixes the other three
    // and leaves this one free.
    panels_[PanelCount - 1]->setMinimumWidth(RetriesPanelWidth);
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    if (panel < 0 || panel >= PanelCount)
        return;
    panels_[panel]->setText(text);
    // The retries panel takes what the others leave, but never less than its counters need: the window keeps
    // its minimum width wide enough for them.
    if (panel == PanelCount - 1)
        panels_[panel]->setMinimumWidth(std::max(RetriesPanelWidth, panels_[panel]->sizeHint().width()));
    panels_[panel]->repaint();
}

QString StatusPanels::panelText(int panel) const
{
    return panel >= 0 && panel < PanelCount ? panels_[panel]->text() : QString();
}

int StatusPanels::panelWidth(int panel) const
{
    // This reports the minimum width, which both setFixedWidth and the retries-panel rule set.
    return panel >= 0 && panel < PanelCount ? panels_[panel]->minimumWidth() : 0;
}

void StatusPanels::setPanelWidths(int clientWidth)
{
    // The division comes first, so any remainder is dropped. A client width of 560 gives 5 per
    // hundredth, so the panels are 130, 190 and 115 pixels wide.
    for (size_t i = 0; i < WidthHundredths.size(); ++i)
        panels_[i]->setFixedWidth(clientWidth / 100 * WidthHundredths[i]);
}
