#pragma once
// The large-format planar slice's sheet: the geometry, toolpath, process and tool pages, then the boundary,
// thin-wall and fill passes, each with its leads, controller and bead, in a navigation tree. OK is refused
// while the geometry page's Z limits are invalid, and neither Enter nor Escape closes the sheet. It owns its
// pages; the operation's RunGUI shows it modally.
#include "Dravin/DravinGeneric/dialogs/SlicePropSheets.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetPages.h"

#include <memory>
#include <string>

class MCAMOp;
class QUORPlanarSliceBoundaryPassesPropPage;
class QUORPlanarSliceEngineParams;
class QUORPlanarSliceFillPassesPropPage;
class QUORPlanarSliceGeometryPropPage;
class QUORPlanarSliceProcessPropPage;
class QUORPlanarSliceThinwallPassesPropPage;
class QUORPlanarSliceToolpathPropPage;

class QUORPlanarSlicePropSheet : public PlanarSlicePropSheet
{
    DECLARE_DYNAMIC(QUORPlanarSlicePropSheet)

public:
    // Makes every page, in the order the tree shows them, over the operation and its parameters, which
    // outlive the sheet.
    QUORPlanarSlicePropSheet(MCAMOp& op, QUORPlanarSliceEngineParams& params);
    ~QUORPlanarSlicePropSheet() override;

    // After the base: a press on the tree expands every category; Enter stores the sheet and is taken;
    // Escape is taken.
    BOOL PreTranslateMessage(MSG* message) override;
    // The add-in folder's "Orvex/QUOR_User_Interface_Parameters_AM_Slice.chm".
    std::wstring GetHelpFilePath() override;

protected:
    // The geometry page's Z limits; when they are invalid the host warns first (and OK is refused).
    bool CheckValidityOfParameters() override;

private:
    std::unique_ptr<QUORPlanarSliceGeometryPropPage> m_geometryPage;
    std::unique_ptr<QUORPlanarSliceToolpathPropPage> m_toolpathPage;
    std::unique_ptr<QUORPlanarSliceProcessPropPage> m_processPage;
    std::unique_ptr<QUORPlanarSliceBoundaryPassesPropPage> m_boundaryPassesPage;
    QUORStrategyPages m_boundaryPages;
    std::unique_ptr<QUORPlanarSliceThinwallPassesPropPage> m_thinwallPassesPage;
    QUORStrategyPages m_thinwallPages;
    std::unique_ptr<QUORPlanarSliceFillPassesPropPage> m_fillPassesPage;
    QUORStrategyPages m_fillPages;
};
