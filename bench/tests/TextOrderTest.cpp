// The code layout of the build: in each library and program the roads load, the functions of the list that
// bench/text-order.sh writes come first, with nothing between them, and the list still names this code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::set<std::string> const& Listed()
{
    static std::set<std::string> const names = []
    {
        std::set<std::string> read;
        std::ifstream in(TEXT_ORDER_FILE);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                read.insert(line);
        return read;
    }();
    return names;
}

struct Function
{
    std::vector<std::string> names; // aliases share an address
    bool listed = false;
};

// The functions a file defines, by address, from nm.
std::map<unsigned long long, Function> FunctionsOf(std::string const& file)
{
    std::map<unsigned long long, Function> functions;
    std::string const command = "nm -n --defined-only '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return functions;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe))
    {
        std::istringstream line(buffer);
        std::string address, type, name;
        if (!(line >> address >> type >> name) || (type != "t" && type != "T" && type != "W" && type != "w"))
            continue;
        unsigned long long const at = std::stoull(address, nullptr, 16);
        // The compiler puts a virtual function's thunks into the function's own section: they go with it.
        bool const thunk =
            name.rfind("_ZTh", 0) == 0 || name.rfind("_ZTv", 0) == 0 || name.rfind("_ZTc", 0) == 0;
        if (thunk && !functions.empty() && functions.rbegin()->second.listed)
            continue;
        Function& function = functions[at];
        function.names.push_back(name);
        function.listed = function.listed || Listed().count(name) != 0;
    }
    pclose(pipe);
    return functions;
}

std::vector<std::string> LaidOutFiles()
{
    std::vector<std::string> files;
    std::istringstream list(LAID_OUT_FILES);
    for (std::string file; std::getline(list, file, '|');)
        files.push_back(file);
    return files;
}
} // namespace

TEST(TextOrderTest, TheListedFunctionsComeFirstTogether)
{
    ASSERT_GT(Listed().size(), 100u) << TEXT_ORDER_FILE;
    for (std::string const& file : LaidOutFiles())
    {
        SCOPED_TRACE(file);
        auto const functions = FunctionsOf(file);
        ASSERT_FALSE(functions.empty());
        // Between the first listed function and the last, none that the list does not name: linked in source
        // order, the listed ones of a library lie among all the others.
        auto first = functions.end(), last = functions.end();
        for (auto it = functions.begin(); it != functions.end(); ++it)
            if (it->second.listed)
            {
                if (first == functions.end())
                    first = it;
                last = it;
            }
        ASSERT_NE(first, functions.end()) << "no function of the list in this file";
        std::vector<std::string> between;
        for (auto it = first; it != last; ++it)
            if (!it->second.listed)
                between.push_back(it->second.names.front());
        EXPECT_TRUE(between.empty()) << between.size()
                                     << " functions not listed among the listed ones, the first "
                                     << between.front();
    }
}

TEST(TextOrderTest, TheListNamesThisCode)
{
    // A list written before many functions were renamed lays out little: three in four of its names must
    // still be defined somewhere in the build (at the sanitizer build's lower optimisation too, where
    // functions are inlined and cloned otherwise than in the Release build that wrote it: nine in ten are
    // found there).
    std::set<std::string> defined;
    for (std::string const& file : LaidOutFiles())
        for (auto const& [address, function] : FunctionsOf(file))
            for (std::string const& name : function.names)
                if (Listed().count(name))
                    defined.insert(name);
    EXPECT_GE(defined.size() * 4, Listed().size() * 3) << defined.size() << " of the " << Listed().size()
                                                       << " listed functions are defined in the build; run "
                                                       << "bench/text-order.sh again";
}
