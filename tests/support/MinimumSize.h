#pragma once
// A shown window at its minimum size, as a user who drags its corner inwards as far as it goes leaves it; its
// tables then scroll sideways, which is how a small window shows a wide table.

#include "TestEnvironment.h"
#include "TextFitWalker.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QWidget>
#include <vector>

namespace testing_env {

inline void shrinkToMinimumSize(QWidget& window)
{
    window.resize(1, 1);
    QCoreApplication::processEvents();
    // A window manager applies the new size a moment later.
    if (onDesktop())
        spinUntil([&] { return window.size() == window.minimumSize().expandedTo(QSize(1, 1)); }, 5000);
}

inline std::vector<text_fit::OnPurpose> tablesScrollSideways(const QWidget& window)
{
    std::vector<text_fit::OnPurpose> allowed;
    for (const QAbstractItemView* table : window.findChildren<QAbstractItemView*>())
        allowed.push_back({table, text_fit::Allowance::ScrollsSideways,
                           QStringLiteral("at the window's smallest size its tables scroll sideways")});
    return allowed;
}

} // namespace testing_env
