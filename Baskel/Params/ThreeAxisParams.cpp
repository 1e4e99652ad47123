/*
 * Keeps the tool axis settings and carries them to and from one XML element. The selection method
 * is an integer for callers of the setter but a word in the document, so Export and Import each
 * hold the mapping and must agree. The plane setter relies on OrthonormalizePlane, which the
 * engine settings use for their build plane.
 */
#include "Baskel/Params/ThreeAxisParams.h"

#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

std::wstring const ThreeAxisParams::className = L"ThreeAxisParams";

// The unit flag has no effect: the same initial values serve both systems.
ThreeAxisParams::ThreeAxisParams(bool) {}

bool ThreeAxisParams::SetToolVectorSelectionMethod(int method)
{
    // Checked before the cast, because the enum could hold any int and Export would write an
    // unknown one as plane.
    if (method < 0 || method > 2)
    {
        toolVectorSelectionMethod = SelectionOption::plane;
        return false;
    }
    toolVectorSelectionMethod = static_cast<SelectionOption>(method);
    return true;
}

bool ThreeAxisParams::SetToolVectorPlane(Matrix3 const& plane)
{
    // Stored before the test, so even a false answer replaces the earlier plane. Rows (2,0,0),
    // (0,3,0) and (0,0,1) become the identity: the third differs from the cross product (0,0,6),
    // takes its value, and all three are normalised.
    toolVectorPlane = plane;
    return OrthonormalizePlane(toolVectorPlane);
}

void ThreeAxisParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"do3Axis", writer, do3Axis);
    WriteAttributeString(L"useRotAngleB", writer, useRotAngleB);
    WriteAttributeString(L"rotAngles", writer, rotAngles);
    WriteAttributeString(L"toolVector", writer, toolVector);
    wchar_t const* method = toolVectorSelectionMethod == SelectionOption::line  ? L"line"
                            : toolVectorSelectionMethod == SelectionOption::arc ? L"arc"
                                                                                : L"plane";
    WriteAttributeString(L"toolVectorSelectionMethod", writer, method);
    WriteAttributeString(L"toolVectorPlane", writer, toolVectorPlane);
    writer.WriteEndElement();
}

void ThreeAxisParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"do3Axis", map, do3Axis);
    GetValue(L"useRotAngleB", map, useRotAngleB);
    GetValue(L"rotAngles", map, rotAngles);
    GetValue(L"toolVector", map, toolVector);
    // The selection word is compared whole and with its case.
    std::wstring method;
    if (GetValue(L"toolVectorSelectionMethod", map, method))
    {
        // A word such as Line, with a capital, matches no branch; it goes to RefuseXmlValue and no
        // method is assigned here.
        if (method == L"plane")
            toolVectorSelectionMethod = SelectionOption::plane;
        else if (method == L"line")
            toolVectorSelectionMethod = SelectionOption::line;
        else if (method == L"arc")
            toolVectorSelectionMethod = SelectionOption::arc;
        else
            RefuseXmlValue(L"toolVectorSelectionMethod", map, L"is none of plane, line or arc");
    }
    GetValue(L"toolVectorPlane", map, toolVectorPlane, false);
    FinishImport(reader, name, true);
}
