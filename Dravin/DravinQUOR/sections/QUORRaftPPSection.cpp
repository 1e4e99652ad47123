/*
 * Carries one whole number between the raft parameters and its edit: MapToDialog loads it with the
 * range 0 to 100, DoDataExchange ties the field to the edit, and MapToParams stores the field's
 * value back.
 */
#include "Dravin/DravinQUOR/sections/QUORRaftPPSection.h"

#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"

QUORRaftPPSection::QUORRaftPPSection(QUORRaftableParams& params) : m_params(&params) {}

BOOL QUORRaftPPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    PPSection::OnInitDialog(picture, nullptr);
    return TRUE;
}

void QUORRaftPPSection::MapToDialog()
{
    m_uncompressedLayers.Init(m_params->GetNumUncompressedRaftLayers(), 0, 100);
    EnableControls();
}

void QUORRaftPPSection::MapToParams()
{
    m_params->SetNumUncompressedRaftLayers(m_uncompressedLayers.GetValue());
}

void QUORRaftPPSection::DoDataExchange(CDataExchange* exchange)
{
    // Lives to the end of the function, so the add-in's resources stay current for the exchange.
    DravinQUOR::ResourceSwitch resources;
    DDX_ProcessEditInt(exchange, DravinQUOR::kUncompressedRaftLayers, m_uncompressedLayers);
}

void QUORRaftPPSection::EnableControls()
{
    m_uncompressedLayers.EnableWindow(TRUE);
}
