#include "platform/host/sdk/HostUser.h"

#include <deque>
#include <stdexcept>

namespace hostsdk
{
namespace
{
enum class HostAnswerKind
{
    yesNo,
};

struct HostAnswer
{
    HostAnswerKind kind = HostAnswerKind::yesNo;
    bool yes = false;
};

struct HostScript
{
    std::deque<HostAnswer> answers;
    bool ranDry = false;
};

HostScript& Script()
{
    static HostScript script;
    return script;
}
} // namespace

void Answer(bool yes)
{
    Script().answers.push_back({HostAnswerKind::yesNo, yes});
}

bool RanDry()
{
    return Script().ranDry;
}

std::size_t AnswersLeft()
{
    return Script().answers.size();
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
} // namespace hostsdk
