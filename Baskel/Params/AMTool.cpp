/*
 * Builds tool records and orders two of them by a single field; tools equal in that field compare
 * as 0, with no second field to break the tie.
 */
#include "Baskel/Params/AMTool.h"

// Number and slot start at 0 and the diameter at 1.0, whichever way the metric flag is set.
AMTool::AMTool(bool metric_) : metric(metric_) {}

AMTool::AMTool(bool metric_, int32_t toolNumber_, CString const& name_, double diameter_,
               CString const& comment_, int32_t slotNumber_)
    : metric(metric_), toolNumber(toolNumber_), name(name_), diameter(diameter_), comment(comment_),
      slotNumber(slotNumber_)
{
}

bool AMTool::ExportAMData(IXmlWriter*)
{
    return false;
}

bool AMTool::ImportAMData(IXmlReader*)
{
    return false;
}

int AMTool::ToolNumLessThan(AMTool const& a, AMTool const& b)
{
    // Comparing instead of subtracting keeps numbers far apart, such as -2147483648 and 1, from
    // overflowing.
    return a.toolNumber < b.toolNumber ? -1 : a.toolNumber > b.toolNumber ? 1 : 0;
}

int AMTool::SlotNumLessThan(AMTool const& a, AMTool const& b)
{
    return a.slotNumber < b.slotNumber ? -1 : a.slotNumber > b.slotNumber ? 1 : 0;
}

int AMTool::DiameterLessThan(AMTool const& a, AMTool const& b)
{
    if (a.diameter == b.diameter)
        return 0;
    return a.diameter < b.diameter ? -1 : 1;
}

int AMTool::NameLessThan(AMTool const& a, AMTool const& b)
{
    return a.name.Compare(b.name);
}

int AMTool::CommentLessThan(AMTool const& a, AMTool const& b)
{
    return a.comment.Compare(b.comment);
}
