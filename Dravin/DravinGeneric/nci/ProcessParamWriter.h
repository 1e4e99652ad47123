#pragma once
// The post processor's parameter file Ops.PostParams in the family's temporary folder: one line per add-in
// operation of the host's operation list with its process and strategy numbers. The writer also collects
// copies of the add-in operations' records, the selected ones when any is selected.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Operations.h"

#include <ostream>
#include <string>
#include <vector>

class DRAVINGENERIC_EXPORT ProcessParamWriter
{
public:
    explicit ProcessParamWriter(bool option);
    ProcessParamWriter(ProcessParamWriter const&) = default;
    ProcessParamWriter& operator=(ProcessParamWriter const&) = default;
    virtual ~ProcessParamWriter() = default;

    // Writes "<data folder>/Orvex/Temp/Ops.PostParams" (replacing it), each line "Process = p, Strategy = s"
    // ended by CR LF; false when the folder or the file cannot be made.
    bool WritePostOpParams();
    // The add-in operations of the host's list and how many of them are selected.
    void CheckForSelectedAdditiveOps(int& count, int& selectedCount) const;
    // Appends copies of the selected add-in operations, or of all of them when none is selected.
    void BuildAdditiveOpArray();
    std::vector<operation> const& Operations() const { return operations; }

    // Kept for the post-processing side: writes nothing, answers true.
    bool WriteParametersFileForPost(std::ostream& out);
    // Kept for the post-processing side: an empty text.
    std::wstring DoubleToString(double value) const;

    // The path of the file WritePostOpParams writes.
    static std::wstring PostParamsPath();

private:
    bool option;
    std::vector<operation> operations;
};

// The entry the post-processing side calls.
class DRAVINGENERIC_EXPORT NativeDispatcher
{
public:
    // Writes Ops.PostParams with a fresh writer; answers its result.
    static bool CallPostProcessParamWriter();
};
