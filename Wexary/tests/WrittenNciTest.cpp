// The editor on a run the NCI writer wrote: written back unedited, every record comes back byte for byte,
// the move vectors of slots 9 to 14 among them.
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "WexaryFixtures.h"

#include <cstring>

namespace
{
using WrittenNciTest = WexaryTest;

// Two layers of one section each; the first segment's lead-in runs on a tilted tool, whose vector the lead
// builders also make the move's secondary one, and carries an auxiliary vector.
toolpathtest::LayerList WrittenLayers()
{
    using namespace toolpathtest;
    LayerList layers;
    for (int k = 0; k < 2; ++k)
    {
        double const z = 1.25 * k;
        auto segment = Segment({{0.1, 0.2, z}, {10.3, 0.2, z}, {10.3, 9.7, z}}, Controller(900.0, L"QUOR "));
        VectorEnt const tilted(0.0, 0.6, 0.8);
        auto lead = Move({0.1, -2.8, z + 4.0}, {0.1, 0.2, z}, Controller(900.0, L"QUOR "), true, tilted);
        lead->secondaryToolVector = tilted;
        lead->auxiliaryVector = VectorEnt(0.25, 0.5, 0.75);
        segment->leadIns.push_back(lead);
        segment->retractMove = Move({10.3, 9.7, z}, {10.3, 9.7, z + 5.0}, nullptr, false);
        layers.push_back(Layer({segment}, ToolpathType::fill, z));
    }
    return layers;
}
} // namespace

TEST_F(WrittenNciTest, AnUneditedRunIsWrittenBackByteForByte)
{
    ASSERT_TRUE(hostsdk::BeginRun(opId));
    toolpathtest::LayerList layers = WrittenLayers();
    NciToolpathWriter writer(layers, opId, 1, 2.0);
    ASSERT_TRUE(writer.Write());
    ASSERT_TRUE(hostsdk::CloseRun(opId));
    std::vector<nci_bin> const before = hostsdk::NciRun(opId);

    controller = std::make_unique<WexaryController>(&Op());
    ASSERT_TRUE(controller->Load());
    ASSERT_EQ(controller->Document().Layers().size(), 2u);
    // The editor shows each move's third vector: the lead's tilted tool, the contour's upright one.
    std::vector<std::wstring> texts;
    for (auto const& entry : controller->Document().Layers()[0]->entries)
        if (auto const* move = dynamic_cast<FiveAxisLinearEntry const*>(entry.get()))
            texts.push_back(move->ToString());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(texts[0].ends_with(L" 0 0.6 0.8")) << texts[0];
    EXPECT_TRUE(texts[1].ends_with(L" 0 0 1")) << texts[1];
    for (auto const& layer : controller->Document().Layers())
        controller->m_selectedLayers.push_back(layer.get());
    Op().dirty = 1;
    ASSERT_TRUE(controller->WriteBack());

    std::vector<nci_bin> const after = hostsdk::NciRun(opId);
    ASSERT_EQ(after.size(), before.size());
    std::size_t moves = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(nci_bin)), 0) << "record " << i << ", code "
                                                                            << before[i].code;
        moves += before[i].code == NciCode::FiveAxisMove ? 1 : 0;
    }
    EXPECT_EQ(moves, 8u);
}
