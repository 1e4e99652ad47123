/*
 * Turns the NCI records of operations into bead paths and, with the engine, the paths into a
 * written mesh. ReadOperations runs the same reading twice, first into a counter and then into a
 * storage made from the count, so both passes must see and cut the paths alike. ReadNciRecords
 * gathers the points of each pass and EmitPath tidies a path before the storage gets it.
 * LoadEngine must come before ReadOperations; BuildEngineModel then finalises the filled storage,
 * extracts the surface, writes it and clears older files. Esc is polled during reading, extraction
 * and writing.
 */
#include "Glorin/ModelBuild.h"

#include "Glorin/BeadSection.h"
#include "Glorin/CpuFeatures.h"
#include "Glorin/EngineMeshSTL.h"
#include "Glorin/GlorinResources.h"
#include "MCTivu/NciRecordCheck.h"
#include "Glorin/LegacyGlorinAllocationCounter.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/StockFileNames.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/DynamicLibrary.h"
#include "platform/win/KeyState.h"
#include "platform/win/Module.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace
{
using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

PathVector Minus(PathVector const& a, PathVector const& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double Dot(PathVector const& a, PathVector const& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

PathVector Cross(PathVector const& a, PathVector const& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The angle between two directions; NaN when either has no length, so that no comparison holds for it.
double AngleBetween(PathVector const& a, PathVector const& b)
{
    double const la = std::sqrt(Dot(a, a));
    double const lb = std::sqrt(Dot(b, b));
    if (la == 0.0 || lb == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    // Rounding can put the cosine of parallel directions just past 1, where acos would answer NaN;
    // the clamp keeps it in range.
    return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0));
}

PathVector ToVector(nci_point const& p)
{
    return {p.x, p.y, p.z};
}

bool StartsWith(std::wstring const& text, wchar_t const* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// _wtoi: optional blanks and a sign, then digits; 0 without digits.
std::int32_t LeadingInteger(std::wstring const& text, std::size_t from)
{
    std::size_t i = from;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    // The cap at 2^32 keeps a long run of digits from overflowing, yet lies beyond the 32-bit
    // range, so the final clamp still sees the excess: "99999999999" gives INT32_MAX.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), 1ll << 32);
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The format must take exactly two %lld values, in the order given, and the result must fit 128
// characters with its terminator.
std::wstring Formatted(wchar_t const* format, long long a, long long b)
{
    wchar_t text[128];
    std::swprintf(text, sizeof text / sizeof text[0], format, a, b);
    return text;
}

// Beyond it the facet count of even a short path would overflow; the limit refuses far smaller values.
constexpr std::int64_t kLargestCreaseValue = 1'000'000;

// The warning of a crease value the sweep's facet limit refuses: how many facets it would make, and where.
void RefuseCreaseValue(std::int64_t n, std::wstring const& facets, wchar_t const* where)
{
    std::wstring const text = L"Crease value " + std::to_wstring(n) + L" would make " + facets + L" facets " +
                              where + L", more than the " + std::to_wstring(ModelBuild::MaxSweepFacets) +
                              L" allowed; the model is not built.";
    post_warning(L"%s", text.c_str(), nullptr, false);
}
} // namespace

ModelBuild::~ModelBuild()
{
    if (m_command)
        FinishCommand();
    if (m_engine)
        FreeLibrary(m_engine);
}

// Sees only points that passed the height range. While none has, the bounds keep their starting
// infinities, which ReadOperations relies on to tell that the range missed the model.
void ModelBuild::TrackHeight(PathPoint const& p)
{
    lowestHeight = std::min(lowestHeight, p[0][2]);
    highestHeight = std::max(highestHeight, p[0][2]);
}

// Counts first and fills second, through the same ReadOperation with the same n and useEngine. A
// change that makes the reading depend on the kind of storage would let the fill differ from the
// capacity counted for it.
std::unique_ptr<ITivuUnknown> ModelBuild::ReadOperations(ModelBuildProgress& progress, std::int64_t n,
                                                         bool useEngine, std::vector<operation> const& operations)
{
    // The sweep build needs the engine bound as well: the counter takes its padding from the
    // engine's alignment.
    if (!m_alignment || !m_create)
        throw std::logic_error("the engine is not bound");
    // The shortest bead path, two points on the smallest section (n + 1 points), bounds n before any section
    // is made of it.
    wchar_t const* const shortestPath = L"on a bead path of two points";
    if (n > kLargestCreaseValue)
    {
        // The facets are counted at the cap instead of at n, which may be too large to calculate
        // with; hence the word "over" in the text.
        RefuseCreaseValue(
            n, L"over " + std::to_wstring(STLGen::TriangleCount({2, kLargestCreaseValue + 1, kLargestCreaseValue})),
            shortestPath);
        return nullptr;
    }
    if (std::int64_t const shortest = STLGen::TriangleCount({2, n + 1, n}); shortest > MaxSweepFacets)
    {
        RefuseCreaseValue(n, std::to_wstring(shortest), shortestPath);
        return nullptr;
    }
    Clock::time_point const start = Clock::now();
    progress.SetHeading(GlorinResourceText(GlorinText::CountingModel));

    LegacyGlorinAllocationCounter counter(m_alignment(Grelm::X64));
    for (operation const& op : operations)
    {
        progress.SetBar(0);
        // A false ends the whole pass, not just this operation; what earlier operations counted
        // stays counted.
        if (!ReadOperation(progress, op, n, counter, useEngine))
            break;
        progress.SetBar(100);
    }
    if (counter.pointCount() == 0)
    {
        // No message here: without any tool information, failNoContext has already warned if a
        // process line or a move needed it.
        if (!sawToolpathInfo)
            return nullptr;
        // A range that is not a number keeps no height, and no comparison says it lies outside.
        if (zRangeOn && (std::isnan(zLow) || std::isnan(zHigh)))
        {
            PostGlorinWarning(GlorinText::RangeNotANumber);
            return nullptr;
        }
        // If every point was left out, the heights are still infinite and any finite range passes
        // this test. If some point was kept but no path came of it, the heights are real and the
        // message below is normally the one that applies.
        if (zRangeOn && (zLow > highestHeight || lowestHeight > zHigh))
        {
            PostGlorinWarning(GlorinText::RangeOutsideModel);
            return nullptr;
        }
        // Operations of no move or a single one: nothing to sweep a bead along. Built on, the model was
        // empty and nothing said so, and the command answered as though it had made one.
        Fail(GlorinResourceText(GlorinText::NoBeadPath));
        return nullptr;
    }

    // Only the sweep makes its facets from the counted paths, so the engine is not held to this
    // total. The test stands before the storage is made, so a refused model costs no more than the
    // counting.
    if (!useEngine && counter.sweepFacets() > MaxSweepFacets)
    {
        RefuseCreaseValue(n, std::to_wstring(counter.sweepFacets()), L"in the model");
        return nullptr;
    }

    progress.SetHeading(GlorinResourceText(GlorinText::CountingModel));
    std::unique_ptr<ITivuUnknown> storage;
    if (useEngine)
        storage = m_create(Grelm::X64, static_cast<std::int64_t>(counter.pointCount()));
    else
        storage = std::make_unique<STLGen::GlorinIR>();
    // A view into the object that storage owns, valid only as long as storage lives. It is null
    // when the factory made nothing or the interface is absent, and the loop below then gives up
    // at its first operation.
    IGrelmStorage* paths = storage ? lookupInterface<IGrelmStorage>(*storage) : nullptr;

    progress.SetHeading(GlorinResourceText(GlorinText::FillingModel));
    for (operation const& op : operations)
    {
        wchar_t detail[256];
        wchar_t number[32];
        std::swprintf(number, 32, L"%ld", static_cast<long>(op.op_idn));
        std::swprintf(detail, 256, L"%ls %ls", GlorinResourceText(GlorinText::Operation).c_str(), number);
        progress.SetDetail(detail);
        progress.SetBar(0);
        if (!paths)
            return nullptr;
        if (!ReadOperation(progress, op, n, *paths, useEngine))
            break;
        progress.SetBar(100);
    }

    wchar_t line[96];
    std::swprintf(line, 96, L"Read NCI in %ld milliseconds.\n", MillisecondsSince(start));
    OutputDebugStringW(line);
    return storage;
}

bool ModelBuild::ReadOperation(ModelBuildProgress& progress, operation const& op, std::int64_t n,
                               IGrelmStorage& storage, bool useEngine)
{
    CBnciReadWrite reader;
    reader.ReadSection(op.op_idn, false, 0);
    progress.SetStatus(GlorinResourceText(GlorinText::ReadingNci));
    bool const read = ReadNciRecords(progress, reader, n, storage, useEngine);
    // isEmpty asks about the whole storage, not this operation's share: a first operation that
    // adds no path answers false, while a later one that adds none still passes if it has records.
    return read && !storage.isEmpty() && reader.GetSize() > 0;
}

// Walks the records as a small state machine. A "Glorin" comment defines a bead context under its
// type word, a process line selects the current context, and moves open (flag 1), extend (0) or
// close (flag 2) a pass. It answers false on Esc or when a context is needed and there is none;
// paths already handed to the storage stay there.
bool ModelBuild::ReadNciRecords(ModelBuildProgress& progress, CBnciReadWrite const& records, std::int64_t n,
                                IGrelmStorage& storage, bool useEngine)
{
    std::map<std::wstring, std::unique_ptr<BeadContext>> contexts;
    std::vector<std::unique_ptr<BeadContext>> retired;
    std::wstring currentType;
    BeadContext const* current = nullptr;
    PathBatch path;
    bool passOpen = false;
    std::optional<std::int32_t> process;
    std::optional<std::int32_t> keptProcess;

    double const quarterTurnHalf = std::numbers::pi / 4.0;
    double const steepLimit = std::numbers::pi / 8.0;
    // Half a turn shared among n: n = 4 gives 45 degrees, n = 20 gives 9. The max keeps an n of
    // zero or less from reaching the division.
    double const creaseLimit = std::numbers::pi / static_cast<double>(std::max<std::int64_t>(n, 1));

    auto const failNoContext = [&]
    {
        if (!sawToolpathInfo)
            PostGlorinWarning(GlorinText::NoToolpathInfo);
        return false;
    };
    auto const keep = [&](PathPoint const& p)
    {
        // A group ends when a kept point belongs to another process than the kept point before it.
        // Processes that lie wholly outside the range thus make no group: kept points of processes
        // 1, 1 and 2 end one group here and the second after the loop.
        if (keptProcess && keptProcess != process)
            storage.endGroup();
        keptProcess = process;
        TrackHeight(p);
        path.points.push_back(p);
    };
    auto const cut = [&]
    {
        // The path is stored and its last point stays behind to begin the next one, so the two
        // beads meet without a gap. This relies on EmitPath leaving the last point in place, and
        // on the callers having at least two points.
        EmitPath(path, storage, current->width);
        path.points.erase(path.points.begin(), path.points.end() - 1);
    };

    std::int64_t const N = records.GetSize();
    // Sets how often the bar moves and Esc is read: 12345 records give a step of 123, about a
    // hundred reports, and fewer than 200 records give a step of 1.
    std::int64_t const step = std::max<std::int64_t>(1, N / 100);
    for (std::int64_t i = 0; i < N; ++i)
    {
        nci_bin const record = records.GetAt(i);
        if (record.code == NciCode::Comment)
        {
            // Bounded by the record's room: a comment without its terminator is read to the room's end.
            std::wstring const text = ToWide(record.u.text);
            if (StartsWith(text, L"Glorin"))
            {
                sawToolpathInfo = true;
                // The type word starts at index 8 and runs to the next blank; the values start two
                // characters after its end. A four-letter word fills 8 to 11, its blank is at 12
                // and the values begin at 14. The min calls here and below keep substr from
                // throwing on a short comment, which gives an empty word and no values.
                std::size_t const wordStart = std::min<std::size_t>(text.size(), 8);
                std::size_t wordEnd = text.find(L' ', wordStart);
                if (wordEnd == std::wstring::npos)
                    wordEnd = text.size();
                currentType = text.substr(wordStart, wordEnd - wordStart);
                std::wstring const values = text.substr(std::min(text.size(), wordEnd + 2));
                // A replaced context stays alive until the operation ends: the current context and the open
                // path may still refer to it.
                auto found = contexts.find(currentType);
                if (found != contexts.end())
                {
                    retired.push_back(std::move(found->second));
                    // The old entry has to go before the new one is added, because emplace would
                    // leave an existing key as it is and drop the new context.
                    contexts.erase(found);
                }
                contexts.emplace(currentType, std::make_unique<BeadContext>(BeadContext::Parse(values, n)));
            }
            else if (StartsWith(text, L"QUOR ") || StartsWith(text, L"LC ") || StartsWith(text, L"WA "))
            {
                // The number follows the first blank and the type is the last word: "QUOR 12 AB"
                // gives process 12 and type "AB".
                process = LeadingInteger(text, text.find(L' ') + 1);
                std::wstring const type = text.substr(text.rfind(L' ') + 1);
                if (contexts.empty())
                    return failNoContext();
                auto found = contexts.find(type);
                // A type without a context of its own falls back to the one defined last. The at
                // call cannot throw: each definition stores its context under currentType, and
                // contexts is known not to be empty.
                current = found != contexts.end() ? found->second.get() : contexts.at(currentType).get();
            }
        }
        else if (record.code == NciCode::FiveAxisMove)
        {
            // No facet may have a corner that is not a number: such a move is left out.
            if (RefuseNonFiniteNci(record, record.op_idn, i))
                continue;
            // A definition alone does not set current; a process line must come before the first
            // move.
            if (!current)
                return failNoContext();
            path.context = current;
            nci_five_axis const& move = record.u.move;
            // The second vector runs from move.axis to the tip, so move.axis is used as a position
            // and not as a direction.
            PathPoint const p{ToVector(move.tip), Minus(ToVector(move.tip), ToVector(move.axis)),
                              ToVector(move.secondary), ToVector(move.auxiliary)};
            double const h = PlaneHeight(p[0], *current);
            // Both limits belong to the range. The height tested is the one PlaneHeight gives for
            // the current context, while TrackHeight records the plain third coordinate of the
            // tip.
            bool const kept = !zRangeOn || (zLow <= h && h <= zHigh);
            std::int32_t const flags = move.flags;
            std::size_t const m = path.points.size();
            if (flags & 1)
            {
                if (kept)
                    keep(p);
                // The pass opens even if its first point lies outside the range, so that later
                // moves inside the range are still taken. Plain moves before an opening one are
                // ignored.
                passOpen = true;
            }
            else if (flags == 0 && passOpen)
            {
                // Two points already gathered are needed for a direction to compare with. A move
                // of no length makes the angle NaN, every comparison with it is false, and so it
                // causes no cut.
                if (m >= 2)
                {
                    PathVector const d1 = Minus(path.points[m - 1][0], path.points[m - 2][0]);
                    PathVector const d2 = Minus(p[0], path.points[m - 1][0]);
                    // Either storage gets a cut where the move runs within 22.5 degrees of its own
                    // secondary vector; the sweep also gets one at a bend of 45 degrees or more.
                    // The cut comes before the new point is added, so the bend falls on the point
                    // that both paths share.
                    if (AngleBetween(d2, p[2]) < steepLimit ||
                        (!useEngine && AngleBetween(d1, d2) >= quarterTurnHalf))
                        cut();
                }
                if (kept)
                    keep(p);
            }
            else if (flags & 2)
            {
                // The closing move is held to the crease limit instead of the fixed 45 degrees:
                // with n = 20 a last bend of 9 degrees already starts a new path. The engine takes
                // the bend uncut.
                if (m >= 2 && !useEngine)
                {
                    PathVector const d1 = Minus(path.points[m - 1][0], path.points[m - 2][0]);
                    PathVector const d2 = Minus(p[0], path.points[m - 1][0]);
                    if (AngleBetween(d1, d2) >= creaseLimit)
                        cut();
                }
                if (kept)
                    keep(p);
                // The size is read afresh, since m dates from before the cut and the added point.
                // After a cut whose closing point was left out, a single point remains, and that
                // makes no path.
                if (path.points.size() >= 2)
                    EmitPath(path, storage, current->width);
                path.points.clear();
                passOpen = false;
            }
        }

        if (i % step == 0)
        {
            if (progress.EscapeHeld())
                return false;
            progress.SetBar(static_cast<int>(i * 100 / N));
            progress.SetStatus(Formatted(L"Progress: %lld of %lld lines read...", i, N));
        }
    }
    // The lambda keep ends a group only when the next one begins, so the last group is ended here.
    storage.endGroup();
    progress.SetBar(100);
    progress.SetStatus(Formatted(L"Progress: %lld of %lld lines read...", N, N));
    return true;
}

// Works in three steps whose order matters: thinning, then removal of close neighbours, then extra
// points at the two ends. The refinement comes last so that the points it adds are not thinned out
// again.
void ModelBuild::EmitPath(PathBatch& path, IGrelmStorage& storage, double width)
{
    std::vector<PathPoint>& p = path.points;
    if (simplifyOn && p.size() >= 4)
    {
        // The first point and the last two are never candidates. After an erase i stays where it
        // is, so the point that moved up is measured from the same predecessor.
        for (std::size_t i = 1; i + 2 < p.size();)
        {
            PathVector const d1 = Minus(p[i][0], p[i - 1][0]);
            PathVector const d2 = Minus(p[i + 1][0], p[i - 1][0]);
            PathVector const c = Cross(d1, d2);
            double const d1s = Dot(d1, d1);
            double const cs = Dot(c, c);
            double const d2s = Dot(d2, d2);
            // The cross product's length over the chord's length is the point's distance from the
            // line through its neighbours. With d1 = (1, 0.01, 0) and d2 = (2, 0, 0) that is 0.02
            // / 2 = 0.01, so the point goes if the tolerance is above 0.02 and the width is, say,
            // 4. The step d1 may be at most half a width, and points in an exact line stay, as
            // their cross product is below the 1e-8 floor.
            if (d1s >= 1e-8 && d1s <= width * width / 4.0 && cs >= 1e-8 && d2s >= 1e-8 &&
                simplifyTolerance / 2.0 > std::sqrt(cs) / std::sqrt(d2s))
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    if (p.size() >= 2)
    {
        for (std::size_t i = 0; i + 1 < p.size(); ++i)
        {
            PathVector const d = Minus(p[i + 1][0], p[i][0]);
            if (std::sqrt(Dot(d, d)) >= 2e-5)
                continue;
            // Of two points closer than 2e-5 the later one goes, unless it is the last of the
            // path. When just two such points are left, the path has no usable direction and is
            // not stored at all.
            if (i + 2 < p.size())
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i + 1));
            else if (p.size() == 2)
                return;
        }
    }
    if (p.size() > 4)
    {
        auto const refine = [&](std::size_t a)
        {
            PathPoint const earlier = p[a];
            PathPoint const later = p[a + 1];
            PathVector const gap = Minus(later[0], earlier[0]);
            // Acts only where the secondary vectors turn by more than 30 degrees over a gap longer
            // than an eighth of the width. The condition is negated as a whole so that a NaN angle
            // also leaves the joint alone.
            if (!(AngleBetween(earlier[2], later[2]) > std::numbers::pi / 6.0 &&
                  std::sqrt(Dot(gap, gap)) > width / 8.0))
                return;
            PathPoint inserted[3];
            for (int k = 1; k <= 3; ++k)
            {
                for (std::size_t v = 0; v < 4; ++v)
                {
                    // Blends all four vectors linearly at the quarters: from 0 to 8 the new values
                    // are 2, 4 and 6. The blended directions are not brought back to unit length.
                    for (std::size_t c = 0; c < 3; ++c)
                        inserted[k - 1][v][c] = ((4 - k) * earlier[v][c] + k * later[v][c]) / 4.0;
                }
            }
            p.insert(p.begin() + static_cast<std::ptrdiff_t>(a + 1), inserted, inserted + 3);
        };
        refine(0);
        // The size is read after the first call, which may have added three points: 5 points
        // become 8, and the last joint then starts at index 6.
        refine(p.size() - 2);
    }
    storage.addPath(path);
}

std::filesystem::path ModelBuild::EnginePath(int instructionSet)
{
    // The folder comes from the running program's own path, so the working directory has no
    // influence.
    wchar_t program[4096];
    DWORD const length = GetModuleFileNameW(nullptr, program, 4096);
    std::filesystem::path const folder = std::filesystem::path(std::wstring(program, length)).parent_path();
    std::string const name = std::string("Grelm-") + InstructionSetName(instructionSet) + ".so";
    return folder / "CHooks" / "Orvex" / "Grelm" / name;
}

void ModelBuild::LoadEngine(int instructionSet)
{
    if (m_engine)
    {
        // Whatever the old library created must be gone by now, since its code is unloaded here.
        // The pointers are cleared so that a failed load leaves nothing to call, and
        // ReadOperations then refuses to run.
        FreeLibrary(m_engine);
        m_engine = nullptr;
        m_create = nullptr;
        m_alignment = nullptr;
    }
    std::wstring const path = EnginePath(instructionSet).wstring();
    HMODULE const library = LoadLibraryW(path.c_str());
    if (!library)
        throw std::runtime_error("Could not load Grelm");
    // Stored before the lookups, so that the destructor or the next LoadEngine frees the library
    // even if one of them throws. EngineLoaded then answers true although a function is absent, so
    // it does not prove that the binding is complete.
    m_engine = library;
    m_create = reinterpret_cast<Grelm::CreatePlatformSpecificStorageFunction>(
        GetProcAddress(library, Grelm::createPlatformSpecificStorageName));
    if (!m_create)
        throw std::runtime_error("Could not load IGrelmStorage platform factory");
    m_alignment = reinterpret_cast<Grelm::GetNativeAlignmentFunction>(
        GetProcAddress(library, Grelm::getNativeAlignmentName));
    if (!m_alignment)
        throw std::runtime_error("Could not load IGrelmStorage native alignment");
}

bool ModelBuild::BuildEngineModel(ModelBuildProgress& progress, ITivuUnknown& storageRoot, int creaseAngleIndex,
                                  EngineBuildHooks const& hooks)
{
    auto* finalizable = lookupInterface<IGrelmStorageFinalizable>(storageRoot);
    if (!finalizable)
        return false;
    // An empty storage has no box to extract in: no extraction and no file.
    auto* paths = lookupInterface<IGrelmStorage>(storageRoot);
    if (paths && paths->isEmpty())
        return false;

    std::unique_ptr<ITivuUnknown> parameters = finalizable->finalize();
    if (!parameters)
        return false;
    if (GetAsyncKeyState(VK_CONTROL) != 0 && GetAsyncKeyState(VK_MENU) != 0 && hooks.statisticsDialog)
        hooks.statisticsDialog(*parameters);

    bool written = false;
    if (auto* glorin = lookupInterface<IGrelmGlorinParameters>(*parameters))
    {
        Clock::time_point const start = Clock::now();
        auto mesh = std::make_unique<IsosurfaceMesh>();
        // Declared after parameters, so the early returns also destroy the extractor before the
        // object it refers to.
        std::unique_ptr<IGrelmIsosurfaceExtractor> extractor = glorin->createIsosurfaceExtractor();
        if (!ExtractEngineMesh(progress, *glorin, *extractor, creaseAngleIndex, *mesh))
            return false;
        progress.SetDetail(L"Writing the model...");
        std::string error;
        Clock::time_point lastText = Clock::now();
        auto const writing = [&](std::uint64_t done, std::uint64_t total)
        {
            // A fine job's model runs to gigabytes: its writing reports itself as the slices do.
            if (Clock::now() - lastText >= std::chrono::milliseconds(500))
            {
                lastText = Clock::now();
                std::wstring const text = Formatted(L"Writing the model: %lld of %lld facets...",
                                                    static_cast<long long>(done), static_cast<long long>(total));
                progress.SetDetail(text);
                progress.SetStatus(text);
            }
            // True here means that Esc is held, the opposite sense to ReportSlice, whose true
            // means go on.
            return progress.EscapeHeld();
        };
        written = WriteEngineMeshSTL(*mesh, FullStockFile(outputFolder), &error, writing);
        if (!written)
        {
            // A stop by Esc is no failure: it answers false without a message and leaves the
            // failed flag alone.
            if (!progress.EscapeHeld())
            {
                Fail(L"The part model could not be written: " + winstub::Utf8ToWide(error));
            }
            return false;
        }
        // Cleared only once the new model is written, so a stopped or failed write does not cost
        // the folder its other STL files.
        ClearOutputFolder({FullStockFile(outputFolder)});
        progress.SetDetail(GlorinResourceText(GlorinText::MeshWritten));
        progress.SetBar(100);
        wchar_t line[96];
        std::swprintf(line, 96, L"Grelm processed request in %ld milliseconds.\n", MillisecondsSince(start));
        OutputDebugStringW(line);
        // The display reads the written file: the mesh goes first, so that the two are not held at once.
        mesh.reset();
        if (!progress.EscapeHeld() && hooks.showWholeModel)
            hooks.showWholeModel();
        // The extractor refers to the parameters object: it goes first.
        extractor.reset();
    }
    parameters.reset();
    return written;
}

namespace
{
// The slices' report: the bar on every slice, the text at most every half second (and on the last slice),
// Esc read on every slice.
struct SliceReportTarget
{
    ModelBuildProgress* progress = nullptr;
    Clock::time_point lastText{};
    // No real percentage is -1, so the first slice sets the bar even at 0.
    int lastPercent = -1;
};

// The context must be the SliceReportTarget registered with this function. False asks the
// extractor to stop.
bool ReportSlice(void* context, std::int64_t done, std::int64_t total)
{
    auto& target = *static_cast<SliceReportTarget*>(context);
    if (target.progress->EscapeHeld())
        return false;
    // Whole percents, rounded down: slice 37 of 250 gives 14. A total of zero counts as finished
    // and avoids the division.
    int const percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent != target.lastPercent)
    {
        target.progress->SetBar(percent);
        target.lastPercent = percent;
    }
    Clock::time_point const now = Clock::now();
    if (done == total || now - target.lastText >= std::chrono::milliseconds(500))
    {
        target.lastText = now;
        std::wstring const text = Formatted(L"Progress: slice %lld of %lld...", done, total);
        target.progress->SetDetail(text);
        target.progress->SetStatus(text);
    }
    return true;
}
} // namespace

bool ModelBuild::ExtractEngineMesh(ModelBuildProgress& progress, IGrelmGlorinParameters& field,
                                   IGrelmIsosurfaceExtractor& extractor, int creaseAngleIndex, IsosurfaceMesh& mesh)
{
    double L[3], H[3];
    field.boundingBox(L[0], L[1], L[2], H[0], H[1], H[2]);
    double halfWidth = 0.0, halfHeight = 0.0;
    field.minimumHalfSize(halfWidth, halfHeight);
    // The cell is the smaller half size divided by index + 1, so a higher index gives a finer
    // mesh: half sizes 0.6 and 0.3 at index 2 give 0.1. The index must not be negative, as -1
    // would divide by zero.
    double const s = std::min(halfWidth, halfHeight) / (creaseAngleIndex + 1);
    double centre[3], half[3];
    for (int a = 0; a < 3; ++a)
    {
        centre[a] = (L[a] + H[a]) / 2.0;
        // An axis from 0 to 10 with a cell of 0.1 gets centre 5 and half size 5.1, so it is
        // extracted from -0.1 to 10.1.
        half[a] = (H[a] - L[a]) / 2.0 + s;
    }
    progress.SetHeading(GlorinResourceText(GlorinText::BuildingModel));
    progress.SetBar(0);
    SliceReportTarget target{&progress};
    auto* root = dynamic_cast<ITivuUnknown*>(&extractor);
    // Reporting is optional: an extractor without this interface runs through to its end, and Esc
    // is then looked at only afterwards.
    auto* reporting = root ? lookupInterface<IGrelmExtractionProgress>(*root) : nullptr;
    if (reporting)
        reporting->setProgress(&ReportSlice, &target);
    extractor.extract(mesh, centre[0], centre[1], centre[2], half[0], half[1], half[2], s);
    // The target lives on this function's stack, so the extractor must not keep its address after
    // the return.
    if (reporting)
        reporting->setProgress(nullptr, nullptr);
    // A stopped extraction leaves a partial mesh, which is emptied so that no caller can write it
    // as a model.
    if ((reporting && reporting->stopped()) || progress.EscapeHeld())
    {
        mesh = IsosurfaceMesh{};
        return false;
    }
    return true;
}

void ModelBuild::Fail(std::wstring const& reason)
{
    // The reason is passed as an argument and not as the format, so a percent sign in a path or an
    // error text is shown as it is.
    post_warning(L"%s", reason.c_str(), nullptr, false);
    hostsdk::NoteEntryFailure(reason);
    failed = true;
}
