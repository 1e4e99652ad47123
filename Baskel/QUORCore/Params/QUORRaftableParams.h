#pragma once
// The raft layers under a large-format part: how many are laid one layer height apart and how many at a
// compressed spacing.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORRaftableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    QUORRaftableParams() = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void SetDoRafts(bool on) { doRafts = on; }
    bool GetDoRafts() const { return doRafts; }
    // Ratios outside [0, 99] are ignored.
    void SetCompressionRatio(double ratio);
    double GetCompressionRatio() const { return compressionRatio; }
    // A negative count is stored as 0.
    void SetNumUncompressedRaftLayers(int count) { numUncompressedRaftLayers = count < 0 ? 0 : count; }
    int GetNumUncompressedRaftLayers() const { return numUncompressedRaftLayers; }
    void SetNumCompressedRaftLayers(int count) { numCompressedRaftLayers = count; }
    int GetNumCompressedRaftLayers() const { return numCompressedRaftLayers; }

protected:
    bool doRafts = false;
    // The spacing of the compressed raft layers as a multiple of the layer height.
    double compressionRatio = 0.0;
    int numUncompressedRaftLayers = 0;
    int numCompressedRaftLayers = 0;
};
