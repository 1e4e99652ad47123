/*
 * Answers the host's interactive prompts from a script instead of a user. Each prompt is first
 * recorded as a host call, then takes the next scripted answer and hands it to the caller.
 */
#include "platform/host/sdk/Picking.h"

#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/Wnd.h"

#include <utility>
#include <vector>

bool SelectEntsOrdered(std::deque<int32_t>& ids, wchar_t const* prompt, int mode, bool, bool, bool)
{
    hostsdk::RecordHostCall({L"SelectEntsOrdered", prompt ? prompt : L"", {static_cast<double>(mode)}, nullptr});
    std::vector<int32_t> picked;
    hostsdk::NextOrderedPicks(picked);
    for (int32_t id : picked)
    {
        ent e;
        if (!GetEntityByID(id, e))
        {
            // An id without an entity is noted and left out of the result, and the remaining picks
            // still count.
            hostsdk::NoteMissedPick(id);
            continue;
        }
        sel_bit_turn_on(e, SelBit::Selected);
        // The bit was set on a local record, so it must be written back to take effect.
        rewrite_ent(e, 0);
        ids.push_back(id);
    }
    return !ids.empty();
}

bool rewrite_ent_sel(ent& e)
{
    return rewrite_ent(e, 0);
}

bool OpenFile(std::wstring& path, CWnd* parent, bool flag)
{
    // Recorded before the answer replaces the path.
    hostsdk::RecordHostCall({L"OpenFile", path, {flag ? 1.0 : 0.0}, parent ? parent->GetSafeHwnd() : nullptr});
    return hostsdk::NextFileAnswer(path);
}

bool point_proc(wchar_t const* prompt, wchar_t const* mask, P3D& point, bool& picked)
{
    std::vector<double> maskCodes;
    // A null mask gives no codes; "AB" gives 65 and 66.
    for (wchar_t const* c = mask; c && *c; ++c)
        maskCodes.push_back(static_cast<double>(*c));
    hostsdk::RecordHostCall({L"point_proc", prompt ? prompt : L"", std::move(maskCodes), nullptr});
    P3D answer;
    picked = hostsdk::NextPointAnswer(answer);
    if (picked)
        point = answer;
    return picked;
}
