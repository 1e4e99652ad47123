#include "Glorin/GlorinResources.h"

#include "Glorin/ModelBuildProgress.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

std::wstring GlorinResourceText(int id)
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
    default:
        return {};
    }
}

void PostGlorinWarning(int id)
{
    std::wstring const text = GlorinResourceText(id);
    post_warning(L"%s", text.c_str(), nullptr, false);
}

bool ModelBuildProgress::EscapeHeld()
{
    return GetAsyncKeyState(VK_ESCAPE) < 0;
}
