#pragma once
// The host's interactive selection, answered by the host script (hostsdk::PickOrdered).
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <deque>

// The entities the user picks, in pick order, appended to `ids`; each picked entity gets SelBit::Selected.
// False when the user picked nothing. Recorded ("SelectEntsOrdered": the prompt, the mode). The preselection
// and the two options have no effect here.
bool SelectEntsOrdered(std::deque<int32_t>& ids, wchar_t const* prompt, int mode, bool preselect, bool option1,
                       bool option2);
// The user picks one entity (host script hostsdk::Pick) whose kind is in the mask; `position` says where
// along it (0 at its start, 1 at its end). The entity gets SelBit::Selected; the colour has no effect here.
// `success` is false, and the record empty, when nothing was picked or the kind is not in the mask.
// Recorded ("select_ent": the prompt, the mask).
ent select_ent(wchar_t const* prompt, uint32_t mask, uint8_t color, double& position, bool& success);
// Writes the record's selection bits back into its entry; false for a record of no live entry.
bool rewrite_ent_sel(ent& e);
