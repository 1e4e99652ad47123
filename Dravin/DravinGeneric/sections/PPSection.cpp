/*
 * Supplies the defaults for parameter sections: the picture pointer is borrowed, a null one never
 * replaces it, and without one no image is shown.
 */
#include "Dravin/DravinGeneric/sections/PPSection.h"

#include "platform/ui/UIPNGImage.h"

PPSection::~PPSection() = default;

BOOL PPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    if (picture)
        m_picture = picture;
    return TRUE;
}

BOOL PPSection::PreTranslateMessage(MSG*)
{
    return TRUE;
}

void PPSection::EnableControls() {}

void PPSection::DisableControls() {}

void PPSection::SetImage(UINT imageId)
{
    if (m_picture)
        m_picture->SetImage(imageId, nullptr);
}
