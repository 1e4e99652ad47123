#pragma once
// NCI records for the reader, rewrite and statistics tests, and the runs they are placed in.
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline nci_bin NciRecordOf(int16_t code)
{
    nci_bin record{};
    record.code = code;
    return record;
}

inline nci_bin NciComment(std::wstring const& text)
{
    nci_bin record = NciRecordOf(NciCode::Comment);
    SetText(record.u.text, text);
    return record;
}

// A move with its axis point one above its tip.
inline nci_bin NciMove(P3D const& tip, double feed = 600.0, int16_t kind = 10, int32_t flags = 0)
{
    nci_bin record = NciRecordOf(NciCode::FiveAxisMove);
    record.u.move.tip = ToNciPoint(tip);
    record.u.move.axis = ToNciPoint(tip + P3D{0, 0, 1});
    record.u.move.feed = feed;
    record.u.move.kind = kind;
    record.u.move.flags = flags;
    return record;
}

inline nci_bin NciDwell(double seconds)
{
    nci_bin record = NciRecordOf(NciCode::Dwell);
    record.u.reals.dwell = seconds;
    return record;
}

inline nci_bin NciLayerCount(int32_t count)
{
    nci_bin record = NciRecordOf(NciCode::LayerCount);
    record.u.layers.count = count;
    return record;
}

// A fresh host with one operation whose runs the tests fill.
class NciTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        op = hostsdk::AddOperation();
    }
    void TearDown() override { hostsdk::ResetHost(); }

    // The records as the operation's closed run, read into a reader: record k of the list is at index k + 1,
    // behind the run's start record, and the run's end record follows the last.
    std::shared_ptr<CBnciReadWrite> Reader(std::vector<nci_bin> const& records)
    {
        hostsdk::ResetNci();
        EXPECT_TRUE(hostsdk::AppendNci(op, Stamped(records)));
        auto reader = std::make_shared<CBnciReadWrite>();
        reader->ReadSection(op, false, 0);
        return reader;
    }

    // The same as a run still open: the last record of the list is the reader's last.
    std::shared_ptr<CBnciReadWrite> OpenReader(std::vector<nci_bin> const& records)
    {
        hostsdk::ResetNci();
        EXPECT_TRUE(hostsdk::BeginRun(op));
        bool written = false;
        for (nci_bin const& record : Stamped(records))
            bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, written);
        auto reader = std::make_shared<CBnciReadWrite>();
        reader->ReadSection(op, false, 0);
        return reader;
    }

    // The records as the writer leaves them: each carries the operation's id.
    std::vector<nci_bin> Stamped(std::vector<nci_bin> records) const
    {
        for (nci_bin& record : records)
            record.op_idn = op;
        return records;
    }

    int32_t op = 0;
};
