#pragma once
// A parameter section: a group of controls on a hosting page's template that edits one parameter object.
// The section has no window: the page drives it, in this order: construction, the page's data exchange
// (each section's DoDataExchange, then the page's own controls), the page's OnInitDialog (the first data
// exchange, then each section's OnInitDialog with the page's picture control, then MapToDialog and the
// loading exchange), MapToParams after each storing exchange, and the section's handlers from the page's
// notifications.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Object.h"

class UIPNGImage;

class DRAVINGENERIC_EXPORT PPSection : public CObject
{
public:
    PPSection() = default;
    ~PPSection() override;

    // Keeps the page's picture control when one is given; the parent is the page or null.
    virtual BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent);
    // The parameters into the controls and their variables.
    virtual void MapToDialog() = 0;
    // The control variables into the parameters.
    virtual void MapToParams() = 0;
    // Answers TRUE and does nothing; sections with a tooltip relay the message to it.
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual void DoDataExchange(CDataExchange* exchange) = 0;
    virtual void EnableControls();
    virtual void DisableControls();

    // Shows the picture in the page's picture control, from the resource module in force; nothing without
    // a picture control.
    void SetImage(UINT imageId);
    UIPNGImage* Picture() const { return m_picture; }

protected:
    UIPNGImage* m_picture = nullptr;
};
