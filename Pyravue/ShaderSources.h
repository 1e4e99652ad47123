#pragma once
// The texts of the view's five shader programs, GLSL 330 core. Attribute locations are fixed in the texts.

struct ShaderSource
{
    char const* vertex;
    char const* fragment;
};

// Gradient behind the scene, in clip space.
extern ShaderSource const BackgroundShader;
// Instanced beads: one instance of the bead shape mesh per bead, scaled, moved and coloured by it.
extern ShaderSource const BeadShader;
// Fixture mesh, darkened from left to right.
extern ShaderSource const FixtureShader;
// Substrate mesh, the fixture's vertex shader with a noise texture.
extern ShaderSource const SubstrateShader;
// Tool and holder meshes.
extern ShaderSource const ToolShader;
