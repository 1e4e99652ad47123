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

CString LayerMessage(int number, int count)
{
    CString message;
    message.Format(L"[OPRMSG(1,\"Print Layer: %d of %d\",2,RGB(70,145,205))]", number, count);
    return message;
}

// A comment whose text the whole toolpath gives; until then it reads as the guess.
std::shared_ptr<TpComment> Pending(CString const& guess)
{
    auto comment = Comment(guess);
    comment->pending = true;
    return comment;
}

void Settle(TpComment& comment, CString const& text)
{
    comment.comment = text;
    comment.pending = false;
}

// The positioning text goes after the layer's last deposition: its retract, else its last lead-out, else the
// last section; nowhere when the last section has no last segment.
void AppendAfterLastSegment(TpLayer& layer, std::shared_ptr<TpComment> const& comment)
{
    auto const& section = layer.Sections().back();
    if (!section || section->Segments().empty() || !section->Segments().back())
        return;
    TpSegment& segment = *section->Segments().back();
    if (segment.retractMove)
        segment.retractMove->AddPostInstruction(comment);
    else if (!segment.leadOuts.empty() && segment.leadOuts.back())
        segment.leadOuts.back()->AddPostInstruction(comment);
    else
        section->AddPostInstruction(comment);
}

// The plane that gets vertical positions: 0 none, 1 the plain one (every layer's own position), 2 the tilted
// one (positions frozen once they pass the toolpath's least X).
int VerticalPlane(ToolpathEngineParams const& settings, double& d)
{
    double const m = settings.BuildPlane()(2, 0);
    double const c45 = std::cos(TivuNum::Pi / 4);
    d = std::fabs(m + 1.0) < 1e-8 ? 1.0 : c45;
    if (std::fabs(m + 1.0) < 1e-8)
        return 1;
    return std::fabs(m + c45) < 1e-8 ? 2 : 0;
}

CString VerticalPosition(ToolpathEngineParams const& settings, double d, double u)
{
    CString t;
    t.Format(L"VLP X %9.8f U %9.8f RX %9.8f", 0.0, u, -settings.ClearanceHeight() / d);
    return t;
}
} // namespace

void QUORNCMarkers::Expect(std::size_t layerCount, VectorEnt const& lo, VectorEnt const& hi)
{
    m_expectedCount = layerCount;
    m_expectedLo = lo;
    m_expectedHi = hi;
}

void QUORNCMarkers::AddLayerMarkers(TpLayer& layer, std::size_t index, VectorEnt const& lo,
                                    VectorEnt const& hi)
{
    bool const sections = HasSections(layer);
    if (index == 0)
    {
        CString thickness;
        thickness.Format(L"QUORLayerThickness %f", m_settings.LayerHeight());
        layer.AddPreInstruction(Comment(thickness));
        auto const limits = Pending(Limits(L"QUORToolpathLimits", m_expectedLo, m_expectedHi));
        layer.AddPreInstruction(limits);
        layer.AddPreInstruction(Comment(PlaneKeyword(m_settings.BuildPlane())));
        CString approach;
        approach.Format(L"ZApproachInfo %f %f", m_settings.InitialZHeight(), m_settings.ClearanceHeight());
        layer.AddPreInstruction(Comment(approach));
        if (std::fabs(m_settings.InitialZHeight() - m_settings.ClearanceHeight()) < 1e-5 && sections)
        {
            if (auto const segment = FirstSegment(*layer.Sections().front()))
                if (TpMovement* move = segment->FirstMove())
                    move->isFeedMove = false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_limits = limits;
        m_firstLayerNumber = layer.layerNumber;
    }

    layer.AddPostInstruction(Comment(L"G315"));

    auto const found = std::find_if(layer.Sections().begin(), layer.Sections().end(),
                                    [](auto const& s) { return s && !s->Segments().empty(); });
    if (found != layer.Sections().end())
    {
        int const number = static_cast<int>(index + 1);
        CString const limits = Limits(L"QUORLayerLimits", lo, hi);
        CString const guess = LayerMessage(number, static_cast<int>(m_expectedCount));
        auto const before = Pending(guess);
        std::shared_ptr<TpComment> after;
        if (auto const approach = FirstApproach(**found))
        {
            after = Pending(guess);
            approach->AddPreInstruction(before);
            approach->AddPreInstruction(Comment(limits));
            approach->AddPostInstruction(after);
            approach->AddPostInstruction(Comment(limits));
        }
        else
        {
            (*found)->AddPreInstruction(before);
            (*found)->AddPreInstruction(Comment(limits));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({before, number});
        if (after)
            m_messages.push_back({after, number});
    }

    if (sections)
    {
        TpSection& section = *layer.Sections().front();
        auto const approach = FirstApproach(section);
        if (approach)
            approach->AddPostInstruction(Comment(L"[TIMERLAP]"));
        else
            section.AddPreInstruction(Comment(L"[TIMERLAP]"));
        CString region;
        region.Format(L"[BEGINREGION(%d)]", 3 - static_cast<int>(std::min<std::size_t>(index, 2)));
        if (approach)
            approach->AddPostInstruction(Comment(region));
        else
            layer.AddPreInstruction(Comment(region));
        layer.AddPreInstruction(Comment(L"G54 Z[QUOR_Z_ADJ]"));
    }

    double d = 1.0;
    int const plane = VerticalPlane(m_settings, d);
    if (plane == 0)
        return;
    double const h = m_settings.LayerHeight();
    if (index == 0)
        layer.AddPreInstruction(Comment(VerticalPosition(m_settings, d, h / d * layer.layerNumber)));
    if (!sections)
        return;
    if (plane == 1)
    {
        layer.zHeight = -layer.zHeight;
        AppendAfterLastSegment(layer,
                               Comment(VerticalPosition(m_settings, d, (layer.layerNumber + 1) * h / d)));
        return;
    }
    auto const position = Pending(VerticalPosition(m_settings, d, (layer.layerNumber + 1) * h / d));
    AppendAfterLastSegment(layer, position);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_positions.push_back({position, index, layer.layerNumber});
}

void QUORNCMarkers::Finish(std::size_t layerCount, VectorEnt const& lo, VectorEnt const& hi)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_limits)
        Settle(*m_limits, Limits(L"QUORToolpathLimits", lo, hi));
    for (Message const& message : m_messages)
        Settle(*message.comment, LayerMessage(message.number, static_cast<int>(layerCount)));
    if (!m_positions.empty())
    {
        // On the tilted plane the positions follow the layers until one passes the least X of the toolpath.
        std::sort(m_positions.begin(), m_positions.end(),
                  [](Position const& a, Position const& b) { return a.index < b.index; });
        double d = 1.0;
        VerticalPlane(m_settings, d);
        double const h = m_settings.LayerHeight();
        double u = h / d * m_firstLayerNumber;
        bool frozen = false;
        for (Position const& position : m_positions)
        {
            if (!frozen)
            {
                if (u - std::fabs(lo.x) >= 1e-8)
                    frozen = true;
                else
                    u = (position.layerNumber + 1) * h / d;
            }
            Settle(*position.comment, VerticalPosition(m_settings, d, u));
        }
    }
    m_limits.reset();
    m_messages.clear();
    m_positions.clear();
}

void QUORNCMarkers::AddExtents(VectorEnt& lo, VectorEnt& hi, VectorEnt const& a, VectorEnt const& b)
{
    lo = VectorEnt(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
    hi = VectorEnt(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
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
    std::vector<std::pair<VectorEnt, VectorEnt>> extents;
    extents.reserve(layers.size());
    for (auto const& layer : layers)
    {
        extents.emplace_back(layer->MinPt(), layer->MaxPt());
        AddExtents(lo, hi, extents.back().first, extents.back().second);
    }
    QUORNCMarkers markers(settings);
    markers.Expect(layers.size(), lo, hi);
    for (std::size_t i = 0; i < layers.size(); ++i)
        markers.AddLayerMarkers(*layers[i], i, extents[i].first, extents[i].second);
    markers.Finish(layers.size(), lo, hi);
}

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
