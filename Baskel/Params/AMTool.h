#pragma once
// One deposition tool as the tool lists show it; not persisted.
#include "Baskel/BaskelExport.h"
#include "platform/ui/CString.h"

#include <cstdint>

class IXmlReader;
class IXmlWriter;

class BASKEL_EXPORT AMTool
{
public:
    explicit AMTool(bool metric);
    AMTool(bool metric, int32_t toolNumber, CString const& name, double diameter, CString const& comment,
           int32_t slotNumber);

    bool Metric() const { return metric; }
    int32_t ToolNumber() const { return toolNumber; }
    int32_t SlotNumber() const { return slotNumber; }
    void SetToolNumber(int32_t number) { toolNumber = number; }
    void SetSlotNumber(int32_t number) { slotNumber = number; }

    // Tools carry no document of their own: both answer false and touch nothing.
    bool ExportAMData(IXmlWriter* writer);
    bool ImportAMData(IXmlReader* reader);

    // Three-way comparisons (negative, zero, positive), the sort functions of the tool lists.
    static int ToolNumLessThan(AMTool const& a, AMTool const& b);
    static int SlotNumLessThan(AMTool const& a, AMTool const& b);
    static int DiameterLessThan(AMTool const& a, AMTool const& b);
    static int NameLessThan(AMTool const& a, AMTool const& b);
    static int CommentLessThan(AMTool const& a, AMTool const& b);

    bool metric;
    int32_t toolNumber = 0;
    CString name;
    double diameter = 1.0;
    CString comment;
    int32_t slotNumber = 0;
};
