#pragma once
// The host's interactive selection of entities and chains, its space-bar wait, prompt line and geometry
// editor, all answered by the host script (hostsdk::Select, Pick, Chain, Space, EditGeometry). Each call is
// recorded under its own name with the prompt as text.
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Operations.h"

#include <cstdint>

// The entities the user selects, appended to `selection`: only live ones whose kind is in the mask, each
// marked selected (SelBit::Selected). `accepted` says whether the user accepted (an empty acceptance too).
// Answers whether anything was selected. Recorded with the mask as value; the preselection and the flag have
// no effect here.
bool SelectEnts(wchar_t const* prompt, uint32_t mask, bool& accepted, bool preselect,
                CncGaf::UtArray<DB_LIST_ENT*>& selection, bool flag);
// One entity of the mask's kinds, marked selected; null when the user picked nothing (or one of another
// kind). Recorded with the mask and the colour.
DB_LIST_ENT* select_ent(wchar_t const* prompt, uint32_t mask, int colour);
// The same pick as a record, with where along the entity it was made (0 at its start, 1 at its end;
// hostsdk::Pick with a position). `success` is false, the record empty and the position untouched when
// nothing was picked.
ent select_ent(wchar_t const* prompt, uint32_t mask, int colour, double& position, bool& success);
// The chains the user makes, a new list owned by the caller (null for none); answers their count.
int chain_it(wchar_t const* prompt, CHAIN** chains);
// Waits until the user presses the space bar; nothing blocks when the script has no such answer.
void wait_for_space(wchar_t const* prompt);
void clearprompt();
// The host's geometry editor on the operation: a confirmed edit replaces the operation's stored entity
// associations (chains stay) by the edit's: entities with sub-kind 9, solid faces with sub-kind 4, all records
// of kind 0x4000 with the association kind (256 for a face) in `assoc_kind`. `changed` and the answer say
// whether it was confirmed.
bool EditSelectedGeom(operation& op, bool& changed, bool flag);
