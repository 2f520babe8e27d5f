/*
 * Checks each outgoing reply letter against the rules in the order they were added, and gives at
 * most one fault per reply.
 */
#include "SimFaults.h"

std::optional<SimFault> SimFaults::next(char letter)
{
    std::optional<SimFault> hit;
    for (SimFaultRule& rule : rules_) {
        // A rule with times 0 is spent. Every matching rule with skips left uses one up, even
        // after an earlier rule has hit. The first rule past its skips gives the fault and loses
        // one of its times, unless times is -1.
        if (rule.times == 0 || (rule.letter != 0 && rule.letter != letter))
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (!hit) {
            hit = rule.fault;
            if (rule.times > 0)
                --rule.times;
        }
    }
    return hit;
}
