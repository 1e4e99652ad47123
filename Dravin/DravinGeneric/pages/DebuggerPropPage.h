#pragma once
// The debug options page: switches the developer debug outputs of the toolpath libraries on and off in the
// process-wide debugger. It changes the switches in memory only; the operation commands save them after the
// sheet.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Tivu/TivuDebugger.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"

#include <array>
#include <cstddef>

class DRAVINGENERIC_EXPORT DebuggerPropPage : public CMFCPropertyPage
{
public:
    static constexpr UINT kTemplate = 18559;
    static constexpr std::size_t kCheckCount = 41;
    static constexpr std::size_t kSwatchCount = 30;

    DebuggerPropPage();
    ~DebuggerPropPage() override = default;

    // Switch words to check boxes: a box is checked when any of its bits is set.
    virtual void MapToDlg();
    // Check boxes to switch words: every word is rebuilt from the boxes checked; the switches without a box
    // are cleared, except "VOID_OPTIMIZATION", which keeps what the last MapToDlg read.
    virtual void MapToParam();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    TivuDebugger* m_debugger;
    std::array<int, kCheckCount> m_checks{};
    int m_voidOptimization = 0;
    std::array<UILabel, kSwatchCount> m_swatches;
};
