/*
 * Turns a class's list of handlers into a static table that can be searched without knowing the
 * class. The entry macros each write one row: what to match, and a captureless lambda that casts
 * the CWnd to the class, unpacks wParam and lParam and calls the member. BEGIN_MESSAGE_MAP opens
 * the function that owns the table, and END_MESSAGE_MAP closes it and links it to the base class's
 * map. The entry macros therefore compile only between those two, and the rows keep the order in
 * which they are written.
 */
#pragma once
// Message maps: a class lists the messages it handles between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a
// message goes to the first entry that matches it, looking through the class and then its base classes, and
// to the window's default handling when none does. Each entry calls the handler by name, so a class's own
// handler hides the default one of the same name in CWnd.

#include "platform/ui/WinUser.h"

// Enough for the table's function pointers, but the handler macros cast down from CWnd, so its
// full definition has to be visible where a map is written.
class CWnd;

namespace uistub
{
// What a control's own map entry for one of its notifications (ON_NOTIFY_REFLECT) is filed under: the control
// sees the notification before its parent, which hears of it only when the control has no such entry.
inline constexpr UINT kReflectedNotify = 0xBC00 + WM_NOTIFY;

// One row of a map. The macros fill it by position, so reordering or inserting fields means
// changing every macro that writes a row.
struct MessageMapEntry
{
    // Reflected notifications carry kReflectedNotify here instead of WM_NOTIFY, which keeps a
    // control's rows about itself apart from its rows about its children.
    UINT message = 0;
    // Unsigned, so a negative code is stored wrapped: -2 becomes 4294967294. A comparison has to
    // convert the incoming code the same way.
    UINT code = 0;    // WM_COMMAND, WM_NOTIFY: the notification code
    // The macros here that take an id write it to both ends, so such a row covers exactly one id;
    // the rows of other messages leave both at 0.
    UINT idFirst = 0; // WM_COMMAND, WM_NOTIFY: the control or command ids
    UINT idLast = 0;
    // A plain function pointer, which is why the lambdas may capture nothing: the object arrives
    // as target on each call. Null marks the end of the table, so a real row must not leave it
    // empty.
    LRESULT (*handler)(CWnd* target, WPARAM wParam, LPARAM lParam) = nullptr;
};

// One class's table and the way to its base's. Both the map and its rows are function-local
// statics, so pointers to them stay valid after the function returns.
struct MessageMap
{
    // A function rather than a pointer to the base's map: the base's table is built when first
    // asked for, so the order in which source files initialise their statics does not matter. Null
    // means there is no base map to go on to.
    const MessageMap* (*base)() = nullptr;
    const MessageMapEntry* entries = nullptr; // ends with an entry without handler
};
} // namespace uistub

// The virtual function finds the map of the object's real class through a CWnd pointer; the static
// one lets a derived class name this map as its base without an object. The macro leaves the
// access at protected, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const ::uistub::MessageMap* GetThisMessageMap();                                                  \
    const ::uistub::MessageMap* GetMessageMap() const override;

// Defines both functions and stops inside the array's initialiser. The two aliases carry the
// macro's arguments onward: ThisClass to the handlers' casts, TheBaseClass to END_MESSAGE_MAP. A
// baseClass without a map of its own resolves to the one it inherits.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const ::uistub::MessageMap* theClass::GetMessageMap() const                                              \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const ::uistub::MessageMap* theClass::GetThisMessageMap()                                                \
    {                                                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const ::uistub::MessageMapEntry entries[] = {

// Adds the row without a handler that ends the table, so a map with no entries still has a valid
// array. It then closes the array and builds the map once, on the first call. Without this macro
// the function stays open and the source does not compile.
#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, nullptr                                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const ::uistub::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};                        \
    return &map;                                                                                             \
    }

// The cast is unchecked: target must really be a ThisClass, which holds as long as the map was
// reached from the object's own GetMessageMap or through its bases. The body is a single macro
// argument, so a comma in it must stand inside parentheses; semicolons are fine.
#define UISTUB_HANDLER(body)                                                                                 \
    [](CWnd* target, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam) -> LRESULT              \
    {                                                                                                        \
        [[maybe_unused]] auto* self = static_cast<ThisClass*>(target);                                       \
        body;                                                                                                \
    }

// The handler takes no arguments and its result is dropped; the message is answered with 0. The
// comma after the row belongs to the macro, so entries are listed without separators.
#define ON_COMMAND(id, memberFxn)                                                                            \
    {                                                                                                        \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id),                                         \
            UISTUB_HANDLER((self->*(memberFxn))(); return 0)                                                 \
    }                                                                                                        \
    ,
// In Win32 BN_CLICKED is 0, so this makes the same row as ON_COMMAND for that id. If a class lists
// both, only the earlier one is reached.
#define ON_BN_CLICKED(id, memberFxn)                                                                         \
    {                                                                                                        \
        WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id),                                \
            UISTUB_HANDLER((self->*(memberFxn))(); return 0)                                                 \
    }                                                                                                        \
    ,
// Runs when the edit box loses the focus, the usual moment to read a finished entry, whereas
// EN_CHANGE comes with each change of the text.
#define ON_EN_KILLFOCUS(id, memberFxn)                                                                       \
    {                                                                                                        \
        WM_COMMAND, EN_KILLFOCUS, static_cast<UINT>(id), static_cast<UINT>(id),                              \
            UISTUB_HANDLER((self->*(memberFxn))(); return 0)                                                 \
    }                                                                                                        \
    ,
// The handler gets both parameters raw and must return an LRESULT, which becomes the answer to the
// sender.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    {static_cast<UINT>(message), 0, 0, 0, UISTUB_HANDLER(return (self->*(memberFxn))(wParam, lParam))},

// The command is passed on unmasked. Win32 reserves its low four bits for the system, so a handler
// comparing it with an SC_ value masks it with 0xFFF0 first.
#define ON_WM_SYSCOMMAND()                                                                                   \
    {                                                                                                        \
        WM_SYSCOMMAND, 0, 0, 0,                                                                              \
            UISTUB_HANDLER(self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0)                  \
    }                                                                                                        \
    ,
// The handle itself is the answer, so this row returns the handler's result instead of a fixed 0.
#define ON_WM_QUERYDRAGICON()                                                                                \
    {WM_QUERYDRAGICON, 0, 0, 0, UISTUB_HANDLER(return reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))},
// Each half goes through short to keep its sign: a low word of 0xFFF6 means x = -10, and without
// the cast it would arrive as 65526.
#define ON_WM_MOVE()                                                                                         \
    {                                                                                                        \
        WM_MOVE, 0, 0, 0,                                                                                    \
            UISTUB_HANDLER(self->OnMove(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),     \
                                        static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));    \
                           return 0)                                                                         \
    }                                                                                                        \
    ,
// Width and height are never negative, so the halves stay unsigned here, unlike in ON_WM_MOVE;
// 40000 arrives as 40000.
#define ON_WM_SIZE()                                                                                         \
    {                                                                                                        \
        WM_SIZE, 0, 0, 0,                                                                                    \
            UISTUB_HANDLER(self->OnSize(static_cast<UINT>(wParam),                                           \
                                        LOWORD(static_cast<std::uintptr_t>(lParam)),                         \
                                        HIWORD(static_cast<std::uintptr_t>(lParam)));                        \
                           return 0)                                                                         \
    }                                                                                                        \
    ,
// lParam points to the sender's rectangle, so what the handler changes in it reaches the sender.
// TRUE reports the message as handled.
#define ON_WM_SIZING()                                                                                       \
    {                                                                                                        \
        WM_SIZING, 0, 0, 0,                                                                                  \
            UISTUB_HANDLER(self->OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));      \
                           return TRUE)                                                                      \
    }                                                                                                        \
    ,
// One handler serves all of the window's timers and tells them apart by the id it is given.
#define ON_WM_TIMER()                                                                                        \
    {                                                                                                        \
        WM_TIMER, 0, 0, 0, UISTUB_HANDLER(self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0)            \
    }                                                                                                        \
    ,
// Answered with 0 whatever OnClose does, so a sender cannot tell from the result whether the
// window was closed.
#define ON_WM_CLOSE()                                                                                        \
    {                                                                                                        \
        WM_CLOSE, 0, 0, 0, UISTUB_HANDLER(self->OnClose(); return 0)                                         \
    }                                                                                                        \
    ,
// The wheel's turn is the signed high word of wParam: 0xFF88 is -120, one notch back. The low word
// holds the key flags, and the point is signed so that positions left of or above the origin
// survive.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    {WM_MOUSEWHEEL, 0, 0, 0,                                                                                 \
     UISTUB_HANDLER(return self->OnMouseWheel(                                                               \
         LOWORD(wParam), static_cast<short>(HIWORD(wParam)),                                                 \
         CPoint(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),                             \
                static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))))))},
// The position has only 16 bits, so one above 65535 arrives without its upper part. lParam holds
// the scroll bar's window handle, which ScrollBarOf turns into the object; that function must be
// declared before a map uses this entry.
#define ON_WM_HSCROLL()                                                                                      \
    {                                                                                                        \
        WM_HSCROLL, 0, 0, 0,                                                                                 \
            UISTUB_HANDLER(self->OnHScroll(LOWORD(wParam), HIWORD(wParam),                                   \
                                           ::uistub::ScrollBarOf(reinterpret_cast<HWND>(lParam)));           \
                           return 0)                                                                         \
    }                                                                                                        \
    ,
// The handler gets the sender's own HELPINFO record, and its result is the answer.
#define ON_WM_HELPINFO()                                                                                     \
    {WM_HELP, 0, 0, 0, UISTUB_HANDLER(return self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)))},

// The common form for WM_COMMAND notifications whose handler needs no arguments; a further one
// takes only a line like those below.
#define UISTUB_ON_NOTIFY_CODE(code, id, memberFxn)                                                           \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                   \
            UISTUB_HANDLER((self->*(memberFxn))(); return 0)                                                 \
    }                                                                                                        \
    ,
#define ON_EN_SETFOCUS(id, memberFxn) UISTUB_ON_NOTIFY_CODE(EN_SETFOCUS, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) UISTUB_ON_NOTIFY_CODE(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) UISTUB_ON_NOTIFY_CODE(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) UISTUB_ON_NOTIFY_CODE(EN_CHANGE, id, memberFxn)
// Codes are unique only within one kind of control (in Win32 a list box's LBN_SELCHANGE has the
// same value), so it is the id that ties the row to the combo box.
#define ON_CBN_SELCHANGE(id, memberFxn) UISTUB_ON_NOTIFY_CODE(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) UISTUB_ON_NOTIFY_CODE(CBN_EDITCHANGE, id, memberFxn)

// Notifications of common controls: the handler takes the notification header (the start of the control's
// record) and the result to answer, 0 unless it sets another.
#define UISTUB_NOTIFY_HANDLER(memberFxn)                                                                     \
    UISTUB_HANDLER(LRESULT result = 0; (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), &result);       \
                   return result)
// The code is cast to UINT because common controls number their notifications downwards from 0.
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                       \
     UISTUB_NOTIFY_HANDLER(memberFxn)},
// The ids stay 0: the row sits in the control's own map, so there is no child to pick out.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    {::uistub::kReflectedNotify, static_cast<UINT>(code), 0, 0, UISTUB_NOTIFY_HANDLER(memberFxn)},
