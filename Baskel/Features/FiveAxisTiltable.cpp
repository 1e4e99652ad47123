/*
 * Keeps its own view matrix and points at the caller's parameters.
 */
#include "Baskel/Features/FiveAxisTiltable.h"

FiveAxisTiltable::FiveAxisTiltable(FiveAxisParams const& params, mathkit::Matrix<3, 3, double> const& view)
    : m_view(view), m_params(&params)
{
}
