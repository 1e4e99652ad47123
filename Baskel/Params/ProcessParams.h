#pragma once
// The base of the machine-process parameter sets; the derived sets supply the document form.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT ProcessParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit ProcessParams(bool) {}
    ProcessParams(ProcessParams const&) = default;
    ProcessParams& operator=(ProcessParams const&) = default;
};
