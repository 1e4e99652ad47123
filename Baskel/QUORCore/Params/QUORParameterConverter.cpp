/*
 * Reads a parameter file into a flat map of keys and either composes a new document from it or
 * renames its keys. The composing methods build Element trees from legacy values, and
 * Element::Text turns a finished tree into text. The editing methods change the map itself. Both
 * routes depend on ReadParameterFile having succeeded first and end in WriteDocument, where the
 * empty text stands for failure.
 */
#include "Baskel/QUORCore/Params/QUORParameterConverter.h"

#include "platform/xml/XmlLite.h"

#include <charconv>
#include <cmath>
#include <cwchar>

// A key is the chain of nested element names joined by "-", with the attribute name last. Every
// prefix ends in "-" so that a name can be appended directly: A + L"metric" gives
// "AMOpParams-metric".
std::wstring const QUORParameterConverter::A = L"AMOpParams-";
std::wstring const QUORParameterConverter::P = L"AMOpParams-PlanarSliceOp-";
std::wstring const QUORParameterConverter::B = L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-BoundaryParams-";
std::wstring const QUORParameterConverter::BQ =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-BoundaryParams-QLBoundaryParams-AMProcessParams-";
std::wstring const QUORParameterConverter::BP =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-BoundaryParams-QLBoundaryParams-AMProcessParams-QLParams-";
std::wstring const QUORParameterConverter::F = L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-FillParams-";
std::wstring const QUORParameterConverter::FS =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-FillParams-QLFillParams-FillStyleParams-";
std::wstring const QUORParameterConverter::FQ =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-FillParams-QLFillParams-FillStyleParams-QLFillStyleParams-";
std::wstring const QUORParameterConverter::FQA =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-FillParams-"
    L"QLFillParams-FillStyleParams-QLFillStyleParams-AMProcessParams-";
std::wstring const QUORParameterConverter::FP =
    L"AMOpParams-PlanarSliceOp-QLPlanarSliceOp-FillParams-QLFillParams-FillStyleParams-QLFillStyleParams-"
    L"AMProcessParams-QLParams-";

namespace
{
bool StartsWith(std::wstring const& text, std::wstring const& prefix)
{
    // A text shorter than the prefix compares as unequal and does not throw, so short keys need no
    // length check. An empty prefix would match every key.
    return text.compare(0, prefix.size(), prefix) == 0;
}

void AppendEscaped(std::wstring& out, std::wstring const& value)
{
    // Each source character is looked at once, so the ampersand of an inserted entity is not
    // escaped again. The apostrophe can stay as it is because Text puts values in double quotes.
    for (wchar_t c : value)
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        default:
            out += c;
        }
    }
}
} // namespace

QUORParameterConverter::QUORParameterConverter(CString const& path) : ParameterConverter(path) {}

QUORParameterConverter::~QUORParameterConverter() = default;

QUORParameterConverter::Element& QUORParameterConverter::Element::Attribute(std::wstring attributeName,
                                                                            std::wstring value)
{
    attributes.emplace_back(std::move(attributeName), std::move(value));
    return *this;
}

QUORParameterConverter::Element& QUORParameterConverter::Element::Child(Element child)
{
    // The child is stored by value: complete it before attaching it, since later changes to the
    // caller's element do not reach the tree.
    children.push_back(std::move(child));
    return *this;
}

std::wstring QUORParameterConverter::Element::Text() const
{
    // Only attribute values are escaped. Element and attribute names go out as given and must
    // already be valid XML names.
    std::wstring out = L"<" + name;
    for (auto const& [attributeName, value] : attributes)
    {
        out += L" " + attributeName + L"=\"";
        AppendEscaped(out, value);
        out += L"\"";
    }
    if (children.empty())
        return out + L" />";
    out += L">";
    for (Element const& child : children)
        out += child.Text();
    return out + L"</" + name + L">";
}

bool QUORParameterConverter::ReadParameterFile()
{
    // Drops the keys of an earlier read, which would otherwise mix with those of this file.
    m_parameterMap.clear();
    bool complete = false;
    if (OpenFile() && CreateXMLReader(m_stream))
    {
        FillParameterMap(m_reader.get());
        // The reader's failures persist: after a complete read it reports the end of the document.
        complete = m_reader->Read(nullptr) == S_FALSE;
    }
    // Runs on failure too, and before any writing, so the file is no longer held open when
    // WriteDocument replaces it.
    Release();
    // A document that breaks off halfway has already left some keys in the map; they are discarded
    // so that no later step can build on them. A complete document without values also counts as a
    // failure.
    if (!complete)
        m_parameterMap.clear();
    return complete && !m_parameterMap.empty();
}

std::wstring QUORParameterConverter::WriteDocument(std::wstring const& text)
{
    if (text.empty() || !WriteXML(text))
        return std::wstring();
    return text;
}

std::wstring QUORParameterConverter::PercentTextToRatio(std::wstring const& percent)
{
    double value = 0.0;
    if (!percent.empty())
    {
        wchar_t* end = nullptr;
        // Only the leading number counts, so "12.5%" gives 0.125. Text without a number leaves end
        // at the start, and "inf" parses but is not finite; both become 0. The range is not
        // limited: "250" gives 2.5.
        value = std::wcstod(percent.c_str(), &end);
        if (end == percent.c_str() || !std::isfinite(value))
            value = 0.0;
    }
    char buffer[64];
    // to_chars writes a decimal point whatever the locale and picks the shortest text that reads
    // back as the same double: "15" becomes "0.15". That text is far shorter than 64 characters,
    // so the error code needs no check. It is plain ASCII, which lets the characters be widened
    // one by one.
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value / 100.0);
    return std::wstring(buffer, result.ptr);
}

QUORParameterConverter::Element QUORParameterConverter::ToolpathBlock(std::wstring const& source,
                                                                      std::wstring doToolpath)
{
    // The caller passes doToolpath as a finished value because its legacy name is not common to
    // all sources: for the boundary it is "doBoundary". The remaining values use the same names
    // under whichever prefix is given.
    Element block{L"ToolpathParams", {}, {}};
    block.Attribute(L"doToolpath", std::move(doToolpath))
        .Attribute(L"overlapRatio", PercentToRatio(source + L"overlapPercent"))
        .Attribute(L"maxOverlapRatio", PercentToRatio(source + L"maxOverlapPercent"));
    Element bead{L"BeadParams", {}, {}};
    // The bead is a nested level of the legacy layout, hence the extra "RPBead-" in its keys. Its
    // shape is a constant and is not read from the file.
    bead.Attribute(L"width", Verbatim(source + L"RPBead-width"))
        .Attribute(L"minWidth", Verbatim(source + L"RPBead-minWidth"))
        .Attribute(L"height", Verbatim(source + L"RPBead-height"))
        .Attribute(L"shape", L"Obround");
    Element leads{L"LeadableParams", {}, {}};
    leads.Attribute(L"leadInLength", Verbatim(source + L"leadInLength"))
        .Attribute(L"leadOutLength", Verbatim(source + L"leadOutLength"));
    block.Child(std::move(bead)).Child(std::move(leads));
    return block;
}

QUORParameterConverter::Element QUORParameterConverter::SmoothingElement()
{
    Element element{L"SmoothableParams", {}, {}};
    element.Attribute(L"smoothenToolpaths", Verbatim(A + L"smoothTps"))
        .Attribute(L"minPolygonAngle", Verbatim(A + L"minPolygonAngle"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::StartStopElement()
{
    Element element{L"StartStopOverlapAdjustableParams", {}, {}};
    element.Attribute(L"startStopOverlapRatio", PercentToRatio(B + L"startStopOverlapPercent"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::ControllerBlock(std::wstring const& name,
                                                                        std::wstring const& process,
                                                                        std::wstring const& travel)
{
    // Takes two prefixes because the legacy layout keeps the travel speed one level above the
    // extruder values: the outline group passes BP for process and BQ for travel. Swapping them
    // would look up keys at the wrong level. Some names differ between the layouts, such as
    // "coast" and doCoast or "reverseExtruder" and revExtruder, so the two columns cannot be
    // derived from each other.
    Element element{name, {}, {}};
    element.Attribute(L"primeTime", Verbatim(process + L"primeTime"))
        .Attribute(L"primeRPM", Verbatim(process + L"primeRPM"))
        .Attribute(L"coastDistance", Verbatim(process + L"coastDistance"))
        .Attribute(L"reverseTime", Verbatim(process + L"reverseTime"))
        .Attribute(L"reverseRPM", Verbatim(process + L"reverseRPM"))
        .Attribute(L"primeExtruder", Verbatim(process + L"primeExtruder"))
        .Attribute(L"delayOnPrime", Verbatim(process + L"delayOnPrime"))
        .Attribute(L"doCoast", Verbatim(process + L"coast"))
        .Attribute(L"revExtruder", Verbatim(process + L"reverseExtruder"))
        .Attribute(L"revOnCoast", Verbatim(process + L"reverseOnCoast"))
        .Attribute(L"delayOnReverse", Verbatim(process + L"delayOnReverse"))
        .Attribute(L"setPrimeRPMAtControl", Verbatim(process + L"setPrimeRPMAtControl"))
        .Attribute(L"setPrimeTimeAtControl", Verbatim(process + L"setPrimeTimeAtControl"))
        .Attribute(L"setReverseRPMAtControl", Verbatim(process + L"setReverseRPMAtControl"))
        .Attribute(L"setReverseTimeAtControl", Verbatim(process + L"setReverseTimeAtControl"));
    Element base{L"ControllerParams", {}, {}};
    base.Attribute(L"travelSpeed", Verbatim(travel + L"travelSpeed"));
    element.Child(std::move(base));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::PullBackElement()
{
    Element element{L"QUORPullBackableParams", {}, {}};
    // The legacy names are abbreviated, as in "pullBackExt" for pullBackExtension. The last
    // attribute has no legacy source here and is written as false.
    element.Attribute(L"doPullBack", Verbatim(BP + L"doPullBack"))
        .Attribute(L"pullBackExtension", Verbatim(BP + L"pullBackExt"))
        .Attribute(L"pullBackLength", Verbatim(BP + L"pullBackLen"))
        .Attribute(L"pullBackAngle", Verbatim(BP + L"pullBackAng"))
        .Attribute(L"addPullBackCode", L"false");
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::CornerStartElement()
{
    Element element{L"CornerStartAvoidableParams", {}, {}};
    element.Attribute(L"avoidCornerStarts", Verbatim(BP + L"noCornerStarts"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::SeamGuideElement()
{
    Element element{L"QUORSeamGuidableParams", {}, {}};
    element.Attribute(L"seamAvoidanceOffset", Verbatim(P + L"seamAvoidanceOffset"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::ProcessElement()
{
    Element element{L"QUORProcessParams", {}, {}};
    element.Attribute(L"meltOverlapOutput", Verbatim(BP + L"overlapReduction"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::RaftElement()
{
    Element element{L"QUORRaftableParams", {}, {}};
    // Only the compression is a percentage and is divided by 100, so "20" becomes "0.2"; the flag
    // and the two layer counts are copied unchanged.
    element.Attribute(L"doRafts", Verbatim(BP + L"rafts"))
        .Attribute(L"compressionRatio", PercentToRatio(BP + L"compressionAmnt"))
        .Attribute(L"numUncompressedRaftLayers", Verbatim(BP + L"uncompressedRafts"))
        .Attribute(L"numCompressedRaftLayers", Verbatim(BP + L"compressedRafts"));
    return element;
}

QUORParameterConverter::Element QUORParameterConverter::EngineBlock()
{
    Element engine{L"ToolpathEngineParams", {}, {}};
    // Draws on two levels: the layer height and retract rule come from the planar-slice keys under
    // P, the other legacy values from the operation under A. The version is the constant "1",
    // whatever the legacy file contains.
    engine.Attribute(L"metric", Verbatim(A + L"metric"))
        .Attribute(L"version", L"1")
        .Attribute(L"layerHeight", Verbatim(P + L"sliceHeight"))
        .Attribute(L"ctwDist", Verbatim(A + L"ctWDist"))
        .Attribute(L"chordTol", Verbatim(A + L"arcTol"))
        .Attribute(L"toolInitialHeight", Verbatim(A + L"initialZIndex"))
        .Attribute(L"buildPlane", BlankToComma(A + L"ToolPlane-matrixEnt"));
    Element retract{L"RetractableParams", {}, {}};
    retract.Attribute(L"toolClearanceHeight", Verbatim(A + L"clearanceHeight"))
        .Attribute(L"retractRule", Verbatim(P + L"retractRule"))
        .Attribute(L"clearanceIsAbsolute", L"false");
    // ApproachableParams gets neither attributes nor children, so it is written as an empty
    // element.
    engine.Child(std::move(retract)).Child(Element{L"ApproachableParams", {}, {}});
    return engine;
}

QUORParameterConverter::Element QUORParameterConverter::SlicerElement(bool slicingSolids)
{
    Element element{L"SlicerParams", {}, {}};
    // Whether solids are sliced is decided by the caller and not looked up in the file; the other
    // attributes come from legacy keys.
    element.Attribute(L"unionForStock", Verbatim(P + L"ensureStock"))
        .Attribute(L"slicingSolids", slicingSolids ? L"true" : L"false")
        .Attribute(L"sliceWholePart", Verbatim(P + L"sliceWholePart"))
        .Attribute(L"minZ", Verbatim(P + L"bottomZHeight"))
        .Attribute(L"maxZ", Verbatim(P + L"topZHeight"))
        .Attribute(L"surfaceTolerance", Verbatim(A + L"surfaceTol"))
        .Attribute(L"STLStitchinGap", Verbatim(P + L"STLStitchinGap"));
    return element;
}

QUORParameterConverter::Element
QUORParameterConverter::OutlineToolpathGroup(std::wstring const& controllerName)
{
    // Nests three levels: the pass block goes into the generic outline element, and that goes into
    // the large-format group beside the pull-back, corner-start and controller elements. The
    // controller name becomes part of the keys when the written file is read again, so the version
    // update has to search for the same name.
    Element outline{L"OutlineToolpathParams", {}, {}};
    outline.Attribute(L"numPasses", Verbatim(B + L"numBeads"))
        .Attribute(L"initialPassOffset", Verbatim(P + L"initialPassOffset"))
        .Attribute(L"toolComp", LowerCased(B + L"toolComp"))
        .Attribute(L"offsetReference", Verbatim(B + L"offsetReference"));
    outline.Child(ToolpathBlock(B, Verbatim(B + L"doBoundary")))
        .Child(SmoothingElement())
        .Child(StartStopElement());
    Element group{L"QUOROutlineToolpathParams", {}, {}};
    group.Child(std::move(outline))
        .Child(PullBackElement())
        .Child(CornerStartElement())
        .Child(ControllerBlock(controllerName, BP, BQ));
    return group;
}

void QUORParameterConverter::InsertKey(std::wstring const& key, std::wstring const& value)
{
    m_parameterMap.emplace(key, value);
}

void QUORParameterConverter::CopyKeys(std::wstring const& from, std::wstring const& to)
{
    // The new entries are gathered first because adding them inside the loop could make it visit
    // them too. With from "a-" and to "a-b-", the key "a-x" would give "a-b-x", which matches
    // again and would keep growing.
    std::vector<std::pair<std::wstring, std::wstring>> copies;
    for (auto const& [key, value] : m_parameterMap)
    {
        if (StartsWith(key, from))
            copies.emplace_back(to + key.substr(from.size()), value);
    }
    for (auto& [key, value] : copies)
        m_parameterMap.emplace(std::move(key), std::move(value));
}

void QUORParameterConverter::MoveKeys(std::wstring const& from, std::wstring const& to)
{
    std::vector<std::pair<std::wstring, std::wstring>> moved;
    for (auto it = m_parameterMap.begin(); it != m_parameterMap.end();)
    {
        if (StartsWith(it->first, from))
        {
            // The new key and the value must be taken before the erase, which destroys the entry
            // and returns the position to go on from.
            moved.emplace_back(to + it->first.substr(from.size()), std::move(it->second));
            it = m_parameterMap.erase(it);
        }
        else
            ++it;
    }
    // All sources are gone by now, so a new key may reuse the name of an old one. Moving "a-" to
    // "a-b-" with "a-x" = 1 and "a-b-x" = 2 gives "a-b-x" = 1 and "a-b-b-x" = 2. A value is
    // dropped only when its new key belongs to an entry that did not begin with from.
    for (auto& [key, value] : moved)
        m_parameterMap.emplace(std::move(key), std::move(value));
}
