#include "Dravin/DravinQUOR/QUORLaunchers.h"

#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/operations/QUOROutlineOperation.h"
#include "Dravin/DravinQUOR/operations/QUORPlanarSliceOperation.h"
#include "Dravin/DravinQUOR/operations/QUORSurfaceOutlineOperation.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <cstdint>
#include <string>

namespace
{
// A ribbon description is a few kilobytes; a larger file is refused before it is held (and widened) whole.
constexpr std::uintmax_t kMaxRibbonBytes = std::uintmax_t(1) << 20;

// The description, empty when the file is missing or refused; a file there that is refused, or a read that
// broke off, is logged with the path and why rather than handed over cut.
std::wstring ReadRibbonText(std::filesystem::path const& file)
{
    std::string bytes;
    std::string why;
    if (winstub::ReadRegularFile(file, kMaxRibbonBytes, bytes, &why))
        return winstub::Utf8ToWide(bytes);
    if (why != "no such file")
        LogMastercamEvent(1, L"QUOR Nastrel CHook", L"The ribbon description was not read",
                          (winstub::FromPath(file) + L": " + winstub::Utf8ToWide(why)).c_str());
    return {};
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
