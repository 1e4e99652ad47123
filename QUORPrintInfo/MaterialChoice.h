#pragma once
// The material drop-down list of the print information dialog over the materials file: the names in name
// order, each with the position of its first occurrence in the file as item data.
#include "QUORPrintInfo/MaterialsFile.h"

#include "platform/ui/ComboBox.h"

class MaterialChoice
{
public:
    // Rereads the file and refills the list, then selects `position`, else the stored position (both when
    // within the list; a negative pair selects entry 0 and sets the stored position to 0).
    void LoadMaterialsList(CComboBox& list, int position, int& storedPosition);
    // The density of the selected material (g/cm^3); the first entry when nothing valid is selected; 0 for an
    // empty list.
    double GetMaterialDensity(CComboBox const& list) const;
    MaterialList const& Materials() const { return m_materials; }

private:
    MaterialList m_materials;
};
