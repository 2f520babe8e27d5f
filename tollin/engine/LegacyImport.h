#pragma once
// Records of the legacy binary schedule file "Vevava.did": little-endian, no header and no count; text fields
// end with a NUL byte or after 500 bytes. Each record is converted to the present frequency codes.

#include "tollin/engine/Event.h"

#include <QByteArray>
#include <span>

namespace tollin {

// The most bytes that a full table of records can take; the reader looks no further.
constexpr qsizetype MaxLegacyBytes = 100 * 2044;

// Fills the slots from the start, one record each, and returns how many were filled (a record cut short by
// the end keeps what was read).
int readLegacyEvents(const QByteArray& bytes, std::span<event> table);

} // namespace tollin
