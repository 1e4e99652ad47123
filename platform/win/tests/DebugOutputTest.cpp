/*
 * Checks which capture receives the texts sent by OutputDebugStringW. Captures nest by scope: the
 * innermost one takes each text, and the one around it takes over again when the inner one is
 * destroyed. A capture may also pass texts to a listener, with or without keeping them.
 */
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

TEST(DebugOutput, CaptureRecordsEachCallAndNestedCapturesTakeOver)
{
    OutputDebugStringW(L"before any capture");
    winstub::DebugOutputCapture outer;
    OutputDebugStringW(L"\nfirst\n");
    {
        winstub::DebugOutputCapture inner;
        OutputDebugStringW(L"inner");
        // A null text must leave no entry, so only the call before it is expected.
        OutputDebugStringW(nullptr);
        EXPECT_EQ(inner.Calls(), std::vector<std::wstring>{L"inner"});
    }
    OutputDebugStringW(L"second");
    EXPECT_EQ(outer.Calls(), (std::vector<std::wstring>{L"\nfirst\n", L"second"}));
    // The texts are joined as they came, with no separator added between them.
    EXPECT_EQ(outer.Text(), L"\nfirst\nsecond");
    outer.Clear();
    EXPECT_TRUE(outer.Calls().empty());
}

TEST(DebugOutput, ListenerHearsEveryTextAsItArrivesWhileItsCaptureIsInnermost)
{
    std::vector<std::wstring> heard;
    winstub::DebugOutputCapture listening([&](wchar_t const* text) { heard.emplace_back(text); });
    EXPECT_TRUE(IsDebuggerPresent());
    OutputDebugStringW(L"one");
    {
        winstub::DebugOutputCapture inner;
        OutputDebugStringW(L"not heard");
    }
    OutputDebugStringW(L"two");
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(listening.Calls(), heard);
}

TEST(DebugOutput, ListenerOnlyCaptureKeepsNoText)
{
    // A host showing progress of a long run must not hold every text it has shown.
    std::vector<std::wstring> heard;
    // The second argument, false, turns the keeping off: heard gets both texts while Calls and
    // Text stay empty.
    winstub::DebugOutputCapture listening([&](wchar_t const* text) { heard.emplace_back(text); }, false);
    EXPECT_TRUE(IsDebuggerPresent());
    OutputDebugStringW(L"one");
    OutputDebugStringW(L"two");
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_TRUE(listening.Calls().empty());
    EXPECT_TRUE(listening.Text().empty());
}
