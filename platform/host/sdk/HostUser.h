#pragma once
// The host script: the user's answers to the host's own questions, in order. A question takes the next
// answer, which must be of its kind (std::logic_error otherwise); an empty script gives the cancel form
// (no) and marks the script as run dry.
#include "platform/host/sdk/HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostsdk
{
// The answer to the next yes/no question.
void Answer(bool yes);
// The point the user gives at the next point prompt.
void Point(P3D const& point);
// The user ends the next point prompt without a point.
void EndPrompt();
// The entities the user picks, in this order, at the next ordered selection.
void PickOrdered(std::vector<int32_t> const& ids);
// The entity the user picks at the next single pick, and where along it (0 at its start, 1 at its end).
void Pick(int32_t id, double position);
// Whether a question found the script empty since the last reset.
bool RanDry();
std::size_t AnswersLeft();
void ResetHostUser();

// For the areas: the next answer to a yes/no question.
bool NextYesNoAnswer();
// The next point answer; false when the user ended the prompt (or the script ran dry).
bool NextPointAnswer(P3D& point);
// The next ordered pick; false (nothing picked) when the script ran dry.
bool NextOrderedPicks(std::vector<int32_t>& ids);
// The next single pick; false (nothing picked) when the script ran dry.
bool NextPick(int32_t& id, double& position);
} // namespace hostsdk
