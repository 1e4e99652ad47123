#pragma once
// The host's number boxes: edit boxes that each hold one value within its bounds (1e38 stands for no limit
// on reals). Loading a box shows its value; storing takes the box's text when it is a number within the
// bounds, and otherwise keeps the old value and shows it again, so a box never hands on what its field may
// not hold.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

class MCInt : public CEdit
{
public:
    void Set(int32_t value, int32_t lower, int32_t upper);
    void SetValue(int32_t value) { m_value = value; }
    void SetRange(int32_t lower, int32_t upper);
    int32_t GetValue() const { return m_value; }
    int32_t GetLower() const { return m_lower; }
    int32_t GetUpper() const { return m_upper; }

    // The value into the box's text.
    void Load();
    // The box's text into the value; false (the old value kept and shown) for anything but a whole number
    // within the bounds.
    bool Store();

private:
    int32_t m_value = 0;
    int32_t m_lower = INT32_MIN;
    int32_t m_upper = INT32_MAX;
};

class MCReal : public CEdit
{
public:
    void Set(double value, double lower, double upper);
    void SetValue(double value) { m_value = value; }
    void SetRange(double lower, double upper);
    double GetValue() const { return m_value; }
    double GetLower() const { return m_lower; }
    double GetUpper() const { return m_upper; }

    void Load();
    // False (the old value kept and shown) for anything but a finite number within the bounds.
    bool Store();

private:
    double m_value = 0.0;
    double m_lower = -1e38;
    double m_upper = 1e38;
};

// Binds the box to the dialog's control and loads or stores it, as the exchange goes.
void DDX_MCInt(CDataExchange* exchange, int id, MCInt& box);
void DDX_MCReal(CDataExchange* exchange, int id, MCReal& box);
