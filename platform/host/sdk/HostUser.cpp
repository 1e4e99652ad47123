/*
 * Plays the user for the host: a test queues answers, and each question of the host takes the
 * front one if its kind fits. All functions share one script, a first-in first-out queue with
 * notes on what went wrong. A question that finds the queue empty marks it dry; one that meets
 * another kind records the mismatch and leaves the answer in place. Either way the caller gets the
 * cancel form. Answers must therefore be queued in the order in which the host will ask.
 */
#include "platform/host/sdk/HostUser.h"

#include <deque>
#include <string>

namespace hostsdk
{
namespace
{
// A new kind also needs its case in AnswerKindName, or mismatch texts call it just "an answer".
enum class HostAnswerKind
{
    yesNo,
    point,
    orderedPicks,
    selection,
    pick,
    chains,
    space,
    geometryEdit,
    file,
};

// One record serves all kinds, and the kind decides which fields count. For points, selections and
// files, yes tells a given answer from a cancelled one, so the cancelling functions leave it at
// its default of false.
struct HostAnswer
{
    HostAnswerKind kind = HostAnswerKind::yesNo;
    bool yes = false;
    P3D point;
    std::vector<int32_t> ids;
    std::vector<std::vector<int32_t>> chains;
    GeometryEdit edit;
    // Single picks: where along the entity.
    double position = 0.0;
    // File dialogs: the path chosen (yes) or the dialog cancelled.
    std::wstring path;
};

struct HostScript
{
    std::deque<HostAnswer> answers;
    bool ranDry = false;
    // The first question met by an answer of another kind.
    std::wstring mismatch;
    std::vector<int32_t> missedPicks;
};

wchar_t const* AnswerKindName(HostAnswerKind kind)
{
    switch (kind)
    {
    case HostAnswerKind::yesNo:
        return L"a yes/no answer";
    case HostAnswerKind::point:
        return L"a point";
    case HostAnswerKind::orderedPicks:
        return L"an ordered selection";
    case HostAnswerKind::selection:
        return L"a selection";
    case HostAnswerKind::pick:
        return L"a pick";
    case HostAnswerKind::chains:
        return L"chains";
    case HostAnswerKind::space:
        return L"the space bar";
    case HostAnswerKind::geometryEdit:
        return L"a geometry edit";
    case HostAnswerKind::file:
        return L"a file";
    }
    return L"an answer";
}

// The question goes unanswered, as when the user cancels it; the answer stays for its own question. The host
// never throws into an add-in: the mismatch is kept for the script to report.
void RecordMismatch(HostScript& script, HostAnswerKind asked)
{
    // Only the first mismatch is kept, since later ones often just follow from it. The queue must
    // not be empty here, because the front answer is read for the text.
    if (script.mismatch.empty())
        script.mismatch = std::wstring(L"the host asked for ") + AnswerKindName(asked) +
                          L", but the script's next answer is " + AnswerKindName(script.answers.front().kind);
}

HostScript& Script()
{
    // Built on first use and kept for the whole run, so answers stay queued until they are taken
    // or ResetHostUser replaces the script.
    static HostScript script;
    return script;
}
} // namespace

void Answer(bool yes)
{
    HostAnswer answer;
    answer.yes = yes;
    Script().answers.push_back(answer);
}

bool RanDry()
{
    return Script().ranDry;
}

std::wstring AnswerMismatch()
{
    return Script().mismatch;
}

std::vector<int32_t> MissedPicks()
{
    return Script().missedPicks;
}

void NoteMissedPick(int32_t id)
{
    Script().missedPicks.push_back(id);
}

std::size_t AnswersLeft()
{
    return Script().answers.size();
}

void Point(P3D const& point)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::point;
    answer.yes = true;
    answer.point = point;
    Script().answers.push_back(answer);
}

void EndPrompt()
{
    // With yes left false, NextPointAnswer takes this answer but reports that no point was given.
    HostAnswer answer;
    answer.kind = HostAnswerKind::point;
    Script().answers.push_back(answer);
}

void PickOrdered(std::vector<int32_t> const& ids)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::orderedPicks;
    answer.ids = ids;
    Script().answers.push_back(answer);
}

void ResetHostUser()
{
    Script() = HostScript();
}

bool NextYesNoAnswer()
{
    HostScript& script = Script();
    if (script.answers.empty())
    {
        script.ranDry = true;
        return false;
    }
    // Copied, because the answer is still read after pop_front has destroyed the queued one. If a
    // point is at the front instead, this question answers no and the point stays for the next
    // point prompt.
    HostAnswer const answer = script.answers.front();
    if (answer.kind != HostAnswerKind::yesNo)
    {
        RecordMismatch(script, HostAnswerKind::yesNo);
        return false;
    }
    script.answers.pop_front();
    return answer.yes;
}

namespace
{
// The next answer, which must be of the kind; null when the script is dry or its next answer is of another kind.
HostAnswer const* FrontAnswerOf(HostAnswerKind kind)
{
    HostScript& script = Script();
    if (script.answers.empty())
    {
        script.ranDry = true;
        return nullptr;
    }
    if (script.answers.front().kind != kind)
    {
        RecordMismatch(script, kind);
        return nullptr;
    }
    // The answer is not taken yet: callers copy what they need and then pop it. The pointer
    // dangles after that pop.
    return &script.answers.front();
}
} // namespace

bool NextPointAnswer(P3D& point)
{
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::point);
    if (!answer)
        return false;
    bool const given = answer->yes;
    // An ended prompt also writes the point, with the zero point it was queued with; a dry or
    // mismatched script leaves it unchanged.
    point = answer->point;
    Script().answers.pop_front();
    return given;
}

bool NextOrderedPicks(std::vector<int32_t>& ids)
{
    ids.clear();
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::orderedPicks);
    if (!answer)
        return false;
    ids = answer->ids;
    Script().answers.pop_front();
    return true;
}

namespace
{
void Push(HostAnswer answer)
{
    Script().answers.push_back(std::move(answer));
}
} // namespace

void Select(std::vector<int32_t> const& ids)
{
    // An empty id list still counts as accepted, which sets it apart from CancelSelection, where
    // yes stays false.
    HostAnswer answer;
    answer.kind = HostAnswerKind::selection;
    answer.yes = true;
    answer.ids = ids;
    Push(answer);
}

void CancelSelection()
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::selection;
    Push(answer);
}

void Pick(int32_t id)
{
    Pick(id, 0.0);
}

void Pick(int32_t id, double position)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::pick;
    // The id is stored even when it is 0, so picking nothing still uses up one answer.
    answer.ids = {id};
    answer.position = position;
    Push(answer);
}

void Chain(std::vector<std::vector<int32_t>> const& chains)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::chains;
    answer.chains = chains;
    Push(answer);
}

void Space()
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::space;
    Push(answer);
}

void EditGeometry(GeometryEdit const& edit)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::geometryEdit;
    answer.edit = edit;
    Push(answer);
}

bool NextSelection(std::vector<int32_t>& ids, bool& accepted)
{
    ids.clear();
    accepted = false;
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::selection);
    if (!answer)
        return false;
    // A cancelled selection also returns true, because an answer was found; only accepted tells it
    // from an accepted empty one.
    ids = answer->ids;
    accepted = answer->yes;
    Script().answers.pop_front();
    return true;
}

bool NextPick(int32_t& id)
{
    double position = 0.0;
    return NextPick(id, position);
}

bool NextPick(int32_t& id, double& position)
{
    // Without a fitting answer the id is 0 and the position keeps the caller's value.
    id = 0;
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::pick);
    if (!answer)
        return false;
    id = answer->ids.empty() ? 0 : answer->ids.front();
    position = answer->position;
    Script().answers.pop_front();
    return true;
}

bool NextChains(std::vector<std::vector<int32_t>>& chains)
{
    chains.clear();
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::chains);
    if (!answer)
        return false;
    chains = answer->chains;
    Script().answers.pop_front();
    return true;
}

bool NextIsChains()
{
    // Only peeks: unlike the Next functions that take answers, it neither marks an empty script
    // dry nor records a mismatch, so it can be used to choose between two ways of asking.
    return !Script().answers.empty() && Script().answers.front().kind == HostAnswerKind::chains;
}

bool NextSpace()
{
    if (!FrontAnswerOf(HostAnswerKind::space))
        return false;
    Script().answers.pop_front();
    return true;
}

bool NextGeometryEdit(GeometryEdit& edit)
{
    edit = GeometryEdit{};
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::geometryEdit);
    if (!answer)
    {
        // A fresh GeometryEdit counts as confirmed, so the cancel form has to be set explicitly.
        edit.confirmed = false;
        return false;
    }
    edit = answer->edit;
    Script().answers.pop_front();
    return true;
}
void ChooseFile(std::wstring const& path)
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::file;
    answer.yes = true;
    answer.path = path;
    Script().answers.push_back(answer);
}

void CancelFile()
{
    HostAnswer answer;
    answer.kind = HostAnswerKind::file;
    Script().answers.push_back(answer);
}

bool NextFileAnswer(std::wstring& path)
{
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::file);
    if (!answer)
        return false;
    bool const chosen = answer->yes;
    // A cancelled dialog leaves the caller's path alone, yet its answer is still taken from the
    // queue below.
    if (chosen)
        path = answer->path;
    Script().answers.pop_front();
    return chosen;
}
} // namespace hostsdk
