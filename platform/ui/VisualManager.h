#pragma once
// The feature pack's visual managers, by class: the one chosen is only remembered, nothing is drawn.

struct CRuntimeClass
{
    const char* m_lpszClassName;
};

#define RUNTIME_CLASS(className) (&className::class##className)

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
    static constexpr CRuntimeClass classCMFCVisualManagerWindows{"CMFCVisualManagerWindows"};
};
