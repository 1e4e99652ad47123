#pragma once
// The host's interactive selection, answered by the host script (hostsdk::PickOrdered).
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <deque>
#include <string>

class CWnd;

// The entities the user picks, in pick order, appended to `ids`; each picked entity gets SelBit::Selected.
// False when the user picked nothing. Recorded ("SelectEntsOrdered": the prompt, the mode). The preselection
// and the two options have no effect here.
bool SelectEntsOrdered(std::deque<int32_t>& ids, wchar_t const* prompt, int mode, bool preselect, bool option1,
                       bool option2);
// Writes the record's selection bits back into its entry; false for a record of no live entry.
bool rewrite_ent_sel(ent& e);

// The host's file dialog, answered by the host script (hostsdk::ChooseFile, CancelFile): the path comes in as
// the dialog's start and goes out as the user's choice, unchanged when the user cancels. False when cancelled.
// Recorded ("OpenFile": the path it opened with, the flag); the parent owns the record.
bool OpenFile(std::wstring& path, CWnd* parent, bool flag);

// The host's point prompt: `picked` tells whether the user gave a point (hostsdk::Point), which lands in
// `point`; ending the prompt (hostsdk::EndPrompt) or a dry script leaves `point` as it was. Answers `picked`.
// Recorded ("point_proc": the prompt, and the mask's character codes as the values).
bool point_proc(wchar_t const* prompt, wchar_t const* mask, P3D& point, bool& picked);
