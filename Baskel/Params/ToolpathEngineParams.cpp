#include "Baskel/Params/ToolpathEngineParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/win/DebugOutput.h"
#include "platform/xml/XmlLite.h"

#include <cmath>

std::wstring const ToolpathEngineParams::className = L"ToolpathEngineParams";

namespace
{
using PlaneRow = mathkit::Vector<3, double>;

double Dot(PlaneRow const& a, PlaneRow const& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

PlaneRow Cross(PlaneRow const& a, PlaneRow const& b)
{
    return PlaneRow{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Whether the rows are a plane as OrthonormalizePlane leaves it: three unit rows, the first two spanning a
// plane (not necessarily square to each other: the second row is not made square to the first), and the
// third its normal, which is kept where it lies within 1e-5 of the rows' cross product.
bool IsStoredPlane(mathkit::Matrix<3, 3, double> const& plane)
{
    constexpr double kUnitSlack = 1e-6;
    constexpr double kNormalSlack = 1e-4;
    PlaneRow const rows[3] = {plane.GetRow(0), plane.GetRow(1), plane.GetRow(2)};
    for (PlaneRow const& row : rows)
    {
        if (!(std::fabs(Dot(row, row) - 1.0) < kUnitSlack))
            return false;
    }
    PlaneRow const normal = Cross(rows[0], rows[1]);
    return Dot(normal, normal) >= 1e-8 && std::fabs(Dot(rows[2], rows[0])) < kNormalSlack &&
           std::fabs(Dot(rows[2], rows[1])) < kNormalSlack;
}
} // namespace

bool OrthonormalizePlane(mathkit::Matrix<3, 3, double>& plane)
{
    PlaneRow r0 = plane.GetRow(0);
    PlaneRow r1 = plane.GetRow(1);
    PlaneRow r2 = plane.GetRow(2);
    if (!(Dot(r0, r0) >= 1e-8) || !(Dot(r1, r1) >= 1e-8))
        return false;
    // Rows closer than about 1e-4 radians to parallel span no plane: the frame would fold the plane onto a line
    // and have no normal.
    PlaneRow u0 = r0, u1 = r1;
    mathkit::Normalize(u0);
    mathkit::Normalize(u1);
    PlaneRow const unitNormal = Cross(u0, u1);
    if (!(Dot(unitNormal, unitNormal) >= 1e-8))
        return false;
    PlaneRow const normal = Cross(r0, r1);
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(r2[i] - normal[i]) < 1e-5))
        {
            r2 = normal;
            break;
        }
    }
    mathkit::Normalize(r0);
    mathkit::Normalize(r1);
    mathkit::Normalize(r2);
    plane.SetRow(0, r0);
    plane.SetRow(1, r1);
    plane.SetRow(2, r2);
    return true;
}

ToolpathEngineParams::ToolpathEngineParams(bool metric_)
    : RetractableParams(metric_), ApproachableParams(metric_), layerHeight(metric_ ? 0.5 : 0.02),
      chordTol(metric_ ? 0.02 : 0.001), toolInitialHeight(metric_ ? 25.0 : 1.0), tool(metric_),
      metric(metric_)
{
}

bool ToolpathEngineParams::SetInitialZHeight(double height)
{
    toolInitialHeight = height;
    return true;
}

void ToolpathEngineParams::SetWorkOffset(int offset)
{
    if (offset >= 0)
        workOffset = offset;
}

bool ToolpathEngineParams::SetLayerHeight(double height)
{
    // Zero is a height (a stack of layers at one level); an infinite one would lift the layers to no position.
    if (!(height >= 0.0) || !std::isfinite(height))
        return false;
    layerHeight = height;
    return true;
}

bool ToolpathEngineParams::SetChordTol(double tolerance)
{
    if (!(tolerance >= 1e-8))
        return false;
    chordTol = tolerance;
    return true;
}

bool ToolpathEngineParams::SetTPlaneOrigin(VectorEnt const& point)
{
    origin = point;
    return true;
}

bool ToolpathEngineParams::SetBuildPlane(Matrix3 const& plane)
{
    buildPlane = plane;
    return OrthonormalizePlane(buildPlane);
}

void ToolpathEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"version", writer, version);
    WriteAttributeString(L"metric", writer, metric);
    WriteAttributeString(L"workOffset", writer, workOffset);
    WriteAttributeString(L"layerHeight", writer, layerHeight);
    WriteAttributeString(L"ctwDist", writer, ctwDist);
    WriteAttributeString(L"chordTol", writer, chordTol);
    WriteAttributeString(L"toolInitialHeight", writer, toolInitialHeight);
    WriteAttributeString(L"buildPlane", writer, buildPlane);
    WriteAttributeString(L"origin", writer, origin);
    WriteAttributeString(L"layerDwellTime", writer, layerDwellTime);
    WriteAttributeString(L"layerTimingType", writer,
                         layerTimingType == 1 ? L"minimumLayerTime" : L"timeBetweenLayers");
    RetractableParams::Export(writer, L"");
    ApproachableParams::Export(writer, L"");
    MCParams::Export(writer, L"");
    writer.WriteEndElement();
}

void ToolpathEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
    {
        wchar_t const* actual = nullptr;
        reader.GetLocalName(&actual, nullptr);
        std::wstring text = L"Failed Import because expected node name did not match actual node name: " +
                            name + L" vs. actual :" + (actual ? actual : L"") + L" ";
        OutputDebugStringW(text.c_str());
        return;
    }
    AttributeMap map;
    FillAttributeMap(reader, map);
    // The version is read and not kept: a document loaded and saved again carries the current version.
    int documentVersion = 0;
    GetValue(L"version", map, documentVersion);
    bool const setMetric = metric;
    GetValue(L"metric", map, metric);
    // A set with a least clearance height (the large-format ones) holds limits in its own units: a document
    // of the other units would be taken as it stands against them, since no value is converted.
    if (minimumClearanceHeight > 0.0 && metric != setMetric)
    {
        metric = setMetric;
        RefuseXmlValue(L"metric", map,
                       setMetric ? L"gives inch values to a metric set, which does not convert them"
                                 : L"gives metric values to an inch set, which does not convert them");
    }
    GetValue(L"workOffset", map, workOffset);
    // Stored as the document holds it, but for a height the layers cannot be stacked by.
    if (double height = layerHeight; GetValue(L"layerHeight", map, height))
    {
        if (std::isfinite(height) && height > 0.0)
            layerHeight = height;
        else
            RefuseXmlValue(L"layerHeight", map, L"is not a positive number");
    }
    ReadBoundedLength(L"ctwDist", map, ctwDist);
    // Up to the page's 1e38: what a tolerance that wide makes of the fill is the fill's to judge.
    ReadWithin(L"chordTol", map, chordTol, ToleranceLimits);
    ReadBoundedLength(L"toolInitialHeight", map, toolInitialHeight);
    // Rows of other lengths would scale the part they slice (rows of 2 and 5 did), and rows along one line
    // span no plane; every plane the build-plane setter stores is read.
    if (Matrix3 plane = buildPlane; GetValue(L"buildPlane", map, plane, false))
    {
        if (IsStoredPlane(plane))
            buildPlane = plane;
        else
            RefuseXmlValue(L"buildPlane", map,
                           L"is not a plane of three unit rows, the third the normal of the first two");
    }
    GetValue(L"origin", map, origin);
    ReadWithin(L"layerDwellTime", map, layerDwellTime, TimeLimits);
    std::wstring timing;
    if (GetValue(L"layerTimingType", map, timing))
    {
        if (timing == L"timeBetweenLayers")
            layerTimingType = 0;
        else if (timing == L"minimumLayerTime")
            layerTimingType = 1;
        else
            RefuseXmlValue(L"layerTimingType", map, L"is neither timeBetweenLayers nor minimumLayerTime");
    }
    CallbackTable children;
    children.emplace(RetractableParams::className, [&] { RetractableParams::Import(reader, L""); });
    children.emplace(ApproachableParams::className, [&] { ApproachableParams::Import(reader, L""); });
    children.emplace(MCParams::className, [&] { MCParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
