#include "Baskel/Params/UniformRotaryEngineParams.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/WordAttributes.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const UniformRotaryEngineParams::className = L"UniformRotaryEngineParams";

using wordattributes::ReadFlag;

namespace
{
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;
} // namespace

mathkit::Matrix<3, 3, double> MakeRotaryAxisMatrix(RotaryAxisType axis)
{
    using Matrix3 = mathkit::Matrix<3, 3, double>;
    double const rows[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},   {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, -1, 0, 1, 0, 1, 0, 0},
        {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0, -1, 0, 0},
    };
    int const i = static_cast<int>(axis);
    if (i < 0 || i > 5)
        return Matrix3::Identity();
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[i][3 * r + c];
    return m;
}

UniformRotaryEngineParams::UniformRotaryEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(true, metric), m_innerRadius(metric ? 25.0 : 1.0),
      m_outerRadius(metric ? 50.0 : 2.0)
{
    SetMinZ(0.0);
    SetMaxZ(0.0);
    sliceWholePart = true;
    buildPlane = Matrix3::Identity();
}

UniformRotaryEngineParams::~UniformRotaryEngineParams() = default;

void UniformRotaryEngineParams::SetNumSurfacePasses(int n)
{
    if (n >= 0)
        m_numSurfacePasses = n;
}

void UniformRotaryEngineParams::SetRotaryAxis(RotaryAxisType axis)
{
    m_rotaryAxis = axis;
    buildPlane = MakeRotaryAxisMatrix(axis);
}

double UniformRotaryEngineParams::MinToolTiltDegrees() const
{
    return m_minToolTilt * RadiansToDegrees;
}

double UniformRotaryEngineParams::MaxToolTiltDegrees() const
{
    return m_maxToolTilt * RadiansToDegrees;
}

bool UniformRotaryEngineParams::SetMinToolTiltRadians(double r)
{
    if (!(r >= 0.0 && r <= 3.141592653589793))
        return false;
    m_minToolTilt = r;
    return true;
}

bool UniformRotaryEngineParams::SetMaxToolTiltRadians(double r)
{
    if (!(r >= 0.0 && r <= 3.141592653589793))
        return false;
    m_maxToolTilt = r;
    return true;
}

bool UniformRotaryEngineParams::SetMinToolTiltDegrees(double d)
{
    if (!(d >= 0.0 && d <= 180.0))
        return false;
    m_minToolTilt = d * DegreesToRadians;
    return true;
}

bool UniformRotaryEngineParams::SetMaxToolTiltDegrees(double d)
{
    if (!(d >= 0.0 && d <= 180.0))
        return false;
    m_maxToolTilt = d * DegreesToRadians;
    return true;
}

void UniformRotaryEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    UniformRotaryToolpathParams const& surface = GetcSurfaceParams();
    info.beadWidth = surface.Bead().width;
    info.travelSpeed = surface.Controller().TravelSpeed();
}

std::vector<BeadParams const*> UniformRotaryEngineParams::PossibleBeadDimensions() const
{
    return {&GetcSurfaceParams().Bead(), &GetcDepositionParams().Bead()};
}

void UniformRotaryEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"contourOffset", writer, m_contourOffset);
    WriteAttributeString(L"usePartAxisLimits", writer, m_usePartAxisLimits);
    WriteAttributeString(L"minAxisLimit", writer, m_minAxisLimit);
    WriteAttributeString(L"maxAxisLimit", writer, m_maxAxisLimit);
    WriteAttributeString(L"outerRadius", writer, m_outerRadius);
    WriteAttributeString(L"innerRadius", writer, m_innerRadius);
    WriteAttributeString(L"usePartOuterRadius", writer, m_usePartOuterRadius);
    WriteAttributeString(L"numSurfacePasses", writer, m_numSurfacePasses);
    WriteAttributeString(L"rotaryAxis", writer, static_cast<int>(m_rotaryAxis));
    WriteAttributeString(L"minToolTiltRotary", writer, m_minToolTilt);
    WriteAttributeString(L"maxToolTiltRotary", writer, m_maxToolTilt);
    WriteAttributeString(L"surfaceStrategy", writer, m_surfaceStrategy);
    ToolpathEngineParams::Export(writer, L"");
    SlicerParams::Export(writer, L"");
    writer.WriteEndElement();
}

void UniformRotaryEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"contourOffset", map, m_contourOffset);
    ReadFlag(map, L"usePartAxisLimits", m_usePartAxisLimits);
    GetValue(L"minAxisLimit", map, m_minAxisLimit);
    GetValue(L"maxAxisLimit", map, m_maxAxisLimit);
    GetValue(L"outerRadius", map, m_outerRadius);
    GetValue(L"innerRadius", map, m_innerRadius);
    ReadFlag(map, L"usePartOuterRadius", m_usePartOuterRadius);
    GetValue(L"numSurfacePasses", map, m_numSurfacePasses);
    GetValue(L"minToolTiltRotary", map, m_minToolTilt);
    GetValue(L"maxToolTiltRotary", map, m_maxToolTilt);
    GetValue(L"surfaceStrategy", map, m_surfaceStrategy);
    int axis = static_cast<int>(m_rotaryAxis);
    if (GetValue(L"rotaryAxis", map, axis) && (axis < 0 || axis > 5))
        RefuseXmlValue(L"rotaryAxis", map, L"is not an axis from 0 to 5: axis 0 is taken");
    SetRotaryAxis(axis >= 0 && axis <= 5 ? static_cast<RotaryAxisType>(axis) : RotaryAxisType::axis0);

    // The build plane follows the rotary axis, whatever the engine settings hold.
    Matrix3 const plane = buildPlane;
    CallbackTable children;
    children.emplace(ToolpathEngineParams::className, [&] { ToolpathEngineParams::Import(reader, L""); });
    children.emplace(SlicerParams::className, [&] { SlicerParams::Import(reader, L""); });
    ImportChildren(reader, children);
    buildPlane = plane;
    FinishImport(reader, name, true);
}
