/*
 * Checks that a folder set by the program wins over the default built from XDG_DATA_HOME.
 */
#include "platform/win/HostFolders.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(HostFolders, TheDataFolderIsASettingWithAUserDefault)
{
    ScopedEnvironment xdg("XDG_DATA_HOME", "/tmp/user-data");
    EXPECT_EQ(winstub::GetHostDataFolder(), L"/tmp/user-data/camhost/");
    winstub::SetHostDataFolder(L"/srv/host");
    EXPECT_EQ(winstub::GetHostDataFolder(), L"/srv/host/"); // always ends in a separator
    winstub::SetHostDataFolder(L"/srv/other/");
    EXPECT_EQ(winstub::GetHostDataFolder(), L"/srv/other/");
    // Empty text removes the setting, so the default returns and later tests do not inherit
    // "/srv/other/".
    winstub::SetHostDataFolder(L"");
    EXPECT_EQ(winstub::GetHostDataFolder(), L"/tmp/user-data/camhost/");
}
