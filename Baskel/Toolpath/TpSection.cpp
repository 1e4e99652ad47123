/*
 * Keeps the segments of one section in an ordered list and passes shifts, mappings, extent queries
 * and timing on to them in that order, skipping null entries. A copied section owns fresh
 * segments, while appended ones stay shared, so a shift made through one section shows in the
 * other. Shifts and mappings change the moves in place and add up when repeated. The report
 * collects the segments' lines first, because the heading above them carries their totals.
 */
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/Toolpath/TpWritingEngine.h"

#include <algorithm>

TpSection::TpSection(ToolpathType type) : toolpathType(type) {}

TpSection::TpSection(TpSection const& other)
    : PrePostInstructable(other), toolpathType(other.toolpathType),
      threeAxisToolVectors(other.threeAxisToolVectors), reversed(other.reversed)
{
    segments.reserve(other.segments.size());
    // A null entry is copied as null, so positions and the bead count match the source.
    for (auto const& segment : other.segments)
        segments.push_back(segment ? std::make_shared<TpSegment>(*segment) : nullptr);
}

TpSection& TpSection::operator=(TpSection const& other)
{
    // Self-assignment has to be skipped: it would swap the segments for clones and reset
    // startOfSection.
    if (this != &other)
    {
        // The deep copy is complete before a member changes, so a failure while cloning leaves
        // this section as it was.
        TpSection copy(other);
        PrePostInstructable::operator=(copy);
        toolpathType = copy.toolpathType;
        segments = std::move(copy.segments);
        startOfSection = TpStartOfSection();
        threeAxisToolVectors = copy.threeAxisToolVectors;
        reversed = copy.reversed;
    }
    return *this;
}

TpSection::~TpSection() = default;

void TpSection::Append(TpSection const& other)
{
    // The other section must not be this one, since a vector cannot insert a range of its own
    // elements.
    segments.insert(segments.end(), other.segments.begin(), other.segments.end());
}

std::wstring TpSection::ToolpathTypeAsString() const
{
    switch (toolpathType)
    {
    case ToolpathType::undefined:
        return L"Undefined tool path";
    case ToolpathType::thinWall:
        return L"Thin wall tool path";
    case ToolpathType::boundary:
        return L"Boundary tool path";
    case ToolpathType::fill:
        return L"Fill tool path";
    case ToolpathType::voidFill:
        return L"Void tool path";
    case ToolpathType::outline:
        return L"Outline tool path";
    case ToolpathType::offsetRaft:
        return L"Offset raft tool path";
    case ToolpathType::hatchRaft:
        return L"Hatch raft tool path";
    case ToolpathType::rotary:
        return L"Rotary tool path";
    case ToolpathType::multiAxis:
        return L"Multi axis tool path";
    case ToolpathType::exactOverlap:
        return L"Exact overlap tool path";
    }
    // Reached by a value with no case above; ToolpathType::undefined itself gives the longer text.
    return L"Undefined";
}

void TpSection::ReverseSegmentOrder()
{
    // Only the list order turns round: the moves keep their direction and the reversed flag is not
    // touched.
    std::reverse(segments.begin(), segments.end());
}

void TpSection::GetMinPt(Matrix3 const& m, VectorEnt& acc) const
{
    for (auto const& segment : segments)
    {
        if (segment)
            segment->GetMinPt(m, acc);
    }
}

void TpSection::GetMaxPt(Matrix3 const& m, VectorEnt& acc) const
{
    for (auto const& segment : segments)
    {
        if (segment)
            segment->GetMaxPt(m, acc);
    }
}

void TpSection::ApplyCTWD(double distance)
{
    for (auto const& segment : segments)
    {
        if (segment)
            segment->ApplyCTWD(distance);
    }
}

void TpSection::MapToWCS(Matrix3 const& m, VectorEnt const& origin)
{
    for (auto const& segment : segments)
    {
        if (segment)
            segment->MapToWCS(m, origin);
    }
}

void TpSection::Translate(VectorEnt const& offset)
{
    for (auto const& segment : segments)
    {
        if (segment)
            segment->Translate(offset);
    }
}

// Changes directions only. A CTWD shift already made keeps its old direction, so the vectors must
// be set before ApplyCTWD if the shift is to follow them.
void TpSection::Set3AxisToolVectors(VectorEnt const& v, Matrix3 const& m)
{
    if (!threeAxisToolVectors)
        return;
    VectorEnt const t = v.MapToView(m, VectorEnt()).Normalized();
    for (auto const& segment : segments)
    {
        if (segment)
            segment->SetToolVectors(t);
    }
}

double TpSection::CalculateTime()
{
    double time = 0.0;
    for (auto const& segment : segments)
    {
        if (segment)
            time += segment->CalculateTime();
    }
    return time;
}

std::wstring TpSection::SectionReport(double& length, double& time, bool metric) const
{
    std::wstring segmentTexts;
    // About what a segment's line takes, so that the text grows once or twice, not at every few segments.
    segmentTexts.reserve(64 * segments.size());
    double sum = 0.0;
    for (auto const& segment : segments)
    {
        // Zeroed for each segment, because AppendSegmentReport leaves both untouched when there
        // are no contour moves and a stale value would be counted again.
        double segmentLength = 0.0, segmentTime = 0.0;
        if (segment)
            segment->AppendSegmentReport(segmentTexts, segmentLength, segmentTime, metric);
        sum += segmentLength;
        // Adds to the caller's value, so time must be initialised before the call; length is
        // simply overwritten.
        time += segmentTime;
    }
    length = sum;
    std::wstring text = ToolpathTypeAsString();
    text.reserve(text.size() + 128 + segmentTexts.size());
    text += L" section: \tlength: ";
    AppendFixedText(text, length);
    text += L" \t\tnumber of beads:";
    text += IntegerText(static_cast<long long>(segments.size()));
    text += L"\t deposition time:";
    AppendFixedText(text, time);
    text += L'\n';
    text += segmentTexts;
    return text;
}
