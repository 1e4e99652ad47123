#pragma once
// The feature pack's visual managers, by class: the one chosen is only remembered, nothing is drawn.

#include "platform/ui/Object.h"

class CMFCVisualManager
{
public:
    static void SetDefaultManager(const CRuntimeClass* manager) { Chosen() = manager; }
    // Null until one is chosen.
    static const CRuntimeClass* DefaultManager() { return Chosen(); }

private:
    static const CRuntimeClass*& Chosen()
    {
        static const CRuntimeClass* chosen = nullptr;
        return chosen;
    }
};

class CMFCVisualManagerWindows : public CMFCVisualManager
{
public:
    static CRuntimeClass* GetThisClass()
    {
        static CRuntimeClass type{"CMFCVisualManagerWindows", nullptr};
        return &type;
    }
};
