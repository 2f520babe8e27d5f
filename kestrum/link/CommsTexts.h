#pragma once
// String ids of the texts the link shows in the status bar and its messages.

namespace CommsTexts {
constexpr int ContactCancelled = 10; // the automated contact's own line for its Cancel
constexpr int Initialising = 70;
constexpr int Idle = 71;
constexpr int PortSetupFailed = 89;
constexpr int Asleep = 120;
constexpr int Awake = 121;
constexpr int Active = 908;
constexpr int Waking = 909;
constexpr int Disconnecting = 919;
constexpr int Retries = 960;
} // namespace CommsTexts
