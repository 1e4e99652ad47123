/*
 * Checks the way from files to slices: engine parameters read from XML, their values checked, and
 * an imported mesh cut into layers. The parameter tests write a document to the scratch folder,
 * then call LoadPlanarSliceParams and CheckPlanarSliceParams, which report through one error text.
 * The slicing test turns the box STL into facets and hands them to SlicePart with the layer
 * height.
 */
#include "platform/host/app/PlanarSliceJob.h"

#include "platform/host/app/MeshImport.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/win/WideText.h"

#include <cmath>

namespace
{
using camhosttest::ExportedParams;
using camhosttest::WithAttribute;

class PlanarSliceJob : public camhosttest::ScratchTest
{
};

TEST_F(PlanarSliceJob, ParameterFileIsReadThroughTheSetsImportAlsoInsideAnOuterDocument)
{
    QUORPlanarSliceEngineParams written(true);
    ASSERT_TRUE(written.SetLayerHeight(2.5));
    std::string const element = ExportedParams(written);
    struct Case
    {
        char const* what;
        std::string document;
    };
    // In the second case the element is neither the root nor its first child, so a reader that
    // looks only there fails.
    Case const cases[] = {
        {"the element alone", element},
        {"inside a settings document",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><Other a=\"1\"/>" + element + "</Settings>"},
    };
    for (Case const& c : cases)
    {
        // Fresh for each case, so a height read in one cannot satisfy the next.
        QUORPlanarSliceEngineParams read(true);
        std::wstring error;
        ASSERT_TRUE(LoadPlanarSliceParams(Write("params.xml", c.document), read, error))
            << c.what << ": " << winstub::WideToUtf8(error);
        EXPECT_DOUBLE_EQ(read.LayerHeight(), 2.5) << c.what;
        EXPECT_TRUE(CheckPlanarSliceParams(read, error)) << c.what;
    }
}

TEST_F(PlanarSliceJob, UnusableParameterFilesAndValuesAreRefusedWithAMessage)
{
    QUORPlanarSliceEngineParams defaults(true);
    std::string const element = ExportedParams(defaults);
    struct Case
    {
        char const* what;
        std::string document; // empty: no file at all
        std::string expected;
    };
    // The tolerance rows change one attribute of an otherwise default export, so the message must
    // name that value.
    Case const cases[] = {
        {"no file", "", "cannot open"},
        {"not XML", "layerHeight=2", "not usable"},
        {"cut short", element.substr(0, element.size() / 2), "not usable"},
        {"another element", "<QUOROutlineEngineParams layerHeight=\"2\"/>",
         "holds no QUORPlanarSliceEngineParams"},
        {"a document type", "<!DOCTYPE x [<!ENTITY e \"1\">]>" + element, "not usable"},
        {"zero chord tolerance", WithAttribute(element, "chordTol", "0"), "chord tolerance"},
        {"negative chord tolerance", WithAttribute(element, "chordTol", "-0.1"), "chord tolerance"},
    };
    for (Case const& c : cases)
    {
        std::wstring const path = c.document.empty() ? WPath("absent.xml") : Write("bad.xml", c.document);
        QUORPlanarSliceEngineParams params(true);
        std::wstring error;
        // Either call may refuse. After a failed load the check is not run, so the load's message
        // is the one compared.
        bool const usable =
            LoadPlanarSliceParams(path, params, error) && CheckPlanarSliceParams(params, error);
        EXPECT_FALSE(usable) << c.what;
        EXPECT_NE(winstub::WideToUtf8(error).find(c.expected), std::string::npos)
            << c.what << ": " << winstub::WideToUtf8(error);
    }
}

TEST_F(PlanarSliceJob, CubeSlicesIntoOneLayerPerLayerHeightStampedWithIndexAndPlane)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error));
    QUORPlanarSliceEngineParams params(true);
    ASSERT_TRUE(params.SetLayerHeight(5.0));
    std::vector<Slice> const slices = SlicePart(facets, params);
    // The 25 high cube, cut at the middle of every layer.
    ASSERT_EQ(slices.size(), 5u);
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
        EXPECT_EQ(slices[i].m_layerIndex, static_cast<int64_t>(i));
        // Planes run from 2.5 for index 0 to 22.5 for index 4.
        EXPECT_NEAR(slices[i].m_z, 2.5 + 5.0 * static_cast<double>(i), 1e-6) << i;
        // Ends the test on a wrong count, since the next line reads profile 0.
        ASSERT_EQ(slices[i].m_profiles.Size(), 1) << i;
        // The area is 25 * 25 = 625; its sign does not matter here.
        EXPECT_NEAR(std::fabs(slices[i].m_profiles.GetAt(0)->GetXYArea(0.001)), 625.0, 1e-3) << i;
    }
}
} // namespace
