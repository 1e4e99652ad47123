#pragma once
// Changes one environment variable for the life of the object and then puts back what was there, set or
// unset, so that tests in one process do not see each other's settings.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(char const* name) : m_name(name)
    {
        if (char const* old = std::getenv(name))
            m_old = old;
    }
    ScopedEnvironment(char const* name, std::string const& value) : ScopedEnvironment(name) { Set(value); }
    ScopedEnvironment(ScopedEnvironment const&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    void Set(std::string const& value) { ::setenv(m_name.c_str(), value.c_str(), 1); }
    void Unset() { ::unsetenv(m_name.c_str()); }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
