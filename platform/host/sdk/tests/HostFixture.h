#pragma once
// Every host test starts and ends with a fresh host, so no test sees another's entities or chains.
#include "platform/host/sdk/Host.h"

#include <gtest/gtest.h>

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override { hostsdk::ResetHost(); }
    void TearDown() override { hostsdk::ResetHost(); }
};
