#pragma once
// The simulated operations: which host operations take part, and each one's NCI turned into the simulator's
// commands with the bead in force.
#include "Pyravue/SimulationFile.h"
#include "platform/host/sdk/Nci.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace PyravueLauncher
{
struct BeadShape
{
    std::wstring name;
    double beadWidth = 2.0;
    double beadHeight = 1.0;
};

// The bead that the comments put in force for the moves after them.
struct BeadContext
{
    std::int32_t flag = 0;
    std::wstring shapeName;
    double beadWidth = 2.0;
    double beadHeight = 1.0;
    std::int64_t processNumber = 1;
    double processValue1 = 1000.0;
    double processValue2 = 50.0;
};

// One simulated operation: the simulator's record of it plus what the launcher reads it from.
class MCSimulationOperation : public SimulationOperation
{
public:
    MCSimulationOperation(std::int32_t operationId, std::wstring holderPath, std::wstring toolPath,
                          double rapid, double toolChange);

    // Fills the commands from the operation's NCI.
    void ReadNciCommands();

    std::int32_t OperationId() const { return m_operationId; }

private:
    void ReadComment(std::wstring const& text, BeadContext& context);

    std::int32_t m_operationId;
    CBnciReadWrite m_reader;
    std::unordered_map<std::wstring, BeadShape> m_beadShapes;
};

// Whether the owner name is one the launcher selects by.
bool IsLauncherOwner(std::wstring const& owner);
// The ids of the selected add-in operations of the accepted owners, in list order.
std::vector<std::int32_t> SelectedSimulationOperations();
// Null when the operation does not take part (missing, not an add-in operation, or not owned by a
// "Dravin" or "Ulmarin" add-in).
std::shared_ptr<MCSimulationOperation> MakeSimulationOperation(std::int32_t operationId, double rapidRate,
                                                               double toolChangeValue);
} // namespace PyravueLauncher
