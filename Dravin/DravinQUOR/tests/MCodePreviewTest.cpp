/*
 * Checks the text that previews the extruder's M3 and M5 lines against a table of control
 * settings. Each case picks the material-on or material-off function and compares the whole line,
 * so the spacing and the six decimals count too.
 */
#include "Dravin/DravinQUOR/pages/MCodePreview.h"

#include <gtest/gtest.h>

using DravinQUOR::ExtruderCodeControls;

TEST(MCodePreview, TheMaterialLinesFollowTheControls)
{
    struct Case
    {
        char const* name;
        bool materialOn;
        ExtruderCodeControls controls;
        std::wstring line;
    };
    // The flags stand for prime, delay, S at the controller and F at the controller. In \"prime
    // without delay\" S is the typed 60.000000, F is the controller's expression, and G4 is
    // missing.
    Case const cases[] = {
        {"prime with delay", true, {true, true, false, false, 120.0, 1.5}, L"M3 S120.000000 G4 F1.500000"},
        {"prime values at the controller", true, {true, true, true, true, 120.0, 1.5},
         L"M3 S[QUOR_M3_S] G4 F[QUOR_M3_F+QUOR_M3_XF]"},
        {"prime and delay off", true, {false, false, true, true, 120.0, 1.5}, L"M3"},
        {"delay alone still shows the values", true, {false, true, false, false, 80.0, 0.25},
         L"M3 S80.000000 G4 F0.250000"},
        {"prime without delay", true, {true, false, false, true, 60.0, 2.0}, L"M3 S60.000000 F[QUOR_M3_F+QUOR_M3_XF]"},
        {"reverse off", false, {false, true, false, false, 30.0, 1.0}, L"M5"},
        {"reverse with delay", false, {true, true, false, false, 30.0, 1.0}, L"M5 S30.000000 G4 F1.000000"},
        {"reverse values at the controller", false, {true, false, true, true, 30.0, 1.0}, L"M5 S[QUOR_M5_S] F[QUOR_M5_F]"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.materialOn ? DravinQUOR::MaterialOnPreview(c.controls) : DravinQUOR::MaterialOffPreview(c.controls),
                  c.line)
            << c.name;
}
