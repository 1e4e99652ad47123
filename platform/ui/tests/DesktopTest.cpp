// Dialogs on a desktop, read back from the X server: the controls show what the code sets (a button's face,
// a hidden control), and what the user does with real X input (xdotool) reaches the dialog as its messages: a
// click as the button's command, a slider drag as the slider's new position and a scroll message, a key as
// key-down and key-up with the key state, the resizing of the window as sizing and a new size; a message box
// shows and takes the person's answer.
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The toolkit keeps its caches, type system and connection to the end of the process and frees none of them
// at exit, which LeakSanitizer would report.
extern "C" __attribute__((used)) char const* __lsan_default_suppressions()
{
    return "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\nleak:libpango\nleak:libfontconfig.so\nleak:libcairo.so\nleak:libharfbuzz.so\n"
           "leak:libatk\nleak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libepoxy.so\nleak:libgdk_pixbuf\n";
}

namespace
{
void Xdotool(std::string const& arguments)
{
    std::string const command = "xdotool " + arguments;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

constexpr int kSwatch = 1075;
constexpr int kHidden = 1076;
constexpr int kSlider = 1008;

// A dialog that runs the test's steps from its timer, one a tick, on the real clock, so the desktop shows
// the state in between; it ends after the last. A step that finds the desktop not yet showing what it waits
// for calls Again() and runs again at the next tick, for up to a minute (the X server of a busy machine may
// take seconds to draw or to pass on input); the checks after the dialog then see what it last found.
class StepDialog : public CDialog
{
public:
    StepDialog() : CDialog(300) {}
    std::vector<std::function<void(StepDialog&)>> steps;
    void Again() { again = true; }
    std::vector<RECT> sizing;
    std::vector<int> commands;
    std::vector<int> scrolled;       // the slider's position as each scroll message found it
    std::vector<WPARAM> keys;        // key-down, then key-up as a negative code
    bool keyHeldOnDown = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 400, nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER)
        {
            if (next < steps.size())
            {
                again = false;
                steps[next](*this);
                if (!again || ++retries >= kStepRetries)
                {
                    ++next;
                    retries = 0;
                }
            }
            else
                EndDialog(IDOK);
            return 0;
        }
        if (message == WM_SIZING)
            sizing.push_back(*reinterpret_cast<RECT*>(lParam));
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            commands.push_back(LOWORD(wParam));
        if (message == WM_HSCROLL)
            scrolled.push_back(int(::SendMessageW(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_KEYDOWN && message->wParam == 'B')
        {
            keys.push_back(message->wParam);
            keyHeldOnDown = (GetAsyncKeyState('B') & 0x8000) != 0;
            return TRUE;
        }
        if (message->message == WM_KEYUP && message->wParam == 'B')
        {
            keys.push_back(WPARAM(-1));
            return TRUE;
        }
        return CDialog::PreTranslateMessage(message);
    }

private:
    static constexpr int kStepRetries = 150; // a minute of ticks
    std::size_t next = 0;
    int retries = 0;
    bool again = false;
};

class Desktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server: the test runs under xvfb-run";
        ASSERT_TRUE(uistub::ShowDialogsOnDesktop());
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        std::filesystem::path const file =
            std::filesystem::temp_directory_path() / ("desktop-" + std::to_string(::getpid()) + ".rsc");
        std::ofstream(file) << "[dialog 300]\n"
                               "caption = Desktop test\n"
                               "rect = 0 0 400 300\n"
                               "background = 240 240 240\n"
                               "control = 1075 button 20 20 60 40\n"
                               "control = 1076 button 100 20 60 40 Hidden\n"
                               "control = 1001 static 20 100 200 60\n"
                               "control = 1008 slider 20 200 300 30\n";
        module = uistub::LoadResourceFile(file);
        std::filesystem::remove(file);
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }

    void TearDown() override
    {
        if (x)
            XCloseDisplay(x);
    }

    // The shown window's pixel at (x, y) of its client area, as 0xRRGGBB.
    unsigned long Pixel(int px, int py)
    {
        ::Window const window = Find();
        if (!window)
            return 0xFFFFFFFF;
        XSync(x, False);
        XImage* image = XGetImage(x, window, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        unsigned long const pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel & 0xFFFFFF;
    }

    // The top-level window titled as the dialog.
    ::Window Find()
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        {
            for (unsigned k = 0; k < count && !found; ++k)
            {
                char* name = nullptr;
                if (XFetchName(x, children[k], &name) && name)
                {
                    if (std::string(name) == "Desktop test")
                        found = children[k];
                    XFree(name);
                }
            }
            XFree(children);
        }
        return found;
    }

    Display* x = nullptr;
    HINSTANCE module = nullptr;
};
} // namespace

TEST_F(Desktop, ControlsShowWhatTheCodeSetsAndTheUsersSizingReachesTheDialog)
{
    StepDialog dialog;
    CMFCButton swatch, hidden;
    unsigned long face = 0, shownButton = 0, hiddenButton = 0;
    RECT resized{};
    dialog.steps = {
        [&](StepDialog& d)
        {
            CDataExchange exchange(&d, FALSE);
            DDX_Control(&exchange, kSwatch, swatch);
            DDX_Control(&exchange, kHidden, hidden);
            swatch.SetFaceColor(RGB(0xD1, 0x20, 0x10));
        },
        [&](StepDialog& d)
        {
            face = Pixel(50, 40);
            shownButton = Pixel(102, 40);
            if (face != 0xD12010ul || shownButton == 0xF0F0F0ul)
                return d.Again();
            hidden.ShowWindow(SW_HIDE);
        },
        [&](StepDialog& d)
        {
            hiddenButton = Pixel(102, 40);
            if (hiddenButton != 0xF0F0F0ul)
                return d.Again();
            // The user makes the window larger, as a window manager does it for a drag of its corner.
            XResizeWindow(x, Find(), 500, 360);
            XFlush(x);
        },
        [&](StepDialog& d)
        {
            GetWindowRect(d.m_hWnd, &resized);
            if (resized.right - resized.left != 500 || resized.bottom - resized.top != 360)
                return d.Again();
            // The window lies at the screen's corner: client and screen coordinates agree.
            ::SendMessageW(::GetDlgItem(d.m_hWnd, kSlider), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
            Xdotool("mousemove --sync 50 40 click 1");
        },
        [&](StepDialog& d)
        {
            if (d.commands.empty())
                return d.Again();
            Xdotool("mousemove --sync 26 215 mousedown 1 mousemove --sync 200 215 mousemove --sync 310 215 mouseup 1");
        },
        [&](StepDialog& d)
        {
            if (d.scrolled.empty() || d.scrolled.back() <= 80)
                return d.Again();
            Xdotool("keydown b");
        },
        [&](StepDialog& d)
        {
            if (d.keys.empty())
                return d.Again();
            Xdotool("keyup b");
        },
        [](StepDialog& d)
        {
            if (d.keys.size() < 2)
                d.Again();
        },
    };
    dialog.DoModal();

    EXPECT_EQ(face, 0xD12010ul) << std::hex << face;
    EXPECT_NE(shownButton, 0xF0F0F0ul) << "the button was not shown";
    EXPECT_EQ(hiddenButton, 0xF0F0F0ul) << std::hex << hiddenButton << ": the hidden button still shows";
    ASSERT_FALSE(dialog.sizing.empty());
    EXPECT_EQ(dialog.sizing.back().right - dialog.sizing.back().left, 500);
    EXPECT_EQ(resized.right - resized.left, 500);
    EXPECT_EQ(resized.bottom - resized.top, 360);
    EXPECT_EQ(dialog.commands, std::vector<int>{kSwatch});
    ASSERT_FALSE(dialog.scrolled.empty()) << "the drag sent no scroll message";
    EXPECT_GT(dialog.scrolled.back(), 80);
    EXPECT_EQ(dialog.keys, (std::vector<WPARAM>{'B', WPARAM(-1)}));
    EXPECT_TRUE(dialog.keyHeldOnDown);
    EXPECT_FALSE(GetAsyncKeyState('B') & 0x8000);
}

// A message box is the person's to answer: on the dialogs' thread a box waits for the button pressed (here
// with the keyboard: Tab to No, Enter), and another thread's box of OK alone is shown without waiting, since
// the toolkit answers only on the dialogs' thread.
TEST_F(Desktop, MessageBoxesAreShownAndAnsweredByThePerson)
{
    auto const shown = [&](char const* title)
    {
        std::string const command =
            std::string("xdotool search --onlyvisible --name '^") + title + "$' 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[256];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            pclose(pipe);
        }
        return std::strtoul(out.c_str(), nullptr, 10);
    };
    StepDialog dialog;
    int answer = 0, workerAnswer = 0;
    unsigned long workerBox = 0;
    std::thread person;
    dialog.steps = {
        [&](StepDialog& d)
        {
            // The person, waiting for the box to show.
            person = std::thread(
                [&]
                {
                    unsigned long box = 0;
                    for (int tries = 0; tries < 1200 && !box; ++tries)
                    {
                        box = shown("Question");
                        if (!box)
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                    if (box)
                        Xdotool("windowfocus --sync " + std::to_string(box) + " key Tab Return");
                });
            answer = MessageBoxW(d.m_hWnd, L"Go on?", L"Question", MB_YESNO | MB_ICONQUESTION);
        },
        [&](StepDialog&) {
            std::thread([&] { workerAnswer = MessageBoxW(nullptr, L"Done elsewhere", L"Told", MB_OK); })
                .join();
        },
        [&](StepDialog& d)
        {
            workerBox = shown("Told");
            if (!workerBox)
                d.Again();
        },
    };
    dialog.DoModal();
    if (person.joinable())
        person.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(workerAnswer, IDOK);
    EXPECT_NE(workerBox, 0ul) << "the other thread's box was not shown";
    auto const boxes = uistub::MessageBoxLog();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].answer, IDNO);
}
