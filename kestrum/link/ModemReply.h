#pragma once
// One line that an AT-command modem sends back: a result code in words ("OK", "CONNECT 9600", "BUSY" ...),
// or anything else (an echoed command, an information text), which the caller skips.

#include <QByteArrayView>

struct ModemReply {
    enum class Code { Other, Ok, Connect, Ringing, Busy, NoAnswer, NoDialtone, NoCarrier, Error };

    Code code = Code::Other;
    int rate = 0; // bit/s of a CONNECT; a bare CONNECT is the modem's slowest rate, 300

    static ModemReply parse(QByteArrayView line);
};
