#include "Baskel/Toolpath/PrePostInstructable.h"

PrePostInstructable::PrePostInstructable(PrePostInstructable const& other)
{
    AddPostInstructions(other.postInstructions.get());
    AddPreInstructions(other.preInstructions.get());
}

PrePostInstructable& PrePostInstructable::operator=(PrePostInstructable const& other)
{
    if (this != &other)
    {
        preInstructions =
            other.preInstructions ? std::make_unique<TpInstructionList>(*other.preInstructions) : nullptr;
        postInstructions =
            other.postInstructions ? std::make_unique<TpInstructionList>(*other.postInstructions) : nullptr;
    }
    return *this;
}

void PrePostInstructable::AddPreInstruction(std::shared_ptr<TpInstruction> instruction)
{
    if (!preInstructions)
        preInstructions = std::make_unique<TpInstructionList>();
    preInstructions->insert(preInstructions->begin(), std::move(instruction));
}

void PrePostInstructable::AddPostInstruction(std::shared_ptr<TpInstruction> instruction)
{
    if (!postInstructions)
        postInstructions = std::make_unique<TpInstructionList>();
    postInstructions->push_back(std::move(instruction));
}

void PrePostInstructable::AddPreInstructions(TpInstructionList const* instructions)
{
    if (!instructions)
        return;
    if (instructions == preInstructions.get())
    {
        TpInstructionList const batch(*instructions);
        preInstructions->insert(preInstructions->begin(), batch.begin(), batch.end());
        return;
    }
    if (!preInstructions)
        preInstructions = std::make_unique<TpInstructionList>();
    preInstructions->insert(preInstructions->begin(), instructions->begin(), instructions->end());
}

void PrePostInstructable::AddPostInstructions(TpInstructionList const* instructions)
{
    if (!instructions)
        return;
    if (instructions == postInstructions.get())
    {
        TpInstructionList const batch(*instructions);
        postInstructions->insert(postInstructions->end(), batch.begin(), batch.end());
        return;
    }
    if (!postInstructions)
        postInstructions = std::make_unique<TpInstructionList>();
    postInstructions->insert(postInstructions->end(), instructions->begin(), instructions->end());
}

void PrePostInstructable::ClearPrePostInstructions()
{
    if (preInstructions)
        preInstructions->clear();
    if (postInstructions)
        postInstructions->clear();
}
