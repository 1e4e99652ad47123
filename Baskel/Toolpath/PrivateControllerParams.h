#pragma once
// A move's own controller settings. Settings handed to the constructor are shared until first changed; reading
// is through a const object, and any access through a non-const one may change the settings and so makes the
// private copy first, as does copying the holder: the holder and its copy then share that copy, and a change
// through either is seen by both. Settings assigned are the holder's own as they are (a move assigns the copy it
// takes when it is made).
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/ControllerParams.h"

#include <cstddef>
#include <memory>

class BASKEL_EXPORT PrivateControllerParams
{
public:
    PrivateControllerParams() = default;
    // Shares the settings until the first change.
    explicit PrivateControllerParams(std::shared_ptr<ControllerParams> source);
    PrivateControllerParams(PrivateControllerParams const& other);
    PrivateControllerParams& operator=(PrivateControllerParams const& other);
    // The given settings themselves become the move's (no copy is made of them).
    PrivateControllerParams& operator=(std::shared_ptr<ControllerParams> params);

    ControllerParams const* get() const { return m_params.get(); }
    ControllerParams* get() { return Own().get(); }
    ControllerParams const* operator->() const { return get(); }
    ControllerParams* operator->() { return get(); }
    explicit operator bool() const { return m_params != nullptr; }
    operator std::shared_ptr<ControllerParams>() { return Own(); }
    // Whether the private copy exists yet (for tests and measurements).
    bool IsCopied() const { return m_own; }

    // Settings not yet copied are equal to no other settings object: they stand for a copy nobody else holds.
    friend bool operator==(PrivateControllerParams const& a, std::shared_ptr<ControllerParams> const& b)
    {
        return a.m_params ? a.m_own && a.m_params == b : b == nullptr;
    }
    friend bool operator==(PrivateControllerParams const& a, std::nullptr_t) { return !a.m_params; }
    friend bool operator==(PrivateControllerParams const& a, PrivateControllerParams const& b)
    {
        return a.m_params ? a.m_own && b.m_own && a.m_params == b.m_params : !b.m_params;
    }

private:
    std::shared_ptr<ControllerParams> const& Own() const;

    // Mutable because copying a holder makes its private copy first (see above).
    mutable std::shared_ptr<ControllerParams> m_params;
    mutable bool m_own = false;
};
