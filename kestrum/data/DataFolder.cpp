/*
 * Reads the data folder from the Settings key, and falls back to the program folder when the key
 * cannot be opened or the value is missing.
 */
#include "kestrum/data/DataFolder.h"

#include "kestrum/link/TMarlot.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

QString DataFilePath()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(MarlotSettings::Key))
        return platform::programDir();
    return registry.readString("DataFilePath", platform::programDir());
}
