#pragma once
// A developer's aid of the large-format engines: when the control file exists, small arrow markers on the
// moves of the chosen layers show where the overlap stacking state of the beads changes. The markers go to
// the debug geometry collector; the toolpath is never changed.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <string>
#include <vector>

class QUORCORE_EXPORT QUORReductionInfo
{
public:
    // Up to three lines: first layer, last layer (counted from 1), level offset; a first layer of 9999 means
    // every layer. Read only when present, never written.
    static std::wstring const defaultControlFile;
    // A run stops after the layer with which more markers than this were made.
    static constexpr int maxMarkers = 4000;

    explicit QUORReductionInfo(std::wstring controlFile = defaultControlFile)
        : controlFile(std::move(controlFile))
    {
    }
    virtual ~QUORReductionInfo();

    void ShowReductionInfo(std::vector<std::shared_ptr<TpLayer>> layers) const;

    // The same a layer at a time, in order: the control file read once.
    class Run
    {
    public:
        explicit Run(QUORReductionInfo const& info);
        // Whether any layer can get markers: the control file exists and the marker limit is not passed.
        bool Active() const { return m_active; }
        // The layer's markers; `number` counts the layers from 1.
        void Show(TpLayer const& layer, long number);

    private:
        bool m_active = false;
        long m_first = 0;
        long m_last = 0;
        long m_offset = 0;
        bool m_all = false;
        int m_count = 0;
    };
    // The markers of one section on the given level, bead width w: the first move of each segment and every
    // change of state; without all (a run over chosen layers) also every unstacked move. Returns the number
    // of markers made.
    static int ShowReductionCues(TpSection const& section, int level, double w, bool all);

    std::wstring controlFile;
};
