#pragma once
// What a five-axis toolpath needs to tilt its tool vectors: its build view and its five-axis parameters.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/FiveAxisParams.h"
#include "platform/mathkit/Matrix.h"

class BASKEL_EXPORT FiveAxisTiltable
{
public:
    // Copies the view; the parameters belong to the toolpath and must outlive it.
    FiveAxisTiltable(FiveAxisParams const& params, mathkit::Matrix<3, 3, double> const& view);

protected:
    mathkit::Matrix<3, 3, double> m_view;
    FiveAxisParams const* m_params;
};
