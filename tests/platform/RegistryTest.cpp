#include "platform/Registry.h"

#include <gtest/gtest.h>

using platform::Registry;

TEST(Registry, KeyMissingAndValueMissingGiveTheirOwnDefaults)
{
    Registry registry;
    EXPECT_FALSE(registry.openKey("\\Software\\Corvane\\Smoke\\Settings", false));
    EXPECT_EQ(registry.readInteger("Missing", 7), 7);
    ASSERT_TRUE(registry.openKey("\\Software\\Corvane\\Smoke\\Settings", true));
    EXPECT_TRUE(registry.writeInteger("Port", 3));
    EXPECT_TRUE(registry.closeKey());
    ASSERT_TRUE(registry.openKey("\\software\\corvane\\smoke\\settings", false));
    EXPECT_EQ(registry.readInteger("port", 0), 3);
    EXPECT_EQ(registry.readInteger("Other", 9), 9);
}
