#pragma once
// The record the scan-line fill keeps per region to be filled, and two line records of the fill regions that
// carry no behaviour of their own (a clone of either is a plain line).
#include "Baskel/BaskelExport.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BASKEL_EXPORT FillRegion : public ProfileList
{
public:
    // Kind of a region that cannot be filled row by row.
    static constexpr int32_t invalidKind = 1;

    FillRegion() = default;
    // Shares the profiles and both referenced objects.
    FillRegion(FillRegion const&) = default;
    FillRegion& operator=(FillRegion const&) = default;
    ~FillRegion() override;

    std::shared_ptr<ProfileList> m_firstReference;
    std::shared_ptr<ProfileList> m_secondReference;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
    bool m_thirdFlag = false;
    int32_t m_kind = 0;
};

class BASKEL_EXPORT CriticalLine : public LineEnt
{
public:
    CriticalLine() = default;
    CriticalLine(CriticalLine const&) = default;
    CriticalLine& operator=(CriticalLine const&) = default;
    ~CriticalLine() override;

    std::shared_ptr<LineEnt> m_first;
    std::shared_ptr<LineEnt> m_second;
    std::vector<std::shared_ptr<LineEnt>> m_lines;
    double m_values[4] = {0.0, 0.0, 0.0, 0.0};
};

class BASKEL_EXPORT FillRgnLine : public LineEnt
{
public:
    FillRgnLine() = default;
    FillRgnLine(FillRgnLine const&) = default;
    FillRgnLine& operator=(FillRgnLine const&) = default;
    ~FillRgnLine() override;

    Profile m_profile;
    std::vector<std::shared_ptr<LineEnt>> m_lines;
    std::vector<double> m_values;
    std::optional<LineEnt> m_line;
};
