#pragma once
// Extra alarm information: per analogue channel with a set alarm pair, the highest excursion above the high
// start level and the lowest below the low start level during a run (peak, its time, and how long the
// excursion lasted), appended to the run's header file.

#include "palix1000/DateTimeText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace palix {

class ChannelTable;
class TranslationOptions;
struct Channel;
struct Lexicon;

class AlarmExcursions {
public:
    AlarmExcursions(const TranslationOptions& options, const ChannelTable& channels);

    void startRun();
    // The values of one reading line at lineSeconds (seconds since 1970, UTC).
    void addLine(std::int64_t lineSeconds, const std::uint8_t* set);
    // Closes the excursions still open and appends the run's lines.
    void finishRun(std::string& out);

private:
    struct Excursion {
        bool open = false;
        double extreme = 0.0; // the peak, or the low point
        std::uint16_t extremeWord = 0; // its raw word, from which it prints
        std::int64_t extremeTime = 0;
        std::int64_t start = 0;
        std::int64_t last = 0;
        std::int64_t duration() const { return last - start; }
    };
    struct ChannelState {
        const Channel* channel = nullptr;
        double highStart = 0, highStop = 0, lowStart = 0, lowStop = 0;
        Excursion high, low;
        Excursion maximum, minimum; // the run's overall ones; extreme starts at -1e38 and 1e38
    };

    static void follow(Excursion& open, Excursion& overall, bool beyondStart, bool beyondExtreme, bool backInside,
                       double value, std::uint16_t raw, std::int64_t time, int direction);
    static void close(Excursion& open, Excursion& overall, int direction);
    void appendExtreme(std::string& out, const ChannelState& state, const Excursion& extreme, bool available,
                       const char* kind) const;
    void appendTime(std::string& out, std::int64_t seconds, bool withDate) const;

    const TranslationOptions& options_;
    const Lexicon& texts_;
    DateTimeText dates_;
    std::vector<ChannelState> states_;
};

} // namespace palix
