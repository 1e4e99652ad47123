/*
 * Scripts the answer to an open-file dialog and checks that it is accepted only if it fits the
 * buffer and the file exists.
 */
#include "platform/win/OpenFileDialog.h"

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
    // The answer is captured by reference, so changing the variable below changes what the dialog
    // returns.
    winstub::SetOpenFileAnswerer([&](winstub::OpenFileName const&) { return answer; });

    winstub::OpenFileName dialog;
    dialog.flags = winstub::OfnFileMustExist | winstub::OfnPathMustExist;
    dialog.maxFile = 520;
    EXPECT_TRUE(winstub::GetOpenFileNameW(dialog));
    EXPECT_EQ(dialog.file, answer);

    dialog.maxFile = answer.size(); // no room for the terminating zero
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog));
    // The failed call also clears the name left by the earlier success.
    EXPECT_TRUE(dialog.file.empty());

    dialog.maxFile = 520;
    answer += L".missing";
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog));

    // The answerer refers to local variables, so it must be removed before the test returns.
    winstub::SetOpenFileAnswerer(nullptr);
    EXPECT_FALSE(winstub::GetOpenFileNameW(dialog)); // nobody answers: cancelled
    std::filesystem::remove(file);
}
