#pragma once
// The host script: the user's answers to the host's own questions, in order. A question takes the next
// answer, which must be of its kind (std::logic_error otherwise); an empty script gives the cancel form
// (no) and marks the script as run dry.
#include "platform/host/sdk/HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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
// The first question since the last reset that met an answer of another kind, in words; empty when none did.
// Such a question goes unanswered, as when the user cancels it.
std::wstring AnswerMismatch();
// The ids of ordered picks that named no entity when the pick came, since the last reset.
std::vector<int32_t> MissedPicks();
// For the areas: an ordered pick's id that named no entity.
void NoteMissedPick(int32_t id);
std::size_t AnswersLeft();
void ResetHostUser();

// For the areas: the next answer to a yes/no question.
bool NextYesNoAnswer();
// The next point answer; false when the user ended the prompt (or the script ran dry).
bool NextPointAnswer(P3D& point);
// The next ordered pick; false (nothing picked) when the script ran dry.
bool NextOrderedPicks(std::vector<int32_t>& ids);

// Selection and picking answers (Selection.h).
// The entities the user selects and accepts at the next selection prompt (none: accepted empty).
void Select(std::vector<int32_t> const& ids);
// The user cancels the next selection prompt.
void CancelSelection();
// The entity the user picks at the next single pick; 0 picks nothing.
void Pick(int32_t id);
// The chains the user makes at the next chaining prompt, each a list of entity ids in order; none chains
// nothing. The chain manager's modes 0 and 6 take such an answer too, when no answer function is set.
void Chain(std::vector<std::vector<int32_t>> const& chains);
// The user presses the space bar at the next wait for it.
void Space();
// What the user leaves in the operation at the next geometry edit: entity associations, and solid faces
// as (solid id, face id); `confirmed` false cancels the edit.
struct GeometryEdit
{
    std::vector<int32_t> entityIds;
    std::vector<std::pair<int32_t, int32_t>> solidFaces;
    bool confirmed = true;
};
void EditGeometry(GeometryEdit const& edit);

// For the areas: false when the script ran dry (the cancel form: nothing selected, nothing picked).
bool NextSelection(std::vector<int32_t>& ids, bool& accepted);
bool NextPick(int32_t& id);
bool NextChains(std::vector<std::vector<int32_t>>& chains);
// Whether the next answer is a chaining answer (without taking it).
bool NextIsChains();
bool NextSpace();
bool NextGeometryEdit(GeometryEdit& edit);
// The next single pick and where along the entity it was made (0 at its start, 1 at its end).
bool NextPick(int32_t& id, double& position);

// File dialogs (Picking.h): the user chooses the file at the next file dialog, or cancels it.
void ChooseFile(std::wstring const& path);
void CancelFile();
// For the areas: the chosen path into `path`; false (the path left as it is) when the user cancelled or the
// script ran dry.
bool NextFileAnswer(std::wstring& path);
} // namespace hostsdk
