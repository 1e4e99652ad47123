#include "platform/host/sdk/Picking.h"

#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"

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
            continue;
        sel_bit_turn_on(e, SelBit::Selected);
        rewrite_ent(e, 0);
        ids.push_back(id);
    }
    return !ids.empty();
}

bool rewrite_ent_sel(ent& e)
{
    return rewrite_ent(e, 0);
}

bool SelectEnts(wchar_t const* prompt, uint32_t kindMask, int, DB_LIST_ENT**, bool)
{
    hostsdk::RecordHostCall({L"SelectEnts", prompt ? prompt : L"", {static_cast<double>(kindMask)}, nullptr});
    std::vector<int32_t> picked;
    hostsdk::NextOrderedPicks(picked);
    bool any = false;
    for (int32_t id : picked)
    {
        ent e;
        if (!GetEntityByID(id, e) || !(e.kind & kindMask))
            continue;
        sel_bit_turn_on(e, SelBit::Selected);
        rewrite_ent(e, 0);
        any = true;
    }
    return any;
}

void wait_for_space(wchar_t const* prompt)
{
    hostsdk::RecordHostCall({L"wait_for_space", prompt ? prompt : L"", {}, nullptr});
}

void AfxSuspendWindow(CWnd*, int a, int b, CWnd*)
{
    hostsdk::RecordHostCall({L"AfxSuspendWindow", {}, {double(a), double(b)}, nullptr});
}

void AfxResumeWindow(int a, int b)
{
    hostsdk::RecordHostCall({L"AfxResumeWindow", {}, {double(a), double(b)}, nullptr});
}
