#pragma once
// The host's number boxes: edit boxes that each hold one value within its bounds (1e38 stands for no limit
// on reals). Loading a box shows its value; storing takes the box's text when it is a number within the
// bounds, and otherwise keeps the old value and shows it again, so a box never hands on what its field may
// not hold.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class MCInt : public CEdit
{
public:
    void Set(int32_t value, int32_t lower, int32_t upper);
    void Init(int32_t value, int32_t lower, int32_t upper) { Set(value, lower, upper); }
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
    // The texts Store refused, oldest first.
    std::vector<std::wstring> const& Refused() const { return m_refused; }

private:
    std::vector<std::wstring> m_refused;
    int32_t m_value = 0;
    int32_t m_lower = INT32_MIN;
    int32_t m_upper = INT32_MAX;
};

class MCReal : public CEdit
{
public:
    void Set(double value, double lower, double upper);
    // The host's set-up: value, bounds and an option word that the stand-in keeps without acting on it.
    void Init(double value, double lower, double upper, uint32_t options)
    {
        Set(value, lower, upper);
        m_options = options;
    }
    uint32_t Options() const { return m_options; }
    void SetValue(double value) { m_value = value; }
    void SetRange(double lower, double upper);
    double GetValue() const { return m_value; }
    double GetLower() const { return m_lower; }
    double GetUpper() const { return m_upper; }

    void Load();
    // False (the old value kept and shown) for anything but a finite number within the bounds.
    bool Store();
    std::vector<std::wstring> const& Refused() const { return m_refused; }

private:
    std::vector<std::wstring> m_refused;
    uint32_t m_options = 0;
    double m_value = 0.0;
    double m_lower = -1e38;
    double m_upper = 1e38;
};

// Binds the box to the dialog's control and loads or stores it, as the exchange goes.
void DDX_MCInt(CDataExchange* exchange, int id, MCInt& box);
void DDX_MCReal(CDataExchange* exchange, int id, MCReal& box);
// The host's names of the same exchange.
inline void DDX_ProcessEditInt(CDataExchange* exchange, int id, MCInt& box)
{
    DDX_MCInt(exchange, id, box);
}
inline void DDX_ProcessEditReal(CDataExchange* exchange, int id, MCReal& box)
{
    DDX_MCReal(exchange, id, box);
}

// The host's text box: it holds at most kMaxLength characters, so a longer text is cut to that length when it
// is set or stored (the host's text fields are that wide).
class MCString : public CEdit
{
public:
    static constexpr std::size_t kMaxLength = 120;

    void Set(std::wstring const& text) { m_value = text.substr(0, kMaxLength); }
    void Init(std::wstring const& text) { Set(text); }
    void SetValue(std::wstring const& text) { Set(text); }
    std::wstring const& GetValue() const { return m_value; }

    void Load();
    // The box's text into the value; false when it had to be cut (the cut text is shown).
    bool Store();

private:
    std::wstring m_value;
};

void DDX_MCString(CDataExchange* exchange, int id, MCString& box);
inline void DDX_ProcessEditString(CDataExchange* exchange, int id, MCString& box)
{
    DDX_MCString(exchange, id, box);
}
