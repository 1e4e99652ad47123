#pragma once
// The two instruction lists emitted before and after a move, segment, section or layer. A list that was never
// added to does not exist (its accessor answers null); copies share the instruction objects.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpInstruction.h"

#include <memory>
#include <vector>

using TpInstructionList = std::vector<std::shared_ptr<TpInstruction>>;

// One of the two lists, held in place: a list made costs its elements' array alone, not a list object beside
// it (nearly every move of a toolpath has one). Read and set as an owning pointer to a list: null until made.
class BASKEL_EXPORT TpInstructionListSlot
{
public:
    TpInstructionListSlot() = default;

    explicit operator bool() const { return m_made; }
    TpInstructionList* get() { return m_made ? &m_list : nullptr; }
    TpInstructionList const* get() const { return m_made ? &m_list : nullptr; }
    TpInstructionList& operator*() { return m_list; }
    TpInstructionList const& operator*() const { return m_list; }
    TpInstructionList* operator->() { return &m_list; }
    TpInstructionList const* operator->() const { return &m_list; }

    // The list, made empty where it did not exist.
    TpInstructionList& Make()
    {
        m_made = true;
        return m_list;
    }
    // Back to no list, its memory given back.
    void reset()
    {
        TpInstructionList().swap(m_list);
        m_made = false;
    }
    // Takes the list's elements (null: no list).
    TpInstructionListSlot& operator=(std::unique_ptr<TpInstructionList> list);

private:
    TpInstructionList m_list;
    bool m_made = false;
};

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

    TpInstructionListSlot preInstructions;
    TpInstructionListSlot postInstructions;
};
