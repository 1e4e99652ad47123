#pragma once
// The host application's data folder, in which the family's working folders lie. The host sets it from its
// command line at start-up; until then it is "camhost" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share, else the temporary folder). The text always ends in a path separator.
#include <string>

namespace winstub
{
std::wstring GetHostDataFolder();
// An empty text restores the default.
void SetHostDataFolder(std::wstring const& folder);
} // namespace winstub
