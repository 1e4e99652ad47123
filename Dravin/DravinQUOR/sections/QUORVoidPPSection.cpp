/*
 * Overrides the base void section in one respect: once the base has filled the dialog, both
 * overlap fields are set again from the stored percentages. Storing, exchange and the detect click
 * go straight to the base.
 */
#include "Dravin/DravinQUOR/sections/QUORVoidPPSection.h"

#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

QUORVoidPPSection::QUORVoidPPSection(VoidToolpathParams& params) : VoidPPSection(params), m_voidParams(&params) {}

void QUORVoidPPSection::MapToDialog()
{
    VoidPPSection::MapToDialog();
    DravinGeneric::ResourceSwitch library;
    // Has to follow the base call, which would otherwise overwrite this value with its limited
    // one.
    DravinGeneric::SetUpRealField(m_overlap, m_voidParams->OverlapPercent(), 0.005, 49.99);
    DravinGeneric::SetUpRealField(m_extensionOverlap, m_voidParams->ExtensionOverlapPercent(), 0.0, 1e38);
}

void QUORVoidPPSection::MapToParams()
{
    VoidPPSection::MapToParams();
}

void QUORVoidPPSection::DoDataExchange(CDataExchange* exchange)
{
    VoidPPSection::DoDataExchange(exchange);
}

void QUORVoidPPSection::OnBnClickedDetectVoidsCb()
{
    VoidPPSection::OnBnClickedDetectVoidsCb();
}
