#include "platform/win/NamedMutex.h"

#include "platform/win/FileSystem.h"
#include "platform/win/HandleObject.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace winstub
{
namespace
{
// Mutex names may hold the Windows namespace separator ("Global\\Name"); a file name must not.
std::wstring LockFileName(std::wstring const& name)
{
    std::wstring file = name;
    for (wchar_t& c : file)
    {
        if (c == L'\\' || c == L'/')
            c = L'_';
    }
    return file + L".mutex";
}

Handle Failed(std::uint32_t code)
{
    SetLastError(code);
    return nullptr;
}
} // namespace

Handle CreateMutexW(void* /*attributes*/, bool /*initialOwner*/, std::wstring const& name)
{
    if (name.empty())
    {
        SetLastError(0);
        return new HandleObject{HandleObject::Kind::Mutex};
    }
    std::wstring const temp = GetTempPath();
    if (temp.empty())
        return Failed(ErrorAccessDenied);
    std::wstring const path = temp + LockFileName(name);
    // A link put in the lock file's place is not followed.
    int const fd = ::open(ToPath(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Failed(errno == EACCES || errno == EPERM ? ErrorAccessDenied : ErrorInvalidParameter);
    // No other handle holds the lock when it can be taken exclusively; then it is kept shared like the rest.
    bool const existed = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    int rc = 0;
    do
        rc = ::flock(fd, LOCK_SH);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        ::close(fd);
        return Failed(ErrorInvalidParameter);
    }
    SetLastError(existed ? ErrorAlreadyExists : 0);
    return new HandleObject{HandleObject::Kind::Mutex, fd};
}
} // namespace winstub
