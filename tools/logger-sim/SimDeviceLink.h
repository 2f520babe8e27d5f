#pragma once
// A symbolic link to the simulator's device for as long as it runs, so that Kestrum keeps one stored device.
// It replaces an earlier link (through a temporary name and a rename), never any other file, and goes when the
// simulator ends, unless another simulator has taken the name meanwhile.

#include <string>

class SimDeviceLink {
public:
    SimDeviceLink() = default;
    SimDeviceLink(const SimDeviceLink&) = delete;
    SimDeviceLink& operator=(const SimDeviceLink&) = delete;
    ~SimDeviceLink();

    // Why no link can be made at path; empty when it can.
    static std::string refusal(const std::string& path);
    // Makes path a link to device; false with the reason in error when it cannot.
    bool make(const std::string& path, const std::string& device, std::string& error);

private:
    std::string path_;
    std::string device_;
};
