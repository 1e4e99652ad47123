#pragma once
// The shell's clean-up of a text meant as one file name: characters that cannot stand in a file name are
// dropped, so the result never leaves the folder it is put in.
#include <string>

namespace winstub
{
// Drops \ / : * ? " < > | and control characters; "." and ".." (which name folders) become empty.
std::wstring CleanFileName(std::wstring const& name);
} // namespace winstub
