/*
 * Checks four parameter sets that work with controller settings: which controller object a set's
 * generic part refers to, and whether that still holds after copying, assigning or rebinding.
 * Binding is tested by comparing addresses, since two separate controllers with equal values would
 * pass a comparison of values. Several tests destroy the source before they read the copy, so that
 * a reference left pointing into the source cannot go unnoticed. Other checks send sets through
 * XML or give setters values beyond their limits. Each test builds its own sets, so the order in
 * which they run does not matter.
 */
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORVoidToolpathParams.h"

#include "Baskel/QUORCore/tests/QUORTestSupport.h"

#include <memory>

using quortest::ChildOrder;
using xmltest::Exported;
using xmltest::Imported;

// The speed is written through the set's own accessor and read through the generic one, so both
// have to reach the same object.
TEST(QUORBoundaryToolpathParams, GenericPartIsBoundToItsOwnController)
{
    QUORBoundaryToolpathParams boundary(true);
    EXPECT_EQ(&boundary.Controller(), &boundary.GetcProcessParams());
    boundary.GetProcessParams().SetTravelSpeed(1234.0);
    EXPECT_EQ(boundary.Controller().TravelSpeed(), 1234.0);
}

// A copy must not reach back into its source: the source may be gone while the copy is used.
TEST(QUORBoundaryToolpathParams, CopyOutlivesItsSource)
{
    auto source = std::make_unique<QUORBoundaryToolpathParams>(false);
    source->GetProcessParams().SetTravelSpeed(42.0);
    source->SetClosePasses(true);
    source->SetPullBackLength(3.0);
    QUORBoundaryToolpathParams copy(*source);
    EXPECT_EQ(&copy.Controller(), &copy.GetcProcessParams());
    source.reset();
    EXPECT_EQ(copy.Controller().TravelSpeed(), 42.0);
    EXPECT_TRUE(copy.ClosePasses());
    EXPECT_EQ(copy.GetPullBackLength(), 3.0);
    // Nothing here sets the bead width: 0.83 is what construction with false gave the source, and
    // the copy has to carry it over.
    EXPECT_EQ(copy.BeadWidth(), 0.83);
    // A clone of the copy's controller is what the toolpaths hand to their moves.
    EXPECT_EQ(copy.GetProcessParams().Clone()->TravelSpeed(), 42.0);
}

// The controller's values and the two flags arrive in the target, but the address behind
// Controller() has to stay the target's own. Taking over the source's binding would tie the target
// to the source's lifetime.
TEST(QUORBoundaryToolpathParams, AssignmentKeepsTheBindingAndTheGenericRule)
{
    QUORBoundaryToolpathParams source(true);
    source.SetNumBeads(4);
    source.SetOverlapPercent(40, false);
    source.GetProcessParams().SetPrimeTime(1.5);
    source.SetHolesCreatePasses(false);
    source.doInitialLeadOut = true;
    QUORBoundaryToolpathParams target(true);
    target = source;
    EXPECT_EQ(&target.Controller(), &target.GetcProcessParams());
    EXPECT_EQ(target.GetcProcessParams().PrimeTime(), 1.5);
    EXPECT_FALSE(target.HolesCreatePasses());
    EXPECT_TRUE(target.doInitialLeadOut);
    // The generic part assigns its bead count alone.
    EXPECT_EQ(target.NumBeads(), 4);
    // The overlap was set on the source only, so 0.25 is the ratio the target already had.
    EXPECT_EQ(target.OverlapRatio(), 0.25);
}

TEST(QUORBoundaryToolpathParams, AnyBaseReadsAndWritesTheWholeElement)
{
    QUORBoundaryToolpathParams boundary(true);
    // IXMLSavable is reached through one chosen base. The call has to end in the whole set's
    // Export, not in one that writes only this base's part.
    IXMLSavable& asPullBack = static_cast<QUORPullBackableParams&>(boundary);
    std::ostringstream out;
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    asPullBack.Export(*writer, L"");
    // The writer may hold text back until it is flushed, so the stream is read only after this.
    writer->Flush();
    EXPECT_EQ(out.str(), Exported(boundary));
    EXPECT_EQ(ChildOrder(out.str()).size(), 7u);

    IXMLSavable& asLeadOut = static_cast<LeadOutZRampableParams&>(boundary);
    auto reader = xmltest::ReaderOn(
        R"(<QUORBoundaryToolpathParams closePasses="true"><LeadOutZRampableParams doRamp="true"/></QUORBoundaryToolpathParams>)");
    // closePasses stands on the root element and doRamp on a child, so finding both set shows that
    // a call through the lead-out base still read from the root.
    asLeadOut.Import(*reader, L"");
    EXPECT_TRUE(boundary.ClosePasses());
    EXPECT_TRUE(boundary.doRamp);
}

// The set takes a controller as argument yet refers to its own. Both the source and the given
// controller are gone before the copy is read, so a tie to either would show.
TEST(QUORThinWallToolpathParams, BoundToItsOwnControllerWhateverItIsGiven)
{
    BeadParams bead;
    auto given = std::make_unique<QUORControllerParams>(true, &bead);
    auto source = std::make_unique<QUORThinWallToolpathParams>(true, *given);
    EXPECT_EQ(&source->Controller(), &source->GetcProcessParams());
    source->GetProcessParams().SetTravelSpeed(77.0);
    QUORThinWallToolpathParams copy(*source);
    source.reset();
    given.reset();
    EXPECT_EQ(&copy.Controller(), &copy.GetcProcessParams());
    EXPECT_EQ(copy.Controller().TravelSpeed(), 77.0);
}

// Here Controller() is the very object passed in, so the owner has to outlive the set.
TEST(QUORVoidToolpathParams, BoundToTheOwnersControllerAndKeepsItsOwn)
{
    BeadParams bead;
    QUORControllerParams owner(true, &bead);
    owner.SetTravelSpeed(321.0);
    QUORVoidToolpathParams voidSet(true, owner);
    EXPECT_EQ(&voidSet.Controller(), &owner);
    // Its own settings survive a trip through a document that carries other ones.
    Imported(voidSet,
             R"(<QUORVoidToolpathParams><QUORControllerParams coastDistance="1"/></QUORVoidToolpathParams>)");
    EXPECT_EQ(Exported(voidSet).find("QUORControllerParams"), std::string::npos);

    QUORControllerParams ownersCopy(owner, &bead);
    ownersCopy.SetTravelSpeed(654.0);
    // This form takes the settings from voidSet but the controller from its second argument. The
    // plain copy below stays with its source's controller, so an owner that is copied needs this
    // form to bind the new set to the new controller.
    QUORVoidToolpathParams rebound(voidSet, ownersCopy);
    EXPECT_EQ(&rebound.Controller(), &ownersCopy);
    QUORVoidToolpathParams plain(voidSet);
    EXPECT_EQ(&plain.Controller(), &owner);
}

TEST(QUORFillToolpathParams, SettersAndControllers)
{
    QUORFillToolpathParams fill(true);
    EXPECT_EQ(&fill.Controller(), &fill.GetcFillProcessParams());
    // Only the end of these two calls is checked: after 1.5 and then -0.1 the value is 0.0. The
    // limit 1 itself is accepted.
    fill.SetCornerOutputReduction(1.5);
    fill.SetCornerOutputReduction(-0.1);
    EXPECT_EQ(fill.GetCornerOutputReduction(), 0.0);
    fill.SetCornerOutputReduction(1);
    EXPECT_EQ(fill.GetCornerOutputReduction(), 1.0);
    // A negative limit is ignored and the earlier 2 stays. The extension length behaves the same
    // way, whereas MaxEndOvlpDist stores -1 as given.
    fill.SetFillLineMatchingLimit(2);
    fill.SetFillLineMatchingLimit(-1);
    EXPECT_EQ(fill.FillLineMatchingLimit(), 2.0);
    fill.SetFillLineExtensionLength(3);
    fill.SetFillLineExtensionLength(-1);
    EXPECT_EQ(fill.FillLineExtensionLength(), 3.0);
    fill.SetMaxEndOvlpDist(-1);
    EXPECT_EQ(fill.MaxEndOvlpDist(), -1.0);
    EXPECT_EQ(quortest::Flatten(Exported(fill))
                  .at(L"QUORFillToolpathParams-ExtensionBridgeableParams-passExtensions"),
              L"3");

    // Different speeds in the two controllers reveal a mix-up: 11 has to come back from the fill
    // controller and 22 from the bridge controller.
    fill.GetFillProcessParams().SetTravelSpeed(11.0);
    fill.GetBridgeProcessParams().SetTravelSpeed(22.0);
    auto source = std::make_unique<QUORFillToolpathParams>(fill);
    QUORFillToolpathParams copy(*source);
    source.reset();
    EXPECT_EQ(&copy.Controller(), &copy.GetcFillProcessParams());
    EXPECT_EQ(copy.Controller().TravelSpeed(), 11.0);
    EXPECT_EQ(copy.GetcBridgeProcessParams().TravelSpeed(), 22.0);
    EXPECT_EQ(copy.FillLineExtensionLength(), 3.0);

    // The shared bridge settings travel inside the generic fill element and come back from it.
    fill.SetMinimumBridgeAngle(30.0);
    QUORFillToolpathParams reread(true);
    Imported(reread, Exported(fill));
    EXPECT_EQ(reread.GetMinimumBridgeAngle(), 30.0);
    EXPECT_EQ(reread.FillLineExtensionLength(), 3.0);
}
