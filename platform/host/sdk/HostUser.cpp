#include "platform/host/sdk/HostUser.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace hostsdk
{
namespace
{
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
    std::vector<int32_t> missedPicks;
};

HostScript& Script()
{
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
    HostAnswer const answer = script.answers.front();
    if (answer.kind != HostAnswerKind::yesNo)
        throw std::logic_error("the host asked a yes/no question, but the script's next answer is of another kind");
    script.answers.pop_front();
    return answer.yes;
}

namespace
{
// The next answer, which must be of the kind; null when the script is dry.
HostAnswer const* FrontAnswerOf(HostAnswerKind kind, char const* question)
{
    HostScript& script = Script();
    if (script.answers.empty())
    {
        script.ranDry = true;
        return nullptr;
    }
    if (script.answers.front().kind != kind)
        throw std::logic_error(std::string("the host asked for ") + question +
                               ", but the script's next answer is of another kind");
    return &script.answers.front();
}
} // namespace

bool NextPointAnswer(P3D& point)
{
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::point, "a point");
    if (!answer)
        return false;
    bool const given = answer->yes;
    point = answer->point;
    Script().answers.pop_front();
    return given;
}

bool NextOrderedPicks(std::vector<int32_t>& ids)
{
    ids.clear();
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::orderedPicks, "an ordered selection");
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
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::selection, "a selection");
    if (!answer)
        return false;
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
    id = 0;
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::pick, "a pick");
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
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::chains, "chains");
    if (!answer)
        return false;
    chains = answer->chains;
    Script().answers.pop_front();
    return true;
}

bool NextIsChains()
{
    return !Script().answers.empty() && Script().answers.front().kind == HostAnswerKind::chains;
}

bool NextSpace()
{
    if (!FrontAnswerOf(HostAnswerKind::space, "the space bar"))
        return false;
    Script().answers.pop_front();
    return true;
}

bool NextGeometryEdit(GeometryEdit& edit)
{
    edit = GeometryEdit{};
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::geometryEdit, "a geometry edit");
    if (!answer)
    {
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
    HostAnswer const* answer = FrontAnswerOf(HostAnswerKind::file, "a file");
    if (!answer)
        return false;
    bool const chosen = answer->yes;
    if (chosen)
        path = answer->path;
    Script().answers.pop_front();
    return chosen;
}
} // namespace hostsdk
