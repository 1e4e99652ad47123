#include "Dravin/DravinQUOR/QUORLaunchers.h"

#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/operations/QUOROutlineOperation.h"
#include "Dravin/DravinQUOR/operations/QUORPlanarSliceOperation.h"
#include "Dravin/DravinQUOR/operations/QUORSurfaceOutlineOperation.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::wstring ReadRibbonText(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return {};
    std::string const bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // A read that broke off yields nothing rather than a cut description.
    if (stream.bad())
        return {};
    return winstub::Utf8ToWide(bytes);
}
} // namespace

void RunQUORPlanarSliceOperation(OperationCommand command)
{
    LaunchOperation<QUORPlanarSliceOperation>(command);
}

void RunQUOROutlineOperation(OperationCommand command)
{
    LaunchOperation<QUOROutlineOperation>(command);
}

void RunQUORSurfaceOutlineOperation(OperationCommand command)
{
    LaunchOperation<QUORSurfaceOutlineOperation>(command);
}

namespace DravinQUOR
{
void InsertRibbon()
{
    ResourceSwitch const resources;
    std::filesystem::path const file =
        winstub::ToPath(GetMastercamApp()->GetDirectory(3)) / "Orvex" / "QUORRibbon.xml";
    if (!InsertThirdPartyRibbonTabs(ReadRibbonText(file)))
        LogMastercamEvent(1, L"QUOR Nastrel CHook", L"InsertThirdPartyRibbonTabs failed!", L"");
}
} // namespace DravinQUOR
