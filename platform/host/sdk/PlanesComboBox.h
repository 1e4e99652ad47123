#pragma once
// The host's drop-down of planes: one row per plane of the host's plane set, showing its name, its data the
// plane id. Selecting a row may redraw the graphics in the host; here the switch is only kept.
#include "platform/host/sdk/Planes.h"
#include "platform/ui/UICombobox.h"

#include <cstdint>
#include <vector>

class PlanesComboBox : public UICombobox
{
public:
    // The host's set-up record; the stand-in keeps it without acting on it.
    struct PlanesComboBoxPrm
    {
        int32_t first = 0;
        int16_t second = 0;
        Matrix33 matrix{};
        int32_t third = 0;
    };

    explicit PlanesComboBox(PlanesComboBoxPrm const& prm) : m_prm(prm) {}

    // Replaces the rows with the planes of the set, by ascending id; the selection is cleared.
    void FillPlanes(MastercamPlanes& planes);
    // The ids of the rows, in order.
    std::vector<PlaneID> GetPlaneIDs() const;
    // -1 for a row that does not exist.
    PlaneID GetPlaneIdAtIndex(int index) const;
    // -1 while no row is selected.
    PlaneID GetSelectedPlaneID() const { return GetPlaneIdAtIndex(GetCurSel()); }
    bool SelectIndex(int index) { return SetCurSel(index) != CB_ERR; }
    void SetDrawOnSelect(bool draw) { m_drawOnSelect = draw; }
    bool DrawOnSelect() const { return m_drawOnSelect; }
    PlanesComboBoxPrm const& Prm() const { return m_prm; }

private:
    PlanesComboBoxPrm m_prm;
    bool m_drawOnSelect = true;
};
