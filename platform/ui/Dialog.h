#pragma once
// Dialogs made from a template of the resource module in force, run modally on the calling thread, with
// data exchange binding control objects to the template's controls by id.

#include "platform/ui/Wnd.h"

namespace uistub
{
struct DialogTemplate;
}

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id` (once: a bound object stays bound while the dialog is open).
// Throws std::runtime_error when there is no such control or it is of another kind than the object.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

// Moves a check box's check into `value` (BST_CHECKED or BST_UNCHECKED) or, when the exchange loads the
// dialog, from it. Throws std::runtime_error when the dialog has no such control.
void DDX_Check(CDataExchange* exchange, int id, int& value);

// Moves the index of the checked button of the radio group starting at `firstId` into `value` (-1 when none is
// checked) or, when the exchange loads the dialog, checks the button at that index and clears the others.
// Throws std::runtime_error when the dialog has no such control or it starts no radio group.
void DDX_Radio(CDataExchange* exchange, int firstId, int& value);

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Makes the dialog from its template, runs OnInitDialog and the modal loop until EndDialog; the windows
    // are gone when it returns. -1 when the resource module in force has no such template. Exceptions of
    // handlers and scripted steps leave through it, after the windows are destroyed.
    virtual INT_PTR DoModal();
    // Makes the dialog from its template (of the resource module in force) and runs OnInitDialog, without a
    // loop of its own (ModelessDialog.cpp). Under a dialog or page the window is a child of the parent's
    // window, shown at the template's place in its client area, and goes with it; with no parent, or a frame,
    // it is a top-level modeless dialog, hidden until ShowWindow. False when there is no such template or the
    // dialog already has a window. The window stays until DestroyWindow or the end of this object; a
    // subclass with bound control members destroys it in its own destructor, while those members still live.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Destroys the window Create made, then runs PostNcDestroy.
    BOOL DestroyWindow();
    ~CDialog() override;
    // Ends the modal loop (on the dialog's thread) once the message being handled is done.
    void EndDialog(int result);

    // Binds the controls (UpdateData(FALSE)); the focus then goes to the first button or slider.
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT TemplateId() const { return m_templateId; }

protected:
    // The modal run of DoModal on a template the caller holds.
    INT_PTR RunModal(uistub::DialogTemplate const& dialog);
    // Create on a template the caller holds (a property sheet's, made from its pages).
    BOOL CreateFromTemplate(uistub::DialogTemplate const& dialog, CWnd* parent);
    virtual void DoDataExchange(CDataExchange* exchange);
    // After the window of Create is gone, whoever destroyed it (DestroyWindow on the object or the handle).
    virtual void PostNcDestroy() {}
    // IDOK and IDCANCEL commands: Enter and Escape send them, WM_CLOSE sends IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    // Takes nothing: an Enter or Escape that no window of the chain takes becomes IDOK or IDCANCEL of the
    // outermost dialog (the modal loop does it).
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    UINT m_templateId;
    CWnd* m_parent;
    bool m_ended = false;
    int m_result = 0;
    // The window was made by Create (a modal run destroys its own).
    bool m_created = false;
};

// The dialog of the MFC feature pack: the same as CDialog here.
class CDialogEx : public CDialog
{
public:
    using CDialog::CDialog;
};
