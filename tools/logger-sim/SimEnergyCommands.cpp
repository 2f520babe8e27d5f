/*
 * Answers the energy logger's own command letters from the logger's SimEnergyBus. Each handler
 * reads or changes the table of known meters (slots to bus addresses) or the meters on the bus,
 * and builds the reply frame. 'S' empties the table and each 'W' probe fills one slot, so after a
 * search 'c', 's' and 'p' find a slot's meter only once a probe has put it there. Letters not
 * handled here get no reply from answer.
 */
#include "SimEnergyCommands.h"

#include "SimGuesses.h"

namespace {

using Replies = std::vector<SimReply>;

constexpr int MeterReplyLength = 20;
constexpr int NameLength = 20;

// Every handler answers with exactly one frame, in the vector form that answer returns.
Replies one(char letter, QByteArray data = {}) { return {SimReply{letter, std::move(data)}}; }
Replies errorReply() { return one('E'); }
// An acknowledgement carries one binary byte: 1 for accepted, 0 for refused.
Replies ack(char letter, bool accepted) { return one(letter, QByteArray(1, char(accepted ? 1 : 0))); }

// The slot is the request's first byte, 0 to 255; an empty request yields -1.
int slotOf(const QByteArray& data) { return data.isEmpty() ? -1 : uint8_t(data[0]); }

void putMasks(QByteArray& reply, int at, const SimMeter& meter)
{
    for (int t = 0; t < 5; ++t)
        reply[at + t] = char(meter.masks[size_t(t)]);
}

// 'W' slot, address: a meter answering at the address joins the table at the slot.
Replies probe(SimEnergyBus& energy, const QByteArray& data)
{
    // Both the slot and the address are needed; a shorter request gets the error reply.
    if (data.size() < 2)
        return errorReply();
    const int slot = uint8_t(data[0]);
    const uint8_t address = uint8_t(data[1]);
    QByteArray reply(MeterReplyLength, '\0');
    reply[0] = char(slot);
    reply[1] = char(address);
    const SimMeter* meter = energy.meter(address);
    // No meter at the address: the 20-byte reply keeps byte 2 at 0 and the table is left
    // unchanged.
    if (!meter)
        return one('W', reply);
    // Found: byte 2 is 1, the five exponents go to the even bytes 6 to 14 and the masks to bytes
    // 15 to 19.
    reply[2] = 1;
    for (int e = 0; e < 5; ++e)
        reply[6 + 2 * e] = char(meter->exponents[size_t(e)]);
    putMasks(reply, 15, *meter);
    // The table grows to reach the slot, and slots skipped on the way hold address 0; probing a
    // slot again overwrites its address.
    if (size_t(slot) >= energy.known.size())
        energy.known.resize(size_t(slot) + 1);
    energy.known[size_t(slot)] = address;
    return one('W', reply);
}

Replies configuration(SimEnergyBus& energy, const QByteArray& data)
{
    const SimMeter* meter = energy.knownMeter(slotOf(data));
    if (!meter)
        return errorReply();
    QByteArray reply(MeterReplyLength, '\0');
    reply[1] = char(meter->address);
    // This layout is one byte earlier than the probe's: exponents at the odd bytes 5 to 13, masks
    // at 14 to 18, and the error count in the last byte.
    for (int e = 0; e < 5; ++e)
        reply[5 + 2 * e] = char(meter->exponents[size_t(e)]);
    putMasks(reply, 14, *meter);
    reply[19] = char(meter->errors);
    return one('c', reply);
}

Replies selection(SimEnergyBus& energy, const QByteArray& data)
{
    SimMeter* meter = energy.knownMeter(slotOf(data));
    // Needs the slot and five mask bytes; any bytes after the sixth are ignored.
    if (!meter || data.size() < 6)
        return ack('s', false);
    for (int t = 0; t < 5; ++t)
        meter->masks[size_t(t)] = uint8_t(data[1 + t]);
    return ack('s', true);
}

// 'p' slot: byte 0 the slot, then each logged parameter's reading, big-endian, by the width table.
Replies readings(SimEnergyBus& energy, const QByteArray& data)
{
    const SimMeter* meter = energy.knownMeter(slotOf(data));
    if (!meter)
        return errorReply();
    QByteArray reply(1, data[0]);
    // Parameter p is bit p % 8 of mask p / 8, so parameter 10 is bit 2 of mask 1. For a meter at
    // address 5, parameter 2 reads 5020 and is sent as 00 00 13 9C. A two-byte parameter keeps
    // only the low 16 bits of its reading.
    for (int p = 0; p < 40; ++p) {
        if (!(meter->masks[size_t(p / 8)] >> (p % 8) & 1))
            continue;
        const int width = SimGuesses::energyReadingWidth(p);
        // A meter with allOnes sends FF in every byte of each parameter's width.
        const uint32_t raw = meter->allOnes ? 0xFFFFFFFFu : SimGuesses::energyReading(meter->address, p);
        for (int i = width - 1; i >= 0; --i)
            reply.append(char(raw >> (8 * i) & 0xFF));
    }
    return one('p', reply);
}

Replies errorCounts(SimEnergyBus& energy)
{
    QByteArray reply;
    // One byte per slot of the table, in slot order; a slot whose meter is not found reports 0.
    for (size_t slot = 0; slot < energy.known.size(); ++slot) {
        const SimMeter* meter = energy.knownMeter(int(slot));
        reply.append(char(meter ? meter->errors : 0));
    }
    return one('u', reply);
}

Replies resetErrors(SimEnergyBus& energy)
{
    // Clears every meter on the bus, whether or not it is in the table.
    for (SimMeter& meter : energy.bus)
        meter.errors = 0;
    return one('r');
}

Replies setName(SimEnergyBus& energy, const QByteArray& data)
{
    // The name comes as a 20-byte field and is kept up to its first NUL, so a name with no NUL
    // keeps all 20 bytes.
    if (data.size() < NameLength)
        return ack('y', false);
    energy.name = data.left(NameLength);
    energy.name.truncate(energy.name.indexOf('\0') < 0 ? NameLength : energy.name.indexOf('\0'));
    return ack('y', true);
}

} // namespace

void SimEnergyCommands::makeEnergyLogger(SimLogger& logger)
{
    logger.energyLogger = true;
    logger.energy = SimEnergyBus::sample();
}

std::optional<std::vector<SimReply>> SimEnergyCommands::answer(SimLogger& logger, char letter, const QByteArray& data)
{
    SimEnergyBus& energy = logger.energy;
    switch (letter) {
    // 'S' starts a new meter search: the table is emptied before the 'W' probes refill it.
    case 'S': energy.known.clear(); return one('S', "1");
    case 'W': return probe(energy, data);
    case 'c': return configuration(energy, data);
    case 's': return selection(energy, data);
    case 'p': return readings(energy, data);
    case 'u': return errorCounts(energy);
    case 'r': return resetErrors(energy);
    // The name is always sent as exactly 20 bytes, padded with NULs or cut.
    case 'Y': return one('Y', energy.name.leftJustified(NameLength, '\0', true));
    case 'y': return setName(energy, data);
    // Letters this logger does not answer in its own way get no reply here.
    default: return std::nullopt;
    }
}
