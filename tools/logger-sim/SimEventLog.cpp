/*
 * Turns one simulator event into a line of the event log, and puts "modem " before a modem action.
 */
#include "SimEventLog.h"

QByteArray SimEventLog::line(const LoggerSim::Event& event)
{
    if (event.kind == LoggerSim::Event::Kind::Wake)
        return "wake " + QByteArray::number(event.nuls);
    QByteArray text(1, event.letter);
    if (!event.data.isEmpty())
        text += ' ' + event.data.toHex(' ');
    if (event.kind == LoggerSim::Event::Kind::BadFrame)
        text += " bad";
    return text;
}

QByteArray SimEventLog::modemLine(const QByteArray& what) { return "modem " + what; }
