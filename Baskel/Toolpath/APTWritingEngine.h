#pragma once
// The header block of an APT-style program file; the section writer is a stub.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/AMTool.h"
#include "Baskel/Toolpath/TpWritingEngine.h"

#include <unordered_map>

class BASKEL_EXPORT APTWritingEngine
{
public:
    APTWritingEngine(int32_t operationId, TpLayerList const& layers, AMTool& tool);
    APTWritingEngine(APTWritingEngine const&) = default;
    virtual ~APTWritingEngine();

    // "APTNC.txt" in the family folder "Orvex" of the host's data folder, replaced; false when the file
    // cannot be created or any write or the close fails.
    bool WriteOutHeader();
    // The bytes WriteOutHeader writes.
    std::string HeaderText() const;
    // The file WriteOutHeader writes.
    static std::wstring HeaderFilePath();
    // Write nothing.
    bool WriteOutSection(TpSection section);
    bool RegenAPT();
    int16_t GetAPTFlags(TpLinearMove const* move) const;

    TpLayerList const& layers;
    int32_t operationId;
    AMTool tool;
    std::unordered_map<int, int> aptFlagTable;
};
