/*
 * Builders fill in single NCI records, and the fixture turns a list of them into a run in the
 * host's NCI file that a new controller then reads back. The host's state is global, so each test
 * starts and ends with a reset. Layer needs a controller, so Load, or a test's own assignment,
 * comes first.
 */
#pragma once
// Records, an operation holding them and a loaded controller for the editor's tests.
#include "Wexary/EditOperation.h"
#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/ParameterEntry.h"
#include "Wexary/WexaryController.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline nci_bin WexRecord(int16_t code)
{
    nci_bin record{};
    record.code = code;
    return record;
}

inline nci_bin WexComment(std::wstring const& text, int16_t code = NciCode::Comment)
{
    nci_bin record = WexRecord(code);
    SetText(record.u.text, text);
    return record;
}

// A move whose axis point lies 10 above its tip.
inline nci_bin WexMove(VectorEnt const& tip, double feed = 10.0, int16_t kind = 20)
{
    // With tip (1, 0, 0) the axis point is (1, 0, 10).
    nci_bin record = WexRecord(NciCode::FiveAxisMove);
    record.u.move.tip = nci_point{tip.x, tip.y, tip.z};
    record.u.move.axis = nci_point{tip.x, tip.y, tip.z + 10.0};
    record.u.move.feed = feed;
    record.u.move.kind = kind;
    return record;
}

inline nci_bin WexDwell(double seconds)
{
    nci_bin record = WexRecord(NciCode::Dwell);
    record.u.reals.dwell = seconds;
    return record;
}

inline std::wstring WexText(nci_bin const& record)
{
    return ToWide(record.u.text, NciCommentRoom + 1);
}

inline FiveAxisLinearEntry* WexMoveAt(NCILayer& layer, std::size_t index)
{
    // Null when the entry is not a five-axis move; an index past the end throws. The layer keeps
    // ownership.
    return dynamic_cast<FiveAxisLinearEntry*>(layer.entries.at(index).get());
}

class WexaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        opId = hostsdk::AddOperation();
    }
    void TearDown() override
    {
        // The controller was built on a pointer to the host's operation, so it goes before the
        // reset.
        controller.reset();
        hostsdk::ResetHost();
    }

    // Looked up by id on every call, so a test may reset the host and assign a new opId.
    operation& Op() { return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(opId); }

    // The records become the operation's run (start record, the records, and -3 unless `end` is false) and
    // a controller loads it with every layer chosen.
    bool Load(std::vector<nci_bin> records, bool end = true)
    {
        // The list is a copy, so stamping the id leaves the caller's records reusable.
        for (nci_bin& record : records)
            record.op_idn = opId;
        EXPECT_TRUE(hostsdk::BeginRun(opId));
        bool ok = false;
        for (nci_bin const& record : records)
            bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, ok);
        if (end)
        {
            EXPECT_TRUE(hostsdk::CloseRun(opId));
        }
        controller = std::make_unique<WexaryController>(&Op());
        bool const loaded = controller->Load();
        // Runs even after a failed load, and the pointers stay owned by the document.
        for (auto const& layer : controller->Document().Layers())
            controller->m_selectedLayers.push_back(layer.get());
        return loaded;
    }

    NCILayer& Layer(std::size_t i) { return *controller->Document().Layers().at(i); }

    int32_t opId = 0;
    std::unique_ptr<WexaryController> controller;
};
