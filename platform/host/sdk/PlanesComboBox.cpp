/*
 * Rows carry their plane's id as item data, so ids are read back without going through the names.
 */
#include "platform/host/sdk/PlanesComboBox.h"

void PlanesComboBox::FillPlanes(MastercamPlanes& planes)
{
    ResetContent();
    for (PlaneID const id : planes.GetPlaneIDs())
    {
        PlaneBase const* plane = planes.GetPlanePtrByID(id);
        int const row = AddString(plane->GetName().c_str());
        // AddString's answer is used because a sorted box may insert the row anywhere.
        SetItemData(row, static_cast<DWORD_PTR>(id));
    }
}

std::vector<PlaneID> PlanesComboBox::GetPlaneIDs() const
{
    std::vector<PlaneID> ids;
    for (int row = 0; row < GetCount(); ++row)
        ids.push_back(GetPlaneIdAtIndex(row));
    return ids;
}

PlaneID PlanesComboBox::GetPlaneIdAtIndex(int index) const
{
    // Also catches the CB_ERR (-1) of an empty selection.
    if (index < 0 || index >= GetCount())
        return -1;
    return static_cast<PlaneID>(GetItemData(index));
}
