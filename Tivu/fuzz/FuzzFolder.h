#pragma once
// A scratch folder for one fuzzing run, removed when the run ends, and the check that ends the run when a
// property does not hold.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path const& FuzzFolder()
{
    static std::filesystem::path const folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tivu-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(FuzzFolder()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void FuzzCheck(bool condition, char const* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}
