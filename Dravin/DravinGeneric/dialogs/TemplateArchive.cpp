/*
 * Keeps the archive calls in one process-wide recorder and touches no file; calls pile up until a
 * reset.
 */
#include "Dravin/DravinGeneric/dialogs/TemplateArchive.h"

namespace
{
struct TemplateArchiveRecorder
{
    std::vector<DravinGeneric::TemplateArchiveCall> calls;
    bool addAnswer = true;
};

// Created on first use, so a call during another file's static initialization still finds it
// ready.
TemplateArchiveRecorder& Recorder()
{
    static TemplateArchiveRecorder recorder;
    return recorder;
}
} // namespace

bool AddFileToZip(std::wstring const& file, std::wstring const& archive)
{
    Recorder().calls.push_back({L"AddFileToZip", file, archive});
    return Recorder().addAnswer;
}

bool RemoveFileFromZip(std::wstring const& file, std::wstring const& archive)
{
    Recorder().calls.push_back({L"RemoveFileFromZip", file, archive});
    // Succeeds whatever addAnswer says, which governs adding alone.
    return true;
}

namespace DravinGeneric
{
std::vector<TemplateArchiveCall> TemplateArchiveCalls()
{
    return Recorder().calls;
}

void ResetTemplateArchiveCalls(bool addAnswer)
{
    // Replacing the whole recorder drops the old calls; the answer must be set afterwards, or the
    // default true would overwrite it.
    Recorder() = TemplateArchiveRecorder();
    Recorder().addAnswer = addAnswer;
}
} // namespace DravinGeneric
