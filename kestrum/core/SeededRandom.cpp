/*
 * Fills a byte array from a generator seeded with the current second. It uses srand and rand
 * unless a test has installed replacement functions in the shared Generator.
 */
#include "SeededRandom.h"

#include "platform/DayTime.h"

#include <cstdlib>

namespace seededrandom {

namespace {

struct Generator {
    std::function<void(unsigned)> seed;
    std::function<int()> next;
};

// This is one static per program. Both functions stay empty until setGeneratorForTesting sets
// them.
Generator& testGenerator()
{
    static Generator generator;
    return generator;
}

unsigned secondsNow() { return unsigned(platform::toQDateTime(platform::now()).toSecsSinceEpoch()); }

} // namespace

QByteArray draw(int count, int modulus)
{
    const Generator& generator = testGenerator();
    const unsigned seed = secondsNow();
    // Each function is checked on its own. A test that sets only next still has srand seeded.
    generator.seed ? generator.seed(seed) : std::srand(seed);
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = char((generator.next ? generator.next() : std::rand()) % modulus);
    return bytes;
}

void setGeneratorForTesting(std::function<void(unsigned)> seed, std::function<int()> next)
{
    testGenerator() = {std::move(seed), std::move(next)};
}

} // namespace seededrandom
