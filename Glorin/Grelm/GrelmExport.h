#pragma once
// Marks the two entry functions the distance-field engine exports; everything else stays hidden, so the three
// instruction-set builds never see each other's code.
#define GRELM_EXPORT __attribute__((visibility("default")))
