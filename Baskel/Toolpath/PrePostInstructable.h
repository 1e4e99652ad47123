#pragma once
// The two instruction lists emitted before and after a move, segment, section or layer. A list that was never
// added to does not exist (its accessor answers null); copies share the instruction objects.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpInstruction.h"

#include <memory>
#include <vector>

using TpInstructionList = std::vector<std::shared_ptr<TpInstruction>>;

class BASKEL_EXPORT PrePostInstructable
{
public:
    PrePostInstructable() = default;
    PrePostInstructable(PrePostInstructable const& other);
    PrePostInstructable& operator=(PrePostInstructable const& other);
    ~PrePostInstructable() = default;

    // Prepends: the pre-instruction added last is emitted first.
    void AddPreInstruction(std::shared_ptr<TpInstruction> instruction);
    void AddPostInstruction(std::shared_ptr<TpInstruction> instruction);
    // The whole batch, in its order, goes before the existing pre-instructions; null is ignored.
    void AddPreInstructions(TpInstructionList const* instructions);
    void AddPostInstructions(TpInstructionList const* instructions);

    TpInstructionList* PreInstructions() { return preInstructions.get(); }
    TpInstructionList const* PreInstructions() const { return preInstructions.get(); }
    TpInstructionList* PostInstructions() { return postInstructions.get(); }
    TpInstructionList const* PostInstructions() const { return postInstructions.get(); }

    // Empties the lists that exist; they stay allocated.
    void ClearPrePostInstructions();

    std::unique_ptr<TpInstructionList> preInstructions;
    std::unique_ptr<TpInstructionList> postInstructions;
};
