#pragma once
// Changes the geometry of an existing additive operation from the host's operation manager: how many
// geometry items and containment chains it has, and buttons to select, show and delete them. It owns the
// operation object it works on; OK writes the operation's entity associations to the host database.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

#include <memory>

class DRAVINGENERIC_EXPORT MCOpMgrGeometryDlg : public MCDialog
{
    DECLARE_DYNAMIC(MCOpMgrGeometryDlg)

public:
    static constexpr UINT kTemplate = 18501;
    static constexpr int kContainmentCount = 18419;
    static constexpr int kEntityCount = 18319;
    static constexpr int kSelectEntities = 18318;
    static constexpr int kDeleteEntities = 18321;
    static constexpr int kShowEntities = 18320;
    static constexpr int kSelectContainment = 18417;
    static constexpr int kDeleteContainment = 18418;

    explicit MCOpMgrGeometryDlg(CWnd* parent = nullptr);
    ~MCOpMgrGeometryDlg() override;

    // The creator hands the operation over before the dialog runs.
    void SetOperation(std::unique_ptr<MCAMOp> op) { m_operation = std::move(op); }
    MCAMOp* Operation() const { return m_operation.get(); }

    // "(count)" of the operation's geometry items and of its containment chains.
    void SetEntityCount();
    void SetContainmentCount();
    void MapToDlg();
    void MapToParam();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnBnClickedShowEntities();
    afx_msg void OnBnClickedDeleteEntities();
    afx_msg void OnBnClickedSelectEntities();
    afx_msg void OnBnClickedSelectContainment();
    afx_msg void OnBnClickedDeleteContainment();
    DECLARE_MESSAGE_MAP()

    UILabel m_containmentCount;
    UILabel m_entityCount;
    UIBitmapButton m_selectEntities;
    UIBitmapButton m_deleteEntities;
    CButton m_showEntities;
    UIBitmapButton m_selectContainment;
    UIBitmapButton m_deleteContainment;
    std::unique_ptr<MCAMOp> m_operation;
};
