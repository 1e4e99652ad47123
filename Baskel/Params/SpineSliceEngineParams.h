#pragma once
// The settings of the spine-slice engine: those of the planar-slice engine under an element of its own. The
// strategy settings belong to a derived set, which supplies the getters.
#include "Baskel/Params/PlanarSliceEngineParams.h"

class BASKEL_EXPORT SpineSliceEngineParams : public PlanarSliceEngineParams
{
public:
    static std::wstring const className;

    explicit SpineSliceEngineParams(bool metric);
    SpineSliceEngineParams(SpineSliceEngineParams const&) = default;
    SpineSliceEngineParams& operator=(SpineSliceEngineParams const&) = default;
    ~SpineSliceEngineParams() override = 0;

    // One child element: the planar-slice settings.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::spineSlice; }
};
