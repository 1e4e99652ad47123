#pragma once
// A menu object over a menu handle; the stand-in has system menus only.

#include "platform/ui/WinUser.h"

class CMenu
{
public:
    HMENU m_hMenu = nullptr;

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr)
    {
        return ::AppendMenuW(m_hMenu, flags, id, text);
    }
};
