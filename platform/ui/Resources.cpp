/*
 * Reads resource files, a line-based text format of strings, icons, pictures, bitmaps and dialogs,
 * and answers lookups by module handle and id. Text goes through Parse, which builds a Module
 * without touching shared state, and then through Add, which registers it and hands out its
 * address as the handle. The lookups and the Afx and Win32 style functions share one Registry and
 * take its mutex. Parse errors travel as ParseError inside and leave as a null handle or false,
 * with the message kept for LastResourceError or given to the caller of CheckResourceText.
 */
#include "platform/ui/Resources.h"

#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

namespace uistub
{
// Several names share one kind: a checkbox and a radio button are both Button. Parse records the
// difference in the control's own flags, so a new name of this sort needs a change there too.
// Names are matched in lower case exactly.
std::optional<WindowKind> ControlKindFromName(std::wstring_view name)
{
    if (name == L"static")
        return WindowKind::Static;
    if (name == L"button")
        return WindowKind::Button;
    if (name == L"slider")
        return WindowKind::Slider;
    if (name == L"progress")
        return WindowKind::Progress;
    if (name == L"edit")
        return WindowKind::Edit;
    if (name == L"checkbox")
        return WindowKind::Button;
    if (name == L"radiogroup" || name == L"radio")
        return WindowKind::Button;
    if (name == L"combo")
        return WindowKind::ComboBox;
    if (name == L"editcombo")
        return WindowKind::ComboBox;
    if (name == L"picture")
        return WindowKind::Static;
    if (name == L"listview")
        return WindowKind::ListView;
    return std::nullopt;
}

namespace
{
// Filled by Parse and not changed once registered. Strings and dialogs carry content; for icons,
// pictures and bitmaps just the ids are kept, enough to tell whether one exists.
struct Module
{
    std::map<UINT, std::wstring> strings;
    std::map<UINT, DialogTemplate> dialogs;
    std::set<UINT> icons;
    std::set<UINT> pictures;
    std::set<UINT> bitmaps;
};

// Modules and icon handles live as long as the process; handles are the modules' addresses.
struct Registry
{
    // Guards every member below; Find takes no lock itself, so its callers must hold this one.
    std::mutex mutex;
    // Held by pointer so that a module's address, which is its handle, stays the same when the
    // vector grows.
    std::vector<std::unique_ptr<Module>> modules;
    std::map<std::pair<const Module*, UINT>, HICON> iconHandles;
    // The way back from a handle to its id, for IconResourceId.
    std::map<HICON, UINT> iconIds;
    HINSTANCE program = nullptr;
    HINSTANCE current = nullptr;

    // The program's own module exists from the start, empty, and is the current one until
    // AfxSetResourceHandle picks another.
    Registry()
    {
        modules.push_back(std::make_unique<Module>());
        program = current = reinterpret_cast<HINSTANCE>(modules.back().get());
    }

    // Compares addresses and does not follow the handle, so an unknown or null handle simply gives
    // null.
    Module* Find(HINSTANCE handle)
    {
        for (auto const& module : modules)
            if (reinterpret_cast<HINSTANCE>(module.get()) == handle)
                return module.get();
        return nullptr;
    }
};

Registry& Modules()
{
    // Built on first use, so resource calls made while other static objects are being constructed
    // find it ready.
    static Registry registry;
    return registry;
}

// One per thread, so a failed load on one thread does not replace the message another is about to
// read.
thread_local std::wstring tLastError;

std::wstring Trim(std::wstring_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    while (end > begin && std::iswspace(text[end - 1]))
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

// \n, \t and \\ stand for a line end, a tab and a backslash; any other backslash is kept as it is.
std::wstring Unescape(std::wstring const& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Both characters of a pair are consumed together, so an escaped backslash followed by n
        // gives a backslash and the letter n, not a line end. A backslash at the very end has no
        // partner and is kept.
        if (text[i] == L'\\' && i + 1 < text.size())
        {
            const wchar_t next = text[i + 1];
            if (next == L'n' || next == L't' || next == L'\\')
            {
                out += next == L'n' ? L'\n' : next == L't' ? L'\t' : L'\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Thrown for bad input anywhere below Parse and caught by the public loaders, so it does not leave
// this code.
struct ParseError
{
    std::wstring message;
};

// Reads up to four whole numbers from the front of the text, each as std::stol reads it; the rest (after the
// blanks that follow) is left in `rest`. Read in place: a copy of the line's rest for every number made most
// of a resource file's parse time.
std::array<long, 4> Numbers(std::wstring const& text, std::size_t count, std::wstring& rest)
{
    std::array<long, 4> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && i < values.size(); ++i)
    {
        while (at < text.size() && std::iswspace(text[at]))
            ++at;
        wchar_t const* const from = text.c_str() + at;
        wchar_t* end = nullptr;
        // wcstol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // make a good number look too large.
        errno = 0;
        long const value = std::wcstol(from, &end, 10);
        if (end == from || errno == ERANGE)
            throw ParseError{L"expected " + std::to_wstring(count) + L" numbers in \"" + text + L"\""};
        values[i] = value;
        at += static_cast<std::size_t>(end - from);
        // A number must end at a blank or at the end of the text: "12x" is refused instead of
        // being read as 12 with "x" left over.
        if (at < text.size() && !std::iswspace(text[at]))
            throw ParseError{L"bad number in \"" + text + L"\""};
    }
    // For four numbers, "10 20 80 14 Name" leaves "Name". Callers that accept nothing more check
    // that rest is empty.
    rest = Trim(std::wstring_view(text).substr(at));
    return values;
}

// The whole text must be one number from 0 to 65535, the 16-bit range LoadIconW also relies on to
// tell an id from a name.
UINT Id(std::wstring const& text)
{
    std::wstring rest;
    const long id = Numbers(text, 1, rest)[0];
    if (!rest.empty() || id < 0 || id > 0xFFFF)
        throw ParseError{L"bad resource id \"" + text + L"\""};
    return static_cast<UINT>(id);
}

// Turns x, y, width and height into edges: 10 20 100 30 becomes left 10, top 20, right 110, bottom
// 50. A zero size is accepted.
RECT Rect(std::array<long, 4> const& v)
{
    if (v[2] < 0 || v[3] < 0)
        throw ParseError{L"negative width or height"};
    return RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                static_cast<LONG>(v[1] + v[3])};
}

// The next line of the UTF-8 text from `at` on, without its line end; false at the end of the text. A line
// over the limit is refused before it is converted.
bool ResourceFileLine(std::string_view text, std::size_t& at, std::wstring& line)
{
    if (at >= text.size())
        return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view raw = text.substr(at, end - at);
    // Steps past the line end even when the last line has none; the position is then beyond the
    // text, which the first test treats as the end. A final line end therefore adds no empty line.
    at = end + 1;
    // Files with CR LF line ends read the same as those with LF alone.
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    if (raw.size() > ResourceFileMaxLineBytes)
        throw ParseError{L"longer than " + std::to_wstring(ResourceFileMaxLineBytes) + L" bytes"};
    line = winstub::Utf8ToWide(std::string(raw));
    return true;
}

// Goes line by line, with section and dialog remembering where an entry belongs. The first error
// ends the parse and the half-built module is dropped, so callers get a complete module or an
// exception.
std::unique_ptr<Module> Parse(std::string_view text)
{
    auto module = std::make_unique<Module>();
    enum class Section
    {
        None,
        Strings,
        Icons,
        Dialog,
        Pictures,
        Bitmaps
    } section = Section::None;
    // Points into module->dialogs; a std::map does not move its elements, so it stays good as more
    // dialogs are added. It is set whenever section becomes Dialog.
    DialogTemplate* dialog = nullptr;
    std::size_t at = 0;
    std::wstring raw;
    int number = 0;
    try
    {
        // Blank and comment lines count too, so the number matches what an editor shows. It is
        // raised before the next line is fetched, so an overlong line is also reported under its
        // own number.
        for (number = 1; ResourceFileLine(text, at, raw); ++number)
        {
            const std::wstring line = Trim(raw);
            if (line.empty() || line[0] == L'#' || line[0] == L';')
                continue;
            if (line.front() == L'[')
            {
                // This also catches a line of a single "[", so below the line has at least two
                // characters and size() - 2 cannot wrap around.
                if (line.back() != L']')
                    throw ParseError{L"unclosed section header"};
                const std::wstring name = Trim(std::wstring_view(line).substr(1, line.size() - 2));
                if (name == L"strings")
                    section = Section::Strings;
                else if (name == L"icons")
                    section = Section::Icons;
                else if (name == L"pictures")
                    section = Section::Pictures;
                else if (name == L"bitmaps")
                    section = Section::Bitmaps;
                else if (name.starts_with(L"dialog "))
                {
                    // Skips the seven characters of "dialog " and reads the rest as the id.
                    const UINT id = Id(name.substr(7));
                    auto [it, fresh] = module->dialogs.try_emplace(id);
                    if (!fresh)
                        throw ParseError{L"dialog " + std::to_wstring(id) + L" given twice"};
                    dialog = &it->second;
                    dialog->id = id;
                    section = Section::Dialog;
                }
                else
                    throw ParseError{L"unknown section \"" + name + L"\""};
                continue;
            }
            // Splits at the first equals sign, so a text may hold more of them: "5 = a=b" gives
            // key 5 and value "a=b". Without one the whole line is the key, which is how an icon,
            // picture or bitmap is listed by its id alone.
            const std::size_t equals = line.find(L'=');
            const std::wstring key = Trim(std::wstring_view(line).substr(0, equals));
            const std::wstring value = equals == std::wstring::npos
                                           ? std::wstring()
                                           : Trim(std::wstring_view(line).substr(equals + 1));
            switch (section)
            {
            case Section::None:
                throw ParseError{L"entry outside a section"};
            case Section::Strings:
                if (equals == std::wstring::npos)
                    throw ParseError{L"a string needs \"id = text\""};
                // A repeated string id is an error, since the two texts could differ. The id sets
                // below take a repeat without complaint, as it changes nothing.
                if (!module->strings.emplace(Id(key), Unescape(value)).second)
                    throw ParseError{L"string " + key + L" given twice"};
                break;
            case Section::Icons:
                module->icons.insert(Id(key));
                break;
            case Section::Pictures:
                module->pictures.insert(Id(key));
                break;
            case Section::Bitmaps:
                module->bitmaps.insert(Id(key));
                break;
            case Section::Dialog:
            {
                std::wstring rest;
                if (key == L"caption")
                    dialog->caption = Unescape(value);
                else if (key == L"rect")
                {
                    dialog->rect = Rect(Numbers(value, 4, rest));
                    if (!rest.empty())
                        throw ParseError{L"rect takes x y width height"};
                }
                else if (key == L"background")
                {
                    auto const v = Numbers(value, 3, rest);
                    if (!rest.empty() || v[0] < 0 || v[0] > 255 || v[1] < 0 || v[1] > 255 || v[2] < 0 ||
                        v[2] > 255)
                        throw ParseError{L"background takes red green blue, each 0 to 255"};
                    dialog->background = RGB(static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]),
                                             static_cast<unsigned>(v[2]));
                }
                else if (key == L"sysmenu")
                {
                    if (value != L"yes" && value != L"no")
                        throw ParseError{L"sysmenu is yes or no"};
                    dialog->systemMenu = value == L"yes";
                }
                else if (key == L"control")
                {
                    // An entry reads id, kind, x, y, width, height, text. "100 checkbox 10 20 80
                    // 14 Remember" leaves "checkbox 10 20 80 14 Remember" after the id, takes the
                    // kind up to the first blank, and ends with the rect 10, 20, 90, 34 and the
                    // text "Remember".
                    ControlTemplate control;
                    const long id = Numbers(value, 1, rest)[0];
                    const std::size_t blank = rest.find_first_of(L" \t");
                    const auto kind = ControlKindFromName(rest.substr(0, blank));
                    if (!kind)
                        throw ParseError{L"unknown control kind in \"" + value + L"\""};
                    control.id = static_cast<int>(id);
                    control.kind = *kind;
                    std::wstring const kindName = rest.substr(0, blank);
                    control.checkBox = kindName == L"checkbox";
                    control.editable = kindName == L"editcombo";
                    // 1 starts a group of radio buttons, 2 continues it, and 0 is any other
                    // control.
                    control.radio = kindName == L"radiogroup" ? 1 : kindName == L"radio" ? 2 : 0;
                    // Just the control directly before is checked, so a group has to be listed
                    // without other controls in between; a radio button's group follows from this
                    // order.
                    if (control.radio == 2 &&
                        (dialog->controls.empty() || dialog->controls.back().radio == 0))
                        throw ParseError{L"a radio button follows a radiogroup or radio button"};
                    std::wstring text;
                    control.rect =
                        Rect(Numbers(blank == std::wstring::npos ? L"" : rest.substr(blank), 4, text));
                    control.text = Unescape(text);
                    // Unnamed statics (id -1) may repeat; every other id names one control.
                    for (auto const& other : dialog->controls)
                        if (other.id == control.id && control.id != -1)
                            throw ParseError{L"control " + std::to_wstring(id) + L" given twice"};
                    dialog->controls.push_back(std::move(control));
                }
                else if (key == L"layout")
                {
                    // A layout line names no control: it applies to the last one read, so its
                    // place in the file matters.
                    if (dialog->controls.empty())
                        throw ParseError{L"layout follows the control it lays out"};
                    auto const v = Numbers(value, 4, rest);
                    if (!rest.empty() ||
                        std::any_of(v.begin(), v.end(), [](long p) { return p < 0 || p > 100; }))
                        throw ParseError{
                            L"layout takes move across, move down, grow across and grow down, each 0 "
                            L"to 100 percent"};
                    DynamicLayout& layout = dialog->controls.back().layout;
                    if (layout.Moves())
                        throw ParseError{L"a control's layout given twice"};
                    layout = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
                }
                else
                    throw ParseError{L"unknown dialog entry \"" + key + L"\""};
                break;
            }
            }
        }
    }
    catch (ParseError const& error)
    {
        throw ParseError{L"line " + std::to_wstring(number) + L": " + error.message};
    }
    return module;
}

HINSTANCE Add(std::unique_ptr<Module> module)
{
    Registry& registry = Modules();
    // Parsing is finished by now, so the lock is held just for the registration and a long file
    // does not hold up lookups.
    std::lock_guard lock(registry.mutex);
    registry.modules.push_back(std::move(module));
    return reinterpret_cast<HINSTANCE>(registry.modules.back().get());
}
} // namespace

// A text without any resources is accepted here, unlike in LoadResourceFile. On failure nothing is
// registered.
HINSTANCE LoadResourceText(std::string const& text, std::wstring const& name)
{
    try
    {
        return Add(Parse(text));
    }
    catch (ParseError const& error)
    {
        tLastError = name + L": " + error.message;
        return nullptr;
    }
}

// Parses and throws the module away, so no handle is made and LastResourceError is left alone. The
// error text is written on failure and otherwise stays as it was.
bool CheckResourceText(std::string const& text, std::wstring& error)
{
    try
    {
        Parse(text);
        return true;
    }
    catch (ParseError const& e)
    {
        error = e.message;
        return false;
    }
}

// Opens first and then examines the open descriptor, so the checks and the read concern the same
// file even if the path is replaced meanwhile. Each refusal answers null and leaves its own
// message.
HINSTANCE LoadResourceFile(std::filesystem::path const& path)
{
    std::wstring const name = winstub::Utf8ToWide(path.string());
    // Without waiting: a pipe in the file's place is refused, not waited on.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
    {
        // Saved at once, because close may change errno before the message is made.
        int const error = errno;
        if (fd >= 0)
            ::close(fd);
        tLastError = name + L": cannot be opened: " + winstub::Utf8ToWide(std::strerror(error));
        return nullptr;
    }
    std::string text;
    // The size is checked before memory is taken for it, and a size is relied on just for a
    // regular file.
    bool whole =
        S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= ResourceFileMaxBytes;
    if (whole)
    {
        text.resize(static_cast<std::size_t>(status.st_size));
        // A file that shrank after fstat gives a short read and counts as unreadable, so a cut-off
        // text is not parsed.
        whole = winstub::ReadFullyAt(fd, text.data(), text.size(), 0) == static_cast<long>(text.size());
    }
    ::close(fd);
    // The descriptor is closed before the outcome is sorted out, so none of the returns below has
    // to release it. Wrong type and excess size come first, as they also leave whole false.
    if (!S_ISREG(status.st_mode))
    {
        tLastError = name + L": not a regular file";
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > ResourceFileMaxBytes)
    {
        tLastError = name + L": larger than " + std::to_wstring(ResourceFileMaxBytes) + L" bytes";
        return nullptr;
    }
    if (!whole)
    {
        tLastError = name + L": cannot be read";
        return nullptr;
    }
    try
    {
        std::unique_ptr<Module> module = Parse(text);
        // A library's file that lists nothing has lost what the library needs.
        if (module->strings.empty() && module->dialogs.empty() && module->icons.empty() &&
            module->pictures.empty() && module->bitmaps.empty())
        {
            tLastError = name + L": holds no resources";
            return nullptr;
        }
        return Add(std::move(module));
    }
    catch (ParseError const& error)
    {
        tLastError = name + L": " + error.message;
        return nullptr;
    }
}

// The calling thread's latest failed load. A later success does not clear it, so read it right
// after a null handle.
std::wstring LastResourceError()
{
    return tLastError;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE handle, UINT id)
{
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    const Module* module = registry.Find(handle);
    if (!module)
        return nullptr;
    auto it = module->dialogs.find(id);
    // The pointer is used after the lock is released. That works because registered modules are
    // neither changed nor removed, and it must hold for any change made to the registry.
    return it == module->dialogs.end() ? nullptr : &it->second;
}

UINT IconResourceId(HICON icon)
{
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    auto it = registry.iconIds.find(icon);
    // 0 stands for a handle LoadIconW did not give out.
    return it == registry.iconIds.end() ? 0 : it->second;
}

bool HasPicture(HINSTANCE module, UINT id)
{
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    const Module* found = registry.Find(module);
    // An unknown module answers false, the same as a known one without the picture.
    return found && found->pictures.count(id) > 0;
}

bool HasBitmap(HINSTANCE module, UINT id)
{
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    const Module* found = registry.Find(module);
    return found && found->bitmaps.count(id) > 0;
}
} // namespace uistub

HINSTANCE AfxGetInstanceHandle()
{
    std::lock_guard lock(uistub::Modules().mutex);
    return uistub::Modules().program;
}

HINSTANCE AfxGetResourceHandle()
{
    std::lock_guard lock(uistub::Modules().mutex);
    return uistub::Modules().current;
}

void AfxSetResourceHandle(HINSTANCE module)
{
    auto& registry = uistub::Modules();
    std::lock_guard lock(registry.mutex);
    // An unknown handle, null included, is ignored and the current module stays, so
    // AfxGetResourceHandle keeps naming a registered one.
    if (registry.Find(module))
        registry.current = module;
}

// Copies at most size - 1 characters and ends them with a null, answering the count without it:
// "Cancel" into a buffer of 5 gives "Canc" and 4. A missing id empties the buffer, while an
// unknown module leaves it untouched; both answer 0.
int LoadStringW(HINSTANCE handle, UINT id, wchar_t* buffer, int size)
{
    auto& registry = uistub::Modules();
    std::lock_guard lock(registry.mutex);
    const uistub::Module* module = registry.Find(handle);
    if (!module || !buffer || size <= 0)
        return 0;
    auto it = module->strings.find(id);
    if (it == module->strings.end())
    {
        buffer[0] = L'\0';
        return 0;
    }
    const std::size_t copied = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(size - 1));
    std::wmemcpy(buffer, it->second.data(), copied);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

HICON LoadIconW(HINSTANCE handle, const wchar_t* name)
{
    // The name is not a text but a small number carried in the pointer, as MAKEINTRESOURCE makes
    // it, so it is converted and never read through.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id == 0 || id > 0xFFFF)
        return nullptr; // icons are named by id only
    auto& registry = uistub::Modules();
    std::lock_guard lock(registry.mutex);
    const uistub::Module* module = registry.Find(handle);
    if (!module || !module->icons.contains(static_cast<UINT>(id)))
        return nullptr;
    // Keyed by module and id, so asking again for the same icon gives the same handle, and the
    // same id in two modules gives two.
    auto [it, fresh] = registry.iconHandles.try_emplace({module, static_cast<UINT>(id)}, nullptr);
    if (fresh)
    {
        // Any distinct non-null value serves: the handle only has to be told apart and mapped back.
        it->second = reinterpret_cast<HICON>(0x10000 + registry.iconIds.size() * 0x10);
        // Each new entry raises the size the next handle is computed from: the first is 0x10000,
        // the second 0x10010. Removing entries would let a value come up twice.
        registry.iconIds[it->second] = static_cast<UINT>(id);
    }
    return it->second;
}
