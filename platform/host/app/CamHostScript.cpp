#include "platform/host/app/CamHostScript.h"

#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "platform/host/app/AddInRoad.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CamHostScriptFile.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/OutputSet.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ProgressLines.h"
#include "platform/host/app/ToolpathSummary.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Post.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/DynamicLibrary.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <fstream>
#include <list>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>

namespace
{
// A stream's bytes into a whole-file writer; an interrupt stops the stream, so that a stopped export is
// abandoned, never left cut under the file's name.
class WholeFileStreamBuffer final : public std::streambuf
{
public:
    explicit WholeFileStreamBuffer(winstub::WholeFileWriter& writer) : m_writer(writer) {}

protected:
    std::streamsize xsputn(char const* data, std::streamsize size) override
    {
        if (InterruptArrived() || !m_writer.Write(data, static_cast<std::size_t>(size)))
            return 0;
        return size;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char const one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }

private:
    winstub::WholeFileWriter& m_writer;
};

void SayLine(std::ostream& stream, std::wstring const& text)
{
    stream << winstub::WideToUtf8(text) << '\n' << std::flush;
}

// The progress lines of the regeneration under way, which the host's own lines follow.
ProgressLines* g_shownProgress = nullptr;

class ShownProgress
{
public:
    explicit ShownProgress(ProgressLines& progress) { g_shownProgress = &progress; }
    ~ShownProgress() { g_shownProgress = nullptr; }
    ShownProgress(ShownProgress const&) = delete;
    ShownProgress& operator=(ShownProgress const&) = delete;
};

// The words of a line, parted by blanks. A word in double quotes holds its blanks (a path such as "my
// models/a box.stl"), the quotes no part of it; a quote left open, or one inside a word, is no word at all:
// the reason comes back and the line is bad.
std::wstring Words(std::wstring const& line, std::vector<std::wstring>& words)
{
    words.clear();
    std::size_t at = 0;
    auto const blank = [&](std::size_t i) { return i >= line.size() || std::iswspace(line[i]); };
    for (;;)
    {
        while (at < line.size() && std::iswspace(line[at]))
            ++at;
        if (at == line.size())
            return {};
        std::size_t end = at;
        if (line[at] == L'"')
        {
            end = line.find(L'"', at + 1);
            if (end == std::wstring::npos)
                return L"a quote is not closed";
            if (!blank(end + 1))
                return L"a quote stands inside a word";
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        while (!blank(end))
            if (line[end++] == L'"')
                return L"a quote stands inside a word";
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

bool ParseInt(std::wstring const& text, int& value)
{
    try
    {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    }
    catch (std::exception const&)
    {
        return false;
    }
}

bool ParseDouble(std::wstring const& text, double& value)
{
    try
    {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value);
    }
    catch (std::exception const&)
    {
        return false;
    }
}

class CamHostScriptRun
{
public:
    CamHostScriptRun(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // False ends the run with status 1. `where` names the line in messages ("FILE:N", or "-c N").
    bool Line(std::wstring const& line, std::wstring const& where)
    {
        m_where = where;
        m_line = line;
        bool done = false;
        std::size_t const steps = m_user.StepsLeft();
        std::size_t const answers = hostsdk::AnswersLeft();
        try
        {
            done = Step(line);
            // Answers are only given by lines that run nothing, so what a line added is its own.
            NoteGiven(m_givenSteps, steps, m_user.StepsLeft());
            NoteGiven(m_givenAnswers, answers, hostsdk::AnswersLeft());
        }
        catch (std::exception const& e)
        {
            // The host's own work on the line (an import, an export) refused memory or a thread: said at the
            // line, as an entry's failure is.
            return Fail(winstub::Utf8ToWide(winstub::FailureText(e)));
        }
        // A question or dialog that found no answer is reported at the end, at the line that asked.
        if (m_dryWhere.empty() && (hostsdk::RanDry() || m_user.RanDry()))
        {
            m_dryWhere = where;
            m_dryLine = line;
        }
        return done;
    }

    // The location line that follows a message about the current line.
    std::wstring Location() const { return L"  at " + m_where + L": " + m_line; }

    // A row of the script's lines: the form `camhost --help` shows, the words it takes, and its step.
    struct ScriptLineRow
    {
        CamHostScriptLine line;
        struct
        {
            std::size_t least;
            std::size_t most;
        } words;
        bool (*step)(CamHostScriptRun& run, std::vector<std::wstring> const& words, std::wstring const& line);
    };
    static std::span<ScriptLineRow const> ScriptLineRows();

    // A line is read by the row its first word names, the table `camhost --help` lists.
    bool Step(std::wstring const& line)
    {
        auto const first = std::find_if_not(line.begin(), line.end(), [](wchar_t c) { return std::iswspace(c); });
        if (first == line.end() || *first == L'#')
            return true;
        std::vector<std::wstring> words;
        if (std::wstring const reason = Words(line, words); !reason.empty())
            return Fail(L"bad script line (" + reason + L"): " + line);
        for (ScriptLineRow const& row : ScriptLineRows())
            if (words[0] == row.line.command)
            {
                if (words.size() < row.words.least || words.size() > row.words.most)
                    return BadLine(line);
                return row.step(*this, words, line);
            }
        return BadLine(line);
    }

    bool Finish()
    {
        if (!AnswersMatched())
            return false;
        if (hostsdk::RanDry() || m_user.RanDry())
        {
            if (!m_dryWhere.empty())
            {
                m_where = m_dryWhere;
                m_line = m_dryLine;
            }
            return Fail(L"the script ran dry: a question or dialog found no answer");
        }
        // An answer left over was meant for a dialog or question that never came: the script did not do
        // what it says.
        return Unused(m_givenSteps, m_user.StepsLeft(), L"no dialog") &&
               Unused(m_givenAnswers, hostsdk::AnswersLeft(), L"no question, prompt or file dialog of the host");
    }

private:
    // The place and text of the line that gave an answer, once for each answer it gave.
    struct GivenAnswer
    {
        std::wstring where;
        std::wstring line;
    };

    void NoteGiven(std::vector<GivenAnswer>& given, std::size_t before, std::size_t after) const
    {
        for (std::size_t i = before; i < after; ++i)
            given.push_back({m_where, m_line});
    }

    // Answers are taken first given first: those left are the last `left` given.
    bool Unused(std::vector<GivenAnswer> const& given, std::size_t left, std::wstring const& taker)
    {
        if (left == 0)
            return true;
        if (left <= given.size())
        {
            GivenAnswer const& first = given[given.size() - left];
            m_where = first.where;
            m_line = first.line;
        }
        return Fail(taker + L" took this line's answer by the end of the script" +
                    (left > 1 ? L", nor " + std::to_wstring(left - 1) + L" after it" : L""));
    }

    bool Fail(std::wstring const& message)
    {
        SayLine(m_err, L"camhost: " + message);
        if (!m_where.empty())
            SayLine(m_err, Location());
        return false;
    }

    bool BadLine(std::wstring const& line) { return Fail(L"bad script line: " + line); }

    // A line of one number after the command: `then` takes it, anything else is a bad line.
    template <typename Then>
    static bool NumberLine(CamHostScriptRun& run, std::vector<std::wstring> const& words,
                           std::wstring const& line, Then then)
    {
        int value = 0;
        return ParseInt(words[1], value) ? then(value) : run.BadLine(line);
    }

    // The optional last pair of the curves and the import, which must be `level N`.
    static bool LevelWords(std::vector<std::wstring> const& words, std::size_t at)
    {
        return words.size() == at || (words.size() == at + 2 && words[at] == L"level");
    }

    bool Run(std::vector<std::wstring> const& words)
    {
        std::wstring name = words[1];
        hostsdk::AddIn* addIn = m_addIns.empty() ? nullptr : m_addIns.back().get();
        if (std::size_t const colon = name.find(L':'); colon != std::wstring::npos)
        {
            addIn = nullptr;
            for (auto const& loaded : m_addIns)
                if (loaded->Name() == name.substr(0, colon))
                    addIn = loaded.get();
            name = name.substr(colon + 1);
        }
        if (!addIn)
            return Fail(L"no add-in loaded for " + words[1]);
        if (words.size() == 3)
        {
            int id = 0;
            operation const* op = ParseInt(words[2], id) ? OpList().OpByID(id) : nullptr;
            if (!op)
                return Fail(L"no operation " + words[2]);
            cur_op = *op;
        }
        int result = 0;
        hostsdk::TakeEntryFailures();
        winstub::ClearLastLibraryError();
        std::wstring notAnEntry;
        if (!addIn->Run(winstub::WideToUtf8(name), result, &notAnEntry))
            return Fail(L"the add-in " + addIn->Name() + L" has no entry " + name +
                        (notAnEntry.empty() ? L"" : L": " + notAnEntry));
        std::vector<std::wstring> const failures = hostsdk::TakeEntryFailures();
        if (failures.empty())
        {
            SayLine(m_out, L"run " + name + L": " + EntryResultText(result));
            return AnswersMatched();
        }
        // The entry's guard caught what stopped it: the script fails with that reason (and with the library
        // the entry could not load, when that was its last load), whatever the entry answers; a step of the
        // script that could not be done, which the guard caught too, is the reason given first.
        if (!AnswersMatched())
            return false;
        std::wstring reason = failures.front();
        if (std::wstring const library = winstub::LastLibraryError(); !library.empty())
            reason += L" (" + library + L")";
        return Fail(L"the entry " + name + L" of " + addIn->Name() + L" failed: " + reason + DataFolderProblem());
    }

    // The entry's number, and "unload" for the host's flag in its top bit: 0x80000000 is "0 unload".
    static std::wstring EntryResultText(int result)
    {
        auto const bits = static_cast<unsigned>(result);
        if ((bits & hostsdk::EntryResultUnload) == 0)
            return std::to_wstring(result);
        return std::to_wstring(bits & ~hostsdk::EntryResultUnload) + L" unload";
    }

    // A question the script answered with an answer of another kind went unanswered, or a dialog step could not
    // be done (its throw ended the dialog in the add-in's own guard): the script is wrong from there on.
    bool AnswersMatched()
    {
        // A pick of an entity that was not there when the pick came: the dialog went on without it, so what
        // failed after it (a button left disabled) is not the reason.
        if (std::vector<int32_t> const missing = hostsdk::MissedPicks(); !missing.empty())
            return Fail(L"no entity " + std::to_wstring(missing.front()) + L" to pick when the pick came");
        std::wstring const mismatch = hostsdk::AnswerMismatch();
        if (!mismatch.empty())
            return Fail(mismatch);
        std::string const failure = m_user.StepFailure();
        return failure.empty() || Fail(L"a dialog step could not be done: " + winstub::Utf8ToWide(failure));
    }

    // The add-ins keep their files in the data folder's Orvex/: when an entry failed and that folder cannot be
    // written, which the add-in's own reason may not say, the host says it.
    static std::wstring DataFolderProblem()
    {
        std::wstring error;
        if (CheckOutputFolder(winstub::ToPath(winstub::GetHostDataFolder() + L"Orvex/"), error))
            return {};
        return L"; " + error;
    }

    static Cnc::Tool::TpPartOpList& OpList() { return Cnc::Globals::Database::MainOpMgr().GetMainOpList(); }

    bool ExportNci(int id, std::wstring const& file)
    {
        if (!OpList().OpByID(id))
            return Fail(L"no operation " + std::to_wstring(id));
        // The earlier export stays until the new one is whole: a full disk or a stop leaves no cut file.
        winstub::WholeFileWriter writer(winstub::ToPath(file));
        if (!writer.Open())
            return Fail(winstub::Utf8ToWide(writer.Error()));
        WholeFileStreamBuffer buffer(writer);
        std::ostream out(&buffer);
        bool const read = WriteNciRunText(id, out);
        if (InterruptArrived())
            return Fail(L"the export of operation " + std::to_wstring(id) + L" to " + file + L" was stopped");
        if (writer.Failed() || !out)
            return Fail(winstub::Utf8ToWide(writer.Failed() ? writer.Error()
                                                            : "cannot write " + writer.Target().string()));
        if (!read)
            return Fail(L"the NCI of operation " + std::to_wstring(id) + L" cannot be read back for " + file);
        InterruptsHeldForOutput held;
        return writer.Commit() || Fail(winstub::Utf8ToWide(writer.Error()));
    }

    // The parameter document (read as --params reads it) over the planar-slice operation's parameters, stored
    // as its sheet's OK stores them: the operation is left out of date for its next regeneration.
    bool StoreParams(int id, std::wstring const& file)
    {
        operation const* op = OpList().OpByID(id);
        if (!op)
            return Fail(L"no operation " + std::to_wstring(id));
        QUORPlanarSliceEngineParams params(IsMetric());
        if (op->process != static_cast<int32_t>(params.GetProcess()) ||
            op->strategy != static_cast<int32_t>(params.GetStrategy()))
            return Fail(L"operation " + std::to_wstring(id) + L" is not a planar-slice operation");
        cur_op = *op;
        MCAMOp binding(cur_op, params);
        std::wstring error;
        std::vector<std::wstring> unread;
        bool const loaded = LoadPlanarSliceParams(file, params, error, &unread);
        for (std::wstring const& warning : unread)
            SayLine(m_err, L"camhost: warning: " + warning);
        if (!loaded || !CheckPlanarSliceParams(params, error))
            return Fail(error);
        // A store that failed fails the command: the operation keeps its previous parameters, and a script
        // that went on would regenerate with them as if they were the file's.
        if (!binding.SaveOperation(true))
            return Fail(L"the parameters of operation " + std::to_wstring(id) + L" from " + file +
                        L" were not stored: " + binding.StoreError());
        SayLine(m_out, L"params " + std::to_wstring(id) + L": " + file);
        return true;
    }

    // The file's facets become one mesh entity, on the main level unless the line names another.
    bool ImportStl(std::vector<std::wstring> const& words)
    {
        int32_t level = main_level;
        if (words.size() == 4 && !ParseInt(words[3], level))
            return Fail(L"bad level " + words[3]);
        hostsdk::MeshCorners mesh;
        std::wstring error;
        std::vector<std::wstring> warnings;
        // A regeneration ends with the cancel flag set, and the import stops on that flag: an import after a
        // regeneration starts with it cleared.
        g_endTivuToolpathProcessing.store(false);
        // The file's corners become the mesh as they are read, each repeated one held once, or a large file's
        // written to the host's scratch file: neither facets nor the whole list of corners are made only to
        // be taken apart again.
        bool const imported =
            ImportStlMeshCorners(words[1], mesh, error, &warnings, hostsdk::kDiskMeshCorners);
        for (std::wstring const& warning : warnings)
            SayLine(m_err, L"camhost: warning: " + warning);
        if (!imported)
            return Fail(error.empty() ? L"the import of " + words[1] + L" was stopped" : error);
        std::size_t const facets = mesh.size() / 3;
        int32_t const id = hostsdk::AddMesh(std::move(mesh), main_color, level);
        if (id == 0)
            return Fail(L"the host refused the mesh of " + words[1]);
        SayLine(m_out, L"import-stl " + words[1] + L": entity " + std::to_wstring(id) + L", " +
                           std::to_wstring(facets) + L" facets");
        return true;
    }

    // Runs the owner add-in's regenerate entry on the operation (or on every operation marked dirty) inside
    // a run of its NCI, as the host does.
    bool Regen(std::wstring const& which)
    {
        std::vector<int32_t> ids;
        int id = 0;
        if (which == L"dirty")
        {
            for (int i = 0; i < OpList().GetSize(); ++i)
                if (operation const* op = OpList().GetAt(i); op && hostsdk::OpDirty(*op))
                    ids.push_back(op->op_idn);
        }
        else if (ParseInt(which, id) && OpList().OpByID(id))
            ids.push_back(id);
        else
            return Fail(L"no operation " + which);
        for (int32_t const opId : ids)
        {
            operation const* op = OpList().OpByID(opId);
            std::wstring const owner = ToWide(op->ownerName);
            hostsdk::AddIn* addIn = nullptr;
            for (auto const& loaded : m_addIns)
                if (loaded->Name() == owner)
                    addIn = loaded.get();
            if (!addIn)
                return Fail(L"no add-in loaded for operation " + std::to_wstring(opId) + L" of " + owner);
            int result = 0;
            std::wstring error;
            bool ran = false;
            {
                // The engine's layer steps as progress lines, beside the status texts the listener echoes.
                ProgressLines progress(m_out, true);
                winstub::DebugOutputCapture listener([&](wchar_t const* text) { progress.Add(text); }, false);
                ShownProgress const shown(progress);
                ran = RegenerateOperation(*addIn, opId, result, error);
            }
            if (!ran && InterruptArrived())
                return Fail(L"the regeneration of operation " + std::to_wstring(opId) + L" was stopped by Ctrl-C");
            if (!ran)
                return Fail(error + DataFolderProblem());
            SayLine(m_out, L"regen " + std::to_wstring(opId) + L": " + std::to_wstring(result));
            if (!AnswersMatched())
                return false;
            // The summary of the toolpath the regeneration left in the operation's NCI, if it left one.
            if (NciRunHasMoves(opId))
                for (std::wstring const& line : ToolpathSummaryLines(SumNciRun(opId), IsMetric(), false))
                    SayLine(m_out, L"  " + line);
        }
        return true;
    }

    bool PointAnswer(std::vector<std::wstring> const& words)
    {
        double coordinates[3] = {};
        for (std::size_t i = 0; i < 3; ++i)
            if (!ParseDouble(words[i + 1], coordinates[i]))
                return Fail(L"bad point " + words[i + 1]);
        hostsdk::Point(P3D{coordinates[0], coordinates[1], coordinates[2]});
        return true;
    }

    // `line X1 Y1 Z1 X2 Y2 Z2 [level N]` or `arc CX CY CZ R START END [level N]`: a curve entity, the arc in the
    // top view from START to END degrees (counter-clockwise when END is the greater), as the host stores it.
    bool AddCurve(std::vector<std::wstring> const& words)
    {
        bool const isLine = words[0] == L"line";
        int32_t level = main_level;
        if (words.size() == 9 && !ParseInt(words[8], level))
            return Fail(L"bad level " + words[8]);
        double v[6] = {};
        for (std::size_t i = 0; i < 6; ++i)
            if (!ParseDouble(words[i + 1], v[i]))
                return Fail(L"bad number " + words[i + 1] + L" in " + words[0]);
        int32_t id = 0;
        if (isLine)
        {
            P3D const a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]};
            if (a == b)
                return Fail(L"a line needs two distinct ends");
            id = hostsdk::AddLine(a, b, 10, level);
        }
        else
        {
            double const sweep = v[5] - v[4];
            if (!(v[3] > 0.0))
                return Fail(L"an arc needs a radius greater than 0");
            if (sweep == 0.0 || std::abs(sweep) > 360.0)
                return Fail(L"an arc's sweep from its start to its end angle must be above 0 and at most 360 degrees");
            constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
            id = hostsdk::AddArc(P3D{v[0], v[1], v[2]}, v[3], v[4] * radiansPerDegree, sweep * radiansPerDegree, 1,
                                 10, level);
        }
        if (id == 0)
            return Fail(L"the host refused the " + words[0]);
        SayLine(m_out, words[0] + L": entity " + std::to_wstring(id));
        return true;
    }

    // The entities picked in this order at the next ordered pick. They need not exist yet: the entry that
    // asks may make them first (the editor's preview points); one that does not exist when picked ends the
    // script at the line during which the pick came (AnswersMatched).
    bool PickAnswer(std::vector<std::wstring> const& words)
    {
        std::vector<int32_t> ids;
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            int value = 0;
            if (!ParseInt(words[i], value) || value <= 0)
                return Fail(L"no entity " + words[i]);
            ids.push_back(value);
        }
        hostsdk::PickOrdered(ids);
        return true;
    }

    // The rows selected in the list control of the next dialog as the user does it: the first row clicked,
    // each further one clicked with Ctrl held.
    bool RowsAnswer(int list, std::vector<std::wstring> const& words)
    {
        std::vector<int> rows;
        for (std::size_t i = 2; i < words.size(); ++i)
        {
            int row = 0;
            if (!ParseInt(words[i], row) || row < 0)
                return Fail(L"bad row " + words[i]);
            rows.push_back(row);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_user.ClickRow(list, rows[i], i == 0 ? 0u : static_cast<UINT>(MK_CONTROL));
        return true;
    }

    // "all" is every entity the host holds when the line is read; "none" accepts an empty selection.
    bool SelectAnswer(std::vector<std::wstring> const& words)
    {
        std::vector<int32_t> ids;
        if (words.size() == 2 && words[1] == L"all")
        {
            for (ent const& e : hostsdk::LiveEntities())
                ids.push_back(e.id);
        }
        else if (!(words.size() == 2 && words[1] == L"none"))
            for (std::size_t i = 1; i < words.size(); ++i)
            {
                int32_t id = 0;
                if (!EntityId(words[i], id))
                    return Fail(L"no entity " + words[i] + L" to select");
                ids.push_back(id);
            }
        hostsdk::Select(ids);
        return true;
    }

    // A word a chain, its entities joined by commas in chain order; "none" chains nothing.
    bool ChainAnswer(std::vector<std::wstring> const& words)
    {
        std::vector<std::vector<int32_t>> chains;
        if (!(words.size() == 2 && words[1] == L"none"))
            for (std::size_t i = 1; i < words.size(); ++i)
            {
                std::vector<int32_t>& chain = chains.emplace_back();
                std::wistringstream members(words[i]);
                for (std::wstring member; std::getline(members, member, L',');)
                {
                    int32_t id = 0;
                    if (!EntityId(member, id))
                        return Fail(L"no entity " + member + L" in the chain " + words[i]);
                    chain.push_back(id);
                }
                if (chain.empty())
                    return Fail(L"bad chain " + words[i]);
            }
        hostsdk::Chain(chains);
        return true;
    }

    // At the next dialog or property sheet that waits for the user: its title and its controls shown, one a line.
    bool Show()
    {
        std::ostream& out = m_out;
        m_user.Do([&out](HWND dialog) {
            uistub::WindowState const sheet = uistub::InspectWindow(dialog);
            SayLine(out, L"show: " + sheet.text);
            for (HWND control : uistub::VisibleControls(dialog))
            {
                uistub::WindowState const state = uistub::InspectWindow(control);
                SayLine(out, L"  " + ControlLine(state));
                if (state.kind == uistub::WindowKind::ListView)
                    ShowListRows(out, control);
            }
        });
        return true;
    }

    // A list view's rows below its line: "row N \"COLUMN\"... [selected]".
    static void ShowListRows(std::ostream& out, HWND list)
    {
        std::vector<uistub::ListRowState> const rows = uistub::InspectListRows(list);
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            std::wstring line = L"    row " + std::to_wstring(row);
            for (std::wstring const& text : rows[row].texts)
                line += L" \"" + text + L"\"";
            if (rows[row].selected)
                line += L" selected";
            SayLine(out, line);
        }
    }

    // "ID KIND TEXT-OR-VALUE [disabled] [checked]".
    static std::wstring ControlLine(uistub::WindowState const& c)
    {
        std::wstring kind;
        std::wstring value = L"\"" + c.text + L"\"";
        switch (c.kind)
        {
        case uistub::WindowKind::Static:
            kind = L"static";
            break;
        case uistub::WindowKind::Button:
            kind = c.checkBox ? L"checkbox" : c.radio ? L"radio" : L"button";
            // A button of no text is named by its tooltip, else by the bitmap it shows.
            if (c.text.empty() && !c.toolTip.empty())
                value = L"\"" + c.toolTip + L"\" tooltip";
            else if (c.text.empty() && c.image != 0)
                value = L"\"\" bitmap " + std::to_wstring(c.image);
            else if (c.text.empty() && c.faceColour)
            {
                wchar_t colour[16];
                // A colour word holds red in its low byte.
                COLORREF const face = *c.faceColour;
                std::swprintf(colour, std::size(colour), L"#%02X%02X%02X", static_cast<unsigned>(face & 0xFF),
                              static_cast<unsigned>((face >> 8) & 0xFF), static_cast<unsigned>((face >> 16) & 0xFF));
                value = L"\"\" colour " + std::wstring(colour);
            }
            break;
        case uistub::WindowKind::Slider:
        case uistub::WindowKind::Progress:
            kind = c.kind == uistub::WindowKind::Slider ? L"slider" : L"progress";
            value = std::to_wstring(c.position) + L" of " + std::to_wstring(c.rangeMin) + L".." +
                    std::to_wstring(c.rangeMax);
            break;
        case uistub::WindowKind::Edit:
            kind = L"edit";
            break;
        case uistub::WindowKind::ComboBox:
            kind = L"combo";
            value = c.selection >= 0 && static_cast<std::size_t>(c.selection) < c.items.size()
                        ? L"\"" + c.items[static_cast<std::size_t>(c.selection)] + L"\""
                        : L"(none)";
            break;
        case uistub::WindowKind::Tree:
            kind = L"tree";
            break;
        case uistub::WindowKind::ListView:
            kind = L"listview";
            break;
        default:
            kind = L"window";
            break;
        }
        std::wstring line = std::to_wstring(c.id) + L" " + kind + L" " + value;
        if (!c.enabled)
            line += L" disabled";
        if ((c.checkBox || c.radio) && c.checked)
            line += L" checked";
        return line;
    }

    // Only ids of live entities: an answer naming anything else would be dropped silently by the prompt.
    static bool EntityId(std::wstring const& text, int32_t& id)
    {
        int value = 0;
        if (!ParseInt(text, value) || value <= 0)
            return false;
        DB_LIST_ENT const* entry = hostsdk::FindEntity(value);
        if (!entry || entry->deleted)
            return false;
        id = value;
        return true;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    std::wstring m_where;
    std::wstring m_line;
    std::wstring m_dryWhere;
    std::wstring m_dryLine;
    std::vector<GivenAnswer> m_givenSteps;
    std::vector<GivenAnswer> m_givenAnswers;
    uistub::ScriptedUser m_user;
    // Unloaded last first.
    std::list<std::unique_ptr<hostsdk::AddIn>> m_addIns;
};

// The script's lines in the order `camhost --help` lists them: each with its form, its help (lines joined by
// '\n'), the least and most words it takes, and its step. A line of other words, or whose step finds a word
// it cannot read, is a bad line.
std::span<CamHostScriptRun::ScriptLineRow const> CamHostScriptRun::ScriptLineRows()
{
    using Run = CamHostScriptRun;
    using Words = std::vector<std::wstring>;
    using Line = std::wstring;
    constexpr std::size_t any = SIZE_MAX;
    static ScriptLineRow const rows[] = {
        {{L"load", L"NAME", L"load an add-in (NAME.so), check m_version, m_open"},
         {2, 2},
         [](Run& run, Words const& words, Line const&)
         {
             auto addIn = std::make_unique<hostsdk::AddIn>();
             std::wstring error;
             if (!addIn->Load(words[1], error))
                 return run.Fail(error);
             run.m_addIns.push_back(std::move(addIn));
             return true;
         }},
        {{L"answer", L"yes|no", L"the answer to the host's next yes/no question"},
         {2, 2},
         [](Run& run, Words const& words, Line const& line)
         {
             if (words[1] != L"yes" && words[1] != L"no")
                 return run.BadLine(line);
             hostsdk::Answer(words[1] == L"yes");
             return true;
         }},
        {{L"press", L"ID", L"the user presses the button ID of the next dialog"},
         {2, 2},
         [](Run& run, Words const& words, Line const& line)
         {
             return NumberLine(run, words, line,
                               [&](int id)
                               {
                                   run.m_user.Press(id);
                                   return true;
                               });
         }},
        // A check box left in a state, whatever the previous run of the dialog remembered.
        {{L"check", L"ID",
          L"the check box ID of the next dialog is left checked\n"
          L"(clicked only when it is not)"},
         {2, 2},
         [](Run& run, Words const& words, Line const& line)
         {
             return NumberLine(run, words, line,
                               [&](int id)
                               {
                                   run.m_user.SetCheck(id, true);
                                   return true;
                               });
         }},
        {{L"uncheck", L"ID",
          L"the check box ID of the next dialog is left unchecked\n"
          L"(clicked only when it is checked)"},
         {2, 2},
         [](Run& run, Words const& words, Line const& line)
         {
             return NumberLine(run, words, line,
                               [&](int id)
                               {
                                   run.m_user.SetCheck(id, false);
                                   return true;
                               });
         }},
        {{L"run", L"[ADDIN:]ENTRY [OP]", L"run the add-in's entry (OP: the current operation)"},
         {2, 3},
         [](Run& run, Words const& words, Line const&) { return run.Run(words); }},
        {{L"export-nci", L"OP FILE", L"write the operation's NCI run as text, a record a line"},
         {3, 3},
         [](Run& run, Words const& words, Line const& line)
         { return NumberLine(run, words, line, [&](int id) { return run.ExportNci(id, words[2]); }); }},
        {{L"params", L"OP FILE",
          L"store the parameter file (as --params reads it)\n"
          L"over the planar-slice operation's parameters"},
         {3, 3},
         [](Run& run, Words const& words, Line const& line)
         { return NumberLine(run, words, line, [&](int id) { return run.StoreParams(id, words[2]); }); }},
        // Geometry import and regeneration.
        {{L"import-stl", L"FILE [level N]", L"import the file's facets as a mesh entity"},
         {2, 4},
         [](Run& run, Words const& words, Line const& line)
         { return LevelWords(words, 2) ? run.ImportStl(words) : run.BadLine(line); }},
        {{L"line", L"X1 Y1 Z1 X2 Y2 Z2 [level N]", L"add a line entity, print its id"},
         {7, 9},
         [](Run& run, Words const& words, Line const& line)
         { return LevelWords(words, 7) ? run.AddCurve(words) : run.BadLine(line); }},
        {{L"arc", L"CX CY CZ R START END [level N]",
          L"add an arc in the top view (angles in degrees,\n"
          L"counter-clockwise when END > START), print its id"},
         {7, 9},
         [](Run& run, Words const& words, Line const& line)
         { return LevelWords(words, 7) ? run.AddCurve(words) : run.BadLine(line); }},
        {{L"regen", L"OP|dirty", L"regenerate the operation (or every dirty one)"},
         {2, 2},
         [](Run& run, Words const& words, Line const&) { return run.Regen(words[1]); }},
        // Answers to the host's selection and chaining prompts.
        {{L"select", L"all|none|ID...", L"the entities the user selects at the next prompt"},
         {2, any},
         [](Run& run, Words const& words, Line const&) { return run.SelectAnswer(words); }},
        {{L"chain", L"none|CHAIN...",
          L"the chains the user makes at the next prompt, each\n"
          L"chain a word of entity ids joined by commas"},
         {2, any},
         [](Run& run, Words const& words, Line const&) { return run.ChainAnswer(words); }},
        // Answers to point prompts and ordered picks, and the page of the open property sheet.
        {{L"point", L"X Y Z", L"the point the user gives at the next point prompt"},
         {4, 4},
         [](Run& run, Words const& words, Line const&) { return run.PointAnswer(words); }},
        {{L"end-point", L"", L"the next point prompt ends without a point"},
         {1, 1},
         [](Run&, Words const&, Line const&)
         {
             hostsdk::EndPrompt();
             return true;
         }},
        {{L"pick", L"ID...",
          L"the entities the user picks, in order, at the next\n"
          L"ordered pick (made by then, not when read)"},
         {2, any},
         [](Run& run, Words const& words, Line const&) { return run.PickAnswer(words); }},
        {{L"page", L"N", L"choose page N of the open property sheet"},
         {2, 2},
         [](Run& run, Words const& words, Line const& line)
         {
             return NumberLine(run, words, line,
                               [&](int page)
                               {
                                   run.m_user.ChoosePage(page);
                                   return true;
                               });
         }},
        {{L"show", L"", L"print the next dialog's controls, one a line"},
         {1, 1},
         [](Run& run, Words const&, Line const&) { return run.Show(); }},
        // The path the user chooses at the next file dialog: one quoted word, or the rest of the line, blanks and
        // all.
        {{L"file", L"PATH", L"the file the user chooses at the next file dialog"},
         {2, any},
         [](Run& run, Words const& words, Line const& line)
         {
             std::size_t const start = line.find_first_not_of(L" \t", line.find(L"file") + 4);
             std::size_t const end = line.find_last_not_of(L" \t");
             if (line[start] != L'"')
                 hostsdk::ChooseFile(line.substr(start, end + 1 - start));
             else if (words.size() == 2)
                 hostsdk::ChooseFile(words[1]);
             else
                 return run.BadLine(line);
             return true;
         }},
        {{L"rows", L"LIST ROW...",
          L"the user selects these rows of the list control\n"
          L"LIST of the next dialog (the first clicked, the\n"
          L"rest Ctrl-clicked)"},
         {3, any},
         [](Run& run, Words const& words, Line const& line)
         { return NumberLine(run, words, line, [&](int list) { return run.RowsAnswer(list, words); }); }},
    };
    return rows;
}
} // namespace

std::vector<CamHostScriptLine> CamHostScriptLines()
{
    std::vector<CamHostScriptLine> lines;
    for (CamHostScriptRun::ScriptLineRow const& row : CamHostScriptRun::ScriptLineRows())
        lines.push_back(row.line);
    return lines;
}

int RunCamHostScript(CamHostOptions const& options, std::ostream& callerOut, std::ostream& err)
{
    // On the caller's buffer: while a regeneration keeps the slicer's texts off the standard output, the
    // host's own lines still reach it.
    std::ostream out(callerOut.rdbuf());
    std::vector<std::wstring> lines;
    std::wstring error;
    bool read = true;
    try
    {
        read = options.scriptPath.empty() || ReadCamHostScriptFile(options.scriptPath, lines, error);
    }
    catch (std::exception const& e)
    {
        error = L"cannot read the script " + options.scriptPath + L": " +
                winstub::Utf8ToWide(winstub::FailureText(e));
        read = false;
    }
    if (!read)
    {
        SayLine(err, L"camhost: " + error);
        return CamHostExit::failed;
    }
    std::size_t const fileLines = lines.size();
    lines.insert(lines.end(), options.commands.begin(), options.commands.end());

    winstub::SetHostDataFolder(options.dataFolder);
    hostsdk::ResetHost();
    // --post names the host's active post processor for the add-ins too.
    hostsdk::SetPostFile(options.postFile);
    hostsdk::SetAddInFolder(options.addinFolder.empty() ? std::wstring(CAMHOST_ADDIN_FOLDER)
                                                        : options.addinFolder);
    hostsdk::SetHostCallListener(
        [&out](hostsdk::HostCall const& call)
        {
            bool const said = call.name == L"post_warning" || call.name == L"message_box_yes_no" ||
                              call.name == L"LogMastercamEvent" || call.name == L"message_box_ok";
            bool const status = call.name == L"UpdateStatusBarText";
            // A regeneration's last step line goes out before the host's own.
            if ((said || status) && g_shownProgress)
                g_shownProgress->Flush();
            if (said)
                SayLine(out, call.name + L": " + call.text);
            // Status texts start on a line of their own in the host's bar.
            if (status)
                SayLine(out, L"status: " + call.text.substr(std::min(call.text.find_first_not_of(L"\n "),
                                                                     call.text.size())));
        });
    int status = CamHostExit::done;
    {
        CamHostScriptRun run(out, err);
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            std::wstring const& line = lines[i];
            std::wstring const where = i < fileLines ? options.scriptPath + L":" + std::to_wstring(i + 1)
                                                     : L"-c " + std::to_wstring(i - fileLines + 1);
            bool const done = run.Line(line, where);
            // Ctrl-C ends the script after the line it stopped, whatever that line came to.
            if (InterruptArrived())
            {
                if (done)
                {
                    SayLine(err, L"camhost: stopped by Ctrl-C");
                    SayLine(err, run.Location());
                }
                status = CamHostExit::cancelled;
                break;
            }
            if (!done)
            {
                status = CamHostExit::failed;
                break;
            }
        }
        if (status == CamHostExit::done && !run.Finish())
            status = CamHostExit::failed;
    }
    hostsdk::SetHostCallListener({});
    return status;
}
