// What reaches the modem from a telephone number, and how the modem's replies are read.

#include "kestrum/link/ModemLine.h"
#include "kestrum/link/ModemReply.h"

#include <gtest/gtest.h>

namespace {

TEST(DialStringTest, OnlyDialCharactersReachTheModem)
{
    const struct {
        const char* number;
        const char* dialled;
    } cases[] = {
        {"0123-456 789", "0123456789"},
        {"9,W01234*#", "9,W01234*#"},
        {"p1234w5 t6", "P1234W5T6"},
        {"+44 (0)1234 567", "4401234567"},
        // Nothing that ends the dial command or starts another one gets through.
        {"555;ATZ", "555T"},
        {"123\rATH0\r", "123T0"},
        {"12!@$3", "123"},
        {"", ""},
        {"no number", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModemLine::DialString(QString::fromLatin1(c.number)), QByteArray(c.dialled)) << c.number;
    // Only ASCII digits count, so the Arabic-Indic digits are dropped and only "4" remains.
    EXPECT_EQ(ModemLine::DialString(QStringLiteral("١٢٣ 4")), QByteArray("4")); // other scripts' digits are dropped
}

TEST(ModemReplyTest, ResultCodesAndRates)
{
    using Code = ModemReply::Code;
    const struct {
        const char* line;
        Code code;
        int rate;
    } cases[] = {
        {"OK", Code::Ok, 0},
        {"CONNECT 9600", Code::Connect, 9600},
        {"CONNECT 33600/ARQ/V34", Code::Connect, 33600},
        {"CONNECT", Code::Connect, 300},
        {"RINGING", Code::Ringing, 0},
        {"BUSY", Code::Busy, 0},
        {"no answer", Code::NoAnswer, 0},
        {"NO DIALTONE", Code::NoDialtone, 0},
        {"NO DIAL TONE", Code::NoDialtone, 0},
        {"  NO CARRIER\r", Code::NoCarrier, 0},
        {"ERROR", Code::Error, 0},
        {"ATDT123", Code::Other, 0},
        {"CONNECTED", Code::Other, 0},
        {"RING", Code::Other, 0},
    };
    for (const auto& c : cases) {
        const ModemReply reply = ModemReply::parse(QByteArray(c.line));
        EXPECT_EQ(reply.code, c.code) << c.line;
        EXPECT_EQ(reply.rate, c.rate) << c.line;
    }
}

} // namespace
