#include "Slicer/Slice.h"

Slice::Slice() : m_plane(VectorEnt::Matrix3::Identity()), m_region(0.0, 0.0, 0.0) {}

Slice::Slice(Slice const&) = default;
Slice& Slice::operator=(Slice const&) = default;
Slice::Slice(Slice&&) noexcept = default;
Slice& Slice::operator=(Slice&&) noexcept = default;
Slice::~Slice() = default;
