/*
 * Builds in-memory DAT file records for the graph tests and loads them into the data model. The
 * builders only fill datbuilder structures; load serialises one to bytes, writes it to a uniquely
 * named temporary file and opens it as a TDATFile1000.
 */
#include "GraphFixtures.h"

#include "TestEnvironment.h"

#include <QUuid>

namespace graphfixtures {

datbuilder::ChannelRecord channel(uint8_t number, uint8_t type, const QByteArray& units)
{
    datbuilder::ChannelRecord record;
    record.number = number;
    record.type = type;
    // Units are padded with spaces to six characters; leftJustified does not cut longer units.
    record.units = units.leftJustified(6, ' ');
    record.maxVal = 1000;
    return record;
}

datbuilder::DatFile file(std::vector<datbuilder::ChannelRecord> channels, std::vector<datbuilder::RunRecord> runs)
{
    datbuilder::DatFile result;
    // The header counts one channel more than the records passed in.
    result.noChannels = uint8_t(channels.size() + 1);
    result.channels = std::move(channels);
    result.runs = std::move(runs);
    return result;
}

datbuilder::RunRecord run(const std::vector<std::vector<uint16_t>>& sets, uint32_t logIntervalSeconds)
{
    datbuilder::RunRecord record;
    record.logInterval = logIntervalSeconds;
    // Sets are laid end to end, so the readings run set by set, each set in channel order.
    for (const auto& set : sets)
        record.readings.insert(record.readings.end(), set.begin(), set.end());
    return record;
}

datbuilder::RunRecord flatRun(int sets, int channels, uint16_t raw)
{
    datbuilder::RunRecord record;
    // Holds sets × channels readings, all equal to raw; the log interval is left at the record's
    // default.
    record.readings.assign(size_t(sets) * size_t(channels), raw);
    return record;
}

std::unique_ptr<TDATFile1000> load(const datbuilder::DatFile& file)
{
    // A UUID file name keeps files from different tests and cases from clashing.
    const QString path
        = testing_env::writeTempFile(QUuid::createUuid().toString(QUuid::Id128) + ".dat", file.bytes());
    auto model = std::make_unique<TDATFile1000>();
    if (!model->Open(path, false))
        return nullptr;
    return model;
}

CustomRangeList rangeList(const std::vector<UserEnteredRangeStruct>& ranges)
{
    CustomRangeList list;
    for (const UserEnteredRangeStruct& range : ranges)
        list.push_back(std::make_unique<UserEnteredRangeStruct>(range));
    return list;
}

} // namespace graphfixtures
