/*
 * Installs translators on one thread and reads them back, there and on a second thread; the calls
 * build on each other, so their order matters.
 */
#include "platform/win/StructuredExceptions.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
void FirstTranslator(unsigned int, EXCEPTION_POINTERS*) {}
void SecondTranslator(unsigned int, EXCEPTION_POINTERS*) {}
} // namespace

TEST(StructuredExceptions, TranslatorIsKeptPerThreadAndReplacingAnswersThePreviousOne)
{
    _set_se_translator(nullptr);
    EXPECT_EQ(_set_se_translator(&FirstTranslator), nullptr);
    EXPECT_EQ(_set_se_translator(&SecondTranslator), &FirstTranslator);
    EXPECT_EQ(winstub::CurrentSeTranslator(), &SecondTranslator);
    // Starts non-null, so the null expected below must come from the other thread.
    _se_translator_function onOtherThread = &FirstTranslator;
    std::thread([&] { onOtherThread = winstub::CurrentSeTranslator(); }).join();
    EXPECT_EQ(onOtherThread, nullptr);
    _set_se_translator(nullptr);
}
