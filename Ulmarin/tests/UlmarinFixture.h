#pragma once
// A fresh host with the add-in's strings in force, and the family's operations the merge tests build: each
// with a plane and an NCI run of one section per level.
#include "Ulmarin/UlmarinResources.h"

#include "Dravin/DravinGeneric/tests/NciFixtures.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Planes.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class UlmarinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        HINSTANCE module = uistub::LoadResourceFile(ULMARIN_RESOURCES);
        ASSERT_NE(module, nullptr);
        Ulmarin::SetResourceHandle(module);
        hostsdk::ClearHostCalls();
    }
    void TearDown() override
    {
        Ulmarin::SetResourceHandle(nullptr);
        hostsdk::ResetHost();
    }

    // A family operation listed with the owner and plane, its run holding the leading records and then one
    // section per height: the layer message, the start of operation and two moves at that height.
    // Each section holds the layer message, a process comment ("QUOR 0 op<id>"), the start of operation and
    // two moves, at x = 10 id and 10 id + 5 in the plane's coordinates, then the layer end; with `uAxisStart`
    // it starts with a U-axis comment.
    int32_t AddFamilyOp(std::vector<double> const& heights, std::wstring const& owner = L"DravinQUOR",
                        std::vector<nci_bin> leading = {}, Matrix33 const& plane = Matrix33::Identity(),
                        bool uAxisStart = false)
    {
        int32_t const id = hostsdk::AddOperation(16);
        operation& op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        SetText(op.ownerName, owner);
        SetText(op.comment, L"op " + std::to_wstring(id));
        op.planeId = static_cast<int32_t>(hostsdk::AddPlane(plane));
        std::vector<nci_bin> records = std::move(leading);
        records.push_back(NciComment(L"Glorin 1 2 3"));
        for (double z : heights)
        {
            if (uAxisStart)
                records.push_back(NciComment(L"VLP X 100 U 0 RX 0"));
            records.push_back(NciComment(L"[OPRMSG(1,\"Print Layer: 1 of 1\",2,RGB(70,145,205))]"));
            records.push_back(NciComment(L"QUOR 0 op" + std::to_wstring(id)));
            records.push_back(NciRecordOf(NciCode::StartOfOperation));
            records.push_back(NciMove(InPlane(plane, P3D{10.0 * id, 0, z})));
            records.push_back(NciMove(InPlane(plane, P3D{10.0 * id + 5, 0, z})));
            records.push_back(NciComment(L"G315"));
        }
        for (nci_bin& record : records)
            record.op_idn = id;
        EXPECT_TRUE(hostsdk::AppendNci(id, records));
        return id;
    }

    // The world point of plane coordinates: the transpose of the rotation applied.
    static P3D InPlane(Matrix33 const& m, P3D const& p)
    {
        return P3D{m[0].x * p.x + m[1].x * p.y + m[2].x * p.z, m[0].y * p.x + m[1].y * p.y + m[2].y * p.z,
                   m[0].z * p.x + m[1].z * p.y + m[2].z * p.z};
    }

    operation& Listed(int32_t id) { return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id); }

    // A merged-operation record made current, as the host does before it calls an entry.
    int32_t AddMergedOp()
    {
        int32_t const id = hostsdk::AddOperation(16);
        SetText(Listed(id).ownerName, L"Ulmarin");
        cur_op = Listed(id);
        return id;
    }

    static std::vector<double> Warnings()
    {
        std::vector<double> ids;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"post_warning"))
            ids.push_back(call.values.empty() ? 0.0 : call.values[0]);
        return ids;
    }
};
