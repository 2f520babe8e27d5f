#pragma once
// The library's texts in English, French and German. Texts written into the export files are Windows-1252
// bytes; the name parts of long file names are UTF-8, as file names are on this system.

#include <array>
#include <string_view>

namespace palix {

struct Lexicon {
    static const Lexicon& forLanguage(int language); // languages outside 0..2 get English

    // Status texts.
    std::string_view checking;
    std::string_view settingUp;
    std::string_view exportingRun;
    std::string_view headerFileRun;
    std::string_view idle;

    // Name parts of long file names (UTF-8).
    std::string_view readingsName;
    std::string_view pageName;
    std::string_view runInformationName;
    std::string_view runTextName;

    // Header file.
    std::string_view transferredFrom;
    std::array<std::string_view, 4> alarmLabels; // high start, high stop, low stop, low start
    std::string_view notSet;

    // Headings.
    std::string_view date;
    std::string_view time;
    std::string_view dateAndTime;
    std::string_view elapsedTime;
    std::string_view seconds;
    std::string_view channelHeading;      // followed by the channel label
    std::string_view fixedChannelHeading; // followed by the label, a blank and the units

    // Markers on reading lines.
    std::string_view high;
    std::string_view low;
    std::string_view noData;
    std::string_view open;

    // Extra alarm information at the end of a run's header file.
    std::string_view extraAlarmInformation;
    std::string_view unavailable;
};

} // namespace palix
