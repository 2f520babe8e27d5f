#pragma once
// The lines of "Autolog.txt" without the date and time that begins each of them; the clock is fixed by the
// test, so every stamp is the same. Messages ending in CR LF leave an empty line.

#include "kestrum/link/AutoLog.h"
#include "platform/DayTime.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline QStringList autoLogLines()
{
    QFile file(AutoLog::Path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString stamp = AutoLog::Stamp(platform::now());
    QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    lines.removeLast();
    for (QString& line : lines) {
        EXPECT_TRUE(line.isEmpty() || line.startsWith(stamp)) << line.toStdString();
        line = line.mid(stamp.size());
    }
    return lines;
}
