#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"

#include "Baskel/Params/QUORPlaneKeywordStrings.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Toolpath/TpInstruction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using LayerList = std::vector<std::shared_ptr<TpLayer>>;

std::shared_ptr<TpComment> Comment(CString const& text)
{
    return std::make_shared<TpComment>(text);
}

CString Limits(wchar_t const* keyword, VectorEnt const& lo, VectorEnt const& hi)
{
    CString text;
    text.Format(L"%s %9.8f %9.8f %9.8f %9.8f %9.8f %9.8f", keyword, lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
    return text;
}

// First section, its first segment, and that segment's first approach move, where they exist.
std::shared_ptr<TpSegment> FirstSegment(TpSection const& section)
{
    return section.Segments().empty() ? nullptr : section.Segments().front();
}

std::shared_ptr<TpMovement> FirstApproach(TpSection const& section)
{
    auto const segment = FirstSegment(section);
    if (!segment || segment->approachMoves.empty())
        return nullptr;
    return segment->approachMoves.front();
}

bool HasSections(TpLayer const& layer)
{
    return !layer.Sections().empty() && layer.Sections().front();
}

void AddLimitsAndPlane(LayerList& layers, ToolpathEngineParams const& settings, VectorEnt const& lo,
                       VectorEnt const& hi)
{
    TpLayer& first = *layers.front();
    CString thickness;
    thickness.Format(L"QUORLayerThickness %f", settings.LayerHeight());
    first.AddPreInstruction(Comment(thickness));
    first.AddPreInstruction(Comment(Limits(L"QUORToolpathLimits", lo, hi)));
    first.AddPreInstruction(Comment(QUORNCMarkers::PlaneKeyword(settings.BuildPlane())));

    CString approach;
    approach.Format(L"ZApproachInfo %f %f", settings.InitialZHeight(), settings.ClearanceHeight());
    first.AddPreInstruction(Comment(approach));
    if (std::fabs(settings.InitialZHeight() - settings.ClearanceHeight()) < 1e-5 && HasSections(first))
    {
        if (auto const segment = FirstSegment(*first.Sections().front()))
            if (TpMovement* move = segment->FirstMove())
                move->isFeedMove = false;
    }
}

void AddLayerMessages(LayerList& layers)
{
    int const count = static_cast<int>(layers.size());
    for (int n = 1; n <= count; ++n)
    {
        TpLayer& layer = *layers[static_cast<size_t>(n - 1)];
        auto const found = std::find_if(layer.Sections().begin(), layer.Sections().end(),
                                        [](auto const& s) { return s && !s->Segments().empty(); });
        if (found == layer.Sections().end())
            continue;
        CString message;
        message.Format(L"[OPRMSG(1,\"Print Layer: %d of %d\",2,RGB(70,145,205))]", n, count);
        CString const limits = Limits(L"QUORLayerLimits", layer.MinPt(), layer.MaxPt());
        if (auto const approach = FirstApproach(**found))
        {
            approach->AddPreInstruction(Comment(message));
            approach->AddPreInstruction(Comment(limits));
            approach->AddPostInstruction(Comment(message));
            approach->AddPostInstruction(Comment(limits));
        }
        else
        {
            (*found)->AddPreInstruction(Comment(message));
            (*found)->AddPreInstruction(Comment(limits));
        }
    }
}

void AddTimersRegionsAndOffsets(LayerList& layers)
{
    for (size_t i = 0; i < layers.size(); ++i)
    {
        TpLayer& layer = *layers[i];
        if (!HasSections(layer))
            continue;
        TpSection& section = *layer.Sections().front();
        if (auto const approach = FirstApproach(section))
            approach->AddPostInstruction(Comment(L"[TIMERLAP]"));
        else
            section.AddPreInstruction(Comment(L"[TIMERLAP]"));
    }
    for (size_t i = 0; i < layers.size(); ++i)
    {
        TpLayer& layer = *layers[i];
        if (!HasSections(layer))
            continue;
        CString region;
        region.Format(L"[BEGINREGION(%d)]", 3 - static_cast<int>(std::min<size_t>(i, 2)));
        if (auto const approach = FirstApproach(*layer.Sections().front()))
            approach->AddPostInstruction(Comment(region));
        else
            layer.AddPreInstruction(Comment(region));
    }
    for (auto const& layer : layers)
        if (HasSections(*layer))
            layer->AddPreInstruction(Comment(L"G54 Z[QUOR_Z_ADJ]"));
}

// The positioning text goes after the layer's last deposition: its retract, else its last lead-out, else the
// last section.
void AppendAfterLastSegment(TpLayer& layer, CString const& text)
{
    auto const& section = layer.Sections().back();
    if (!section || section->Segments().empty() || !section->Segments().back())
        return;
    TpSegment& segment = *section->Segments().back();
    if (segment.retractMove)
        segment.retractMove->AddPostInstruction(Comment(text));
    else if (!segment.leadOuts.empty() && segment.leadOuts.back())
        segment.leadOuts.back()->AddPostInstruction(Comment(text));
    else
        section->AddPostInstruction(Comment(text));
}

void AddVerticalPositioning(LayerList& layers, ToolpathEngineParams const& settings, double minX)
{
    double const m = settings.BuildPlane()(2, 0);
    double const c45 = std::cos(TivuNum::Pi / 4);
    bool plain = false;
    if (std::fabs(m + 1.0) < 1e-8)
        plain = true;
    else if (!(std::fabs(m + c45) < 1e-8))
        return;
    double const d = plain ? 1.0 : c45;
    double const rx = -settings.ClearanceHeight() / d;
    double const h = settings.LayerHeight();

    auto const text = [rx](double u)
    {
        CString t;
        t.Format(L"VLP X %9.8f U %9.8f RX %9.8f", 0.0, u, rx);
        return t;
    };
    double u = h / d * layers.front()->layerNumber;
    layers.front()->AddPreInstruction(Comment(text(u)));
    bool frozen = false;
    for (auto const& layer : layers)
    {
        if (!HasSections(*layer))
            continue;
        if (plain)
            layer->zHeight = -layer->zHeight;
        if (!frozen)
        {
            if (!plain && u - std::fabs(minX) >= 1e-8)
                frozen = true;
            else
                u = (layer->layerNumber + 1) * h / d;
        }
        AppendAfterLastSegment(*layer, text(u));
    }
}
} // namespace

CString QUORNCMarkers::PlaneKeyword(TpLayer::Matrix3 const& p)
{
    // Exact comparison: these planes are set from the dialog's fixed choices, and a NaN matches none.
    auto const is = [&p](std::initializer_list<double> rows)
    {
        auto it = rows.begin();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c, ++it)
                if (!(p(r, c) == *it))
                    return false;
        return true;
    };
    double const c = std::cos(TivuNum::Pi / 4);
    double const s = std::sin(TivuNum::Pi / 4);
    if (is({0, 1, 0, 0, 0, 1, 1, 0, 0}))
        return g_QUORPlaneKeywords.g19Right;
    if (is({0, -1, 0, 0, 0, 1, -1, 0, 0}))
        return g_QUORPlaneKeywords.g19Left;
    if (is({0, -1, 0, c, 0, s, -c, 0, s}))
        return g_QUORPlaneKeywords.g17KuvLeftU;
    return g_QUORPlaneKeywords.g17;
}

void QUORNCMarkers::AddNCMarkers(LayerList& allLayers, ToolpathEngineParams const& settings)
{
    // Engines hold no empty layer pointers; should one appear it is passed over, not counted.
    LayerList layers;
    for (auto const& layer : allLayers)
        if (layer)
            layers.push_back(layer);
    double const big = std::numeric_limits<double>::max();
    VectorEnt lo(big, big, big);
    VectorEnt hi(-big, -big, -big);
    for (auto const& layer : layers)
    {
        VectorEnt const a = layer->MinPt();
        VectorEnt const b = layer->MaxPt();
        lo = VectorEnt(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = VectorEnt(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
    }
    if (!layers.empty())
        AddLimitsAndPlane(layers, settings, lo, hi);
    for (auto const& layer : layers)
        layer->AddPostInstruction(Comment(L"G315"));
    AddLayerMessages(layers);
    AddTimersRegionsAndOffsets(layers);
    if (!layers.empty())
        AddVerticalPositioning(layers, settings, lo.x);
}
