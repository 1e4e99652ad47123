#pragma once
// Parameter comments: the code 1006 comment that heads each deposition segment with the process values of
// the laser ("LC"), wire-arc ("WA") or large-format ("QUOR ") line. Fields are addressed by their token
// position in the comment.
#include "Wexary/GCodeEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ParameterEntry : public GCodeEntry
{
public:
    ParameterEntry(nci_bin const& record, std::wstring_view key);

    std::wstring ToString() const override;
    bool FromString(std::wstring const& text) override;
    // Writes the comment when marked: its text form once parsed or changed, else the text it was read with.
    void Write() override;
    virtual std::unique_ptr<ParameterEntry> Clone() const = 0;
    virtual bool ParseTokens(std::vector<std::wstring> const& tokens);

    int GetLayer() const { return m_layer; }
    std::wstring_view GetKey() const { return m_key; }
    bool GetWrite() const { return m_write; }
    void SetWrite(bool write) { m_write = write; }
    bool Parsed() const { return m_parsed; }
    // Writes the comment whatever its mark.
    void WriteText();
    // The comment's segment: every entry read from a record starts one, its copies share it. Write-back
    // gives each segment its comment once, before its first remaining move.
    uint64_t GetSegment() const { return m_segment; }
    // A copy made by Clone, not the entry read from the segment's comment.
    bool IsCopy() const { return m_copy; }

protected:
    // Every field after the layer, in token order, each preceded by a blank.
    virtual std::wstring FieldsText() const = 0;
    // Parses the payload text; the constructor of each subclass calls it once its fields exist.
    void ParseRecord();
    void MarkChanged() { m_changed = true; }

    int m_layer = 0;
    uint64_t m_segment;
    std::wstring_view m_key;
    bool m_write = true;
    bool m_copy = false;
    bool m_parsed = false;
    bool m_changed = false;
    // Kinds without editable fields write the words they were read with.
    bool m_keepReadText = false;
};

class LaserParameterEntry : public ParameterEntry
{
public:
    static constexpr int TokenCount = 13;
    // Token positions of the two integer fields.
    static constexpr int LevelToken = 4;
    static constexpr int CountToken = 11;

    explicit LaserParameterEntry(nci_bin const& record);
    std::unique_ptr<ParameterEntry> Clone() const override;
    bool ParseTokens(std::vector<std::wstring> const& tokens) override;

    // Tokens 2 to 11; 0 for other tokens.
    double GetField(int token) const;
    // False, nothing changed, when the value breaks the field's rule or the token names no field.
    bool SetField(int token, double value);
    std::wstring const& GetStrategy() const { return m_strategy; }
    bool operator==(LaserParameterEntry const& other) const;

protected:
    std::wstring FieldsText() const override;

private:
    // Tokens 2 to 11 in order; the level and the count hold integers.
    double m_fields[10] = {};
    std::wstring m_strategy;
};

class WAParameterEntry : public ParameterEntry
{
public:
    static constexpr int TokenCount = 9;
    static constexpr int SwitchToken = 2;
    static constexpr int CountToken = 7;

    explicit WAParameterEntry(nci_bin const& record);
    std::unique_ptr<ParameterEntry> Clone() const override;
    bool ParseTokens(std::vector<std::wstring> const& tokens) override;

    bool GetSwitch() const { return m_switch; }
    // Tokens 3 to 7.
    double GetField(int token) const;
    bool SetField(int token, double value);
    std::wstring const& GetStrategy() const { return m_strategy; }
    bool operator==(WAParameterEntry const& other) const;

protected:
    std::wstring FieldsText() const override;

private:
    bool m_switch = false;
    // Tokens 3 to 7; the count holds an integer.
    double m_fields[5] = {};
    std::wstring m_strategy;
};

class QUORParameterEntry : public ParameterEntry
{
public:
    static constexpr int TokenCount = 4;

    explicit QUORParameterEntry(nci_bin const& record);
    std::unique_ptr<ParameterEntry> Clone() const override;
    bool ParseTokens(std::vector<std::wstring> const& tokens) override;

    double GetValue() const { return m_value; }
    std::wstring const& GetStrategy() const { return m_strategy; }

protected:
    std::wstring FieldsText() const override;

private:
    double m_value = 0.0;
    std::wstring m_strategy;
};

// The parameter entry of a code 1006 record, or none when its text is no parameter comment.
std::unique_ptr<ParameterEntry> MakeParameterEntry(nci_bin const& record);

// Reals of the parameter text form: fixed, seven decimals, trailing zeros stripped, the point kept.
std::wstring FormatParameterReal(double value);
