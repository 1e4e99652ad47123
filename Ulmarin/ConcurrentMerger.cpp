/*
 * Interleaves the levels of several operations by height. Construction loads the operations, drops
 * those without levels and takes the layer thickness from the first one kept. WriteMergedNci then
 * gives the levels their layer numbers and loops: it gathers the operations standing at the lowest
 * height left and lets each write one level, which moves that operation's cursor on. The last
 * position and axis are handed from one write to the next, so a level can be joined to one of
 * another operation. A run uses the cursors up, so one merger writes its levels once.
 */
#include "Ulmarin/ConcurrentMerger.h"

#include "Ulmarin/UlmarinResources.h"

#include "Dravin/DravinGeneric/nci/OpNciSection.h"
#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Post.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <fstream>
#include <numbers>

namespace
{
constexpr double kMergeHeightTol = 0.001;

nci_bin CommentRecord(std::wstring const& text)
{
    nci_bin record{};
    OpNciSection::SetNciComment(record, text);
    return record;
}

// The id comes last in the parameters but first in the output: with withId set, the format must
// hold an integer and then a double, otherwise a single double.
void Trace(wchar_t const* format, double value, int id = 0, bool withId = false)
{
    wchar_t line[128];
    if (withId)
        std::swprintf(line, std::size(line), format, id, value);
    else
        std::swprintf(line, std::size(line), format, value);
    OutputDebugStringW(line);
}

bool IsUAxisPlane(QUORPlaneType type)
{
    int const value = static_cast<int>(type);
    return value == 2 || value == 4;
}
} // namespace

ConcurrentMerger::ConcurrentMerger(ConcurrentOpParams const& params)
    : m_params(params), m_markerWord(L"AMTolvane"), m_heightTol(kMergeHeightTol), m_thickness(0.0)
{
    Load();
}

void ConcurrentMerger::Load()
{
    // Without limits the range is left wide open, so the operation's own height test needs no
    // separate case.
    double const lower = m_params.applyZLimits ? m_params.lowerZ : -DBL_MAX;
    double const upper = m_params.applyZLimits ? m_params.upperZ : DBL_MAX;
    for (int32_t id : m_params.opIds)
    {
        auto op = std::make_shared<ConcurrentOperation>(id, lower, upper);
        // An operation that could not be read, or has no level within the limits, is dropped here.
        // The other methods rely on it when they take Levels().front() or m_operations.front().
        if (!op->Levels().empty())
            m_operations.push_back(std::move(op));
    }

    // The flag is set when some line of the post-processor file contains the marker word. A file
    // that cannot be opened leaves it false, and WriteMarkerComment then writes nothing.
    m_postFlag = false;
    std::ifstream post(winstub::ToPath(PostProcFile(nullptr)));
    std::string line;
    std::string const word = winstub::WideToUtf8(m_markerWord);
    while (post && std::getline(post, line))
        if (line.find(word) != std::string::npos)
        {
            m_postFlag = true;
            break;
        }

    if (!m_operations.empty())
        m_thickness = m_operations.front()->LayerThickness();
}

bool ConcurrentMerger::IsLargeFormat() const
{
    return !m_operations.empty() && m_operations.front()->IsLargeFormat();
}

QUORPlaneType ConcurrentMerger::PlaneType() const
{
    return m_operations.empty() ? QUORPlaneType::none : m_operations.front()->PlaneType();
}

std::vector<double> ConcurrentMerger::AllLayerHeights() const
{
    std::vector<double> all;
    for (auto const& op : m_operations)
        for (auto const& level : op->Levels())
            all.push_back(level->ZDepth());
    std::sort(all.begin(), all.end());
    std::vector<double> heights;
    // Each height is compared with the last one kept, not with its neighbour, so a chain of close
    // heights cannot merge without end: of 1.0, 1.0006 and 1.0012, the first and the last stay.
    for (double z : all)
        if (heights.empty() || std::fabs(z - heights.back()) >= m_heightTol)
            heights.push_back(z);
    return heights;
}

// Only looks at the cursors, so the same layer comes back until WriteNextLevel advances them. The
// caller passes DBL_MAX in currentZ for the first pass to pull down. Membership needs the second
// pass, because the height is settled only once all operations have been seen.
bool ConcurrentMerger::CollectLayer(std::vector<std::shared_ptr<ConcurrentOperation>>& layer,
                                    double& currentZ) const
{
    layer.clear();
    // In metric this is wider than m_heightTol: levels 0.01 apart are gathered into one layer here
    // but count as two heights in AllLayerHeights.
    double const tol = IsMetric() ? 0.025 : 0.001;
    for (auto const& op : m_operations)
    {
        Trace(L"Op %d is at z = %g \n", op->CurrentZ(), op->TraceId(), true);
        if (op->HasLevelLeft() && op->CurrentZ() < currentZ + tol)
            currentZ = op->CurrentZ();
    }
    Trace(L"Ops at or below currentZ: %g\n", currentZ);
    for (auto const& op : m_operations)
        if (op->HasLevelLeft() && op->CurrentZ() < currentZ + tol)
        {
            layer.push_back(op);
            Trace(L"Op %d at z = %g \n", op->CurrentZ(), op->TraceId(), true);
        }
    OutputDebugStringW(L"---\n");
    return !layer.empty();
}

void ConcurrentMerger::CheckAlignment() const
{
    double const t = m_thickness;
    if (m_operations.size() < 2 || !(t > 0.0) || static_cast<int>(PlaneType()) != 2)
        return;
    double base = DBL_MAX;
    // The grid starts at the lowest first level among all operations, while its spacing is the
    // first operation's thickness.
    for (auto const& op : m_operations)
        base = std::min(base, op->Levels().front()->ZDepth());
    for (auto const& op : m_operations)
        for (auto const& level : op->Levels())
        {
            double whole = 0.0;
            double const f = std::modf((level->ZDepth() - base) / t, &whole);
            // Distance to the nearest grid line, above or below. With t = 0.2 and base 1.0, a
            // level at 1.3 gives f = 0.5 and a deviation of 0.1, which warns; one at 1.3999 gives
            // f = 0.9995 and only 0.0001.
            double const deviation = t * f <= t / 2 ? t * f : t - t * f;
            if (deviation > 0.001)
            {
                Ulmarin::PostUlmarinWarning(Ulmarin::IDS_LAYERS_MISALIGNED);
                return;
            }
        }
}

void ConcurrentMerger::WriteMarkerComment(std::wstring const& word) const
{
    if (!m_postFlag)
        return;
    nci_bin record = CommentRecord(word + L" " + m_markerWord);
    record.op_idn = cur_op.op_idn;
    bool written = false;
    bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, written);
}

bool ConcurrentMerger::WriteMergedNci()
{
    if (m_operations.empty())
        return false;
    WriteMarkerComment(L"Start");
    for (std::wstring const& comment : m_operations.front()->LeadingComments())
        WriteBnciToDisk(CommentRecord(comment));
    for (auto const& op : m_operations)
        op->SetTraceId(cur_op.op_idn);

    // The layer numbers depend on the heights of all operations, so they are set before the first
    // level is written. With heights 0.2, 0.4 and 0.6, a level at 0.4 becomes layer 2 of 3.
    std::vector<double> const heights = AllLayerHeights();
    int32_t const layerCount = static_cast<int32_t>(heights.size());
    for (auto const& op : m_operations)
        for (auto const& level : op->Levels())
        {
            // The heights ascend and lie at least the tolerance apart: the first within it of z is the first
            // above z - tolerance, if that one is near enough (a search, not a walk, for every level).
            double const z = level->ZDepth();
            auto at = std::upper_bound(heights.begin(), heights.end(), z - m_heightTol);
            if (at != heights.end() && !(std::fabs(*at - z) < m_heightTol))
                at = heights.end();
            level->SetConcurrentLayerInfo(static_cast<int32_t>(at - heights.begin()) + 1, layerCount);
        }

    double minX = DBL_MAX;
    // An operation whose comments gave no limits contributes 0 here.
    for (auto const& op : m_operations)
        minX = std::min(minX, op->ToolpathLimits()[0]);
    QUORPlaneType const type = PlaneType();
    double const t = m_thickness;
    // A misaligned level only brings a warning; the merge goes on.
    CheckAlignment();

    MCPoint lastPos{0, 0, 0};
    MCPoint lastAxis{0, 0, 0};
    // Cleared after the first level written: that one has no previous position, so it gets no
    // connecting move.
    bool firstOfMerge = true;
    bool stepping = true;
    int32_t k = 1;
    double accumulatedU = t;
    double lastStepZ = -DBL_MAX;
    double const cos45 = std::cos(std::numbers::pi / 4);
    bool const uAxis = IsUAxisPlane(type) && t > 0.0;
    std::vector<std::shared_ptr<ConcurrentOperation>> layer;
    for (;;)
    {
        double currentZ = DBL_MAX;
        if (!CollectLayer(layer, currentZ))
            break;
        if (uAxis)
        {
            // The first layer is already covered by accumulatedU starting at t, so it only sets
            // the height from which the next step is measured.
            if (k == 1)
                lastStepZ = currentZ;
            if (stepping)
            {
                // For plane type 4, U stops growing once its slanted value reaches |minX|. The
                // test precedes the step, so the last step may overshoot: with t = 0.2 and minX =
                // -1, 0.6 / cos45 = 0.849 still steps to 0.8, whose 1.131 ends the stepping.
                if (static_cast<int>(type) == 4 && accumulatedU / cos45 - std::fabs(minX) >= 1e-8)
                    stepping = false;
                else if (currentZ > lastStepZ + 0.99 * t)
                {
                    lastStepZ = currentZ;
                    accumulatedU += t;
                }
            }
        }
        bool firstOfLayer = true;
        bool anyWritten = false;
        for (std::size_t i = 0; i < layer.size(); ++i)
        {
            ConcurrentOperation& op = *layer[i];
            if (uAxis)
            {
                double u = accumulatedU;
                double s = t;
                // The operation's own plane type decides the scaling here, whereas the stop above
                // uses the first operation's.
                if (static_cast<int>(op.PlaneType()) == 4)
                {
                    u /= cos45;
                    s /= cos45;
                }
                // Has to come before WriteNextLevel, which moves the cursor off this level.
                op.CurrentLevel()->SetVLPOverrideForUAxis(u, s);
            }
            // The |= evaluates its right side even when anyWritten is already true, so every
            // operation of the layer writes its level.
            anyWritten |= op.WriteNextLevel(lastPos, lastAxis, !firstOfMerge, firstOfLayer, i + 1 == layer.size(),
                                            k, type, firstOfMerge);
            firstOfLayer = false;
            firstOfMerge = false;
        }
        if (IsLargeFormat())
            WriteBnciToDisk(CommentRecord(L"G315"));
        ++k;
        // Ends the loop if no operation advanced, since CollectLayer would then return the same
        // layer again.
        if (!anyWritten)
            break;
    }
    WriteMarkerComment(L"End");
    return true;
}
