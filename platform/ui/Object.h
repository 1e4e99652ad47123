/*
 * Gives each declared class a single static descriptor that leads to its base's descriptor. An
 * object's virtual GetRuntimeClass yields the descriptor of its real class, and IsKindOf follows
 * the links from there until it meets the wanted one or the root. DECLARE_DYNAMIC in the class and
 * IMPLEMENT_DYNAMIC in one source file belong together.
 */
#pragma once
// The root of the MFC classes: run-time class information, so code can ask an object for its class by name
// and walk to the base classes (IsKindOf).

struct CRuntimeClass;

class CObject
{
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Whether the object's class is `type` or derives from it.
    bool IsKindOf(CRuntimeClass const* type) const;

    static CRuntimeClass* GetThisClass();
    static CRuntimeClass* _GetBaseClass() { return nullptr; }
};

struct CRuntimeClass
{
    const char* m_lpszClassName = nullptr;
    // A function, so the base's descriptor is made on demand whatever order source files
    // initialise in; null only at the root.
    CRuntimeClass* (*m_pfnGetBaseClass)() = nullptr;

    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    bool IsDerivedFrom(CRuntimeClass const* base) const;
};

// For a class without DECLARE_DYNAMIC this names the nearest base's descriptor, so the two cannot
// be told apart.
#define RUNTIME_CLASS(theClass) (theClass::GetThisClass())

// Leaves the access at public for the members that follow.
#define DECLARE_DYNAMIC(theClass)                                                                            \
public:                                                                                                      \
    static CRuntimeClass* GetThisClass();                                                                    \
    static CRuntimeClass* _GetBaseClass();                                                                   \
    CRuntimeClass* GetRuntimeClass() const override;

// baseClass must be a true base: nothing here checks it, and a wrong one misleads IsKindOf. The
// name is the argument's text as written.
#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                               \
    CRuntimeClass* theClass::_GetBaseClass()                                                                 \
    {                                                                                                        \
        return RUNTIME_CLASS(baseClass);                                                                     \
    }                                                                                                        \
    CRuntimeClass* theClass::GetThisClass()                                                                  \
    {                                                                                                        \
        static CRuntimeClass type{#theClass, &theClass::_GetBaseClass};                                      \
        return &type;                                                                                        \
    }                                                                                                        \
    CRuntimeClass* theClass::GetRuntimeClass() const                                                         \
    {                                                                                                        \
        return GetThisClass();                                                                               \
    }
