/*
 * Converts wide text to a value, with one overload for each target type. The numeric overloads
 * throw, through std::stoi and std::stof, when no number can be read; the bool overload returns
 * false and leaves value unchanged.
 */
#include "Tivu/TextValues.h"

#include <cwctype>

bool getValue(std::wstring const& text, int& value)
{
    value = std::stoi(text, nullptr, 10);
    return true;
}

bool getValue(std::wstring const& text, unsigned char& value)
{
    // Only the low eight bits are kept: 300 becomes 44.
    value = static_cast<unsigned char>(std::stoi(text, nullptr, 10) & 0xFF);
    return true;
}

bool getValue(std::wstring const& text, double& value)
{
    value = static_cast<double>(std::stof(text));
    return true;
}

bool getValue(std::wstring const& text, bool& value)
{
    std::wstring lowered(text);
    for (wchar_t& c : lowered)
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    if (lowered == L"true" || lowered == L"1")
        value = true;
    else if (lowered == L"false" || lowered == L"0")
        value = false;
    else
        return false;
    return true;
}
