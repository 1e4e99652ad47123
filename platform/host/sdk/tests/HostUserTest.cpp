#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <stdexcept>

namespace
{
using HostUserTest = HostTest;
} // namespace

TEST_F(HostUserTest, YesNoQuestionsTakeTheAnswersInOrderAndADryScriptSaysNo)
{
    hostsdk::Answer(true);
    hostsdk::Answer(false);
    hostsdk::Answer(true);
    EXPECT_EQ(hostsdk::AnswersLeft(), 3u);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::RanDry());

    EXPECT_FALSE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::RanDry());
    // Dry stays recorded after later answers, until the script is reset.
    hostsdk::Answer(true);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::RanDry());
    hostsdk::ResetHostUser();
    EXPECT_FALSE(hostsdk::RanDry());
}

TEST_F(HostUserTest, AnAnswerOfAnotherKindThrowsAndStaysForItsOwnQuestion)
{
    hostsdk::Point({1.0, 2.0, 3.0});
    hostsdk::Answer(true);
    EXPECT_THROW(hostsdk::NextYesNoAnswer(), std::logic_error);
    EXPECT_EQ(hostsdk::AnswersLeft(), 2u);
    P3D point;
    EXPECT_TRUE(hostsdk::NextPointAnswer(point));
    ExpectNear(point, {1.0, 2.0, 3.0});
    std::vector<int32_t> ids{9};
    EXPECT_THROW(hostsdk::NextOrderedPicks(ids), std::logic_error);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::RanDry());
}

TEST_F(HostUserTest, TheFileDialogTakesTheChosenPathAndKeepsItOnCancel)
{
    hostsdk::ChooseFile(L"/nc/part.nc");
    hostsdk::CancelFile();
    std::wstring path = L"/nc/";
    EXPECT_TRUE(OpenFile(path, nullptr, true));
    EXPECT_EQ(path, L"/nc/part.nc");
    EXPECT_FALSE(OpenFile(path, nullptr, true));
    EXPECT_EQ(path, L"/nc/part.nc");
    EXPECT_FALSE(hostsdk::RanDry());
    EXPECT_FALSE(OpenFile(path, nullptr, true));
    EXPECT_TRUE(hostsdk::RanDry());

    auto const calls = hostsdk::HostCalls(L"OpenFile");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"/nc/");
    EXPECT_EQ(calls[0].values, std::vector<double>{1.0});

    hostsdk::Answer(true);
    EXPECT_THROW(OpenFile(path, nullptr, true), std::logic_error);
}
