#pragma once
// The material-on (M3) and material-off (M5) lines that the controller page previews from its controls: the
// post receives these words, with the bracketed post variables where the controller sets the value.
#include <string>

namespace DravinQUOR
{
struct ExtruderCodeControls
{
    bool on = false;     // prime, or reverse
    bool delay = false;  // delay on prime, or on reverse
    bool rpmAtControl = false;
    bool timeAtControl = false;
    double rpm = 0.0;
    double time = 0.0;
};

// "M3", then (with prime or its delay on) " S" and the speed, " G4" with the delay, " F" and the time.
std::wstring MaterialOnPreview(ExtruderCodeControls const& prime);
// "M5", then (with reverse on) " S" and the speed, " G4" with the delay, " F" and the time.
std::wstring MaterialOffPreview(ExtruderCodeControls const& reverse);
} // namespace DravinQUOR
