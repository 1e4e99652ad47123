/*
 * Holds the GLSL texts of the view's programs and pairs them into vertex and fragment sources.
 * Each vertex shader places a vertex and works out or passes on its colour; the fragment shader
 * finishes it, with screen-fixed noise on the substrate and the tool. The texts are joined from
 * literals at compile time, which is why the noise functions and the common mesh fragment are
 * macros. Names and types of the values handed over must agree within a pair, and the attribute
 * locations with the buffers the drawing code binds. Normals are not transformed, so the light
 * stays fixed to the model when the camera turns.
 */
#include "Pyravue/ShaderSources.h"

namespace
{
// 2-D simplex noise with a sine hash.
#define PYRAVUE_NOISE                                                                                        \
    "vec2 hash(vec2 p)\n"                                                                                    \
    "{\n"                                                                                                    \
    "    p = vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)));\n"                                \
    "    return -1.0 + 2.0 * fract(sin(p) * 43758.5453123);\n"                                               \
    "}\n"                                                                                                    \
    "float noise(vec2 p)\n"                                                                                  \
    "{\n"                                                                                                    \
    "    const float K1 = 0.366025404;\n"                                                                    \
    "    const float K2 = 0.211324865;\n"                                                                    \
    "    vec2 i = floor(p + (p.x + p.y) * K1);\n"                                                            \
    "    vec2 a = p - i + (i.x + i.y) * K2;\n"                                                               \
    "    vec2 o = (a.x > a.y) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);\n"                                          \
    "    vec2 b = a - o + K2;\n"                                                                             \
    "    vec2 c = a - 1.0 + 2.0 * K2;\n"                                                                     \
    "    vec3 h = max(0.5 - vec3(dot(a, a), dot(b, b), dot(c, c)), 0.0);\n"                                  \
    "    vec3 n = h * h * h * h * vec3(dot(a, hash(i + 0.0)), dot(b, hash(i + o)), dot(c, hash(i + "         \
    "1.0)));\n"                                                                                              \
    "    return dot(n, vec3(70.0, 70.0, 70.0));\n"                                                           \
    "}\n"

// The positions go out unchanged with w = 1, so the mesh has to be given in clip space already: x
// and y from -1 to 1 cover the whole viewport, whatever the camera does. The alpha of 1.25 lies
// above one and is clamped to 1 by an ordinary normalised colour buffer.
char const BackgroundVertex[] = "#version 330 core\n"
                                "layout(location = 0) in vec3 vertices;\n"
                                "layout(location = 1) in vec3 normals;\n"
                                "layout(location = 2) in vec3 colors;\n"
                                "out vec4 pcolor;\n"
                                "void main()\n"
                                "{\n"
                                "    gl_Position = vec4(vertices, 1.0);\n"
                                "    pcolor = vec4(colors, 1.25);\n"
                                "}\n";

// The gradient comes from the rasteriser: pcolor is interpolated between the corners of each
// triangle, so the corner colours alone define it.
char const BackgroundFragment[] = "#version 330 core\n"
                                  "in vec4 pcolor;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    color = pcolor;\n"
                                  "}\n";

// Locations 0 and 1 vary per mesh vertex, 2 to 5 per bead. The vertex is scaled before the bead's
// position is added; the other order would scale the position too. The result goes straight to
// clip space, so model_matrix must include view and projection. Shading mixes one third lit colour
// with two thirds plain colour. A face pointing up has cosTheta 1 and k 0.25, giving 1.25 / 3 + 2
// / 3 = 1.083 times the colour; a face along y gets 0.375 / 3 + 2 / 3 = 0.792, one along x 0.75.
char const BeadVertex[] = "#version 330 core\n"
                          "layout(location = 0) in vec3 vertexPosition_modelspace;\n"
                          "layout(location = 1) in vec3 vertexNormal_modelspace;\n"
                          "layout(location = 2) in vec3 positionInstanced;\n"
                          "layout(location = 3) in vec3 colorInstanced;\n"
                          "layout(location = 4) in vec3 scaleInstanced;\n"
                          "layout(location = 5) in vec3 displayInstanced;\n"
                          "uniform mat4 model_matrix;\n"
                          "uniform mat4 width_height;\n"
                          "out vec3 b_color;\n"
                          "out vec3 b_display;\n"
                          "out float m_width;\n"
                          "out float m_height;\n"
                          "void main()\n"
                          "{\n"
                          "    vec3 n = normalize(vertexNormal_modelspace);\n"
                          "    float cosTheta = clamp(dot(n, vec3(0.0, 0.0, 1.0)), 0.0, 1.0);\n"
                          "    float k = 0.25;\n"
                          "    if (n[2] > 0.5 || n[2] < -0.5)\n"
                          "        k = 0.25;\n"
                          "    else if (n[1] > 0.5 || n[1] < -0.5)\n"
                          "        k = 0.375;\n"
                          "    vec3 c = colorInstanced * cosTheta + colorInstanced * k;\n"
                          "    b_color = (c / 9.0) * 3.0 + (colorInstanced / 9.0) * 6.0;\n"
                          "    gl_Position = model_matrix * vec4(vertexPosition_modelspace * scaleInstanced "
                          "+ positionInstanced, 1.0);\n"
                          "    b_display = displayInstanced;\n"
                          "    m_width = width_height[0][0];\n"
                          "    m_height = width_height[0][1];\n"
                          "}\n";

// The third display float becomes the alpha. FillBeadInstances writes 1 for a shown bead and 0 for
// a hidden one, which takes effect only while blending is on; without it the hidden bead is still
// tiny through its scale.
char const BeadFragment[] = "#version 330 core\n"
                            "in vec3 b_color;\n"
                            "in vec3 b_display;\n"
                            "out vec4 color;\n"
                            "void main()\n"
                            "{\n"
                            "    color = vec4(b_color, b_display[2]);\n"
                            "}\n";

// Serves both the fixture and the substrate, so a change here shows in both. The first two floats
// of the width_height matrix (column 0, rows 0 and 1) carry the size by which the fragment shader
// divides gl_FragCoord, so they must be the viewport's width and height in pixels and not zero.
// They are the same at each vertex, hence interpolation leaves them unchanged.
char const MeshVertex[] = "#version 330 core\n"
                          "layout(location = 0) in vec3 vertices;\n"
                          "layout(location = 1) in vec3 normals;\n"
                          "layout(location = 2) in vec3 colors;\n"
                          "uniform mat4 MVP;\n"
                          "uniform mat4 width_height;\n"
                          "out vec3 m_colors;\n"
                          "out vec3 m_normals;\n"
                          "out float m_width;\n"
                          "out float m_height;\n"
                          "void main()\n"
                          "{\n"
                          "    gl_Position = MVP * vec4(vertices, 1.0);\n"
                          "    m_colors = colors;\n"
                          "    m_normals = normals;\n"
                          "    m_width = width_height[0][0];\n"
                          "    m_height = width_height[0][1];\n"
                          "}\n";

// The fixture and substrate fragments differ in the darkening f and the factor of faces facing up.
#define PYRAVUE_MESH_FRAGMENT(darkening, upFactor)                                                           \
    "#version 330 core\n"                                                                                    \
    "in vec3 m_colors;\n"                                                                                    \
    "in vec3 m_normals;\n"                                                                                   \
    "in float m_width;\n"                                                                                    \
    "in float m_height;\n"                                                                                   \
    "out vec4 color;\n" PYRAVUE_NOISE "void main()\n"                                                        \
    "{\n"                                                                                                    \
    "    vec2 p = gl_FragCoord.xy / vec2(m_width, m_height);\n"                                              \
    "    float f = " darkening ";\n"                                                                         \
    "    vec3 n = normalize(m_normals);\n"                                                                   \
    "    float cosTheta = clamp(dot(n, vec3(0.0, 0.0, 1.0)), 0.0, 1.0);\n"                                   \
    "    float cosThetaB = max(dot(n, vec3(0.0, 1.0, 0.0)), 0.0);\n"                                         \
    "    vec3 c;\n"                                                                                          \
    "    if (abs(n.z) > 0.99999)\n"                                                                          \
    "        c = m_colors * cosThetaB - m_colors * " upFactor " + m_colors;\n"                               \
    "    else if (abs(n.y) > 0.5)\n"                                                                         \
    "        c = m_colors * cosTheta - m_colors * 0.1 + m_colors;\n"                                         \
    "    else\n"                                                                                             \
    "        c = m_colors * cosTheta - m_colors * 0.05 + m_colors;\n"                                        \
    "    color = vec4(c - f * m_colors, 1.0);\n"                                                             \
    "}\n"

// The darkening grows from 0 at the left edge of the viewport to 0.1 at the right. A horizontal
// face has cosThetaB near 0 and keeps 1 - 0.35 = 0.65 of its colour, so a channel of 0.8 in the
// middle of the screen comes out as 0.8 * (0.65 - 0.05) = 0.48. Upright faces along y start from
// 0.9 and those along x from 0.95, which keeps the edges of a plain block visible.
char const FixtureFragment[] = PYRAVUE_MESH_FRAGMENT("p.x / 10.0", "0.35");
// The noise skews the plane by K1 to find the triangular cell of a point, and sums the gradients
// of its three corners, each fading to zero at a squared distance of 0.5. It swings around zero,
// so f darkens some spots and lightens others. Multiplying p.x by the aspect ratio keeps the grain
// from being stretched: at 1600 x 800 x runs from 0 to 2 and y from 0 to 1. As p is a screen
// position, the grain stays put while the part moves beneath it.
char const SubstrateFragment[] =
    PYRAVUE_MESH_FRAGMENT("(0.5 * noise(p * vec2(m_width / m_height, 1.0))) * 0.75", "0.25");

char const ToolVertex[] =
    "#version 330 core\n"
    "layout(location = 0) in vec3 vertexPosition_modelspace;\n"
    "layout(location = 1) in vec3 vertexColor;\n"
    "layout(location = 2) in vec3 aOffset;\n"
    "layout(location = 3) in vec3 color_Offset;\n"
    "layout(location = 4) in vec3 scalebuffer1;\n"
    "layout(location = 5) in vec3 normalbuffer2;\n"
    "layout(location = 6) in vec3 boolbuffer2;\n"
    "layout(location = 7) in vec3 triNormals;\n"
    "uniform mat4 MVP;\n"
    "uniform float w_ASPECT;\n"
    "out vec3 fragmentColor;\n"
    "out float alphavalue;\n"
    "void main()\n"
    "{\n"
    "    if (boolbuffer2[0] == 1.0)\n"
    "        gl_Position = MVP * vec4(vertexPosition_modelspace * scalebuffer1, 1.0);\n"
    "    else\n"
    "        gl_Position = MVP * vec4(vertexPosition_modelspace * scalebuffer1 + aOffset, 1.0);\n"
    "    vec3 n = normalize(triNormals);\n"
    "    float cosTheta = clamp(dot(n, vec3(0.0, 0.0, 1.0)), 0.0, 1.0);\n"
    "    float cosThetaB = max(dot(n, vec3(0.0, 1.0, 0.0)), 0.0);\n"
    "    float cosThetaC = max(dot(n, vec3(0.0, -1.0, 0.0)), 0.0);\n"
    "    fragmentColor = color_Offset * cosThetaC + color_Offset * 0.125 + vertexColor;\n"
    "    if (n.y > 0.1)\n"
    "        fragmentColor = color_Offset * cosThetaB + color_Offset * 0.125 + vertexColor;\n"
    "    if (n.z == 1.0)\n"
    "        fragmentColor = color_Offset * cosTheta + color_Offset * 0.25 + vertexColor;\n"
    "    alphavalue = 1.0;\n"
    "    if (color_Offset.x == 0.0 && color_Offset.y == 0.0 && color_Offset.z == 0.0)\n"
    "        alphavalue = 0.0;\n"
    "}\n";

// The noise is stretched by the width over five sixths of the height: 1600 x 1200 gives 1600 /
// 1000 = 1.6. In the end a tenth of the noise is taken from the three channels alike, unlike in
// the mesh shaders, where it is scaled by the colour; the grain is therefore as strong on dark
// parts as on bright ones. The size is read from the uniform here, so width_height must be set for
// this program too.
char const ToolFragment[] = "#version 330 core\n"
                            "in vec3 fragmentColor;\n"
                            "in float alphavalue;\n"
                            "uniform mat4 width_height;\n"
                            "out vec4 color;\n" PYRAVUE_NOISE "void main()\n"
                            "{\n"
                            "    vec2 st = vec2(width_height[0][0], width_height[0][1]);\n"
                            "    vec2 p = gl_FragCoord.xy / st;\n"
                            "    vec2 uv = p * vec2(st.x / ((st.y / 6.0) * 5.0), 1.0);\n"
                            "    float f = (0.1 * noise(uv)) * 2.0;\n"
                            "    color = vec4(fragmentColor - 0.5 * f, alphavalue);\n"
                            "}\n";
} // namespace

// These objects hold plain pointers to static texts, which live as long as the program and are not
// to be freed. The header's extern declarations give the constants external linkage; a const
// defined without them would be private to its source.
ShaderSource const BackgroundShader{BackgroundVertex, BackgroundFragment};
ShaderSource const BeadShader{BeadVertex, BeadFragment};
// The fixture and the substrate can share one vertex layout of position, normal and colour at
// locations 0 to 2, as both use MeshVertex.
ShaderSource const FixtureShader{MeshVertex, FixtureFragment};
ShaderSource const SubstrateShader{MeshVertex, SubstrateFragment};
ShaderSource const ToolShader{ToolVertex, ToolFragment};
