#pragma once
// Random bytes drawn the C library's way, as the users file's salts and the audit trail's initial vectors are:
// the generator is seeded with the current time in seconds before each draw, so two draws within one second
// give the same bytes. The time comes from the program's clock (platform::now), which tests set.

#include <QByteArray>
#include <functional>

namespace seededrandom {

// Seeds the generator with the current time in seconds, then takes count numbers, each modulo modulus.
QByteArray draw(int count, int modulus);

// Tests replace the generator (srand and rand); empty functions restore it.
void setGeneratorForTesting(std::function<void(unsigned seed)> seed, std::function<int()> next);

} // namespace seededrandom
