#pragma once
// The values that belong to the host operation: tool name, miscellaneous values and the operation comment.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT MCParams : public IXMLSavable
{
public:
    static std::wstring const className;

    MCParams() = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void SetToolName(CString const& name) { toolName = name; }
    CString ToolName() { return toolName; }
    // The lists keep their lengths on import, so the owner sizes them first.
    void SetMiscInts(std::vector<int> const& values) { miscInts = values; }
    void SetMiscReals(std::vector<double> const& values) { miscReals = values; }
    std::vector<int> const& MiscInts() const { return miscInts; }
    std::vector<double> const& MiscReals() const { return miscReals; }

    // The operation's comment; the tool-path page assigns it directly.
    CString comment;

protected:
    CString toolName;
    std::vector<int> miscInts;
    std::vector<double> miscReals;
};
