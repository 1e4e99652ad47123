// An add-in for the editor's end-to-end run: its entry makes a selected large-format operation with a
// small toolpath and a host point on the tip of every move, for the script to pick the moves by.
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"

namespace
{
void WriteFixtureRecord(nci_bin record, int32_t op)
{
    record.op_idn = op;
    bool ok = false;
    bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, ok);
}

nci_bin FixtureComment(std::wstring const& text)
{
    nci_bin record{};
    record.code = NciCode::Comment;
    SetText(record.u.text, text);
    return record;
}

nci_bin FixtureMove(double x, double y, double feed, int16_t kind)
{
    nci_bin record{};
    record.code = NciCode::FiveAxisMove;
    record.u.move.tip = nci_point{x, y, 0.0};
    record.u.move.axis = nci_point{x, y, 10.0};
    record.u.move.feed = feed;
    record.u.move.kind = kind;
    return record;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    return version;
}

// Answers the operation's id; the points are entities 1 to 6, one per move in order.
extern "C" __attribute__((visibility("default"))) int MakeFixture(void*)
{
    int32_t const op = hostsdk::AddOperation(16);
    operation* record = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(op);
    SetText(record->ownerName, L"DravinQUOR");
    SetText(record->name, L"Edited operation");
    record->selected = 1;
    struct Tip
    {
        double x, y, feed;
        int16_t kind;
    };
    Tip const tips[] = {{0, 0, -2.0, 40},   {0, 10, 500, 10},   {10, 10, 1000, 20},
                        {20, 10, 1000, 20}, {30, 10, 1000, 20}, {30, 20, -2.0, 40}};
    for (Tip const& tip : tips)
        hostsdk::AddPoint(P3D{tip.x, tip.y, 0.0});
    hostsdk::BeginRun(op);
    WriteFixtureRecord(FixtureComment(L"QUOR 1 0.5  Fill"), op);
    nci_bin start{};
    start.code = NciCode::StartOfOperation;
    WriteFixtureRecord(start, op);
    for (Tip const& tip : tips)
        WriteFixtureRecord(FixtureMove(tip.x, tip.y, tip.feed, tip.kind), op);
    hostsdk::CloseRun(op);
    return op;
}
