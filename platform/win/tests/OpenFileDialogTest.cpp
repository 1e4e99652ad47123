#include "platform/win/OpenFileDialog.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(OpenFileDialog, ScriptedAnswersMustFitAndExist)
{
    auto const file =
        std::filesystem::temp_directory_path() / ("winstub-dialog-" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    std::wstring answer = file.wstring();
    winstub::SetOpenFileAnswerer([&](winstub::OpenFileName const&) { return answer; });

    winstub::OpenFileName dialog;
    dialog.flags = winstub::OfnFileMustExist | winstub::OfnPathMustExist;
    dialog.maxFile = 520;
    EXPECT_TRUE(winstub::GetOpenFileNameW(dialog));
    EXPECT_EQ(dialog.file, answer);

    dialog.maxFile = answer.size(); // no room for the terminating zero
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog));
    EXPECT_TRUE(dialog.file.empty());

    dialog.maxFile = 520;
    answer += L".missing";
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog));

    winstub::SetOpenFileAnswerer(nullptr);
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog)); // nobody answers: cancelled
    std::filesystem::remove(file);
}

TEST(MessageBox, RecorderSeesTheBoxes)
{
    std::vector<winstub::MessageBoxRecord> boxes;
    winstub::SetMessageBoxRecorder([&](winstub::MessageBoxRecord const& r) { boxes.push_back(r); });
    EXPECT_EQ(winstub::MessageBoxA(nullptr, "File doesn't exist -> a\xc3\xa9.stl", "App", winstub::MbOk),
              winstub::IdOk);
    winstub::SetMessageBoxRecorder(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"File doesn't exist -> a\u00e9.stl");
    EXPECT_EQ(boxes[0].caption, L"App");
}
