#pragma once
// The settings keys of the graph windows.

inline constexpr const char* GraphingKey = "\\Software\\Corvane\\Kestrum\\Graphing";
inline constexpr const char* PositionsKey = "\\Software\\Corvane\\Kestrum\\Positions";
