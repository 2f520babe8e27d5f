#pragma once
// The fork-lift battery columns: on a logger whose first records are a battery voltage, a charge current and two
// temperatures, each reading line gains the cumulative charge and discharge in amp hours and the discharge
// energy, and the header file four lines explaining them. Switched on per user by the store value
// "VarnelForkLift" under \software\corvane\kestrum\palix1000.

#include <cstdint>
#include <string>
#include <vector>

namespace palix {

struct Channel;

class ForkLift {
public:
    // True when the store value is present and not empty; a store that cannot be read counts as off.
    static bool switchedOn();
    // The records must describe the battery logger, as far as the file has records.
    static bool recordsMatch(const std::vector<Channel>& channels);

    explicit ForkLift(const std::vector<Channel>& channels);

    void startRun();
    void appendHeadings(std::string& firstLine, std::string& secondLine, char separator) const;
    // The three totals after this line, elapsedSeconds being the line's time since the run's start.
    void appendColumns(std::string& out, char separator, double elapsedSeconds, const std::uint8_t* set);
    static void appendHeaderLines(std::string& out);

private:
    double valueOf(int record, const std::uint8_t* set) const;

    const std::vector<Channel>& channels_;
    double chargeAmpHours_ = 0.0;
    double dischargeAmpHours_ = 0.0;
    double dischargeEnergy_ = 0.0;
    double previousElapsed_ = 0.0;
};

} // namespace palix
