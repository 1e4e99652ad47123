/*
 * Test fixture that gives a test its own directory and helpers that take wide path strings,
 * converted to filesystem paths through winstub. SetUp points TMPDIR at m_dir and TearDown
 * restores it, so code that asks for the temporary folder during a test lands there.
 */
#pragma once
// A fresh folder per test, also set as the temporary folder (TMPDIR), removed afterwards.
#include "platform/win/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tivu-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
        // once the call has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        char const* old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        // A TMPDIR that was unset and one that was empty both leave m_oldTmp empty; this flag lets
        // TearDown tell them apart.
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::filesystem::remove_all(m_dir);
    }

    std::wstring Path(std::string const& name) const { return winstub::FromPath(m_dir / name); }
    static void Put(std::wstring const& path, std::string const& bytes)
    {
        std::ofstream(winstub::ToPath(path), std::ios::binary) << bytes;
    }
    static std::string Get(std::wstring const& path)
    {
        std::ifstream in(winstub::ToPath(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool Exists(std::wstring const& path) { return std::filesystem::exists(winstub::ToPath(path)); }

    std::filesystem::path m_dir;

private:
    std::string m_oldTmp;
    bool m_hadTmp = false;
};
