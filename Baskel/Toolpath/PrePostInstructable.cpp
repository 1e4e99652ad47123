/*
 * Keeps the instructions to emit before and after an item in two slots that stay null until
 * something is added. Pre-instructions grow at the front and post-instructions at the back, so
 * later additions end up outermost on both sides. The slot's Make is what turns "no list" into a
 * list, and copying carries that difference over.
 */
#include "Baskel/Toolpath/PrePostInstructable.h"

TpInstructionListSlot& TpInstructionListSlot::operator=(std::unique_ptr<TpInstructionList> list)
{
    if (!list)
    {
        reset();
        return *this;
    }
    // An empty list handed over still marks the slot as made, so get() then answers an empty list
    // and not null.
    Make() = std::move(*list);
    return *this;
}

PrePostInstructable::PrePostInstructable(PrePostInstructable const& other)
{
    // Both slots start unmade here, so adding to them copies the source: a null list stays null,
    // an empty one becomes an empty list.
    AddPostInstructions(other.postInstructions.get());
    AddPreInstructions(other.preInstructions.get());
}

PrePostInstructable& PrePostInstructable::operator=(PrePostInstructable const& other)
{
    if (this != &other)
    {
        // Assignment replaces what was here, and a list the source lacks is dropped.
        if (other.preInstructions)
            preInstructions.Make() = *other.preInstructions;
        else
            preInstructions.reset();
        if (other.postInstructions)
            postInstructions.Make() = *other.postInstructions;
        else
            postInstructions.reset();
    }
    return *this;
}

void PrePostInstructable::AddPreInstruction(std::shared_ptr<TpInstruction> instruction)
{
    TpInstructionList& list = preInstructions.Make();
    list.insert(list.begin(), std::move(instruction));
}

void PrePostInstructable::AddPostInstruction(std::shared_ptr<TpInstruction> instruction)
{
    postInstructions.Make().push_back(std::move(instruction));
}

void PrePostInstructable::AddPreInstructions(TpInstructionList const* instructions)
{
    if (!instructions)
        return;
    if (instructions == preInstructions.get())
    {
        // Inserting a vector's own range into itself is undefined, since the elements move during
        // the insert. With the copy, [A, B] becomes [A, B, A, B].
        TpInstructionList const batch(*instructions);
        preInstructions->insert(preInstructions->begin(), batch.begin(), batch.end());
        return;
    }
    TpInstructionList& list = preInstructions.Make();
    list.insert(list.begin(), instructions->begin(), instructions->end());
}

void PrePostInstructable::AddPostInstructions(TpInstructionList const* instructions)
{
    if (!instructions)
        return;
    if (instructions == postInstructions.get())
    {
        // Copied first for the same reason as in AddPreInstructions.
        TpInstructionList const batch(*instructions);
        postInstructions->insert(postInstructions->end(), batch.begin(), batch.end());
        return;
    }
    TpInstructionList& list = postInstructions.Make();
    list.insert(list.end(), instructions->begin(), instructions->end());
}

void PrePostInstructable::ClearPrePostInstructions()
{
    if (preInstructions)
        preInstructions->clear();
    if (postInstructions)
        postInstructions->clear();
}
