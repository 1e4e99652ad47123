// The engine statistics dialog over a parameters object of known figures.
#include "Glorin/GlorinResources.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/SDFEvaluatorDialog.h"

#include "platform/host/sdk/Host.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/Cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Feeds the dialog fixed figures through the three interfaces it reads, and records the slice
// requests it makes. The expected texts and slice centres in the test follow from these numbers,
// so a change here must be carried over there.
class KnownStatistics : public Implements<IGrelmGlorinParameters, IGrelmStorageAllocationTrackable,
                                          IGrelmStorageNCICountable>
{
public:
    float valueAt(double, double, double) override { return 0.0f; }
    void sliceImage(std::uint32_t* pixels, std::size_t width, std::size_t height, double z, double halfSize,
                    double centreX, double centreY) override
    {
        // Keeps the arguments as doubles in call order, so that a whole request compares with one
        // vector: width, height, z, half size, centre x, centre y.
        slices.push_back({static_cast<double>(width), static_cast<double>(height), z, halfSize, centreX, centreY});
        // Marks just the first pixel, enough to show that the buffer reaches the picture. The
        // caller must supply at least one pixel.
        pixels[0] = 0xff00ff00u;
    }
    void boundingBox(double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ) override
    {
        // The box is centred on (50, 20, 5), and its longest side is 100.
        minX = minY = minZ = 0.0;
        maxX = 100.0;
        maxY = 40.0;
        maxZ = 10.0;
    }
    void minimumHalfSize(double& halfWidth, double& halfHeight) override
    {
        halfWidth = 1.5;
        halfHeight = 0.5;
    }
    std::unique_ptr<IGrelmIsosurfaceExtractor> createIsosurfaceExtractor() override { return nullptr; }
    std::size_t reservedBytes() override { return 4096; }
    std::size_t usedBytes() override { return used; }
    std::size_t growCount() override { return 3; }
    std::size_t pointCount() override { return points; }
    std::size_t pathCount() override { return 2; }
    std::size_t groupCount() override { return 1; }

    std::size_t used = 248;
    // Zero points is the case in which bytes per point has no answer and shows as N/A.
    std::size_t points = 0;
    std::vector<std::vector<double>> slices;
};

// Sets up the resource module for the dialog and resets the host on both sides of a test.
class StatisticsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        HINSTANCE const module = uistub::LoadResourceFile(GLORIN_RESOURCES);
        ASSERT_NE(module, nullptr);
        SetGlorinResourceHandle(module);
    }
    void TearDown() override
    {
        SetGlorinResourceHandle(nullptr);
        hostsdk::ResetHost();
    }
};
} // namespace

TEST_F(StatisticsDialogTest, ShowsTheFiguresAndRendersAroundTheModelCentre)
{
    KnownStatistics parameters;
    GlorinResourceSwitch const resources;
    SDFEvaluatorDialog dialog(parameters);
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    uistub::ScriptedUser user;
    // Reads the fields before anything is pressed, so these are the dialog's starting values. The
    // half size of 50 is half the longest extent, and the slice height of 5 is the middle of 0 to
    // 10.
    user.Do(
        [&](HWND)
        {
            for (wchar_t const* name : {L"Backend", L"Alignment", L"Allocated bytes", L"Used bytes", L"Reallocations",
                                        L"NCI Points", L"Bytes per NCI point", L"Extents", L"Centre point",
                                        L"Minimum bead dimensions", L"Sample origin"})
                shown.emplace_back(name, dialog.Grid().FindProperty(name)->GetValue());
            EXPECT_FALSE(dialog.Grid().FindProperty(L"Used bytes")->IsAllowEdit());
            EXPECT_EQ(dialog.GetDlgItem(SDFEvaluatorDialog::IDC_HALF_SIZE)->GetWindowText(), L"50.000000");
            EXPECT_EQ(dialog.GetDlgItem(SDFEvaluatorDialog::IDC_SLICE_HEIGHT)->GetWindowText(), L"5.000000");
        });
    user.Press(SDFEvaluatorDialog::IDC_RENDER);
    // A click at the picture's centre keeps the slice centre.
    user.Do(
        [&](HWND)
        {
            RECT rect{};
            dialog.GetDlgItem(SDFEvaluatorDialog::IDC_PICTURE)->GetWindowRect(&rect);
            // The picture is 512 pixels wide, so pixel 256 is its centre and the click shifts the
            // slice by nothing.
            SetCursorPos(rect.left + 256, rect.top + 256);
            dialog.OnPictureClicked();
            // The right-hand edge column moves it by almost the half size.
            SetCursorPos(rect.left + 511, rect.top + 256);
            dialog.OnPictureClicked();
        });
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // The order must match the names read above, because the two lists are compared pair by pair.
    std::vector<std::pair<std::wstring, std::wstring>> const expected{
        {L"Backend", L"TODO"},
        {L"Alignment", L"TODO"},
        {L"Allocated bytes", L"4.00 KB"},
        {L"Used bytes", L"248 bytes"},
        {L"Reallocations", L"3"},
        {L"NCI Points", L"0"},
        {L"Bytes per NCI point", L"N/A"},
        {L"Extents", L"(100.000000, 40.000000, 10.000000)"},
        {L"Centre point", L"(50.000000, 20.000000, 5.000000)"},
        {L"Minimum bead dimensions", L"(1.500000, 0.500000)"},
        {L"Sample origin", L"(50.000000,20.000000)"}};
    EXPECT_EQ(shown, expected);

    // One slice from the render button and one from each of the two clicks. The size must hold
    // before the entries are indexed.
    ASSERT_EQ(parameters.slices.size(), 3u);
    EXPECT_EQ(parameters.slices[0], (std::vector<double>{512, 512, 5, 50, 50, 20}));
    EXPECT_EQ(parameters.slices[1], parameters.slices[0]);
    // Pixel 511 lies 255 right of the centre, and 256 pixels span the half size of 50. The centre
    // moves by 255/256 * 50, about 49.8, to about 99.8.
    EXPECT_DOUBLE_EQ(parameters.slices[2][4], 50.0 + 255.0 / 256.0 * 50.0);
    EXPECT_EQ(dialog.Picture().BitmapWidth(), 512);
    ASSERT_FALSE(dialog.Picture().Pixels().empty());
    EXPECT_EQ(dialog.Picture().Pixels()[0], 0xff00ff00u);
}

TEST(StatisticsTexts, BytesPerPointIsShownOnlyForStoredPoints)
{
    struct Case
    {
        std::size_t used;
        std::size_t points;
        std::wstring text;
    };
    // A zero in either figure gives N/A. Otherwise the quotient is rounded up: 1000 / 3 is 333.3
    // and shows as 334. Units step by 1024, so 1 << 20 bytes for one point is exactly 1.00 MB.
    for (Case const& c : std::vector<Case>{{0, 0, L"N/A"},
                                           {248, 0, L"N/A"},
                                           {0, 5, L"N/A"},
                                           {1000, 3, L"334 bytes"},
                                           {1 << 20, 1, L"1.00 MB"}})
        EXPECT_EQ(SDFEvaluatorDialog::BytesPerPoint(c.used, c.points), c.text) << c.used << " " << c.points;
}
