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
// Writes the record's selection bits back into its entry; false for a record of no live entry.
bool rewrite_ent_sel(ent& e);

class CWnd;
struct DB_LIST_ENT;
// The entities the user picks (the next ordered picks of the host script) whose kind is in the mask get
// SelBit::Selected; false when none was picked. Recorded ("SelectEnts": the prompt, the mask). The mode, list
// and flag have no effect here.
bool SelectEnts(wchar_t const* prompt, uint32_t kindMask, int mode, DB_LIST_ENT** list, bool flag);
// Waits for the user to press space; recorded ("wait_for_space": the prompt).
void wait_for_space(wchar_t const* prompt);
// A dialog hidden while the user works in the graphics, and shown again; recorded ("AfxSuspendWindow": the
// two numbers; "AfxResumeWindow": the two numbers).
void AfxSuspendWindow(CWnd* dialog, int a, int b, CWnd* other);
void AfxResumeWindow(int a, int b);
