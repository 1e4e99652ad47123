/*
 * Converts a stored parameter file in three steps, from the legacy layout to version 1, then to
 * version 2 and version 3. Each step reads the file into m_parameterMap, gives back an empty
 * string if that fails, and otherwise passes the new XML to WriteDocument. The first step builds a
 * fresh element tree from legacy keys, while the later two rename, add or remove keys and turn the
 * map back into XML. Values that version 1 cannot hold wait in m_carriedMap, so the first two
 * steps must run on the same object. The helpers on top search and replace the raw text of the
 * file, which version 2 needs before its keys can be read.
 */
#include "Baskel/QUORCore/Params/QUORPlanarSliceParameterConverter.h"

#include "platform/win/FileSystem.h"

#include <boost/lexical_cast.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// The ranges are spelled out so that the answer does not depend on the locale. The underscore
// counts as a word character, which is what keeps a name with an added "_Boundary" or "_Fill" from
// being found again.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The position of the first occurrence of the word at or after from, as a whole word (as the regular
// expression \bword\b finds it), or npos.
std::size_t FindWord(std::string const& text, std::string const& word, std::size_t from)
{
    for (std::size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1))
    {
        // The character before the match is examined even when it lies before from, so a search
        // that starts in the middle of a longer name does not take its tail for a whole word.
        bool const startsWord = at == 0 || !IsWordChar(text[at - 1]);
        std::size_t const end = at + word.size();
        bool const endsWord = end == text.size() || !IsWordChar(text[end]);
        if (startsWord && endsWord)
            return at;
    }
    return std::string::npos;
}

// A key is the path of element names joined by hyphens, with the attribute name last. Fill and
// VoidPath are built from Engine during static initialisation, which follows the order of
// definition within a file, so Engine must stay first.
std::wstring const Engine = L"QUORPlanarSliceEngineParams-";
std::wstring const Fill = Engine + L"QUORFillToolpathParams-";
std::wstring const VoidPath = Engine + L"QUORVoidToolpathParams-VoidToolpathParams-";

// A width of the document: missing and empty texts count as 0; a text that is not a number throws
// boost::bad_lexical_cast, which the caller of the update receives with the file unchanged.
double WidthValue(std::wstring const& text)
{
    // The cast takes the whole text or nothing, so a number followed by a unit or a blank throws
    // as well.
    return text.empty() ? 0.0 : boost::lexical_cast<double>(text);
}

// Replaces the file by the bytes: a new file beside it takes its place only when fully written.
bool ReplaceFileBytes(std::filesystem::path const& target, std::string const& bytes)
{
    std::filesystem::path temporary = target;
    // The suffix goes after the full name, so part.xml is written as part.xml.converting. Staying
    // in the same folder keeps the later rename on one volume.
    temporary += L".converting";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only on closing, so the stream is tested again
        // afterwards. Without this explicit close, a full disk could go unnoticed and a short file
        // could replace the good one.
        out.close();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    // Failing to read or set the permissions does not stop the replacement, because the rename
    // below stores its own outcome in the same variable.
    std::error_code error;
    // The new file keeps the permissions of the one it replaces.
    std::filesystem::permissions(temporary, std::filesystem::status(target, error).permissions(), error);
    // The target is not opened for writing at any point; the rename puts the finished file over
    // it. The stream has to be closed by then, since Windows can refuse to rename an open file.
    std::filesystem::rename(temporary, target, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}
} // namespace

QUORPlanarSliceParameterConverter::QUORPlanarSliceParameterConverter(CString const& path)
    : QUORParameterConverter(path)
{
}

QUORPlanarSliceParameterConverter::~QUORPlanarSliceParameterConverter() = default;

// The order is a contract: UpdateToParamV2 pairs these keys by position with its list of targets
// and treats position 1, overlapReduction, differently. Adding, removing or moving a key here
// means changing that list too.
std::vector<std::wstring> QUORPlanarSliceParameterConverter::CarriedLegacyKeys()
{
    return {FS + L"matchTravelSpeed", FP + L"overlapReduction", B + L"minPassLength", FS + L"fillStepTol",
            FQ + L"extensionLength"};
}

// Builds the version-1 document from the inside out: each inner element is completed and then
// moved into its parent, so it must not be used after that. The legacy values to be carried are
// picked out of the map first.
std::wstring QUORPlanarSliceParameterConverter::ConvertToOrvexForMastercam2019()
{
    if (!ReadParameterFile())
        return std::wstring();
    for (std::wstring const& key : CarriedLegacyKeys())
    {
        auto const it = m_parameterMap.find(key);
        // Keys that the file lacks are not stored, so the version-2 update inserts nothing for
        // them.
        if (it != m_parameterMap.end())
            m_carriedMap.emplace(key, it->second);
    }

    Element topLayers{L"TopLayerableParams", {}, {}};
    topLayers.Attribute(L"numTopLayers", Verbatim(BP + L"topLayers"))
        .Attribute(L"applyToTopLayerOnly", Verbatim(BP + L"applyToTopLayerOnly"));
    Element engine{L"PlanarSliceEngineParams", {}, {}};
    engine.Attribute(L"innerOffset", Verbatim(P + L"innerStockOffset"))
        .Attribute(L"outerOffset", Verbatim(P + L"outerStockOffset"))
        .Attribute(L"ignoreInners", Verbatim(P + L"ignoreInners"))
        .Attribute(L"boundaryFillOrder", Verbatim(P + L"boundaryFillOrder"))
        .Child(EngineBlock())
        .Child(SlicerElement(true))
        .Child(std::move(topLayers));

    // The legacy outwardPasses becomes insideOutPasses here, and UpdateToParamV2 later copies that
    // value to both spirals.
    Element boundaryBase{L"BoundaryToolpathParams", {}, {}};
    boundaryBase.Attribute(L"reverseAlternatingLayerDir", L"false")
        .Attribute(L"numBeads", Verbatim(B + L"numBeads"))
        .Attribute(L"insideOutPasses", Verbatim(B + L"outwardPasses"))
        .Child(ToolpathBlock(B, Verbatim(B + L"doBoundary")))
        .Child(SmoothingElement())
        .Child(StartStopElement());
    Element boundary{L"QUORBoundaryToolpathParams", {}, {}};
    boundary.Child(std::move(boundaryBase))
        .Child(PullBackElement())
        .Child(CornerStartElement())
        .Child(ControllerBlock(L"QUORControllerParams", BP, BQ));

    Element fillBase{L"FillToolpathParams", {}, {}};
    fillBase.Attribute(L"minFillLength", Verbatim(F + L"minFillLength"))
        .Attribute(L"deltaAngle", Verbatim(F + L"deltaAngle"))
        .Attribute(L"angle", Verbatim(F + L"angle"))
        .Attribute(L"boundaryEndOverlap", Verbatim(F + L"boundaryEndOverlapPercent"))
        .Attribute(L"boundarySideOverlap", Verbatim(F + L"boundarySideOverlapPercent"))
        .Attribute(L"sparseFillSpacing", Verbatim(F + L"sparseFillSpacing"))
        .Child(ToolpathBlock(F, Verbatim(F + L"doFill")));
    // The fillet radius goes through PercentToRatio, unlike its neighbours. The version-2 update
    // moves it on to bridgeRadius.
    Element fillStyle{L"FillStyleParams", {}, {}};
    fillStyle.Attribute(L"style", Verbatim(FS + L"style"))
        .Attribute(L"filletRadiusRatio", PercentToRatio(FS + L"filletRad"))
        .Attribute(L"extraFillLineAtTop", Verbatim(FS + L"extraFillLine"))
        .Attribute(L"fillStepTolerance", Verbatim(FS + L"fillStepTol"))
        .Attribute(L"fillAngleTolerance", Verbatim(FS + L"fillAngleTol"));
    // The two overlap distances are written here and again in the fill element below, from the
    // same legacy keys. When version 2 folds the style into the fill, both copies land on the same
    // key with the same text.
    Element quorFillStyle{L"QUORFillStyleParams", {}, {}};
    quorFillStyle.Attribute(L"fillTurnsOutsideBoundary", Verbatim(FQ + L"fillTurnsOutsideBoundary"))
        .Attribute(L"fillExtensionDist", Verbatim(FQ + L"extensionLength"))
        .Attribute(L"fillLineMatchingLength", Verbatim(FQ + L"fillLineMatchingLimit"))
        .Attribute(L"maxEndOvlpDist", Verbatim(F + L"maxEndOvlpDist"))
        .Attribute(L"maxSideOvlpDist", Verbatim(F + L"maxSideOvlpDist"))
        .Child(std::move(fillStyle))
        .Child(ControllerBlock(L"QUORControllerParams", FP, FQA));
    // This controller block comes from the BP and BQ keys, the one inside the style from FP and
    // FQA. Version 2 names them QUORControllerParams_Fill and QUORControllerParams_Bridges, so
    // swapping them here would swap fill and bridges there.
    Element fill{L"QUORFillToolpathParams", {}, {}};
    fill.Attribute(L"maxSideOvlpDist", Verbatim(F + L"maxSideOvlpDist"))
        .Attribute(L"maxEndOvlpDist", Verbatim(F + L"maxEndOvlpDist"))
        .Child(std::move(fillBase))
        .Child(std::move(quorFillStyle))
        .Child(ControllerBlock(L"QUORControllerParams", BP, BQ));

    // The spiral takes its toolpath values from the boundary keys, but passes false where the
    // boundary passes doBoundary.
    Element spiralBase{L"SpiralToolpathParams", {}, {}};
    spiralBase.Attribute(L"makePassesSameDirection", L"false")
        .Attribute(L"direction", L"clockwise")
        .Child(ToolpathBlock(B, L"false"));
    Element spiral{L"QUORSpiralToolpathParams", {}, {}};
    spiral.Child(std::move(spiralBase)).Child(ControllerBlock(L"QUORControllerParams", BP, BQ));

    Element voidBase{L"VoidToolpathParams", {}, {}};
    voidBase.Attribute(L"minVoidArea", Verbatim(P + L"minVoidArea"))
        .Attribute(L"minVoidLength", Verbatim(P + L"minVoidLength"))
        .Attribute(L"minLongNarrowLength", Verbatim(P + L"minLongNarrowLength"))
        .Attribute(L"minLongNarrowWidth", Verbatim(P + L"minLongNarrowWidth"))
        .Attribute(L"detectLongNarrowVoids", Verbatim(P + L"fillLongNarrowVoids"))
        .Child(ToolpathBlock(F, Verbatim(P + L"detectVoids")));
    Element voidFill{L"QUORVoidToolpathParams", {}, {}};
    voidFill.Child(std::move(voidBase));

    Element thinWallBase{L"ThinWallToolpathParams", {}, {}};
    thinWallBase.Attribute(L"maxThickness", Verbatim(P + L"thinWallThickness"))
        .Attribute(L"maxThicknessDeviation", Verbatim(P + L"thinWallDeviation"))
        .Attribute(L"maxGapStitchDist", Verbatim(P + L"stitchDist"))
        .Attribute(L"maxIntersectionDist", Verbatim(P + L"intersectionDist"))
        .Attribute(L"maxThicknessForSinglePass", Verbatim(P + L"singlePassThickness"))
        .Attribute(L"autoCalcThickness", Verbatim(P + L"autoCalcThickness"))
        .Attribute(L"maxThicknessEqualsBeadWidth", Verbatim(P + L"singlePassEqlBeadWidth"))
        .Child(ToolpathBlock(B, Verbatim(P + L"doThinWalls")))
        .Child(SmoothingElement())
        .Child(StartStopElement());
    Element thinWall{L"QUORThinWallToolpathParams", {}, {}};
    thinWall.Child(std::move(thinWallBase));

    // The spiral is added twice by copy, not moved, to give two equal groups. Their order matters,
    // because version 2 makes the first the boundary spiral and the second the fill spiral.
    Element document{L"QUORPlanarSliceEngineParams", {}, {}};
    document.Child(std::move(engine))
        .Child(SeamGuideElement())
        .Child(ProcessElement())
        .Child(RaftElement())
        .Child(std::move(boundary))
        .Child(std::move(fill))
        .Child(spiral)
        .Child(spiral)
        .Child(std::move(voidFill))
        .Child(std::move(thinWall));
    return WriteDocument(document.Text());
}

void QUORPlanarSliceParameterConverter::ModifyXMLDuplicatesToParamV2()
{
    std::filesystem::path const path = winstub::ToPath(m_path.GetString());
    std::string text;
    {
        // Binary mode on reading and writing keeps line endings and encoding bytes as they are, so
        // nothing but the names changes.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return;
    }
    if (text.empty())
        return;
    std::string const spiral = "QUORSpiralToolpathParams";
    // The list counts occurrences of the name, not groups. An element with content carries its
    // name in the start tag and in the end tag, so the first two entries rename one group and the
    // last two the other.
    char const* const names[] = {"QUORSpiralToolpathParams_Boundary", "QUORSpiralToolpathParams_Boundary",
                                 "QUORSpiralToolpathParams_Fill", "QUORSpiralToolpathParams_Fill"};
    bool changed = false;
    // A replaced name is no longer the whole word, so each search takes the next occurrence.
    std::size_t from = 0;
    for (char const* name : names)
    {
        std::size_t const at = FindWord(text, spiral, from);
        // A file with fewer occurrences is renamed as far as it goes. One whose groups already
        // carry suffixes has no whole-word match, so changed stays false and the file is not
        // rewritten.
        if (at == std::string::npos)
            break;
        text.replace(at, spiral.size(), name);
        from = at;
        changed = true;
    }
    // A file that cannot be replaced stays as it was; the update goes on with it.
    if (changed)
        ReplaceFileBytes(path, text);
}

// The spiral groups must be renamed in the file before it is read, since equal names would give
// equal keys. Carried legacy values go in next, then the spirals receive the boundary's pass
// order, and the moves that reshape the fill come last.
std::wstring QUORPlanarSliceParameterConverter::UpdateToParamV2()
{
    ModifyXMLDuplicatesToParamV2();
    if (!ReadParameterFile())
        return std::wstring();

    if (!m_carriedMap.empty())
    {
        std::vector<std::wstring> const legacy = CarriedLegacyKeys();
        // Entry i receives the value of entry i in CarriedLegacyKeys, so the two lists must keep
        // the same length and order. The targets already use version-2 names, and the moves below
        // do not take them as sources.
        std::wstring const targets[] = {
            Fill + L"FillToolpathParams-setBridgeTravelSpeedEqualToPass",
            Fill + L"cornerOutputReduction",
            Engine + L"QUORBoundaryToolpathParams-BoundaryToolpathParams-ToolpathParams-minPassLength",
            Fill + L"FillToolpathParams-fillStepTolerance",
            Fill + L"ExtensionBridgeableParams-passExtensions",
        };
        for (std::size_t i = 0; i < legacy.size(); ++i)
        {
            std::wstring const value = FindValue(m_carriedMap, legacy[i]);
            if (value.empty())
                continue;
            // Position 1 is overlapReduction, the one carried value that goes through
            // PercentTextToRatio on its way to cornerOutputReduction. The others are inserted as
            // they were read.
            InsertKey(targets[i], i == 1 ? PercentTextToRatio(value) : value);
        }
    }

    std::wstring const insideOut =
        GetParameter(Engine + L"QUORBoundaryToolpathParams-BoundaryToolpathParams-insideOutPasses");
    // Testing for the key instead of the text separates a missing attribute, which adds nothing to
    // the spirals, from an empty one, which is copied.
    if (m_parameterMap.count(Engine + L"QUORBoundaryToolpathParams-BoundaryToolpathParams-insideOutPasses"))
    {
        InsertKey(Engine + L"QUORSpiralToolpathParams_Boundary-SpiralToolpathParams-makePassesInsideOut",
                  insideOut);
        InsertKey(Engine + L"QUORSpiralToolpathParams_Fill-SpiralToolpathParams-makePassesInsideOut",
                  insideOut);
    }

    // The fill's own controller has to leave this prefix first. The moves run from the specific to
    // the general, because the last one strips QUORFillStyleParams- from whatever is left and
    // would otherwise drop the style's controller onto this same prefix.
    MoveKeys(Fill + L"QUORControllerParams-", Fill + L"QUORControllerParams_Fill-");
    MoveKeys(Fill + L"QUORFillStyleParams-QUORControllerParams-", Fill + L"QUORControllerParams_Bridges-");
    // This has to precede the general move of FillStyleParams- below, which would carry the ratio
    // to FillToolpathParams-filletRadiusRatio instead.
    MoveKeys(Fill + L"QUORFillStyleParams-FillStyleParams-filletRadiusRatio",
             Fill + L"FillToolpathParams-BridgeableParams-bridgeRadius");
    MoveKeys(Fill + L"FillStyleParams-fillExtensionDist", Fill + L"ExtensionBridgeableParams-passExtensions");
    // The inner style goes before the outer one: its style attribute ends up as
    // FillToolpathParams-style. With the two moves swapped, the inner prefix would already be
    // shortened and this one would find nothing.
    MoveKeys(Fill + L"QUORFillStyleParams-FillStyleParams-", Fill + L"FillToolpathParams-");
    // What remains of the outer style lands directly under the fill, for example
    // fillLineMatchingLength.
    MoveKeys(Fill + L"QUORFillStyleParams-", Fill);

    return WriteDocument(ConvertMapToXML());
}

// Replaces the narrow-width limit of the void set by an overlap ratio. Both widths are parsed
// before the map is touched, so a text that fails to parse leaves the map unchanged as well.
std::wstring QUORPlanarSliceParameterConverter::ConvertToOrvexForMastercam2021()
{
    if (!ReadParameterFile())
        return std::wstring();
    std::wstring const widthKey = VoidPath + L"ToolpathParams-BeadParams-width";
    std::wstring const narrowKey = VoidPath + L"minLongNarrowWidth";
    double const w = WidthValue(GetParameter(widthKey));
    double const n = WidthValue(GetParameter(narrowKey));
    // The key goes even when no ratio can be derived below, so its value has to be read
    // beforehand.
    RemoveKey(narrowKey);
    // The share of the bead width by which void passes overlap so that a long narrow void of the smallest
    // width is filled; negative when that width exceeds the bead. Where it has no finite value (no bead
    // width) there is nothing to derive it from, and the value in the document stays.
    double const ratio = (w - n) / (2.0 * w);
    // With w = 21 and n = 10.5 the ratio is 10.5 / 42 = 0.25; with n = 25 it is -4 / 42, about
    // -0.095. A bead width of 0 gives 0 / 0 or an infinity, and both fail this test.
    if (std::isfinite(ratio))
    {
        char buffer[64];
        // The ratio is stored with six decimals, so 0.25 becomes 0.250000. The text holds only
        // ASCII characters, which is why it can be widened one char at a time.
        std::snprintf(buffer, sizeof buffer, "%f", ratio);
        SetKey(VoidPath + L"ToolpathParams-overlapRatio", std::wstring(buffer, buffer + std::strlen(buffer)));
    }
    return WriteDocument(ConvertMapToXML());
}
