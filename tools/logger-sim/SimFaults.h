#pragma once
// Faults the simulated logger or its line injects on demand. A rule names the fault, the reply letter it hits
// (0 for any, '@' for the wake reply), how many matching replies pass unharmed first, and how many it hits.

#include <QByteArray>
#include <optional>
#include <vector>

enum class SimFault {
    Silence,                // the reply is not sent
    SilenceAfterFirstBlock, // a multi-block request gets only its first block
    CorruptXor,
    CorruptSum,
    LeadingGarbage,         // bytes before the reply's first '*'
    StraySleepReply,        // a 'Z' frame goes before the real reply
    WrongLetter,            // the reply carries the next letter of the alphabet, with good checks
    LengthTwo,              // a frame whose LEN is 2
    ShortData,              // LEN promises more data than is sent, then silence
    InterByteGap,           // the reply stops after its header and goes on after a long gap
    LateReply,              // the whole reply comes after a long gap, and what follows it after that
    ErrorReply,             // 'E' with no data instead of the reply
    RefusingAck,            // a refusing acknowledgement ('0' or binary 0)
    NewSerialNumber,        // the identification carries another serial number
    NotIdentification,      // the identification's first byte is not 'J'
    EchoedNuls,             // NULs echoed before the reply (the wake reply, usually)
    HangUp,                 // the line goes dead: the pseudo-terminal is closed
};

struct SimFaultRule {
    SimFault fault = SimFault::Silence;
    char letter = 0; // 0: any reply
    int skip = 0;    // matching replies that pass first
    int times = 1;   // matching replies hit, -1 for every one
};

class SimFaults {
public:
    void add(const SimFaultRule& rule) { rules_.push_back(rule); }
    void clear() { rules_.clear(); }
    // The fault for the next reply with this letter, if a rule hits it; counts the reply against the rules.
    std::optional<SimFault> next(char letter);

private:
    std::vector<SimFaultRule> rules_;
};
