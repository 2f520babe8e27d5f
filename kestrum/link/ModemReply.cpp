/*
 * Turns one line from the modem into a result code. The line is trimmed, upper-cased and matched
 * whole against the word table, and a CONNECT line also yields its rate. Anything else is Other
 * with rate 0, which callers skip.
 */
#include "ModemReply.h"

#include <QByteArray>

namespace {

constexpr int BareConnectRate = 300;

struct Word {
    const char* text;
    ModemReply::Code code;
};

constexpr Word Words[] = {
    {"OK", ModemReply::Code::Ok},
    {"RINGING", ModemReply::Code::Ringing},
    {"BUSY", ModemReply::Code::Busy},
    {"NO ANSWER", ModemReply::Code::NoAnswer},
    {"NO DIALTONE", ModemReply::Code::NoDialtone},
    {"NO DIAL TONE", ModemReply::Code::NoDialtone},
    {"NO CARRIER", ModemReply::Code::NoCarrier},
    {"ERROR", ModemReply::Code::Error},
};

// "CONNECT", "CONNECT 9600", "CONNECT 33600/ARQ/V34": the rate is the number that follows, when there is one.
ModemReply parseConnect(const QByteArray& rest)
{
    ModemReply reply{ModemReply::Code::Connect, BareConnectRate};
    const QByteArray trimmed = rest.trimmed();
    qsizetype digits = 0;
    // Only the leading digits count, so "33600/ARQ/V34" gives 33600.
    while (digits < trimmed.size() && trimmed[digits] >= '0' && trimmed[digits] <= '9')
        ++digits;
    bool ok = false;
    const int rate = trimmed.left(digits).toInt(&ok);
    // No digits, a 0, or a number too large for int keeps the bare 300.
    if (ok && rate > 0)
        reply.rate = rate;
    return reply;
}

} // namespace

ModemReply ModemReply::parse(QByteArrayView line)
{
    const QByteArray text = line.toByteArray().trimmed().toUpper();
    for (const Word& word : Words) {
        if (text == word.text)
            return {word.code, 0};
    }
    // "CONNECTED" is neither form, so it stays Other.
    if (text == "CONNECT" || text.startsWith("CONNECT "))
        return parseConnect(text.mid(7));
    return {};
}
