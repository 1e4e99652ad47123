#pragma once
// The tool axis of an operation whose axis is fixed rather than tilted along the path.
#include "Baskel/Params/IXMLSavable.h"

#include <cstdint>

class BASKEL_EXPORT ThreeAxisParams : public IXMLSavable
{
public:
    static std::wstring const className;

    // How the tool vector is chosen.
    enum class SelectionOption : int32_t
    {
        plane = 0,
        line = 1,
        arc = 2,
    };

    explicit ThreeAxisParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    SelectionOption ToolVectorSelectionMethod() const { return toolVectorSelectionMethod; }
    // 0, 1 and 2 are stored; any other value resets the method to plane and answers false.
    bool SetToolVectorSelectionMethod(int method);
    Matrix3 const& ToolVectorPlane() const { return toolVectorPlane; }
    // Stores the plane and makes it orthonormal; a degenerate plane stays as given and answers false.
    bool SetToolVectorPlane(Matrix3 const& plane);

    // Read and written directly by the dialogs.
    bool useRotAngleB = false;
    bool do3Axis = false; // the operation is output with a fixed tool axis
    VectorEnt rotAngles;
    VectorEnt toolVector{0.0, 0.0, 1.0};

protected:
    SelectionOption toolVectorSelectionMethod = SelectionOption::plane;
    Matrix3 toolVectorPlane = Matrix3::Identity(); // rows: the plane's X, Y and Z axes
};
