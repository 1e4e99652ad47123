#pragma once
// The host script: the user's answers to the host's own questions, in order. A question takes the next
// answer, which must be of its kind (std::logic_error otherwise); an empty script gives the cancel form
// (no) and marks the script as run dry.
#include <cstddef>

namespace hostsdk
{
// The answer to the next yes/no question.
void Answer(bool yes);
// Whether a question found the script empty since the last reset.
bool RanDry();
std::size_t AnswersLeft();
void ResetHostUser();

// For the areas: the next answer to a yes/no question.
bool NextYesNoAnswer();
} // namespace hostsdk
