/*
 * Answers class questions by walking the chain of descriptors from the object's real class towards
 * the root.
 */
#include "platform/ui/Object.h"

CRuntimeClass* CObject::GetThisClass()
{
    static CRuntimeClass type{"CObject", nullptr};
    return &type;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return GetThisClass();
}

bool CObject::IsKindOf(CRuntimeClass const* type) const
{
    return GetRuntimeClass()->IsDerivedFrom(type);
}

bool CRuntimeClass::IsDerivedFrom(CRuntimeClass const* base) const
{
    // Descriptors are compared by address; a class counts as derived from itself.
    for (CRuntimeClass const* type = this; type; type = type->GetBaseClass())
        if (type == base)
            return true;
    return false;
}
