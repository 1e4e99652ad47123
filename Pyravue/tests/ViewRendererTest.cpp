/*
 * Exercises the OpenGL view end to end: creating the context, loading the extension functions,
 * building the shader programs and drawing scenes whose pixels are read back. Failures are
 * provoked through injected faults or broken shader sources and observed in the message box log
 * and the console text. The drawing tests fill global scene state (view lists, extent, result
 * arrays, switches), publish a part, update the camera and then render, in that order, because the
 * frame is drawn from those globals. As that state outlives a test, the fixtures put much of it
 * back in TearDown. The last fixture needs no view: it steps the thermal playback directly and
 * checks the arrays it writes.
 */
#include "PyravueTestSupport.h"
#include "ViewTestSupport.h"

#include "Pyravue/ShaderSources.h"
#include "Pyravue/ViewState.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"

#include <functional>

using namespace pyravuetest;

namespace
{
// Fixture for tests that break context creation or function loading on purpose.
class GlContextTest : public SimulatorTest
{
protected:
    void TearDown() override
    {
        // A test may end with a fault still armed, as the missing-name test does with its hidden
        // function, so faults are cleared here before the next test creates a view.
        glstub::ClearFaults();
        SimulatorTest::TearDown();
    }
};
} // namespace

// Each case breaks one step of context creation and expects two boxes in a fixed order: first the
// call that failed, then the step that made the call. The texts are compared exactly, including
// their leading space.
TEST_F(GlContextTest, EveryFailingStepShowsItsTwoMessages)
{
    using glstub::WglCall;
    struct Case
    {
        // Held as a function so that the fault is armed when the case runs, not while the table is
        // being built.
        std::function<void()> inject;
        wchar_t const* first;
        wchar_t const* second;
    };
    Case const cases[] = {
        {[] { glstub::FailCall(WglCall::ChoosePixelFormat); }, L" ChoosePixelFormat() failed.",
         L" c_choose_pixel_format() failed."},
        {[] { glstub::FailCall(WglCall::SetPixelFormat); }, L" SetPixelFormat() failed.",
         L" c_set_pixel_format() failed."},
        {[] { glstub::FailCall(WglCall::wglCreateContext); }, L" wglCreateContext() failed.",
         L" c_get_rendering_context() failed."},
        {[] { glstub::FailCall(WglCall::wglMakeCurrent); }, L" wglMakeCurrent() failed.",
         L" c_get_rendering_context() failed."},
        {[] { glstub::HideProc("wglChoosePixelFormatARB"); }, L" wglChoosePixelFormatARB() failed.",
         L" getwglChoosePixelFormatARB() failed."},
        {[] { glstub::HideProc("wglCreateContextAttribsARB"); }, L" wglCreateContextAttribsARB() failed.",
         L" getwglCreateContextAttribsARB() failed."},
        {[] { glstub::FailCall(WglCall::wglChoosePixelFormatARB); }, L" wglChoosePixelFormatARB() failed.",
         L" c_choose_pixel_format_arb() failed."},
        {[] { glstub::FailCall(WglCall::wglCreateContextAttribsARB); },
         L" wglCreateCont________extAttribsARB() failed.", L" c_create_context_attribs_arb() failed."},
        // The temporary context's making current and its release come first.
        {[] { glstub::FailCall(WglCall::wglMakeCurrent, 2); }, L" wglMakeCurrent() failed.",
         L" c_set_new_rc_dc() failed."},
    };
    for (Case const& c : cases)
    {
        uistub::ClearMessageBoxLog();
        c.inject();
        {
            // The inner scope destroys the failed view before the faults are cleared and the log
            // is read.
            GlView view(16, 16);
            EXPECT_FALSE(view.created) << winstub::WideToUtf8(c.second);
        }
        glstub::ClearFaults();
        // Leaves no context current for the next case. It must follow ClearFaults, since some
        // cases arm a fault on this very call.
        wglMakeCurrent(nullptr, nullptr);
        auto const boxes = uistub::MessageBoxLog();
        // A fatal check, because the next lines index both boxes.
        ASSERT_EQ(boxes.size(), 2u) << winstub::WideToUtf8(c.second);
        EXPECT_EQ(boxes[0].text, c.first);
        EXPECT_EQ(boxes[1].text, c.second);
        for (auto const& box : boxes)
        {
            EXPECT_EQ(box.caption, L"OK");
            EXPECT_EQ(box.type, MB_OK);
            EXPECT_EQ(box.owner, nullptr);
        }
    }

    // After all the failures a plain creation must still succeed, without any box. This shows that
    // no case left lasting damage behind.
    uistub::ClearMessageBoxLog();
    GlView view(16, 16);
    ASSERT_TRUE(view.created);
    EXPECT_TRUE(uistub::MessageBoxLog().empty());
    // Starting from zero makes the checks below fail if the queries write nothing.
    GLint major = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major, 4);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

// Slot(k) points at the k-th function pointer and Names[k] is its name, so the order of that table
// decides which functions are present after a load that fails part way.
TEST_F(GlContextTest, LoadingStopsAtTheFirstMissingName)
{
    GlView view(16, 16);
    ASSERT_TRUE(view.created);
    ASSERT_TRUE(view.loaded);
    for (std::size_t k = 0; k < glext::Count; ++k)
        EXPECT_NE(*glext::Slot(k), nullptr) << glext::Names[k];
    EXPECT_TRUE(ViewFunctionsLoaded());

    // The pointers filled when the view was created must go first, or the slots after the missing
    // name would still look loaded.
    ClearGlExtensions();
    glstub::HideProc("glGetUniformLocation"); // the 32nd
    EXPECT_EQ(LoadGlExtensions(), 0);
    // The missing name has index 31, so slots 0 to 30 are filled and slot 31 and those after it
    // stay null, even though their names could have been found.
    for (std::size_t k = 0; k < glext::Count; ++k)
        EXPECT_EQ(*glext::Slot(k) != nullptr, k < 31) << glext::Names[k];
    EXPECT_FALSE(ViewFunctionsLoaded());

    // A view without its functions presents the clear colour and calls none of them.
    RenderFrame(g_beadResultArrays);
    auto const frame = view.Frame();
    ASSERT_FALSE(frame.Empty());
    // One level of tolerance covers the rounding of mid grey to 8 bits.
    EXPECT_NEAR(frame.Pixel(8, 8)[0], 128, 1);
}

TEST_F(GlContextTest, EveryShaderProgramCompilesAndLinks)
{
    GlView view(16, 16);
    ASSERT_TRUE(view.loaded);
    // One row of the shader table. The position of a name in attributes is the location it must
    // have, so reordering that list changes what is tested.
    struct Program
    {
        char const* name;
        ShaderSource const& source;
        std::vector<char const*> attributes; // in location order
        std::vector<char const*> uniforms;
    };
    Program const programs[] = {
        {"background", BackgroundShader, {"vertices"}, {}},
        {"bead",
         BeadShader,
         {"vertexPosition_modelspace", "vertexNormal_modelspace", "positionInstanced", "colorInstanced",
          "scaleInstanced", "displayInstanced"},
         {"model_matrix"}},
        {"fixture", FixtureShader, {"vertices", "normals", "colors"}, {"MVP", "width_height"}},
        {"substrate", SubstrateShader, {"vertices", "normals", "colors"}, {"MVP", "width_height"}},
        {"tool",
         ToolShader,
         {"vertexPosition_modelspace", "vertexColor", "aOffset", "color_Offset", "scalebuffer1"},
         {"MVP", "width_height"}},
    };
    for (Program const& p : programs)
    {
        std::uint32_t const id = BuildShaderProgram(p.source.vertex, p.source.fragment);
        ASSERT_NE(id, 0u) << p.name << "\n" << ConsoleText();
        // An attribute that is missing or that the linker removed as unused reports -1, so this
        // catches a lost input as well as a moved one.
        for (std::size_t location = 0; location < p.attributes.size(); ++location)
            EXPECT_EQ(glext::glGetAttribLocation(id, p.attributes[location]), GLint(location))
                << p.name << " " << p.attributes[location];
        // Uniform locations are chosen by the linker, so it is enough that the name is active,
        // which means a location of zero or more.
        for (char const* uniform : p.uniforms)
            EXPECT_GE(glext::glGetUniformLocation(id, uniform), 0) << p.name << " " << uniform;
    }
    // Successful builds must print nothing, warnings included.
    EXPECT_EQ(ConsoleText(), "");
}

// A failed build returns 0 and prints a message for the stage that failed, followed by the log.
TEST_F(GlContextTest, BuildFailuresAreReportedWithTheLog)
{
    GlView view(16, 16);
    ASSERT_TRUE(view.loaded);
    char const* const goodVertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    struct Case
    {
        char const* vertex;
        char const* fragment;
        char const* message;
        // Text that must not appear. In the first case the fragment source is invalid too, so the
        // absence of FRAGMENT proves that the build stops at the vertex stage.
        char const* absent;
    };
    Case const cases[] = {
        {"#version 330 core\nvoid main() { oops }\n", "not even compiled",
         "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", "FRAGMENT"},
        {goodVertex, "#version 330 core\nvoid main() { oops }\n",
         "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n", "VERTEX"},
        // Both compile, but the vertex shader has no main.
        {"#version 330 core\nvoid notMain() { gl_Position = vec4(0.0); }\n",
         "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
         "ERROR::SHADER::PROGRAM::LINKING_FAILED\n", "COMPILATION"},
    };
    for (Case const& c : cases)
    {
        // The console text accumulates, and the check below needs the message at position 0, so
        // the previous case's output is dropped.
        console.str("");
        EXPECT_EQ(BuildShaderProgram(c.vertex, c.fragment), 0u) << c.message;
        std::string const text = ConsoleText();
        // Searching backwards from position 0 can match there alone, which makes this a
        // starts-with test.
        EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
        // More than one character must follow the message, so a lone line break does not pass for
        // a log.
        EXPECT_GT(text.size(), std::string(c.message).size() + 1) << "the log follows";
        EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
}

namespace
{
// Nine beads in a row along x, 5 mm apart, drawn from straight above.
class RendererTest : public SimulatorTest
{
protected:
    static constexpr int Width = 240;
    static constexpr int Height = 160;
    static constexpr int Beads = 9;

    void SetUp() override
    {
        SimulatorTest::SetUp();
        view = std::make_unique<GlView>(Width, Height);
        ASSERT_TRUE(view->loaded);
        // The part has no beads of its own. What is drawn comes from the arrays and view records
        // filled below.
        part = std::make_shared<GraphicPart3D>(GraphicPart3D::EmptyTag{});
        // A unit box with its top at z = 0. Scaled by 3, 3, 1 it covers 1.5 mm to either side of
        // its bead, so beads 5 mm apart keep a 2 mm gap and can be probed one by one.
        shape = BoxMesh(BeadShapeMesh, -0.5f, -0.5f, -1.0f, 0.5f, 0.5f, 0.0f);
        // The tool lies at y 6 to 10 and the holder at y -10 to -6, on either side of the bead
        // row, so that each can be probed without the other or a bead beneath the probe.
        tool = BoxMesh(ToolMesh, -2.0f, 6.0f, 0.0f, 2.0f, 10.0f, 4.0f);
        holder = BoxMesh(ToolMesh, -2.0f, -10.0f, 0.0f, 2.0f, -6.0f, 4.0f);
        // Every array gets three floats per bead, so the values of bead k start at index 3k. The
        // tests below rely on this when they change a single bead.
        for (int k = 0; k < Beads; ++k)
        {
            float const x = X(k);
            for (float value : {x, 0.0f, 0.0f})
                positions.push_back(value);
            for (float value : {3.0f, 3.0f, 1.0f})
                scales.push_back(value);
            for (float value : {1.0f, 0.0f, 0.0f})
                colours.push_back(value);
            for (int a = 0; a < 3; ++a)
                displays.push_back(1.0f);
            // The view record of a step carries the meshes and the pose for that step, which is
            // how the tool and holder come to stand at bead k.
            ViewRecord record;
            record.meshes = {shape, tool, holder};
            record.position = {x, 0.0f, 0.0f};
            record.orientation = {0.0f, 0.0f, -1.0f};
            record.depositing = true;
            record.fromFeed = true;
            record.beadIndex = k;
            g_viewLists.m_entityList.push_back(record);
        }
        // The extent is 40 mm along x and the reference length is zero, so the scene scale is 100
        // / 40 x 0.1 = 0.25.
        g_beadExtent.min = {X(0), 0, 0};
        g_beadExtent.max = {X(Beads - 1), 0, 0};
        g_viewReferenceLength = 0.0f;
        // Straight down from close by.
        ResetCamera();
        // ResetCamera sets the tilt to 45 degrees, so the tilt and the zoom have to be set after
        // it.
        g_camera.tiltAngle = 0.0f;
        g_camera.zoomDistance = 15.0f;
        g_toolHidden = false;
        g_holderHidden = false;
        g_wireFrame = false;
    }

    void TearDown() override
    {
        PublishPart(nullptr);
        g_newPart = false;
        g_resultFloatCount = 0;
        g_toolHidden = false;
        g_holderHidden = false;
        // The global arrays hold raw pointers into this fixture's vectors, which die with it, so
        // they must be dropped here.
        g_beadResultArrays = BeadResultArrays();
        view.reset();
        ResetCamera();
        SimulatorTest::TearDown();
    }

    // X(0) = -20, X(4) = 0 and X(8) = 20, so the row is centred on the origin.
    static float X(int k) { return -20.0f + 5.0f * float(k); }

    // Publishes the scene and draws the step.
    glstub::FrameImage Draw(std::int32_t step)
    {
        BeadResultArrays& arrays = g_beadResultArrays;
        arrays.floatCount = 3 * Beads;
        arrays.positions = positions.data();
        arrays.scales = scales.data();
        arrays.colours = colours.data();
        arrays.displays = displays.data();
        arrays.currentPosition = step;
        // Nine beads give 27 floats. The count goes into the global as well as into the arrays; a
        // test below sets the global to 0 to draw a scene without beads.
        g_resultFloatCount = arrays.floatCount;
        g_jobLoaded = true;
        PublishPart(part);
        UpdateCamera(0.1f, 100.0f);
        RenderFrame(arrays);
        return view->Frame();
    }

    // Red and Yellow exclude each other through the green channel, so a tool in front of a bead is
    // not taken for the bead.
    static bool Red(std::array<std::uint8_t, 4> p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
    static bool Yellow(std::array<std::uint8_t, 4> p) { return p[0] > 200 && p[1] > 200 && p[2] < 100; }

    std::array<std::uint8_t, 4> At(glstub::FrameImage const& frame, Vector3f const& point)
    {
        auto const pixel = PixelOf(point, Width, Height);
        return frame.Pixel(pixel[0], pixel[1]);
    }
    // Probes the centre of the bead's top face, which lies at z = 0.
    bool BeadShown(glstub::FrameImage const& frame, int k) { return Red(At(frame, {X(k), 0.0f, 0.0f})); }

    std::unique_ptr<GlView> view;
    std::shared_ptr<GraphicPart3D> part;
    std::shared_ptr<m_renderingData> shape, tool, holder;
    std::vector<float> positions, scales, colours, displays;
};
} // namespace

TEST_F(RendererTest, AtStepNExactlyTheFirstNBeadsAreDrawn)
{
    g_toolHidden = true;
    g_holderHidden = true;
    // Covers no beads, one, some and all. At step 4, beads 0 to 3 must be red and beads 4 to 8
    // must not.
    for (int step : {0, 1, 4, Beads})
    {
        auto const frame = Draw(step);
        EXPECT_EQ(g_lastBeadInstances, step);
        for (int k = 0; k < Beads; ++k)
            EXPECT_EQ(BeadShown(frame, k), k < step) << "bead " << k << " at step " << step;
    }
    // The buffers keep their first upload: only the instance count follows the step.
    positions[0] = 100.0f;
    // Bead 0 was moved to x = 100 in the source array, yet it must still show at x = -20. A change
    // to the arrays after the first draw therefore has no effect on the picture.
    EXPECT_TRUE(BeadShown(Draw(2), 0));
    ViewPrograms const built = BuiltViewPrograms();
    for (std::uint32_t id : {built.background, built.bead})
        EXPECT_TRUE(id != 0 && id != NotMade);
}

TEST_F(RendererTest, HiddenAndTransparentBeadsAreNotSeen)
{
    g_toolHidden = true;
    g_holderHidden = true;
    // Index 8 is the third display value of bead 2, the one that acts as its alpha.
    displays[3 * 2 + 2] = 0.0f; // alpha 0
    // As the instance fill hides a travel bead.
    for (int a = 0; a < 3; ++a)
    {
        scales[3 * 5 + a] = 0.0001f;
        displays[3 * 5 + a] = 0.0f;
    }
    auto const frame = Draw(Beads);
    for (int k = 0; k < Beads; ++k)
        EXPECT_EQ(BeadShown(frame, k), k != 2 && k != 5) << k;
    // Hidden beads still count as instances. They vanish through their own data, so the instance
    // count keeps matching the step.
    EXPECT_EQ(g_lastBeadInstances, Beads);
}

TEST_F(RendererTest, ToolAndHolderFollowTheStepAndTheirSwitches)
{
    int const step = 4; // bead 4 lies at x = 0
    // The centre of the tool's top face: the box spans y 6 to 10 and z 0 to 4, moved to the bead's
    // x. The holder point mirrors it in y.
    Vector3f const toolTop = {X(step), 8.0f, 4.0f};
    Vector3f const holderTop = {X(step), -8.0f, 4.0f};

    auto const both = Draw(step);
    EXPECT_TRUE(Yellow(At(both, toolTop)));
    auto const holderShown = At(both, holderTop);
    // 0.6 x 1.25 x 255 is about 191. Equal red and blue on the next line confirm that it is grey.
    EXPECT_NEAR(holderShown[0], 0.6 * 1.25 * 255, 30); // grey, lit from above
    EXPECT_EQ(holderShown[0], holderShown[2]);

    g_toolHidden = true;
    auto const noTool = Draw(step);
    EXPECT_FALSE(Yellow(At(noTool, toolTop)));
    // An exact match shows that hiding the tool leaves the holder's pixel untouched.
    EXPECT_EQ(At(noTool, holderTop), holderShown);

    g_toolHidden = false;
    g_holderHidden = true;
    auto const noHolder = Draw(step);
    EXPECT_TRUE(Yellow(At(noHolder, toolTop)));
    EXPECT_NE(At(noHolder, holderTop), holderShown);

    // A step laid with deposition off has no tool; the tool moves with the step.
    g_holderHidden = false;
    // Record 6 governs step 6: the step number indexes the view list directly.
    g_viewLists.m_entityList[6].depositing = false;
    EXPECT_FALSE(Yellow(At(Draw(6), {X(6), 8.0f, 4.0f})));
    EXPECT_TRUE(Yellow(At(Draw(7), {X(7), 8.0f, 4.0f})));
    // At step 7 the tool stands at x = 15 and is 4 mm wide, so its former place at x = 0 must be
    // free.
    EXPECT_FALSE(Yellow(At(Draw(7), toolTop)));

    // The first drawn tool gives up the beads' heat records outside thermal mode.
    EXPECT_TRUE(part->beads.empty());
    EXPECT_TRUE(part->heatParams->beads->empty());
    // Per-vertex and per-instance data of the tool as the pass leaves them.
    EXPECT_EQ(tool->color_Offset.size(), 3u * Beads);
    EXPECT_EQ((std::vector<float>(tool->color_Offset.begin(), tool->color_Offset.begin() + 3)),
              (std::vector<float>{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ((std::vector<float>(holder->color_Offset.begin(), holder->color_Offset.begin() + 3)),
              (std::vector<float>{0.6f, 0.6f, 0.6f}));
    EXPECT_EQ(tool->boolbuffer2.size(), tool->vertices.size());
    EXPECT_EQ((std::vector<float>(tool->boolbuffer2.begin(), tool->boolbuffer2.begin() + 3)),
              (std::vector<float>{1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(tool->normalbuffer2, (std::vector<float>{0.0f, 0.0f, -1.0f}));
}

TEST_F(RendererTest, ControlSwitchesBeadsToWireFrame)
{
    g_toolHidden = true;
    g_holderHidden = true;
    // Inside the top face of bead 4, off its diagonal edge.
    Vector3f const inside = {X(4) + 0.75f, -0.5f, 0.0f};
    // The probe sits at (0.75, -0.5) from the centre, off both diagonals of the face. The centre
    // would not do, since a diagonal edge crosses it and stays red in wire frame.
    EXPECT_TRUE(Red(At(Draw(Beads), inside)));
    g_wireFrame = true;
    auto const wire = Draw(Beads);
    EXPECT_FALSE(Red(At(wire, inside)));
    // 1.5 mm is half the scaled width of 3 mm, which puts this point on the outline.
    EXPECT_TRUE(Red(At(wire, {X(4) + 1.5f, 0.0f, 0.0f}))); // an edge
    g_wireFrame = false;
}

TEST_F(RendererTest, WithoutBeadsOnlyTheSubstrateIsDrawnOnGrey)
{
    // No part yet: the clear colour.
    UpdateCamera(0.1f, 100.0f);
    RenderFrame(g_beadResultArrays);
    auto const empty = view->Frame();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{Width / 2, Height / 2}, std::pair{Width - 1, Height - 1}})
        EXPECT_NEAR(empty.Pixel(x, y)[0], 128, 1);

    // A part without beads, with a substrate and a fixture: only the substrate shows.
    ViewRecord substrate;
    // The substrate spans x -30 to -10 and the fixture x 10 to 30, which leaves the middle empty
    // so that the background can be probed at x = 0.
    substrate.meshes = {BoxMesh(SubstrateMesh, -30, -30, -2, -10, 30, -1)};
    substrate.colour = {0.0f, 0.0f, 1.0f};
    g_viewLists.m_substrateList.push_back(substrate);
    ViewRecord fixture;
    fixture.meshes = {BoxMesh(FixtureMesh, 10, -30, -2, 30, 30, -1)};
    fixture.colour = {0.0f, 1.0f, 0.0f};
    g_viewLists.m_fixtureList.push_back(fixture);
    PublishPart(part);
    g_resultFloatCount = 0;
    UpdateCamera(0.1f, 100.0f);
    RenderFrame(g_beadResultArrays);
    auto const frame = view->Frame();
    auto const onSubstrate = At(frame, {-20, 0, -1});
    EXPECT_GT(onSubstrate[2], 150);
    EXPECT_LT(onSubstrate[0], 60);
    EXPECT_NEAR(At(frame, {20, 0, -1})[1], 128, 1); // the fixture waits for beads
    EXPECT_NEAR(At(frame, {0, 0, -1})[0], 128, 1);

    // With beads the fixture and the gradient background come too.
    auto const full = Draw(0);
    // Facing up, the fixture keeps 0.65 of its colour, less the darkening to the right.
    auto const onFixture = At(full, {20, 0, -1});
    EXPECT_GT(onFixture[1], 120);
    // The grey clear colour would pass the green check above, so low red is what proves that the
    // fixture is there.
    EXPECT_LT(onFixture[0], 30);
    // Row 0 of the frame is the top of the picture.
    EXPECT_GT(full.Pixel(Width / 2, 1)[0], 240);         // white at the top
    EXPECT_LT(full.Pixel(Width / 2, Height - 2)[0], 50); // dark at the bottom
}

namespace
{
// A small job on a plate between two clamps: five layers of a 30 x 20 mm loop, printed by a nozzle in a
// holder.
SimulationJob FixtureJob()
{
    std::vector<std::shared_ptr<SimulationCommand>> commands = {std::make_shared<ToolChangeCommand>(10.0),
                                                                Rapid(VectorEnt(-15, -10, 20))};
    for (int layer = 0; layer < 5; ++layer)
    {
        double const z = 1.0 * (layer + 1);
        commands.push_back(Rapid(VectorEnt(-15, -10, z)));
        commands.push_back(std::make_shared<DepositionOnCommand>());
        // The four feeds run round the loop and end at its starting corner: 30 + 20 + 30 + 20 =
        // 100 mm per layer, 500 mm in all.
        for (auto [x, y] : {std::pair{15, -10}, std::pair{15, 10}, std::pair{-15, 10}, std::pair{-15, -10}})
            commands.push_back(Feed(VectorEnt(x, y, z), 1200.0, 3.0, 1.0));
        commands.push_back(std::make_shared<DepositionOffCommand>(2.0));
    }
    // Lifts the tool well clear of the top layer, which lies at z = 5.
    commands.push_back(Rapid(VectorEnt(-15, -10, 30)));
    SimulationJob job = JobOf(std::move(commands));
    job.beadMeshPath = Data("bead.stl").wstring();
    job.substrateStlPath = Data("plate.stl").wstring();
    job.fixtureStlPath = Data("clamp.stl").wstring();
    job.fixtureColour = 128;
    job.operations[0]->toolStlPath = Data("nozzle.stl").wstring();
    job.operations[0]->holderStlPath = Data("holder.stl").wstring();
    return job;
}

class FixtureJobTest : public SimulatorTest
{
protected:
    void TearDown() override
    {
        PublishPart(nullptr);
        g_newPart = false;
        g_resultFloatCount = 0;
        ResetCamera();
        SimulatorTest::TearDown();
    }
};
} // namespace

TEST_F(FixtureJobTest, RendersTheLoadedJobIntoAPng)
{
    int const width = 480;
    int const height = 360;
    GlView view(width, height);
    ASSERT_TRUE(view.loaded);
    // The part's constructor takes no arguments and finds the job through this global path, so
    // both the path and the file must be in place before the part is made.
    g_simulationFilePath = (folder / "Thermic.bin").wstring();
    WriteSimulationFile(folder / "Thermic.bin", FixtureJob());
    auto part = std::make_shared<GraphicPart3D>();
    std::size_t const beads = part->beads.size();
    ASSERT_GT(beads, 400u);
    CreateResultMaps(*part, g_beadResultArrays);
    PublishPart(part);
    SetLoadCameraStart();
    ClampZoom();
    // Close up, as number pad 5 puts it.
    g_camera.zoomDistance = 5.0f;

    auto frameAt = [&](std::int32_t step)
    {
        g_beadResultArrays.currentPosition = step;
        UpdateCamera(0.1f, 100.0f);
        RenderFrame(g_beadResultArrays);
        return view.Frame();
    };
    auto const first = frameAt(1);
    // Three quarters of the way through the job. Multiplying before dividing keeps the integer
    // result from losing more than the final fraction.
    std::int32_t const step = std::int32_t(g_viewLists.m_entityList.size() * 3 / 4);
    auto const frame = frameAt(step);
    EXPECT_EQ(g_lastBeadInstances, step);
    ASSERT_TRUE(glstub::SavePng(frame, std::filesystem::path(ORVEX_TEST_OUTPUT) / "fixture-job.png"));

    // Counts pixels by colour instead of probing fixed points, so the test does not depend on
    // exactly where the meshes land. Each condition adds 0 or 1.
    int toolPixels = 0, fixturePixels = 0, changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto const p = frame.Pixel(x, y);
            toolPixels += p[0] > 150 && p[1] > 150 && p[2] < 80;
            // The job's fixture colour of 128 shows up as dark red, with hardly any green or blue.
            fixturePixels += p[0] > 60 && p[1] < 20 && p[2] < 20;
            changed += p != first.Pixel(x, y);
        }
    EXPECT_GT(toolPixels, 50);
    EXPECT_GT(fixturePixels, 50);
    EXPECT_GT(changed, 500); // the beads laid since the first step
}

namespace
{
// Thermal mode: the beads laid so far are coloured from the heat history, and a bead's pause holds playback.
class ThermalStepTest : public SimulatorTest
{
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        g_thermalMode = true;
        g_simulationFilePath = (folder / "Thermic.bin").wstring();
        part.StepJob(JobOf({Rapid(VectorEnt(0, 0, 1)), std::make_shared<DepositionOnCommand>(),
                            Feed(VectorEnt(6, 0, 1), 600, 3.0, 1.0)}));
        // One travel bead, then one bead for each of the 6 mm of feed.
        ASSERT_EQ(part.beads.size(), 7u);
        part.beads[3].heat->pauseAfter = 12.0;
        CreateResultMaps(part, g_beadResultArrays);
        ASSERT_TRUE(g_heatMap && g_heatMap->mapped);
        ForgetViewGlObjects();
        g_playing = true;
    }
    void TearDown() override
    {
        g_playing = false;
        g_toolHidden = false;
        g_colourByTemperature = false;
        ForgetViewGlObjects();
        SimulatorTest::TearDown();
    }
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
};
} // namespace

// Each call stands for one frame. The held time grows by 5 s per call until it exceeds the pause,
// and then playback resumes from the saved state.
TEST_F(ThermalStepTest, APauseHoldsPlaybackFiveSecondsAFrame)
{
    BeadResultArrays& arrays = g_beadResultArrays;
    // Stepping from 0 to 6 stops at bead 3, whose 12 s pause holds three frames.
    UpdateThermalStep(part, arrays, 6);
    EXPECT_FALSE(g_playing.load());
    EXPECT_EQ(part.pauseOffset, 5);
    EXPECT_TRUE(part.savedPlaying);
    // The displayed time trails the offset by one frame: with the offset at 5 it is still the
    // deposition time, and at 10 it is 5 s later.
    EXPECT_DOUBLE_EQ(part.displayedTime, part.beads[3].heat->depositionTime);
    UpdateThermalStep(part, arrays, 6);
    EXPECT_EQ(part.pauseOffset, 10);
    EXPECT_DOUBLE_EQ(part.displayedTime, part.beads[3].heat->depositionTime + 5);
    UpdateThermalStep(part, arrays, 6);
    EXPECT_EQ(part.pauseOffset, 15);
    EXPECT_FALSE(g_playing.load());
    UpdateThermalStep(part, arrays, 6);
    EXPECT_EQ(part.pauseOffset, 0); // 12 - 15 < 0: the pause is over
    EXPECT_TRUE(g_playing.load());
    EXPECT_FALSE(g_toolHidden.load()); // bead 3 was laid depositing

    // Grey without temperature colours; the travel bead keeps display 1 but its tiny scale.
    for (int a = 0; a < 3; ++a)
    {
        // Index 3 + a is bead 1, the first laid bead, while index a is bead 0, the travel bead.
        EXPECT_FLOAT_EQ(arrays.colours[3 + a], 0.35f);
        EXPECT_FLOAT_EQ(arrays.displays[a], 1.0f);
        EXPECT_FLOAT_EQ(arrays.scales[a], 0.0001f);
    }

    // With temperature colours, the heat history row of the target bead gives them.
    g_colourByTemperature = true;
    float* heat = static_cast<float*>(g_heatMap->data);
    // The rows of the history are packed as a triangle: row k starts at k(k - 1) / 2, so row 3
    // starts at 3. Adding 1 picks bead 1 within that row.
    std::uint64_t const rowStart = 3 * 2 / 2;
    heat[rowStart + 1] = float(part.colourReference);
    // Makes the next call a single step from 2 to 3.
    g_previousStep = 2;
    UpdateThermalStep(part, arrays, 3);
    // Bead 1 was given exactly the reference temperature, so its colour must be the one for a
    // temperature equal to the reference.
    auto const hot = TemperatureToColour(part.colourReference, part.colourReference);
    for (int a = 0; a < 3; ++a)
        EXPECT_FLOAT_EQ(arrays.colours[3 + a], float(hot[std::size_t(a)]));
}
