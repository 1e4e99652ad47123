#pragma once
// The base of objects stored as one row of a CSV file.
#include <string>
#include <vector>

class CSVParseable
{
public:
    CSVParseable() = default;
    CSVParseable(CSVParseable const&) = default;
    CSVParseable(CSVParseable&&) = default;
    CSVParseable& operator=(CSVParseable const&) = default;
    CSVParseable& operator=(CSVParseable&&) = default;

    // Takes the object's values from the fields of a row; false when they do not fit.
    virtual bool ParseRow(std::vector<std::wstring> const& row) = 0;
    // The object's values as the fields of a row.
    virtual std::vector<std::wstring> MakeRow() const = 0;

protected:
    // Not virtual: objects are never deleted through this base, and the protected destructor keeps it so.
    ~CSVParseable() = default;
};
