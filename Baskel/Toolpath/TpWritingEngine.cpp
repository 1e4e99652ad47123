#include "Baskel/Toolpath/TpWritingEngine.h"

#include <charconv>

namespace
{
// The "%f" text of a number (what std::to_wstring gives) appended without the wide-character printf, which
// converts its format per call: a toolpath has three numbers a point and millions of points.
void AppendFixed(std::wstring& text, double value)
{
    char digits[400];
    auto const end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
    text.append(digits, end);
}
} // namespace

TpWritingEngine::TpWritingEngine(int32_t id, TpLayerList const& layers_) : layers(layers_), operationId(id) {}

std::wstring TpWritingEngine::GetVectorEnt(VectorEnt const& v) const
{
    std::wstring text;
    text.reserve(48);
    text += L"( ";
    AppendFixed(text, v.x);
    text += L", ";
    AppendFixed(text, v.y);
    text += L", ";
    AppendFixed(text, v.z);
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
