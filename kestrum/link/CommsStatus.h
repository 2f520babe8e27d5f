#pragma once
// The link's status word. Every layer of the link (frame writer, reply check, comms thread, reply dispatcher
// and the reply decoders) reports its outcome as one of these values; the comms window turns the final value
// of an exchange into a message.

#include <cstdint>

using CommsStatus = uint32_t;

namespace CommsResult {
enum : CommsStatus {
    Success = 0,             // the reply was accepted, or the decoder accepted its contents
    AwaitingReply = 1,       // a frame (or a wake string) went out and its reply is awaited
    WriteFailed = 2,         // writing to the port, or purging its receive buffer, failed
    HeaderReadError = 4,     // the port failed while the reply header was read
    DataReadError = 5,       // the port failed while the reply data were read
    CheckReadError = 6,      // the port failed while the check bytes were read
    TooFewBytes = 7,         // a read timed out before the header, the data or the check bytes were complete
    InvalidHeader = 8,       // four header bytes that do not begin with "**", or LEN below 3
    WrongLetter = 9,         // the reply letter is not the expected one
    ChecksumMismatch = 10,   // the check bytes disagree with the computed ones
    ErrorReply = 11,         // the logger answered 'E' to a command other than 'W'
    WakeFailed = 12,         // every wake try failed
    NoDecoder = 13,          // the reply letter has no decoder
    Refused = 14,            // the logger refused a setting or an action
    NotThisFamily = 15,      // the identification is not that of a logger of this family
    DifferentLogger = 16,    // another serial number answered
    SleepReplySkipped = 17,  // a late 'Z' reply was skipped while another reply was expected
    BadChannelInfo = 18,     // a channel-information reply matches no layout
    ExchangeStarted = 100,   // an exchange runs and no command has completed yet
};

// 7 to 10: the reply was lost or damaged on the line; the command is tried again and the pass may fail.
inline bool isLineFault(CommsStatus status) { return status >= TooFewBytes && status <= ChecksumMismatch; }
} // namespace CommsResult
