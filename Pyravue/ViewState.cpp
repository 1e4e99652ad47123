/*
 * Keeps the values that the dialog and the view threads poll, hands over the simulated part, and
 * turns a playback position into elapsed time. For the time, the position is cut to the list's
 * length, the time steps before it are added, and the sum is truncated and split into units.
 */
#include "Pyravue/ViewState.h"

#include "Pyravue/GraphicPart3D.h"

#include <cwchar>

std::atomic<std::int32_t> g_currentPosition{0};
std::atomic<bool> g_playing{false};
std::atomic<std::int32_t> g_viewDelay{1};
std::atomic<bool> g_shiftKeyHeld{false};
std::atomic<bool> g_leftKeyHeld{false};
std::atomic<bool> g_rightKeyHeld{false};
std::atomic<bool> g_bKeyHeld{false};
std::atomic<bool> g_sKeyHeld{false};
std::atomic<bool> g_toolHidden{false};
std::atomic<bool> g_holderHidden{false};
std::atomic<bool> g_wireFrame{false};
std::atomic<bool> g_colourByTemperature{false};
std::atomic<bool> g_startupFinished{false};
std::atomic<bool> g_newPart{false};

namespace
{
std::atomic<std::shared_ptr<GraphicPart3D>> g_part;
}

std::shared_ptr<GraphicPart3D> LoadedPart()
{
    return g_part.load();
}

void PublishPart(std::shared_ptr<GraphicPart3D> part)
{
    // Stored before the flag goes up, so a thread that finds g_newPart set can already load this
    // part.
    g_part.store(std::move(part));
    g_newPart.store(true);
}

namespace
{
std::size_t EntriesBefore(ViewRecordList const& entities, std::int32_t position)
{
    // The sign is tested first, since -1 cast to std::size_t would become a huge count. With 5
    // entries, -1 gives 0 and 8 gives 5.
    return position < 0 ? 0 : std::min<std::size_t>(std::size_t(position), entities.size());
}

double AddedSteps(ViewRecordList const& entities, std::size_t from, std::size_t end, double seconds)
{
    for (std::size_t i = from; i < end; ++i)
        seconds += entities[i].timeStep;
    return seconds;
}

// The range test is negated so that NaN, which fails every comparison, gives 0 too.
std::int64_t WholeSeconds(double seconds)
{
    // A time step that is not finite (a feed of 0) leaves nothing to show.
    if (!(seconds >= 0.0 && seconds < 9.0e15))
        return 0;
    return static_cast<std::int64_t>(seconds);
}
} // namespace

std::int64_t ElapsedSeconds(ViewRecordList const& entities, std::int32_t position)
{
    return WholeSeconds(AddedSteps(entities, 0, EntriesBefore(entities, position), 0.0));
}

std::int64_t ElapsedTime::Seconds(ViewRecordList const& entities, std::uint64_t generation,
                                  std::int32_t position)
{
    std::size_t const end = EntriesBefore(entities, position);
    if (&entities != m_list || generation != m_generation || end < m_end)
    {
        m_list = &entities;
        m_generation = generation;
        m_end = 0;
        m_seconds = 0.0;
    }
    // The sum stays unrounded between calls: steps of 0.6 s passed one by one show 0, then 1,
    // where adding truncated values would stay at 0.
    m_seconds = AddedSteps(entities, m_end, end, m_seconds);
    m_end = end;
    return WholeSeconds(m_seconds);
}

std::optional<std::wstring> ElapsedTimeText(std::int64_t seconds)
{
    // Each remainder drops the larger units, so 93784 becomes 1 d 2 h 3 m 4 s. Zeros below the
    // largest unit are printed: 3600 gives 1 h 0 m 0 s.
    long long const days = seconds / 86400;
    long long const hours = seconds % 86400 / 3600;
    long long const minutes = seconds % 3600 / 60;
    long long const rest = seconds % 60;
    wchar_t text[96];
    if (days > 0)
        std::swprintf(text, 96, L"%lld d %lld h %lld m %lld s", days, hours, minutes, rest);
    else if (hours > 0)
        std::swprintf(text, 96, L"%lld h %lld m %lld s", hours, minutes, rest);
    else if (minutes > 0)
        std::swprintf(text, 96, L"%lld m %lld s", minutes, rest);
    else if (rest > 0)
        std::swprintf(text, 96, L"%lld s", rest);
    else
        return std::nullopt;
    return std::wstring(text);
}
