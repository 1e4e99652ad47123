// The engines' progress texts as lines: one a step, its timed text in place of the first, whatever other
// texts come between them from the threads making later layers.
#include "platform/host/app/ProgressLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

TEST(ProgressLines, OneLineAStepWhateverTextsComeBetweenAStepAndItsTimedText)
{
    struct Case
    {
        char const* name;
        bool layerStepsOnly;
        std::vector<wchar_t const*> texts;
        std::string lines;
    } const cases[] = {
        {"a step, its timed text, the next step",
         true,
         {L"\n Calculating Toolpath for 1 of 3",
          L"\n Calculating Toolpath for 1 of 3 - estimated time remaining: 2.0 seconds",
          L"\n Calculating Toolpath for 2 of 3"},
         "  Calculating Toolpath for 1 of 3 - estimated time remaining: 2.0 seconds\n  Calculating Toolpath "
         "for 2 of 3\n"},
        {"a strategy's note and a stage's text between a step and its timed text",
         true,
         {L"\n Calculating Toolpath for 1 of 3", L"Now working on move 0 of segment 0\n",
          L"\n Calculating tool path for 3 layers.",
          L"\n Calculating Toolpath for 1 of 3 - estimated time remaining: 2.0 seconds"},
         "  Calculating Toolpath for 1 of 3 - estimated time remaining: 2.0 seconds\n"},
        {"the program's lines: every text that starts with the word is a step",
         false,
         {L"\n Calculating Geometry for 1 of 2", L"Now working on move 0 of segment 0\n",
          L"\n Calculating tool path"},
         "  Calculating Geometry for 1 of 2\n  Calculating tool path\n"},
        {"empty texts and texts that end within the word are no step",
         false,
         {L"", L" \n", L"Calculat", L"\n Calculating", L"\n Calculating tool path"},
         "  Calculating tool path\n"},
    };
    for (Case const& c : cases)
    {
        std::ostringstream out;
        {
            ProgressLines lines(out, c.layerStepsOnly);
            for (wchar_t const* text : c.texts)
                lines.Add(text);
        }
        EXPECT_EQ(out.str(), c.lines) << c.name;
    }
}

// The host flushes the step waiting before a line of its own; texts from several threads at once each
// end whole on a line of their own.
TEST(ProgressLines, AFlushWritesTheWaitingStepAndThreadsMayAddAtOnce)
{
    std::ostringstream out;
    ProgressLines lines(out, true);
    lines.Add(L"\n Calculating Toolpath for 1 of 2");
    lines.Flush();
    out << "status: Linking sections.\n";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&lines]
            {
                for (int i = 0; i < 500; ++i)
                    lines.Add(i % 2 ? L"Now working on move 0 of segment 0"
                                    : L"\n Calculating Toolpath for 2 of 2");
            });
    for (std::thread& thread : threads)
        thread.join();
    lines.Flush();
    EXPECT_EQ(
        out.str(),
        "  Calculating Toolpath for 1 of 2\nstatus: Linking sections.\n  Calculating Toolpath for 2 of 2\n");
}
