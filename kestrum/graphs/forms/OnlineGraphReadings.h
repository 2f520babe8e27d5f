#pragma once
// What the channels dialog asks of the online graph when its settings are applied: the latest readings added
// again, so that the lines and axes take the new settings at once.

class OnlineGraphReadings {
public:
    virtual ~OnlineGraphReadings() = default;
    virtual void AddReadings() = 0;
};
