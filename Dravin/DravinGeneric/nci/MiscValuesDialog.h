#pragma once
// The dialog that edits an operation's ten misc integers and ten misc reals, which the post processor reads.
// Their labels and defaults come from the active post processor: its file embeds an XML block between a
// line holding "CTRL_TEXT_XML_BEGIN" and one holding "CTRL_TEXT_XML_END", which the dialog copies into
// "Orvex/postcontrolText.xml" of the data folder and reads for the entries of this post (a control_label
// "<prefix>|<post name>"), or else for a DEFAULT block. With "use post values" checked every edit is
// disabled.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

#include <cstdint>
#include <string>

class MCAMOp;

class DRAVINGENERIC_EXPORT MiscValuesDialog : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18558;
    static constexpr int Count = 10;
    // The post gives no default.
    static constexpr int32_t NoIntDefault = 2147483647;
    static constexpr double NoRealDefault = 1e38;

    enum class ValueKind
    {
        none,
        integers,
        reals,
    };
    // Which unit systems a value text applies to: 1 inches, 2 millimetres, 3 both.
    enum class InfoType
    {
        label = 0,
        inchValue = 1,
        metricValue = 2,
        value = 3,
        other = 4,
    };

    // The dialog works on the bound operation's misc defaults flag, integers and reals.
    MiscValuesDialog(MCAMOp& op, CWnd* parent);
    ~MiscValuesDialog() override;

    // Runs the dialog with the library's resource module in force.
    INT_PTR DoModal() override;

    // Copies the post control block of the active post processor and reads it; false when a file cannot be
    // opened or the XML cannot be read.
    bool LoadValuesFromPost();
    void MapToDlg();
    void MapToParam();
    // Edit n (1 to 10); false for other n.
    bool SetPresetValueInt(int n, int32_t value);
    bool SetPresetValueReal(int n, double value);
    // The label of integer n (integer true) or real n; false for n outside 1 to 10.
    bool SetCaptionText(int n, std::wstring const& text, bool integer);
    // The value text, read as the kind says, becomes default n when the info type applies to the host's
    // units.
    void ParsePostControlValue(int n, ValueKind kind, InfoType info, std::wstring const& name,
                               std::wstring const& value, int32_t* intDefaults, double* realDefaults) const;
    void EnableControls();

    // The entry number an element name selects: 10 for "misc_10", else the digit after "misc_"; 0 for none.
    static int EntryNumber(std::wstring const& name);
    // The post control file in the data folder.
    static std::wstring PostControlPath();

    bool UsePostValues() const { return usePostValues; }
    int32_t PostIntDefault(int n) const { return postIntDefaults[n - 1]; }
    double PostRealDefault(int n) const { return postRealDefaults[n - 1]; }
    MCInt const& IntEdit(int n) const { return intEdits[n - 1]; }
    MCReal const& RealEdit(int n) const { return realEdits[n - 1]; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    // Enter stores the values and is consumed; Escape is consumed.
    BOOL PreTranslateMessage(MSG* message) override;

    void OnEditLeft();
    void OnPostDefaults();
    void OnOperationDefaults();
    void OnUsePostValues();

    DECLARE_MESSAGE_MAP()

private:
    MCAMOp& op;
    CStatic staticA;
    CStatic staticB;
    bool usePostValues = true;
    CButton postDefaultsButton;
    CButton operationDefaultsButton;
    UILabel intLabels[Count];
    MCInt intEdits[Count];
    UILabel realLabels[Count];
    MCReal realEdits[Count];
    int32_t postIntDefaults[Count];
    double postRealDefaults[Count];
};
