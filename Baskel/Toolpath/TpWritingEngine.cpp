#include "Baskel/Toolpath/TpWritingEngine.h"

#include <algorithm>
#include <charconv>

char* FixedChars(char* digits, double value)
{
    return std::to_chars(digits, digits + FixedCharsSize, value, std::chars_format::fixed, 6).ptr;
}

std::wstring FixedText(double value)
{
    char digits[FixedCharsSize];
    char* const end = FixedChars(digits, value);
    return std::wstring(digits, end);
}

std::wstring IntegerText(long long value)
{
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::wstring(digits, end);
}

void AppendFixedText(std::wstring& text, double value)
{
    char digits[FixedCharsSize];
    char const* const end = FixedChars(digits, value);
    // Widened in place: appending the narrow range itself would build a wide string of it first.
    std::size_t const at = text.size();
    text.resize(at + static_cast<std::size_t>(end - digits));
    std::copy(static_cast<char const*>(digits), end, text.begin() + static_cast<std::ptrdiff_t>(at));
}

TpWritingEngine::TpWritingEngine(int32_t id, TpLayerList const& layers_) : layers(layers_), operationId(id) {}

std::wstring TpWritingEngine::GetVectorEnt(VectorEnt const& v) const
{
    std::wstring text;
    text.reserve(48);
    text += L"( ";
    AppendFixedText(text, v.x);
    text += L", ";
    AppendFixedText(text, v.y);
    text += L", ";
    AppendFixedText(text, v.z);
    text += L")";
    return text;
}

std::wstring TpWritingEngine::GetPassTypeFlag(PassTypeFlag flag) const
{
    switch (flag)
    {
    case PassTypeFlag::boundaryPass:
        return L"Boundary Pass";
    case PassTypeFlag::fillPass:
        return L"Fill Pass";
    }
    return std::wstring();
}

std::wstring TpWritingEngine::GetContourFlags(ContourFlags flags) const
{
    std::wstring text;
    for (int32_t flag : flags.flags)
    {
        if (flag == 1)
            text += L"CornerFlag";
        else if (flag == 2)
            text += L"SideOverlapFlag";
        text += L' ';
    }
    return text;
}

std::wstring TpWritingEngine::GetControlFlags(ControlFlags flag) const
{
    switch (flag)
    {
    case ControlFlags::feedOn:
        return L"FeedON";
    case ControlFlags::laserOn:
        return L"LaserON";
    case ControlFlags::laserOff:
        return L"LaserOFF";
    case ControlFlags::feedOff:
        return L"FeedOFF";
    }
    return std::wstring();
}

std::wstring TpWritingEngine::GetPathPosition(PathPosition position) const
{
    switch (position)
    {
    case PathPosition::approachBdry:
        return L"Approach_Bdry";
    case PathPosition::approachFill:
        return L"Approach_Fill";
    case PathPosition::leadInBdry:
        return L"LeadIn_Bdry";
    case PathPosition::leadInFill:
        return L"LeadIn_Fill";
    case PathPosition::midContourBdry:
        return L"MidContour_Bdry";
    case PathPosition::midContourFill:
        return L"MidContour_Fill";
    case PathPosition::endOfContourBdry:
        return L"EndOfContour_Bdry";
    case PathPosition::endOfContourFill:
        return L"EndOfContour_Fill";
    case PathPosition::leadOutBdry:
        return L"LeadOut_Bdry";
    case PathPosition::leadOutFill:
        return L"LeadOut_Fill";
    }
    return std::wstring();
}

bool TpWritingEngine::WriteOutSection(TpSection)
{
    return false;
}

bool TpWritingEngine::GenerateToolpath()
{
    return false;
}
