#pragma once
// The void section of the large-format pages: the operation library's, with the two overlaps shown as they
// are stored (the base limits the overlap it shows to its range).
#include "Dravin/DravinGeneric/sections/VoidPPSection.h"

class QUORVoidPPSection : public VoidPPSection
{
public:
    explicit QUORVoidPPSection(VoidToolpathParams& params);

    void MapToDialog() override;
    void MapToParams() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnBnClickedDetectVoidsCb() override;

protected:
    VoidToolpathParams* m_voidParams;
};
