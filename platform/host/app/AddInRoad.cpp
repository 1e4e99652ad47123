#include "platform/host/app/AddInRoad.h"

#include "Tivu/Parallel.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/NciNumberText.h"
#include "platform/host/app/SlicerMessagesMuted.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <cwctype>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace
{
Cnc::Tool::TpPartOpList& RoadOpList()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}

// The NCI manager calls that forgot the operation's run (mode 11).
std::size_t ForgottenRuns(int32_t opId)
{
    std::size_t count = 0;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"nci_manager"))
        count += call.values.size() > 1 && call.values[0] == 11.0 && call.values[1] == opId ? 1 : 0;
    return count;
}
// The words and numbers of a line written into a buffer with room for the line: no capacity check of the
// text on every character.
class LineText
{
public:
    LineText(char* at, NciNumberTexts& numbers) : m_at(at), m_numbers(numbers) {}
    char* End() const { return m_at; }
    // A number as the stream would write it at precision 10 (%.10g).
    void Number(double value) { m_at = m_numbers.Write(m_at, value); }
    template <typename Int> void Whole(Int value) { m_at = std::to_chars(m_at, m_at + 24, value).ptr; }
    template <std::size_t N> void Word(char const (&word)[N])
    {
        std::memcpy(m_at, word, N - 1);
        m_at += N - 1;
    }
    // The word, then the point's coordinates.
    template <std::size_t N> void Point(char const (&word)[N], nci_point const& p)
    {
        Word(word);
        for (double v : {p.x, p.y, p.z})
        {
            *m_at++ = ' ';
            Number(v);
        }
    }

private:
    char* m_at;
    NciNumberTexts& m_numbers;
};

// The record's line appended to the text: characters made straight into it, without a stream.
void AppendNciLine(std::string& line, int64_t index, nci_bin const& record, NciNumberTexts& numbers)
{
    // Room for the longest line a move makes: three integers, seventeen numbers and the words between them.
    char buffer[3 * 24 + 17 * 33 + 64];
    LineText text(buffer, numbers);
    text.Whole(index);
    text.Word(" ");
    text.Whole(record.code);
    text.Word(" ");
    text.Whole(record.op_idn);
    if (record.code == 11)
    {
        auto const& m = record.u.move;
        text.Point(" tip", m.tip);
        text.Point(" axis", m.axis);
        text.Word(" feed ");
        text.Number(m.feed);
        text.Word(" kind ");
        text.Whole(m.kind);
        text.Word(" flags ");
        text.Whole(m.flags);
        text.Point(" secondary", m.secondary);
        text.Point(" auxiliary", m.auxiliary);
        text.Word("\n");
        line.append(buffer, text.End());
        return;
    }
    line.append(buffer, text.End());
    if (record.code == 1005 || record.code == 1006)
    {
        line += ' ';
        // Comments are nearly always ASCII, whose UTF-16 units are their UTF-8 bytes.
        char16_t const* const text = record.u.text;
        std::size_t const room = sizeof record.u.text / sizeof text[0];
        std::size_t n = 0;
        bool ascii = true;
        for (; n < room && text[n] != u'\0'; ++n)
            ascii = ascii && text[n] < 0x80;
        if (ascii)
        {
            std::size_t const at = line.size();
            line.resize(at + n);
            std::copy(text, text + n, line.begin() + static_cast<std::ptrdiff_t>(at));
        }
        else
            line += winstub::WideToUtf8(ToWide(record.u.text));
    }
    line += '\n';
}
} // namespace

bool WriteNciRunText(int32_t operationId, std::ostream& out)
{
    int64_t first = 0, last = -1;
    if (!hostsdk::NciRunPositions(operationId, first, last))
        return true;
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    // The lines are made a piece of records at a time on every processor, each piece reading its records from
    // the file itself, and written in order by whichever thread finds the next piece made while no other
    // writes, so that the making never waits for the writing. Only a few pieces a thread wait made: the text
    // never waits whole in memory. A piece is about 100 KB of text: larger pieces raise the peak (by 7-8 MB
    // on eight processors at four times this) and make the text no faster.
    constexpr int64_t pieceRecords = 512;
    std::size_t const pieceCount = static_cast<std::size_t>((last - first) / pieceRecords + 1);
    std::size_t const threads = std::max(1u, tivu::ThreadCount());
    std::size_t const room = 2 * threads;
    std::vector<std::string> pieces(room);
    std::vector<char> made(room, 0), read(room, 1);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0, written = 0;
    bool writing = false, stopped = false, unreadable = false;
    std::exception_ptr failure;
    auto const work = [&]
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            if (!writing && !stopped && written < pieceCount && made[written % room])
            {
                writing = true;
                while (!stopped && written < pieceCount && made[written % room])
                {
                    // The pieces made in a row are written with the lock left once for them all: taken again
                    // for each piece, it passed back and forth between the writer and the makers.
                    std::size_t end = written;
                    while (end < pieceCount && end < written + room && made[end % room] && read[end % room])
                        ++end;
                    // An unreadable piece is written as far as it was read, and ends the text.
                    if (end < pieceCount && end < written + room && made[end % room])
                        ++end;
                    lock.unlock();
                    bool good = true;
                    for (std::size_t k = written; k < end && good; ++k)
                    {
                        std::string const& text = pieces[k % room];
                        out.write(text.data(), static_cast<std::streamsize>(text.size()));
                        good = static_cast<bool>(out);
                    }
                    lock.lock();
                    for (; written < end; ++written)
                    {
                        std::size_t const slot = written % room;
                        made[slot] = 0;
                        unreadable = unreadable || !read[slot];
                        stopped = stopped || !read[slot];
                        changed.notify_one();
                    }
                    // Each slot freed is for one waiting thread; a stop is for all of them.
                    stopped = stopped || !good;
                    if (stopped)
                        changed.notify_all();
                }
                writing = false;
                continue;
            }
            if (stopped || next == pieceCount)
                return;
            if (next >= written + room)
            {
                changed.wait(lock);
                continue;
            }
            std::size_t const piece = next++;
            std::size_t const slot = piece % room;
            lock.unlock();
            try
            {
                // Made in a string of the thread's own, the slot's array taken along: the slots' strings lie
                // side by side, and the length each line's append writes would be the neighbours' cache line.
                std::string text = std::move(pieces[slot]);
                text.clear();
                int64_t const begin = first + static_cast<int64_t>(piece) * pieceRecords;
                int64_t const end = std::min(last, begin + pieceRecords - 1);
                NciNumberTexts numbers;
                read[slot] = file.VisitRecords(begin, end,
                                               [&](int64_t index, nci_bin const& record)
                                               { AppendNciLine(text, index, record, numbers); });
                pieces[slot] = std::move(text);
            }
            catch (...)
            {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stopped = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            made[slot] = 1;
        }
    };
    tivu::OnThreads(threads, work);
    if (failure)
        std::rethrow_exception(failure);
    return !unreadable;
}

bool NciRunHasMoves(int32_t operationId)
{
    int64_t first = 0, last = -1;
    if (!hostsdk::NciRunPositions(operationId, first, last))
        return false;
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    for (int64_t index = first; index <= last; ++index)
        if (file.Code(index) == NciCode::FiveAxisMove)
            return true;
    return false;
}

int32_t AddMeshOfFacets(std::vector<STLFacet> const& facets, int32_t level)
{
    // An STL file's corners are single-precision numbers, and so held they take half the memory; a corner
    // that is not one keeps the whole mesh in double precision.
    std::vector<float> coordinates;
    if (SingleCornersOf(facets, coordinates))
        return hostsdk::AddMesh(hostsdk::MeshCorners::OfSingles(std::move(coordinates), MeshProcessors()),
                                main_color, level);
    std::vector<float>().swap(coordinates);
    hostsdk::Triangles corners;
    corners.reserve(facets.size() * 3);
    for (STLFacet const& facet : facets)
        for (int i = 0; i < 3; ++i)
        {
            Point3D const p = facet.getV(i);
            corners.push_back(P3D{p.getX(), p.getY(), p.getZ()});
        }
    return hostsdk::AddMesh(hostsdk::MeshCorners(std::move(corners), MeshProcessors()), main_color, level);
}

bool RegenerateOperation(hostsdk::AddIn& owner, int32_t operationId, int& result, std::wstring& error)
{
    operation const* op = RoadOpList().OpByID(operationId);
    if (!op)
    {
        error = L"no operation " + std::to_wstring(operationId);
        return false;
    }
    std::wstring const entry = ToWide(op->regenEntry);
    cur_op = *op;
    std::size_t const forgotten = ForgottenRuns(operationId);
    std::size_t const warned = hostsdk::HostCalls(L"post_warning").size();
    hostsdk::BeginRun(operationId);
    bool ran = false;
    std::wstring notAnEntry;
    hostsdk::TakeEntryFailures();
    {
        SlicerMessagesMuted const muted;
        ran = owner.Run(winstub::WideToUtf8(entry), result, &notAnEntry);
    }
    hostsdk::CloseRun(operationId);
    if (!ran)
    {
        error = L"the add-in " + owner.Name() + L" has no entry " + entry +
                (notAnEntry.empty() ? L"" : L": " + notAnEntry);
        return false;
    }
    // The entry's guard told the user why it stopped: that reason, not the toolpath it did not make.
    if (std::vector<std::wstring> const failures = hostsdk::TakeEntryFailures(); !failures.empty())
    {
        error = L"the regeneration of operation " + std::to_wstring(operationId) + L" failed: " + failures.front();
        return false;
    }
    // The entry answers nothing of its own outcome: a regeneration that stopped (no geometry, an engine that
    // failed, Escape) left a run without a move, and the operation stays out of date.
    if (!NciRunHasMoves(operationId))
    {
        error = L"the regeneration of operation " + std::to_wstring(operationId) + L" made no toolpath";
        // The add-in's last warning of the entry tells why, where it told the user: without it a failure
        // reads as the cancel its status texts end with.
        std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
        if (warnings.size() > warned && !warnings.back().text.empty())
        {
            std::wstring why = warnings.back().text;
            why[0] = static_cast<wchar_t>(std::towlower(why[0]));
            error += L": " + why;
        }
        return false;
    }
    // An entry that gave up on the toolpath left the operation marked out of date.
    if (ForgottenRuns(operationId) == forgotten)
    {
        auto entity = std::make_unique<op_db_entity>();
        if (RoadOpList().DatabaseRetrieve(operationId, *entity, false, true))
        {
            hostsdk::SetOpDirty(entity->op, false);
            RoadOpList().UpdateListAndDB(*entity, true, true, nullptr);
        }
    }
    return true;
}
