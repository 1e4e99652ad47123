/*
 * Draws one frame of the build view and, in thermal mode, recolours the bead instances beforehand.
 * RenderFrame runs the passes in a fixed order: background, fixture, substrate, then tool, holder
 * and beads. A pass makes its GL objects on first use, keeps their names in globals here or on the
 * bead shape mesh, and binds them again for each frame. UpdateThermalStep belongs before
 * RenderFrame: it writes the instance arrays the bead pass uploads, and it reads g_previousStep,
 * which that pass sets once it has drawn.
 */
#include "Pyravue/BuildViewRenderer.h"

#include "Pyravue/BeadHeatModel.h"
#include "Pyravue/GlContext.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ParallelFor.h"
#include "Pyravue/ShaderSources.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewCamera.h"
#include "Pyravue/ViewState.h"

#include <cmath>
#include <vector>

// UpdateThermalStep starts its search for skipped pauses just after this step.
std::int32_t g_previousStep = 0;
std::int32_t g_lastBeadInstances = 0;

namespace
{
// GL names of a pass that draws one plain mesh.
struct MeshPass
{
    GLuint vertexArray = NotMade;
    GLuint vertexBuffer = NotMade;
    GLuint normalBuffer = NotMade;
    GLuint colourBuffer = NotMade;
    GLuint program = NotMade;
    // Set when MeshRecordPass uploads its mesh; the background draws a fixed six vertices and
    // leaves it at 0.
    GLsizei vertexCount = 0;
};

// GL names of the tool or of the holders: the buffers that keep their first upload.
struct ToolPass
{
    GLuint vertexArray = NotMade;
    GLuint vertexBuffer = NotMade;
    GLuint scaleBuffer = NotMade;
    GLuint vertexColourBuffer = NotMade;
    GLuint normalBuffer = NotMade;
    GLuint colourOffsetBuffer = NotMade;
};

// These names are valid only in the context that made them, so ForgetViewGlObjects has to reset
// them before another context is drawn to.
MeshPass g_background;
MeshPass g_fixture;
MeshPass g_substrate;
ToolPass g_toolPass;
ToolPass g_holderPass;
GLuint g_toolProgram = NotMade;
GLuint g_beadProgram = NotMade;
// The part whose beads were released last. It is only compared by address, never dereferenced, so
// it does not keep the part alive.
GraphicPart3D const* g_beadsReleasedFor = nullptr;

// Builds the program on the first call and returns the stored id afterwards. A failed build stores
// 0, which differs from NotMade, so the shaders are not compiled again on every frame.
GLuint Program(GLuint& id, ShaderSource const& source)
{
    if (id == NotMade)
        id = BuildShaderProgram(source.vertex, source.fragment);
    return id;
}

// Makes a new buffer on each call and leaves it bound to GL_ARRAY_BUFFER. The caller owns the
// name: it either stores it for later frames or deletes it after the draw.
GLuint StaticBuffer(std::size_t floats, float const* data)
{
    GLuint buffer = 0;
    glext::glGenBuffers(1, &buffer);
    glext::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glext::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats * sizeof(float)), data, GL_STATIC_DRAW);
    return buffer;
}

GLuint StaticBuffer(std::vector<float> const& data)
{
    return StaticBuffer(data.size(), data.data());
}

// Binds a tightly packed vec3 attribute to the buffer.
void Attribute(GLuint location, GLuint buffer, GLuint divisor = 0)
{
    glext::glEnableVertexAttribArray(location);
    glext::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The attribute takes its source from the buffer bound to GL_ARRAY_BUFFER at this moment, so
    // the bind above has to come first. Stride 0 means three floats follow each other without
    // gaps.
    glext::glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Divisor 0 advances the attribute per vertex, 1 per instance. It is set on every call because
    // the vertex array remembers the previous value.
    glext::glVertexAttribDivisor(location, divisor);
}

// Uniforms go to the program in use, so glUseProgram(program) must come before this call. A name
// the program does not have gives location -1, which GL ignores.
void SetMatrix(GLuint program, char const* name, Matrix4 const& matrix)
{
    glext::glUniformMatrix4fv(glext::glGetUniformLocation(program, name), 1, GL_FALSE, matrix.Data());
}

// Column 0 carries the view's width and height, the other columns are the identity's.
Matrix4 WidthHeight()
{
    Matrix4 m = Matrix4::Identity();
    m[0][0] = float(g_camera.viewWidth.load());
    m[0][1] = float(g_camera.viewHeight.load());
    return m;
}

void BackgroundPass()
{
    MeshPass& pass = g_background;
    if (pass.vertexArray == NotMade)
    {
        glext::glGenVertexArrays(1, &pass.vertexArray);
        glext::glBindVertexArray(pass.vertexArray);
        // Two triangles that cover the whole of clip space, so the pass needs no camera matrix.
        std::vector<float> const corners = {-1, 1, 0, -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0};
        float const dark = 0.125f;
        // One colour per corner in the order above: white where y is 1 and dark where y is -1,
        // which gives a gradient from top to bottom.
        std::vector<float> const colours = {1, 1, 1, dark, dark, dark, dark, dark, dark,
                                            1, 1, 1, 1,    1,    1,    dark, dark, dark};
        std::vector<float> const normals(18, 0.0f);
        pass.vertexBuffer = StaticBuffer(corners);
        pass.normalBuffer = StaticBuffer(normals);
        pass.colourBuffer = StaticBuffer(colours);
    }
    glext::glBindVertexArray(pass.vertexArray);
    GLuint const program = Program(pass.program, BackgroundShader);
    glext::glUseProgram(program);
    Attribute(0, pass.vertexBuffer);
    Attribute(1, pass.normalBuffer);
    Attribute(2, pass.colourBuffer);
    // The bead pass may have left the polygon mode at lines in the previous frame, so the fill
    // mode is set again.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Fixture or substrate: the first mesh of the first record, in the record's colour.
void MeshRecordPass(MeshPass& pass, ViewRecordList const& list, ShaderSource const& shader)
{
    // The check comes before any GL call, so an empty list makes no objects and the upload can
    // still happen in a later frame.
    if (list.empty() || list.front().meshes.empty())
        return;
    ViewRecord const& record = list.front();
    m_renderingData const& mesh = *record.meshes.front();
    // Vertices, normals, colour and count are taken from the record once. Later changes to the
    // list do not show until the pass is reset.
    if (pass.vertexArray == NotMade)
    {
        glext::glGenVertexArrays(1, &pass.vertexArray);
        glext::glBindVertexArray(pass.vertexArray);
        // The shader takes a colour per vertex, so the record's single colour is repeated for each
        // vertex: a mesh of 9 floats has 3 vertices and gets 3 copies.
        std::vector<float> colours(mesh.vertices.size());
        for (std::size_t i = 0; i + 2 < colours.size(); i += 3)
        {
            colours[i] = record.colour[0];
            colours[i + 1] = record.colour[1];
            colours[i + 2] = record.colour[2];
        }
        pass.vertexBuffer = StaticBuffer(mesh.vertices);
        pass.normalBuffer = StaticBuffer(mesh.normals);
        pass.colourBuffer = StaticBuffer(colours);
        pass.vertexCount = GLsizei(mesh.vertices.size() / 3);
    }
    glext::glBindVertexArray(pass.vertexArray);
    GLuint const program = Program(pass.program, shader);
    glext::glUseProgram(program);
    SetMatrix(program, "MVP", g_camera.cameraMatrix);
    SetMatrix(program, "width_height", WidthHeight());
    Attribute(0, pass.vertexBuffer);
    Attribute(1, pass.normalBuffer);
    Attribute(2, pass.colourBuffer);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDrawArrays(GL_TRIANGLES, 0, pass.vertexCount);
}

// The heat records and the bead list are no longer needed outside thermal mode: the instance arrays hold
// what the view draws.
void ReleaseBeads(GraphicPart3D& part)
{
    // In thermal mode the beads must stay, because UpdateThermalStep reads them before each frame.
    // Otherwise the release runs once per part.
    if (g_beadsReleasedFor == &part || g_thermalMode.load())
        return;
    g_beadsReleasedFor = &part;
    for (GraphicBead3D& bead : part.beads)
        bead.heat.reset();
    // Swapping with an empty list gives back the storage as well; clear() would keep the capacity.
    GraphicBeadList().swap(part.beads);
    // The heat parameters share ownership of their own copy of the list, so that copy has to be
    // replaced too before its memory can go.
    part.heatParams->SetBeads(std::make_shared<GraphicBeadList const>());
}

// Draws the mesh as a single instance. Five buffers are uploaded on the first draw and kept in the
// pass; offset, direction and switch buffers follow the current step, so they are made for this
// draw and deleted after it.
void DrawToolMesh(ToolPass& pass, m_renderingData& mesh, ViewRecord const& step)
{
    if (pass.vertexArray == NotMade)
    {
        glext::glGenVertexArrays(1, &pass.vertexArray);
        glext::glBindVertexArray(pass.vertexArray);
        pass.vertexBuffer = StaticBuffer(mesh.vertices);
        pass.scaleBuffer = StaticBuffer(mesh.scalebuffer1);
        pass.vertexColourBuffer = StaticBuffer(mesh.vertexColor);
        pass.normalBuffer = StaticBuffer(mesh.normals);
        pass.colourOffsetBuffer = StaticBuffer(mesh.color_Offset);
    }
    glext::glBindVertexArray(pass.vertexArray);
    GLuint const offsetBuffer = StaticBuffer(mesh.aOffset);
    GLuint const directionBuffer = StaticBuffer(mesh.normalbuffer2);
    GLuint const switchBuffer = StaticBuffer(mesh.boolbuffer2);

    GLuint const program = Program(g_toolProgram, ToolShader);
    glext::glUseProgram(program);
    // The camera matrix moved to the step's position; the rotation from the step's orientation is
    // multiplied on afterwards, so the mesh turns about its own origin and not about the scene's.
    Matrix4 const model =
        Translate(g_camera.cameraMatrix, {step.position[0], step.position[1], step.position[2]});
    SetMatrix(program, "MVP",
              model * RotationFromMinusZ({step.orientation[0], step.orientation[1], step.orientation[2]}));
    SetMatrix(program, "width_height", WidthHeight());
    Attribute(0, pass.vertexBuffer);
    Attribute(1, pass.vertexColourBuffer);
    Attribute(2, offsetBuffer, 1);
    Attribute(3, pass.colourOffsetBuffer, 1);
    Attribute(4, pass.scaleBuffer, 1);
    Attribute(5, directionBuffer, 1);
    // Unlike locations 2 to 5, the switch buffer holds three floats for every vertex, so it keeps
    // divisor 0.
    Attribute(6, switchBuffer);
    Attribute(7, pass.normalBuffer);
    glext::glDrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(mesh.vertices.size() / 3), 1);
    for (GLuint location = 0; location < 8; ++location)
        glext::glDisableVertexAttribArray(location);
    // The draw has been issued, so the per-draw buffers can go. The next call points locations 2,
    // 5 and 6 at new ones.
    GLuint const perDraw[] = {offsetBuffer, directionBuffer, switchBuffer};
    glext::glDeleteBuffers(3, perDraw);
}

// Draws the tool and holder at the record with index position; a position outside the list draws
// neither. The meshes come from the first record, while the record at position supplies only the
// pose and the depositing flag.
void DrawToolMeshes(GraphicPart3D& part, std::int32_t position)
{
    ViewRecordList& entities = g_viewLists.m_entityList;
    if (position < 0 || std::size_t(position) >= entities.size())
        return;
    ViewRecord const& step = entities[std::size_t(position)];
    bool toolSeen = false;
    for (auto const& meshPointer : entities.front().meshes)
    {
        m_renderingData& mesh = *meshPointer;
        if (mesh.meshKind != ToolMesh)
            continue;
        // The first tool mesh in the list is the tool and later ones are holders. The flag is set
        // even when the tool is hidden, so a holder never takes its place.
        bool const isTool = !toolSeen;
        toolSeen = true;
        // The tool shows only on depositing steps; the holder depends on its own hide flag alone.
        bool const drawn = isTool ? !g_toolHidden.load() && step.depositing : !g_holderHidden.load();
        if (!drawn)
            continue;
        // Reached only when a tool or holder is about to be drawn, so the beads stay in memory
        // until the first such frame.
        ReleaseBeads(part);

        std::size_t const vertexFloats = mesh.vertices.size();
        mesh.normalbuffer2.resize(3);
        mesh.scalebuffer1.resize(3);
        mesh.aOffset.resize(3);
        mesh.vertexColor.assign(vertexFloats, 0.0f);
        mesh.boolbuffer2.resize(vertexFloats);
        // A size of 3 is left alone; any other size becomes three floats per record. Only the
        // first three are written below, and the single instance reads no more than those.
        if (mesh.color_Offset.size() != 3)
            mesh.color_Offset.resize(3 * entities.size());
        for (std::size_t i = 0; i + 2 < vertexFloats; i += 3)
        {
            mesh.boolbuffer2[i] = 1.0f;
            mesh.boolbuffer2[i + 1] = -1.0f;
            mesh.boolbuffer2[i + 2] = -1.0f;
        }
        mesh.scalebuffer1 = {1.0f, 1.0f, 1.0f};
        mesh.normalbuffer2 = {step.orientation[0], step.orientation[1], step.orientation[2]};
        // A negative bead index counts as 0, and one past the end of the list falls back to the
        // current step's own record.
        std::size_t const beadStep = std::size_t(std::max(step.beadIndex, 0));
        ViewRecord const& beadRecord = beadStep < entities.size() ? entities[beadStep] : step;
        // The offset is relative to the first record: a bead at x = 12 with the first record at x
        // = 10 gives 2.
        for (int a = 0; a < 3; ++a)
            mesh.aOffset[std::size_t(a)] =
                beadRecord.position[std::size_t(a)] - entities.front().position[std::size_t(a)];
        float const yellow[3] = {1.0f, 1.0f, 0.0f};
        float const grey[3] = {0.6f, 0.6f, 0.6f};
        float const* colour = isTool ? yellow : grey;
        for (int a = 0; a < 3; ++a)
            mesh.color_Offset[std::size_t(a)] = colour[a];

        DrawToolMesh(isTool ? g_toolPass : g_holderPass, mesh, step);
    }
}

// Draws the bead shape once per bead already laid. Buffers are kept on the shape mesh and filled
// on first use, so position, scale and display values are uploaded once; colours are uploaded for
// every frame in thermal mode.
void DrawBeadInstances(BeadResultArrays const& arrays, std::int32_t floatCount)
{
    ViewRecordList const& entities = g_viewLists.m_entityList;
    if (entities.empty() || entities.front().meshes.empty())
        return;
    m_renderingData& shape = *entities.front().meshes.front();
    if (!shape.glIds)
    {
        shape.glIds = std::make_shared<BeadMeshGlIds>();
        glext::glGenVertexArrays(1, &shape.glIds->vertexArray);
    }
    BeadMeshGlIds& ids = *shape.glIds;
    glext::glBindVertexArray(ids.vertexArray);
    std::size_t const floats = std::size_t(floatCount);
    bool const thermal = g_thermalMode.load();
    if (ids.positionBuffer == NotMade)
        ids.positionBuffer = StaticBuffer(floats, arrays.positions);
    GLuint colourBuffer = ids.colourBuffer;
    // The thermal colour buffer stays out of ids, so it can be deleted after the draw while a
    // stored buffer for the other mode is left untouched.
    if (thermal)
        colourBuffer = StaticBuffer(floats, arrays.colours);
    else if (ids.colourBuffer == NotMade)
        colourBuffer = ids.colourBuffer = StaticBuffer(floats, arrays.colours);
    if (ids.scaleBuffer == NotMade)
        ids.scaleBuffer = StaticBuffer(floats, arrays.scales);
    if (ids.meshVertexBuffer == NotMade)
        ids.meshVertexBuffer = StaticBuffer(shape.vertices);
    if (ids.meshNormalBuffer == NotMade)
        ids.meshNormalBuffer = StaticBuffer(shape.normals);
    if (ids.displayBuffer == NotMade)
        ids.displayBuffer = StaticBuffer(floats, arrays.displays);

    // BeadPass builds this program just before the call; it is not made here.
    GLuint const program = g_beadProgram;
    glext::glUseProgram(program);
    SetMatrix(program, "width_height", WidthHeight());
    SetMatrix(program, "model_matrix", g_camera.cameraMatrix);
    Attribute(0, ids.meshVertexBuffer);
    Attribute(1, ids.meshNormalBuffer);
    Attribute(2, ids.positionBuffer, 1);
    Attribute(3, colourBuffer, 1);
    Attribute(4, ids.scaleBuffer, 1);
    Attribute(5, ids.displayBuffer, 1);
    // Never more instances than the arrays hold.
    std::int32_t const instances = std::clamp(arrays.currentPosition, 0, floatCount / 3);
    // The position serves as a count: at position 4 beads 0 to 3 are drawn, the same ones
    // UpdateThermalStep fills for target 4. With 30 floats the clamp stops at 10 instances.
    glext::glDrawArraysInstanced(GL_TRIANGLES, 0, GLsizei(shape.vertices.size() / 3), instances);
    g_lastBeadInstances = instances;
    for (GLuint location = 0; location < 6; ++location)
        glext::glDisableVertexAttribArray(location);
    // Only the buffer made for this frame is deleted; outside thermal mode colourBuffer is the
    // stored one and must survive.
    if (thermal)
        glext::glDeleteBuffers(1, &colourBuffer);
}

void BeadPass(GraphicPart3D& part, BeadResultArrays& arrays, std::int32_t floatCount)
{
    // The mode applies to the tool and holder as well as to the beads.
    glPolygonMode(GL_FRONT_AND_BACK, g_wireFrame.load() ? GL_LINE : GL_FILL);
    if (!g_viewLists.m_entityList.empty())
        DrawToolMeshes(part, arrays.currentPosition);
    Program(g_beadProgram, BeadShader);
    DrawBeadInstances(arrays, floatCount);
    // Written after the draw, so during the next UpdateThermalStep it still names the step shown
    // last.
    g_previousStep = arrays.currentPosition;
}
} // namespace

void RenderFrame(BeadResultArrays& arrays)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without the functions the passes call, the frame stays the clear colour.
    if (ViewFunctionsLoaded())
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glDepthRange(0.0, 0.125);
        glDepthFunc(GL_LESS);
        glViewport(g_camera.viewLeft.load(), g_camera.viewTop.load(), g_camera.viewWidth.load(),
                   g_camera.viewHeight.load());
        // The shared pointer keeps the part alive until the frame is drawn, even if another one is
        // loaded meanwhile.
        std::shared_ptr<GraphicPart3D> const part = LoadedPart();
        if (part)
        {
            std::int32_t const floatCount = g_resultFloatCount.load();
            // Without the depth test the background writes no depth either, so it cannot hide
            // anything drawn after it.
            glDisable(GL_DEPTH_TEST);
            if (floatCount > 0)
                BackgroundPass();
            glEnable(GL_DEPTH_TEST);
            // The substrate needs no results and is drawn for any loaded part; background, fixture
            // and beads wait for a positive float count.
            if (floatCount > 0)
                MeshRecordPass(g_fixture, g_viewLists.m_fixtureList, FixtureShader);
            MeshRecordPass(g_substrate, g_viewLists.m_substrateList, SubstrateShader);
            if (floatCount > 0 && g_jobLoaded.load())
                BeadPass(*part, arrays, floatCount);
        }
    }
    // Outside the checks, so a frame with nothing to draw still presents the clear colour.
    SwapBuffers(g_viewDc.load());
}

// Writes only the three floats at 3 * bead.index in each array, so ranges of beads can be filled
// in parallel as long as their indices differ. rowStart is the first float of the current step's
// row in the heat history.
void FillBeadInstanceThermal(GraphicPart3D const& part, GraphicBead3D const& bead, BeadResultArrays& arrays,
                             std::uint64_t rowStart)
{
    std::uint64_t const i = bead.index;
    // A negative float count is raised to 0 before the conversion, as it would otherwise turn into
    // a huge unsigned limit. With 30 floats index 9 passes (29 < 30) and index 10 is skipped.
    if (i >= part.beads.size() || 3 * i + 2 >= std::uint64_t(std::max(arrays.floatCount, 0)))
        return;
    auto set = [i](float* array, float a, float b, float c)
    {
        array[3 * i] = a;
        array[3 * i + 1] = b;
        array[3 * i + 2] = c;
    };
    set(arrays.positions, float(bead.position.x), float(bead.position.y), float(bead.position.z));
    set(arrays.displays, 1.0f, 1.0f, 1.0f);
    // A bead that is not depositing or not fed keeps its slot, so later indices stay in place, but
    // is scaled down until it is practically invisible.
    if (!(bead.depositing && bead.fromFeed))
    {
        set(arrays.colours, 0.0f, 0.0f, 1.0f);
        set(arrays.scales, 0.0001f, 0.0001f, 0.0001f);
        return;
    }
    IMapMemoryUtility2 const* heatMap = g_heatMap.get();
    // The whole float must lie inside the mapping: with rowStart 6 and bead 2 it is float 8, so at
    // least 36 bytes are needed. Otherwise the bead turns grey.
    if (g_colourByTemperature.load() && heatMap && heatMap->mapped &&
        (rowStart + i + 1) * sizeof(float) <= heatMap->size)
    {
        float const temperature = static_cast<float const*>(heatMap->data)[rowStart + i];
        auto const c = TemperatureToColour(temperature, part.colourReference);
        set(arrays.colours, float(c[0]), float(c[1]), float(c[2]));
    }
    else
        set(arrays.colours, 0.35f, 0.35f, 0.35f);
    set(arrays.scales, float(bead.width), float(bead.width), float(bead.displayHeight));
}

// Picks the bead to show, handles its pause and fills every bead before it. During a pause,
// playback is off and each call moves the offset on by 5 until the pause is used up.
void UpdateThermalStep(GraphicPart3D& part, BeadResultArrays& arrays, std::int32_t position)
{
    std::size_t const beadCount = part.beads.size();
    if (beadCount == 0)
        return;
    // A position outside the bead list falls back to bead 0, for which no instances are filled.
    std::size_t target = position >= 0 && std::size_t(position) < beadCount ? std::size_t(position) : 0;
    std::size_t const first =
        g_previousStep >= 0 && std::size_t(g_previousStep) < beadCount ? std::size_t(g_previousStep) + 1 : 1;
    // Playback can jump over several beads in one frame. The first skipped bead with a pause
    // becomes the target: from step 10 to 20 with a pause at 14, the target is 14.
    for (std::size_t b = first; b < target; ++b)
        if (part.beads[b].heat && part.beads[b].heat->pauseAfter > 0.0)
        {
            target = b;
            break;
        }
    GraphicBead3D const& bead = part.beads[target];
    // A bead without a heat record counts as having no pause and deposition time 0.
    double const pauseAfter = bead.heat ? bead.heat->pauseAfter : 0.0;
    double const depositionTime = bead.heat ? bead.heat->depositionTime : 0.0;
    // A pause of 12 leaves 12, 7, 2 and then -3 over four calls, as the offset goes 0, 5, 10, 15.
    auto stepsLeft = static_cast<std::int64_t>(std::ceil(pauseAfter)) - part.pauseOffset;
    part.displayedTime = depositionTime + part.pauseOffset;
    g_toolHidden.store(!bead.depositing);
    // The offset has stepped past the end of the pause, so playback returns to the state it had
    // before the hold.
    if (stepsLeft < 0)
    {
        part.pauseOffset = 0;
        stepsLeft = 0;
        g_playing.store(part.savedPlaying);
        part.savedPlaying = g_playing.load();
    }
    // Saved only at the start of a pause. Later calls would save the false that the hold itself
    // has stored, and playback would not resume.
    if (part.pauseOffset == 0)
        part.savedPlaying = g_playing.load();

    // The row for bead n holds n floats, one for each earlier bead, so it starts after 0 + 1 + ...
    // + (n - 1) floats: row 4 starts at 6. The test for 0 keeps target - 1 from wrapping.
    std::uint64_t const rowStart = std::uint64_t(target) * (target == 0 ? 0 : target - 1) / 2;
    ParallelFor(target, 4096,
                [&](std::size_t begin, std::size_t end)
                {
                    for (std::size_t i = begin; i < end; ++i)
                        FillBeadInstanceThermal(part, part.beads[i], arrays, rowStart);
                });
    if (stepsLeft == 0)
    {
        part.pauseOffset = 0;
        g_playing.store(part.savedPlaying);
    }
    else
    {
        g_playing.store(false);
        part.pauseOffset += 5;
    }
}

// Only resets the names and deletes nothing in GL, so it can run when the old context is already
// gone. The passes then make their objects again on their next draw.
void ForgetViewGlObjects()
{
    g_background = MeshPass();
    g_fixture = MeshPass();
    g_substrate = MeshPass();
    g_toolPass = ToolPass();
    g_holderPass = ToolPass();
    g_toolProgram = NotMade;
    g_beadProgram = NotMade;
    g_beadsReleasedFor = nullptr;
    g_previousStep = 0;
    g_lastBeadInstances = 0;
}

ViewPrograms BuiltViewPrograms()
{
    // The values are matched by position, so their order has to follow the fields of ViewPrograms.
    return {g_background.program, g_beadProgram, g_fixture.program, g_substrate.program, g_toolProgram};
}
