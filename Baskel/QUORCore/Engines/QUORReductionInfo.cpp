/*
 * Draws debug arrows on toolpath moves, steered by a small text file. A run reads that file once,
 * then takes the layers in order, and its marker count carries over from layer to layer until the
 * limit ends the run. Each section is scanned move by move, the arrows are sorted into a stacked
 * and an unstacked list, and both lists go to the debug collector on a level derived from the
 * layer number.
 */
#include "Baskel/QUORCore/Engines/QUORReductionInfo.h"

#include "Tivu/MadeEntities.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <cwchar>
#include <fstream>

namespace
{
constexpr wchar_t const* recordName = L"indicators for the overlap stacking numbers of each move";

// An arrow at the start of the move pointing along it; the first move of a segment gets a longer point.
std::shared_ptr<Profile> Marker(TpMovement const& move, double w, bool first)
{
    // The arrow is built pointing along +X and then turned about the start of the move. With w =
    // 8, f is 1: the base runs from 1 above to 1 below the start and the tip lies 1 ahead, while a
    // first move adds a second tip 2 ahead.
    VectorEnt const s = move.Geometry().StartPt();
    VectorEnt const direction = move.Geometry().EndPt() - s;
    double const f = w / 8.0;
    VectorEnt const up = s + VectorEnt(0, f, 0);
    VectorEnt const tip = s + VectorEnt(f, 0, 0);
    VectorEnt const down = s + VectorEnt(0, -f, 0);
    std::vector<LineEnt> lines{{up, tip, MadeEntityColor, MadeEntityLevel},
                               {tip, down, MadeEntityColor, MadeEntityLevel},
                               {down, up, MadeEntityColor, MadeEntityLevel}};
    if (first)
    {
        VectorEnt const point = s + VectorEnt(2 * f, 0, 0);
        lines.emplace_back(up, point, MadeEntityColor, MadeEntityLevel);
        lines.emplace_back(point, down, MadeEntityColor, MadeEntityLevel);
    }
    auto marker = std::make_shared<Profile>();
    marker->SetLevel(1111);
    double const angle = std::atan2(direction.y, direction.x);
    for (auto& line : lines)
    {
        line.RotateXY(angle, s);
        marker->Add(line);
    }
    return marker;
}

void Hand(ProfileList const& markers, int color, int level)
{
    TivuDebugger::TivuDebugGeometry record;
    record.geometry = std::make_shared<ProfileList>(markers);
    record.color = color;
    record.level = level;
    record.name = recordName;
    TivuDebugger::Instance().AddGeometry(record);
}
} // namespace

std::wstring const QUORReductionInfo::defaultControlFile = L"C:\\Temp\\QUORReduction.txt";

QUORReductionInfo::~QUORReductionInfo() = default;

void QUORReductionInfo::ShowReductionInfo(std::vector<std::shared_ptr<TpLayer>> layers) const
{
    Run run(*this);
    long n = 0;
    for (auto const& layer : layers)
    {
        // Counted before the null check, so an empty entry still uses up a number and the later
        // layers keep their position in the list.
        ++n;
        if (!run.Active())
            break;
        if (layer)
            run.Show(*layer, n);
    }
}

QUORReductionInfo::Run::Run(QUORReductionInfo const& info)
{
    std::ifstream in(winstub::ToPath(info.controlFile));
    if (!in)
        return;
    // Lines that are absent or hold no number leave 0. A file with only "5" gives first 5 and last
    // 0, which matches no layer.
    long values[3] = {0, 0, 0};
    std::string line;
    for (long& value : values)
    {
        if (!std::getline(in, line))
            break;
        value = std::wcstol(winstub::Utf8ToWide(line).c_str(), nullptr, 10);
    }
    m_first = values[0];
    m_last = values[1];
    m_offset = values[2];
    m_all = m_first == 9999;
    m_active = true;
}

void QUORReductionInfo::Run::Show(TpLayer const& layer, long n)
{
    if (!m_active || !(m_all || (m_first <= n && n <= m_last)))
        return;
    // The first segment's closeTolerance sets the arrow size for the whole section. With offset
    // 100, layer 3 draws on level 102.
    for (auto const& section : layer.Sections())
        if (section && !section->Segments().empty() && section->Segments().front())
            m_count += ShowReductionCues(*section, static_cast<int>(m_offset + n - 1),
                                         section->Segments().front()->closeTolerance, m_all);
    if (m_count > maxMarkers)
        m_active = false;
}

int QUORReductionInfo::ShowReductionCues(TpSection const& section, int level, double w, bool all)
{
    ProfileList unstacked;
    ProfileList stacked;
    int count = 0;
    for (auto const& segment : section.Segments())
    {
        if (!segment)
            continue;
        // Stacking numbers 1, 1, 2, 2, 1 mark moves 1, 2, 3 and 5, or just 1, 3 and 5 with all
        // set.
        bool state = false;
        bool first = true;
        for (auto const& move : segment->contourMoves)
        {
            if (!move)
                continue;
            bool const isStacked = move->stackingNumber >= 2;
            bool mark = true;
            if (first)
                state = isStacked;
            else if (isStacked != state)
                state = isStacked;
            else
                mark = !isStacked && !all;
            if (mark)
            {
                (state ? stacked : unstacked).Add(Marker(*move, w, first));
                ++count;
            }
            first = false;
        }
    }
    Hand(unstacked, 204, level);
    Hand(stacked, 12, level);
    return count;
}
