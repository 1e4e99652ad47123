/*
 * Holds the slicing limits and moves them to and from one XML element. The setters test a value
 * before storing it, so a refused one leaves the old value in place. Import writes the fields
 * without the setters and applies its own corrections, so a rule added to a setter does not reach
 * loaded documents. The bead list stays out of the XML and is what the smallest-width query
 * searches.
 */
#include "Baskel/Params/SlicerParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

std::wstring const SlicerParams::className = L"SlicerParams";

// The unit flag picks the starting values and the upper edge limit and is not kept, so nothing
// here converts values later.
SlicerParams::SlicerParams(bool slicingSolids_, bool metric)
    : slicingSolids(slicingSolids_), surfaceTolerance(metric ? 0.02 : 0.001),
      maxEdgeLength(metric ? 254.0 : 100.0), maxMaxEdgeLength(metric ? 25400.0 : 1000.0),
      maxGapToCloseRadialContours(metric ? 1.27 : 0.05)
{
}

// The range must stay ordered after each single call. From the initial 0 to 1, reaching 5 to 8
// needs SetMaxZ(8) first, because SetMinZ(5) is refused while the maximum is 1.
bool SlicerParams::SetMinZ(double z)
{
    // The negated comparison also refuses NaN, which fails every ordered comparison; the other
    // setters are written the same way.
    if (!(z <= maxZ))
        return false;
    minZ = z;
    return true;
}

bool SlicerParams::SetMaxZ(double z)
{
    if (!(z >= minZ))
        return false;
    maxZ = z;
    return true;
}

bool SlicerParams::SetSurfaceTolerance(double tolerance)
{
    if (!(tolerance > 0.0))
        return false;
    surfaceTolerance = tolerance;
    return true;
}

bool SlicerParams::SetSTLStitchingGap(double gap)
{
    if (!(gap >= 1e-8))
        return false;
    stlStitchingGap = gap;
    return true;
}

bool SlicerParams::SetMaxEdgeLength(double length)
{
    if (!(length > 0.0))
        return false;
    maxEdgeLength = length;
    return true;
}

bool SlicerParams::SetMaxGapToCloseRadiallySymmContours(double gap)
{
    if (!(gap > 0.0))
        return false;
    maxGapToCloseRadialContours = gap;
    return true;
}

double SlicerParams::GetSmallestBeadWidth() const
{
    bool found = false;
    double smallest = 0.0;
    for (BeadParams const* bead : beads)
    {
        // The flag marks the first bead, since a starting width of 0 would beat every positive
        // one. Widths 3, 2 and 4 give 2; null entries are passed over.
        if (bead && (!found || bead->width < smallest))
        {
            smallest = bead->width;
            found = true;
        }
    }
    return smallest;
}

void SlicerParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"unionForStock", writer, unionForStock);
    WriteAttributeString(L"slicingSolids", writer, slicingSolids);
    WriteAttributeString(L"sliceWholePart", writer, sliceWholePart);
    WriteAttributeString(L"sliceRelativeToPartOrigin", writer, sliceRelativeToPartOrigin);
    WriteAttributeString(L"expectCirclesAboutZ", writer, expectCirclesAboutZ);
    WriteAttributeString(L"minZ", writer, minZ);
    WriteAttributeString(L"maxZ", writer, maxZ);
    WriteAttributeString(L"surfaceTolerance", writer, surfaceTolerance);
    WriteAttributeString(L"STLStitchinGap", writer, stlStitchingGap);
    WriteAttributeString(L"maxEdgeLength", writer, maxEdgeLength);
    WriteAttributeString(L"maxGapToCloseRadialContours", writer, maxGapToCloseRadialContours);
    WriteAttributeString(L"attemptCloseRadialContours", writer, attemptCloseRadialContours);
    WriteAttributeString(L"deleteLinesExceedingLengthLimit", writer, deleteLinesExceedingLengthLimit);
    writer.WriteEndElement();
}

void SlicerParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"unionForStock", map, unionForStock);
    GetValue(L"slicingSolids", map, slicingSolids);
    GetValue(L"sliceWholePart", map, sliceWholePart);
    GetValue(L"sliceRelativeToPartOrigin", map, sliceRelativeToPartOrigin);
    GetValue(L"expectCirclesAboutZ", map, expectCirclesAboutZ);
    GetValue(L"minZ", map, minZ);
    GetValue(L"maxZ", map, maxZ);
    ReadWithin(L"surfaceTolerance", map, surfaceTolerance, ToleranceLimits);
    GetValue(L"STLStitchinGap", map, stlStitchingGap);
    GetValue(L"maxEdgeLength", map, maxEdgeLength);
    // A gap of 0 in the document brings back the value held before the import: a metric set still
    // at its default keeps 1.27.
    double const previousGap = maxGapToCloseRadialContours;
    GetValue(L"maxGapToCloseRadialContours", map, maxGapToCloseRadialContours);
    if (maxGapToCloseRadialContours == 0.0)
        maxGapToCloseRadialContours = previousGap;
    GetValue(L"attemptCloseRadialContours", map, attemptCloseRadialContours);
    GetValue(L"deleteLinesExceedingLengthLimit", map, deleteLinesExceedingLengthLimit);
    // Raises a short limit after the read, so 0.005 becomes 0.01 in either unit system.
    if (maxEdgeLength < minMaxEdgeLength)
        maxEdgeLength = minMaxEdgeLength;
    FinishImport(reader, name, true);
}
