#pragma once
// The zip bridge: one document zipped into a new archive under an entry name, and an archive unpacked into a
// folder. Unpacking writes only inside the folder.
#include <string>

// Zips the document into a new archive at the path (an old one is replaced) as the one entry; false when the
// document cannot be read or the archive cannot be written (no archive is left then).
bool RunZipperFnc(std::wstring archive, std::wstring document, std::wstring entryName);
// Unpacks every entry of the archive into the folder (entry names may use "/" or "\"); true when all were
// written and the document is then there. An entry name that is absolute, has a drive letter or a ".." part
// makes it answer false without writing anything; so does an archive that cannot be read or whose claimed
// sizes break the limits of ZipLimits.h. A link found under the folder (in an entry's folder or in the place
// of its file) is not followed: the answer is false.
bool RunUnzipperFnc(std::wstring archive, std::wstring folder, std::wstring document);
// Why the last call of either on this thread answered false ("cannot write AMData.xml: Too many open files"),
// for the caller's message.
std::string LastZipBridgeError();
