#pragma once
// What the five-axis dialog asks of the page that hosts it: the function that shows or hides the limits page
// as the limits check box goes on or off. An empty function does nothing.
#include <functional>

class AxisLimitsHost
{
public:
    virtual ~AxisLimitsHost() = default;
    virtual std::function<void(bool)> const& LimitsCallback() const = 0;
};
