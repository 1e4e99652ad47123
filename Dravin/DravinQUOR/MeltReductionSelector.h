#pragma once
// Binds a page's drop-down and percentage edit to the melt reduction of the process parameters: the least
// pass number from which overlapping output is reduced (or none) and the share the output is reduced by.
#include "platform/ui/ComboBox.h"

class CToolTipCtrl;
class CWnd;
class MCReal;
class QUORProcessParams;

class MeltReductionSelector
{
public:
    // Nothing is owned: the page keeps the parameters and the controls.
    MeltReductionSelector(QUORProcessParams* params, CComboBox* passes, MCReal* percentage, CToolTipCtrl* tooltip);

    // The percentage edit's tooltip, only with a page window the tooltip can be created on.
    void AddToolTip(CWnd* page);
    // The five entries, the stored pass number selected (entry 0 when none matches) and the share as a whole
    // percentage.
    void MapToDialog();
    // A percentage outside 0 to 100 keeps the stored share; no selection switches the reduction off.
    void MapToParams();

private:
    QUORProcessParams* m_params;
    CComboBox* m_passes;
    MCReal* m_percentage;
    CToolTipCtrl* m_tooltip;
};
