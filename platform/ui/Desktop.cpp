#include "platform/ui/Desktop.h"

#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/Cursor.h"
#include "platform/win/KeyState.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace uistub
{
namespace
{
// Sizes as the templates give them: the theme's paddings and minimum heights would push small controls (the
// legend's 30 x 20 swatches) over their neighbours.
constexpr char const* kCompactStyle = "button { min-height: 0; min-width: 0; padding: 0 2px; }\n"
                                      "scale { min-height: 0; padding: 0 4px; }\n"
                                      "progressbar trough, progressbar progress { min-height: 4px; }\n";

std::string CssColour(COLORREF colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return text;
}

// The virtual-key code of a key as the dialog's messages carry it; 0 for keys the system has no use for.
int VirtualKeyOf(guint keyval)
{
    switch (keyval)
    {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: // Tab with Shift held
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Left:
        return VK_LEFT;
    case GDK_KEY_Right:
        return VK_RIGHT;
    case GDK_KEY_Up:
        return VK_UP;
    case GDK_KEY_Down:
        return VK_DOWN;
    case GDK_KEY_F1:
        return VK_F1;
    default:
        break;
    }
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + int(keyval - GDK_KEY_KP_0);
    guint const upper = gdk_keyval_to_upper(keyval);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
        return int(upper);
    return 0;
}

struct ShownControl
{
    HWND handle = nullptr;
    WindowState shown; // what the widget shows now
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr; // a static's text
    GtkCssProvider* face = nullptr;
    unsigned long xid = 0; // a static another layer may draw into
    gulong toggled = 0;    // a check box's click handler, kept quiet while the code sets the check
};

struct ShownDialog
{
    HWND handle = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;
    GtkCssProvider* background = nullptr;
    WindowState shown;
    std::vector<std::unique_ptr<ShownControl>> controls;
    double wheel = 0.0; // smooth scrolling not yet a whole notch
};

// The display the dialogs were shown on has gone (its server closed or the connection broke): nothing the
// person sees is left, so the program ends, saying so, rather than drawing on for no one. Called by Xlib on
// whichever connection noticed first, the toolkit's or the GL layer's; it must not return.
int DisplayLost(Display*)
{
    char const* const display = std::getenv("DISPLAY");
    winstub::EndProgramFor(std::string("lost the display ") + (display ? display : "") +
                           " (its server closed): nothing is shown any more, so the program ends");
}

class Desktop final : public detail::Screen
{
public:
    static Desktop* Open()
    {
        // The GL layer talks to the same server from its own threads.
        XInitThreads();
        // The toolkit's own OpenGL is never used (the GL layer draws into its windows with EGL); probing for
        // it as the display opens crashed inside the driver when the server went away meanwhile.
        g_setenv("GDK_GL", "disable", FALSE);
        // The toolkit allocates as it starts and starts threads of its own as it first lays out text (two,
        // each with its stack), and maps its font caches: an allocation or a thread it cannot have ends the
        // program in an abort or a trap of its own (at 40 and 60 MB of address space), so the room is asked
        // for first.
        if (!winstub::AddressSpaceFor(2 * winstub::ThreadStackBytes() + (std::size_t{16} << 20)))
            throw winstub::ResourceFailure("not enough memory to show the window");
        // Said also when the server goes away while the toolkit sets up on the display it opened (its own
        // handler, which the opening installs, ended the program there without a word): taken over as soon as
        // the display is the default one, before the toolkit's own handlers of that run (the accessibility
        // bridge opens a connection of its own there).
        g_signal_connect(
            gdk_display_manager_get(), "notify::default-display",
            G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { XSetIOErrorHandler(&DisplayLost); }), nullptr);
        if (!gtk_init_check(nullptr, nullptr))
            return nullptr;
        XSetIOErrorHandler(&DisplayLost);
        auto* desktop = new Desktop;
        return desktop->wake_ >= 0 ? desktop : nullptr;
    }

    unsigned long NativeWindow(HWND window)
    {
        std::lock_guard lock(nativeMutex_);
        auto it = native_.find(window);
        return it == native_.end() ? 0 : it->second;
    }

    void DialogMade(HWND dialog) override
    {
        auto shown = std::make_unique<ShownDialog>();
        shown->handle = dialog;
        shown->shown = InspectWindow(dialog);
        WindowState const& state = shown->shown;
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        shown->window = window;
        gtk_window_set_title(GTK_WINDOW(window), winstub::WideToUtf8(state.text).c_str());
        int const width = std::max(1, int(state.rect.right - state.rect.left));
        int const height = std::max(1, int(state.rect.bottom - state.rect.top));
        gtk_window_set_default_size(GTK_WINDOW(window), width, height);
        gtk_window_move(GTK_WINDOW(window), int(state.rect.left), int(state.rect.top));
        shown->background = gtk_css_provider_new();
        // Statics paint the dialog's background too: one with a window of its own would keep old text.
        std::string const css = "* { background-color: " + CssColour(state.background) + "; }";
        gtk_css_provider_load_from_data(shown->background, css.c_str(), -1, nullptr);
        gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                       GTK_STYLE_PROVIDER(shown->background),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // A layout asks for no size of its own, so the user may make the window smaller than its controls.
        shown->layout = gtk_layout_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(window), shown->layout);
        gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                          GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                          GDK_STRUCTURE_MASK);
        ShownDialog* self = shown.get();
        Connect(window, "delete-event", G_CALLBACK(OnDelete), self);
        Connect(window, "configure-event", G_CALLBACK(OnConfigure), self);
        Connect(window, "key-press-event", G_CALLBACK(OnKey), self);
        Connect(window, "key-release-event", G_CALLBACK(OnKey), self);
        for (HWND child : detail::ChildrenOf(dialog))
            if (auto control = MakeControl(*self, child))
                shown->controls.push_back(std::move(control));
        gtk_widget_show_all(window);
        for (auto& control : shown->controls)
            if (!control->shown.visible)
                gtk_widget_hide(control->widget);
        // Statics without a text at first may carry a GL view: each gets an X window of its own, known before
        // the view's thread asks for it.
        for (auto& control : shown->controls)
            if (control->shown.kind == WindowKind::Static && control->shown.text.empty())
            {
                gtk_widget_realize(control->widget);
                GdkWindow* own = gtk_widget_get_window(control->widget);
                if (own && gdk_window_ensure_native(own))
                {
                    // The server clears it before each paint of its label.
                    GdkRGBA const colour{double(state.background & 0xFF) / 255.0,
                                         double((state.background >> 8) & 0xFF) / 255.0,
                                         double((state.background >> 16) & 0xFF) / 255.0, 1.0};
                    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                    gdk_window_set_background_rgba(own, &colour);
                    G_GNUC_END_IGNORE_DEPRECATIONS
                    control->xid = GDK_WINDOW_XID(own);
                    std::lock_guard lock(nativeMutex_);
                    native_[control->handle] = control->xid;
                }
            }
        gtk_window_present(GTK_WINDOW(window));
        gdk_display_sync(gtk_widget_get_display(window));
        dialogs_.push_back(std::move(shown));
    }

    void DialogGone(HWND dialog) override
    {
        auto it = std::find_if(dialogs_.begin(), dialogs_.end(),
                               [dialog](auto const& shown) { return shown->handle == dialog; });
        if (it == dialogs_.end())
            return;
        {
            std::lock_guard lock(nativeMutex_);
            for (auto const& control : (*it)->controls)
                native_.erase(control->handle);
        }
        for (auto const& control : (*it)->controls)
            if (control->face)
                g_object_unref(control->face);
        gtk_widget_destroy((*it)->window);
        g_object_unref((*it)->background);
        dialogs_.erase(it);
        gdk_display_flush(gdk_display_get_default());
    }

    void Refresh() override
    {
        for (auto& dialog : dialogs_)
        {
            WindowState const now = InspectWindow(dialog->handle);
            if (!now.exists)
                continue;
            if (now.text != dialog->shown.text)
                gtk_window_set_title(GTK_WINDOW(dialog->window), winstub::WideToUtf8(now.text).c_str());
            RECT const& r = now.rect;
            RECT const& was = dialog->shown.rect;
            if (r.left != was.left || r.top != was.top)
                gtk_window_move(GTK_WINDOW(dialog->window), int(r.left), int(r.top));
            if (r.right - r.left != was.right - was.left || r.bottom - r.top != was.bottom - was.top)
                gtk_window_resize(GTK_WINDOW(dialog->window), std::max(1, int(r.right - r.left)),
                                  std::max(1, int(r.bottom - r.top)));
            dialog->shown = now;
            for (auto& control : dialog->controls)
                RefreshControl(*dialog, *control);
        }
    }

    void WaitForInput(std::chrono::milliseconds cap) override
    {
        struct Timeout
        {
            guint id = 0;
        } timeout;
        timeout.id = g_timeout_add(guint(std::max<long long>(cap.count(), 0)),
                                   [](gpointer data) -> gboolean
                                   {
                                       static_cast<Timeout*>(data)->id = 0;
                                       return G_SOURCE_REMOVE;
                                   },
                                   &timeout);
        g_main_context_iteration(nullptr, TRUE);
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
        if (timeout.id)
            g_source_remove(timeout.id);
        // The user's doings are handled here, outside the toolkit's event handling: a handler may open a
        // dialog of its own and run its loop.
        std::vector<std::function<void()>> doings;
        doings.swap(doings_);
        for (auto& doing : doings)
            doing();
    }

    void Wake() override
    {
        std::uint64_t const one = 1;
        [[maybe_unused]] auto const written = write(wake_, &one, sizeof one);
    }

    // On the dialogs' thread the box is modal and its answer waited for, as the system's is. Another thread's
    // box is shown by the dialogs' thread once it comes round, without waiting: the toolkit has one thread,
    // and that thread may be busy for the caller. Only a box of OK alone is shown so, since its answer is
    // known.
    bool AskUser(std::wstring const& text, std::wstring const& caption, UINT type,
                 std::vector<UINT> const& buttons, int& answer) override
    {
        bool const here = std::this_thread::get_id() == thread_;
        if (!here && (buttons.size() != 1 || buttons.front() != IDOK))
            return false;
        auto* box = new AskedBox{winstub::WideToUtf8(text), winstub::WideToUtf8(caption), type, buttons};
        if (!here)
        {
            g_idle_add(
                [](gpointer data) -> gboolean
                {
                    std::unique_ptr<AskedBox> const asked(static_cast<AskedBox*>(data));
                    GtkWidget* dialog = MakeMessageDialog(*asked);
                    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
                    gtk_widget_show_all(dialog);
                    return G_SOURCE_REMOVE;
                },
                box);
            answer = IDOK;
            return true;
        }
        std::unique_ptr<AskedBox> const asked(box);
        GtkWidget* dialog = MakeMessageDialog(*asked);
        gint const response = gtk_dialog_run(GTK_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        gdk_display_flush(gdk_display_get_default());
        auto const has = [&](int id)
        { return std::find(buttons.begin(), buttons.end(), UINT(id)) != buttons.end(); };
        if (response > 0)
            answer = response;
        // The close box answers Cancel where the box has it, and OK where OK is all it has.
        else if (has(IDCANCEL))
            answer = IDCANCEL;
        else if (buttons.size() == 1)
            answer = int(buttons.front());
        return true;
    }

private:
    Desktop() : thread_(std::this_thread::get_id())
    {
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wake_ < 0)
            return;
        g_unix_fd_add(
            wake_, G_IO_IN,
            [](gint fd, GIOCondition, gpointer) -> gboolean
            {
                std::uint64_t count = 0;
                [[maybe_unused]] auto const read = ::read(fd, &count, sizeof count);
                return G_SOURCE_CONTINUE;
            },
            nullptr);
        gdk_event_handler_set(OnEvent, nullptr, nullptr);
        GtkCssProvider* compact = gtk_css_provider_new();
        gtk_css_provider_load_from_data(compact, kCompactStyle, -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(compact),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }

    struct AskedBox
    {
        std::string text, caption;
        UINT type;
        std::vector<UINT> buttons;
    };

    static GtkWidget* MakeMessageDialog(AskedBox const& box)
    {
        GtkMessageType kind = GTK_MESSAGE_OTHER;
        switch (box.type & 0xF0)
        {
        case MB_ICONERROR:
            kind = GTK_MESSAGE_ERROR;
            break;
        case MB_ICONQUESTION:
            kind = GTK_MESSAGE_QUESTION;
            break;
        case MB_ICONWARNING:
            kind = GTK_MESSAGE_WARNING;
            break;
        case MB_ICONINFORMATION:
            kind = GTK_MESSAGE_INFO;
            break;
        default:
            break;
        }
        GtkWidget* dialog =
            gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", box.text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), box.caption.c_str());
        // The screen's own visual, as the dialogs' windows have: a box of the toolkit's see-through visual
        // shows black where no compositor puts it on the screen.
        gtk_widget_set_visual(dialog, gdk_screen_get_system_visual(gtk_widget_get_screen(dialog)));
        for (UINT id : box.buttons)
            gtk_dialog_add_button(GTK_DIALOG(dialog), ButtonLabel(id), gint(id));
        std::size_t const choice = (box.type >> 8) & 0xF;
        if (!box.buttons.empty())
            gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                            gint(box.buttons[choice < box.buttons.size() ? choice : 0]));
        return dialog;
    }

    static char const* ButtonLabel(UINT id)
    {
        switch (int(id))
        {
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "OK";
        }
    }

    static void Connect(GtkWidget* widget, char const* signal, GCallback callback, void* data)
    {
        g_signal_connect(widget, signal, callback, data);
    }

    void Later(std::function<void()> doing) { doings_.push_back(std::move(doing)); }

    std::unique_ptr<ShownControl> MakeControl(ShownDialog& dialog, HWND handle)
    {
        auto control = std::make_unique<ShownControl>();
        control->handle = handle;
        control->shown = InspectWindow(handle);
        WindowState const& state = control->shown;
        std::string const text = winstub::WideToUtf8(state.text);
        switch (state.kind)
        {
        case WindowKind::Static:
        {
            // A label in a box with a window of its own: the box can carry a GL view's X window.
            control->widget = gtk_event_box_new();
            control->label = gtk_label_new(text.c_str());
            gtk_label_set_xalign(GTK_LABEL(control->label), 0.0f);
            gtk_label_set_ellipsize(GTK_LABEL(control->label), PANGO_ELLIPSIZE_END);
            gtk_container_add(GTK_CONTAINER(control->widget), control->label);
            gtk_widget_add_events(control->widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                                       GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK);
            gtk_style_context_add_provider(gtk_widget_get_style_context(control->widget),
                                           GTK_STYLE_PROVIDER(dialog.background),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            break;
        }
        case WindowKind::Button:
            if (state.checkBox || state.radio)
            {
                control->widget = gtk_check_button_new_with_label(text.c_str());
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control->widget), state.checked == BST_CHECKED);
            }
            else
                control->widget = gtk_button_new_with_label(text.c_str());
            gtk_widget_set_can_focus(control->widget, FALSE);
            control->toggled = g_signal_connect(control->widget, "clicked", G_CALLBACK(OnClicked), control.get());
            break;
        case WindowKind::Slider:
        {
            int const high = std::max(state.rangeMax, state.rangeMin + 1);
            control->widget =
                gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, state.rangeMin, high, 1.0);
            gtk_scale_set_draw_value(GTK_SCALE(control->widget), FALSE);
            gtk_range_set_round_digits(GTK_RANGE(control->widget), 0);
            gtk_range_set_value(GTK_RANGE(control->widget), state.position);
            gtk_widget_set_can_focus(control->widget, FALSE);
            g_signal_connect(control->widget, "change-value", G_CALLBACK(OnSliderMoved), control.get());
            break;
        }
        case WindowKind::Progress:
            control->widget = gtk_progress_bar_new();
            gtk_widget_set_valign(control->widget, GTK_ALIGN_CENTER);
            SetFraction(*control, state);
            break;
        default:
            // Kinds no program shown on the desktop uses yet show their text.
            control->widget = gtk_label_new(text.c_str());
            break;
        }
        g_object_set_data(G_OBJECT(control->widget), "orvex-dialog", &dialog);
        int const width = std::max(1, int(state.rect.right - state.rect.left));
        int const height = std::max(1, int(state.rect.bottom - state.rect.top));
        gtk_widget_set_size_request(control->widget, width, height);
        gtk_widget_set_sensitive(control->widget, state.enabled);
        gtk_layout_put(GTK_LAYOUT(dialog.layout), control->widget, int(state.rect.left), int(state.rect.top));
        if (state.faceColour)
            SetFace(*control, *state.faceColour);
        return control;
    }

    static void SetFraction(ShownControl& control, WindowState const& state)
    {
        double const span = double(state.rangeMax) - double(state.rangeMin);
        double const fraction = span > 0 ? (double(state.position) - double(state.rangeMin)) / span : 0.0;
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(control.widget), std::clamp(fraction, 0.0, 1.0));
    }

    static void SetFace(ShownControl& control, COLORREF colour)
    {
        if (!control.face)
        {
            control.face = gtk_css_provider_new();
            gtk_style_context_add_provider(gtk_widget_get_style_context(control.widget),
                                           GTK_STYLE_PROVIDER(control.face),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        }
        std::string const css =
            "button { background-image: none; background-color: " + CssColour(colour) + "; }";
        gtk_css_provider_load_from_data(control.face, css.c_str(), -1, nullptr);
    }

    void RefreshControl(ShownDialog& dialog, ShownControl& control)
    {
        WindowState const now = InspectWindow(control.handle);
        if (!now.exists)
            return;
        WindowState const& was = control.shown;
        GtkWidget* widget = control.widget;
        int const width = std::max(1, int(now.rect.right - now.rect.left));
        int const height = std::max(1, int(now.rect.bottom - now.rect.top));
        if (now.rect.left != was.rect.left || now.rect.top != was.rect.top)
            gtk_layout_move(GTK_LAYOUT(dialog.layout), widget, int(now.rect.left), int(now.rect.top));
        if (now.rect.right - now.rect.left != was.rect.right - was.rect.left ||
            now.rect.bottom - now.rect.top != was.rect.bottom - was.rect.top)
        {
            gtk_widget_set_size_request(widget, width, height);
            if (control.xid)
                ResizeInside(control.xid, width, height);
        }
        if (now.visible != was.visible)
            gtk_widget_set_visible(widget, now.visible);
        if (now.enabled != was.enabled)
            gtk_widget_set_sensitive(widget, now.enabled);
        if (now.text != was.text)
        {
            std::string const text = winstub::WideToUtf8(now.text);
            if (control.label)
                gtk_label_set_text(GTK_LABEL(control.label), text.c_str());
            else if (GTK_IS_BUTTON(widget))
                gtk_button_set_label(GTK_BUTTON(widget), text.c_str());
            else if (GTK_IS_LABEL(widget))
                gtk_label_set_text(GTK_LABEL(widget), text.c_str());
        }
        if (now.faceColour != was.faceColour && now.faceColour)
            SetFace(control, *now.faceColour);
        if (now.kind == WindowKind::Slider &&
            (now.rangeMin != was.rangeMin || now.rangeMax != was.rangeMax || now.position != was.position))
        {
            gtk_range_set_range(GTK_RANGE(widget), now.rangeMin, std::max(now.rangeMax, now.rangeMin + 1));
            gtk_range_set_value(GTK_RANGE(widget), now.position);
        }
        if (now.kind == WindowKind::Progress &&
            (now.rangeMin != was.rangeMin || now.rangeMax != was.rangeMax || now.position != was.position))
            SetFraction(control, now);
        if (GTK_IS_TOGGLE_BUTTON(widget) && now.checked != was.checked)
        {
            g_signal_handler_block(widget, control.toggled);
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), now.checked == BST_CHECKED);
            g_signal_handler_unblock(widget, control.toggled);
        }
        control.shown = now;
    }

    // The X windows another layer made inside a shown static (a GL view's) take its new size.
    static void ResizeInside(unsigned long xid, int width, int height)
    {
        GdkDisplay* display = gdk_display_get_default();
        Display* x = GDK_DISPLAY_XDISPLAY(display);
        gdk_x11_display_error_trap_push(display);
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, xid, &root, &parent, &children, &count))
        {
            for (unsigned k = 0; k < count; ++k)
                XResizeWindow(x, children[k], unsigned(width), unsigned(height));
            if (children)
                XFree(children);
        }
        gdk_x11_display_error_trap_pop_ignored(display);
    }

    static Desktop& Self();

    static ShownDialog* DialogOf(GtkWidget* widget)
    {
        return static_cast<ShownDialog*>(g_object_get_data(G_OBJECT(widget), "orvex-dialog"));
    }

    static void OnClicked(GtkWidget*, gpointer data)
    {
        HWND const button = static_cast<ShownControl*>(data)->handle;
        Self().Later(
            [button]
            {
                if (!::IsWindow(button) || !::IsWindowEnabled(button))
                    return;
                detail::ToggleCheckByUser(button);
                ::SendMessageW(::GetParent(button), WM_COMMAND,
                               MAKEWPARAM(static_cast<unsigned>(::GetDlgCtrlID(button)), BN_CLICKED),
                               reinterpret_cast<LPARAM>(button));
            });
    }

    static gboolean OnSliderMoved(GtkRange*, GtkScrollType, gdouble value, gpointer data)
    {
        HWND const slider = static_cast<ShownControl*>(data)->handle;
        int const position = int(value + (value < 0 ? -0.5 : 0.5));
        Self().Later(
            [slider, position]
            {
                if (!::IsWindow(slider))
                    return;
                int const at = detail::MoveSliderByUser(slider, position);
                ::SendMessageW(::GetParent(slider), WM_HSCROLL,
                               MAKEWPARAM(TB_THUMBPOSITION, static_cast<unsigned>(at)),
                               reinterpret_cast<LPARAM>(slider));
            });
        // The slider shows where the position really went once the dialog has heard of it.
        return TRUE;
    }

    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
    {
        HWND const dialog = static_cast<ShownDialog*>(data)->handle;
        Self().Later([dialog] { ::SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
        // The window stays until the dialog goes.
        return TRUE;
    }

    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data)
    {
        auto* shown = static_cast<ShownDialog*>(data);
        RECT const was = shown->shown.rect;
        RECT const now{event->x, event->y, event->x + event->width, event->y + event->height};
        bool const sized = now.right - now.left != was.right - was.left || now.bottom - now.top != was.bottom - was.top;
        if (!sized && now.left == was.left && now.top == was.top)
            return FALSE;
        // What the window shows already; the records follow as the user's move or resize.
        shown->shown.rect = now;
        HWND const dialog = shown->handle;
        Self().Later(
            [dialog, now, sized]
            {
                RECT rect = now;
                if (sized)
                    ::SendMessageW(dialog, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&rect));
                ::MoveWindow(dialog, int(rect.left), int(rect.top), int(rect.right - rect.left),
                             int(rect.bottom - rect.top), TRUE);
            });
        return FALSE;
    }

    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        bool const down = event->type == GDK_KEY_PRESS;
        // A key goes up as the key it went down as, whatever Num Lock or Shift did in between.
        auto& pressed = Self().pressed_;
        int key = VirtualKeyOf(event->keyval);
        if (down)
            pressed[event->hardware_keycode] = key;
        else if (auto const it = pressed.find(event->hardware_keycode); it != pressed.end())
        {
            key = it->second;
            pressed.erase(it);
        }
        if (key == 0)
            return TRUE;
        HWND const dialog = static_cast<ShownDialog*>(data)->handle;
        Self().Later(
            [dialog, key, down]
            {
                bool const held = winstub::IsKeyDown(key);
                winstub::SetKeyState(key, down);
                HWND const focus = ::GetFocus();
                HWND const target = focus && (focus == dialog || detail::IsChildOf(focus, dialog)) ? focus : dialog;
                // Repeat count 1; the previous-state bit for a repeat or a release, the transition bit for a release.
                LPARAM const flags = down ? (held ? LPARAM(0x40000001) : 1) : static_cast<LPARAM>(0xC0000001u);
                ::PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key), flags);
            });
        // No control of the toolkit's own sees keys: Tab does not move the focus, Enter presses nothing.
        return TRUE;
    }

    // Every event of the display, before the toolkit's widgets see it: the pointer and its buttons are the
    // key state's, and the wheel is the dialog's wherever it turns.
    static void OnEvent(GdkEvent* event, gpointer)
    {
        if (!Self().TakeEvent(event))
            gtk_main_do_event(event);
    }

    bool TakeEvent(GdkEvent* event)
    {
        if (!event->any.window)
            return false;
        GdkWindow* const top = gdk_window_get_toplevel(event->any.window);
        auto const it = std::find_if(dialogs_.begin(), dialogs_.end(),
                                     [top](auto const& shown) { return gtk_widget_get_window(shown->window) == top; });
        return it != dialogs_.end() && Pointer(event, it->get());
    }

    static bool Pointer(GdkEvent* event, ShownDialog* data)
    {
        HWND const dialog = data->handle;
        switch (event->type)
        {
        case GDK_MOTION_NOTIFY:
            SetCursorPos(int(event->motion.x_root), int(event->motion.y_root));
            return false;
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        {
            SetCursorPos(int(event->button.x_root), int(event->button.y_root));
            int const key = event->button.button == 1   ? VK_LBUTTON
                            : event->button.button == 2 ? VK_MBUTTON
                            : event->button.button == 3 ? VK_RBUTTON
                                                        : 0;
            if (key)
                winstub::SetKeyState(key, event->type == GDK_BUTTON_PRESS);
            return false;
        }
        case GDK_SCROLL:
        {
            // Whichever control lies under the pointer, the wheel goes to the dialog, a notch at a time.
            int notches = 0;
            if (event->scroll.direction == GDK_SCROLL_UP)
                notches = 1;
            else if (event->scroll.direction == GDK_SCROLL_DOWN)
                notches = -1;
            else if (event->scroll.direction == GDK_SCROLL_SMOOTH)
            {
                double& pending = data->wheel;
                pending -= event->scroll.delta_y;
                notches = int(pending);
                pending -= notches;
            }
            int const x = int(event->scroll.x_root), y = int(event->scroll.y_root);
            for (int k = 0; k < std::abs(notches); ++k)
                Self().Later(
                    [dialog, notches, x, y]
                    {
                        short const delta = notches > 0 ? WHEEL_DELTA : short(-WHEEL_DELTA);
                        ::PostMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned short>(delta)),
                                       MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
                    });
            return true;
        }
        default:
            return false;
        }
    }

    std::thread::id const thread_; // the dialogs' thread, which alone may call the toolkit
    int wake_ = -1;
    std::vector<std::unique_ptr<ShownDialog>> dialogs_;
    std::vector<std::function<void()>> doings_;
    std::mutex nativeMutex_;
    std::map<HWND, unsigned long> native_;
    std::map<guint16, int> pressed_; // hardware key code: the virtual key it went down as
};

Desktop* gDesktop = nullptr;

Desktop& Desktop::Self()
{
    return *gDesktop;
}
} // namespace

bool ShowDialogsOnDesktop()
{
    if (gDesktop)
        return true;
    char const* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    gDesktop = Desktop::Open();
    if (!gDesktop)
        return false;
    detail::SetScreen(gDesktop);
    return true;
}

unsigned long NativeWindowOf(HWND window)
{
    return gDesktop ? gDesktop->NativeWindow(window) : 0;
}
} // namespace uistub
