#pragma once
// The print information add-in's resource module and its string ids.
#include "platform/win/Handles.h"

#include <string>

namespace QUORPrintInfoText
{
inline constexpr int Kilograms = 2;
inline constexpr int Pounds = 3;
inline constexpr int Grams = 4;
inline constexpr int Ounces = 5;
inline constexpr int MetricLength = 13;
inline constexpr int InchLength = 14;
inline constexpr int DensityColumn = 16;
inline constexpr int NameColumn = 17;
inline constexpr int UnusableLine = 19;
} // namespace QUORPrintInfoText

// Null until the add-in's start-up (or a test) hands it over.
HINSTANCE QUORPrintInfoResourceHandle();
void SetQUORPrintInfoResourceHandle(HINSTANCE module);
std::wstring QUORPrintInfoString(int id);

// The add-in's module current for the object's lifetime, the previous one back afterwards.
class QUORPrintInfoResourceSwitch
{
public:
    QUORPrintInfoResourceSwitch();
    ~QUORPrintInfoResourceSwitch();
    QUORPrintInfoResourceSwitch(QUORPrintInfoResourceSwitch const&) = delete;
    QUORPrintInfoResourceSwitch& operator=(QUORPrintInfoResourceSwitch const&) = delete;

private:
    HINSTANCE m_previous = nullptr;
    bool m_switched = false;
};
