// Graph setup files: reading one into the window and checking that it was saved from this logger model.

#include "TFormGraphView.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <qcustomplot.h>

namespace {

// A range field missing from the logger file reads as this value, so it fails the comparison
// unless the channel's own value is also 9999.
constexpr int AbsentRangeField = 9999;

} // namespace

bool TFormGraphView::LoadGraphSetup(const QString& fileName, std::vector<ChanGraphSettings>& settings)
{
    // A missing file returns false without a message. A file from another logger returns false
    // after an error box. Otherwise axes and channel settings are updated and the result is true.
    if (!QFileInfo::exists(fileName))
        return false;
    const platform::IniFile setup(fileName);
    if (!SetupMatchesDAT(setup.readString("General", "Name"))) {
        ErrorBox(langText(244), MsgBoxStyle::MB_ICONERROR);
        return false;
    }
    // An axis whose section says it is unused is hidden, and its Min, Max and Units are not read,
    // so it keeps whatever range it had before.
    for (auto [section, axis] : {std::pair{"Left Axis", Chart1->yAxis}, std::pair{"Right Axis", Chart1->yAxis2}}) {
        const bool used = setup.readBool(section, "Used");
        axis->setVisible(used);
        if (!used)
            continue;
        axis->setRange(setup.readFloat(section, "Min"), setup.readFloat(section, "Max"));
        axis->setLabel(setup.readString(section, "Units", "0"));
    }
    // These run only after both axes have their loaded ranges and visibility.
    MatchAxisRanges();
    ScaleValueAxes();
    // The walk stops at the shorter of the settings list and the file's channel list, so extra
    // entries on either side are left untouched. Every entry walked still gets its channel from
    // the data file, even when its axis is kept.
    for (size_t i = 0; i < settings.size() && i < DatFile->Channels.size(); ++i) {
        ChanGraphSettings& entry = settings[i];
        entry.Channel = DatFile->Channels[i];
        if (entry.AxisCode == AxisCode::WindDirection || entry.AxisCode == AxisCode::WindSpeed)
            continue;
        // Event channels always go to the event axis and switch the event chart on, whatever the
        // setup file says for them.
        if (entry.Channel.Type == RangeTypeEvent) {
            entry.AxisCode = AxisCode::Event;
            EventChartUsed = true;
            continue;
        }
        // The section is named by the channel's name, so two channels with the same name read the
        // same section. A missing Axis reads as 0.
        entry.AxisCode = uint8_t(setup.readInteger(entry.Channel.Name, "Axis", 0));
        entry.ShowPoints = setup.readBool(entry.Channel.Name, "ShowPoints");
    }
    return true;
}

// The first logger file in the logger folder named setupName decides: it must have this file's channel count
// and, for every channel on a hardware range, that range as this file recorded it.
bool TFormGraphView::SetupMatchesDAT(const QString& setupName) const
{
    const QDir folder(Core->MarlotsPath);
    // Files are taken in listing order. The first one whose Name matches decides, later ones are
    // never read, and no match at all gives false.
    for (const QString& cfg : folder.entryList({QStringLiteral("*.cfg")}, QDir::Files)) {
        const platform::IniFile logger(folder.filePath(cfg));
        if (logger.readString("General", "Name") != setupName)
            continue;
        if (logger.readInteger("General", "NoChannels", 0) != DatFile->NoChannels)
            return false;
        for (const datchannelmodel& channel : DatFile->Channels) {
            if (channel.Range == 1)
                continue;
            const QString section = "Range " + QString::number(channel.Range);
            const auto field = [&](const char* key) { return logger.readInteger(section, key, AbsentRangeField); };
            // Each channel must match on its units and all five numeric fields. One difference in
            // any channel rejects the setup.
            if (logger.readString(section, "Units", "xxxxxxxx") != channelUnits(channel)
                || field("Type") != channel.Type || field("Decimal") != channel.Decimal
                || field("Span") != channel.Span || field("Min") != channel.Min || field("MaxVal") != channel.MaxVal)
                return false;
        }
        return true;
    }
    return false;
}
