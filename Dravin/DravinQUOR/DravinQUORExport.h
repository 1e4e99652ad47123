#pragma once
// The add-in's classes that its plug-in exports whole: built into the static core, they keep default
// visibility so the plug-in that links the core offers them.
#define DRAVINQUOR_EXPORT __attribute__((visibility("default")))
