/*
 * Supplies the part model's texts, warnings and current resource module, all resting on one module
 * handle that start-up sets and shutdown clears. While the handle is null, texts come from the
 * built-in table, warnings are posted as plain text and GlorinResourceSwitch changes nothing.
 */
#include "Glorin/GlorinResources.h"

#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"

namespace
{
HINSTANCE s_glorinModule = nullptr;

// Covers just part of the ids in GlorinText; one such as LayerColumn gives an empty string here.
std::wstring BuiltInGlorinText(int id)
{
    switch (id)
    {
    case GlorinText::Operation:
        return L"Operation";
    case GlorinText::NoToolpathInfo:
        return L"The selected operations hold no bead information: regenerate them with this version and "
               L"build the part model again.";
    case GlorinText::ReadingNci:
        return L"Reading the operation's toolpath...";
    case GlorinText::FillingModel:
        return L"Building the part model";
    case GlorinText::MeshWritten:
        return L"Part model mesh written";
    case GlorinText::CountingModel:
        return L"Sizing the part model";
    case GlorinText::RangeOutsideModel:
        return L"The height range lies wholly outside the toolpath's heights: no part model was built.";
    case GlorinText::RangeNotANumber:
        return L"The height range is not a number (a damaged session file?): no part model was built. Enter the range again in the options.";
    case GlorinText::NoBeadPath:
        return L"No bead path of two moves or more lies in the operations (or within the height range): no "
               L"part model was built.";
    default:
        return {};
    }
}
} // namespace

HINSTANCE GlorinResourceHandle()
{
    return s_glorinModule;
}

void SetGlorinResourceHandle(HINSTANCE module)
{
    s_glorinModule = module;
}

GlorinResourceSwitch::GlorinResourceSwitch() : m_previous(AfxGetResourceHandle())
{
    // With nested switches the inner one sees the module already current and stays passive, so its
    // end does not take the module away from the outer scope.
    m_switched = s_glorinModule && s_glorinModule != m_previous;
    if (m_switched)
        AfxSetResourceHandle(s_glorinModule);
}

GlorinResourceSwitch::~GlorinResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}

std::wstring GlorinResourceText(int id)
{
    if (!s_glorinModule)
        return BuiltInGlorinText(id);
    // The zeroed buffer makes an id that cannot be loaded come out as empty text; a text longer
    // than 1023 characters is cut.
    wchar_t text[1024] = {};
    LoadStringW(s_glorinModule, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    return text;
}

void PostGlorinWarning(int id)
{
    if (s_glorinModule)
    {
        post_warning(id, s_glorinModule, nullptr, false);
        return;
    }
    std::wstring const text = GlorinResourceText(id);
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    post_warning(L"%s", text.c_str(), nullptr, false);
}
