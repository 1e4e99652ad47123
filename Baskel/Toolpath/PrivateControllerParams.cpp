/*
 * Puts off cloning controller settings until a holder is copied or opened for change. Own makes
 * that clone, and the flag it sets keeps later calls from cloning again.
 */
#include "Baskel/Toolpath/PrivateControllerParams.h"

PrivateControllerParams::PrivateControllerParams(std::shared_ptr<ControllerParams> source)
    : m_params(std::move(source))
{
}

PrivateControllerParams::PrivateControllerParams(PrivateControllerParams const& other)
    : m_params(other.Own()), m_own(true)
{
}

PrivateControllerParams& PrivateControllerParams::operator=(PrivateControllerParams const& other)
{
    if (this != &other)
    {
        m_params = other.Own();
        m_own = true;
    }
    return *this;
}

PrivateControllerParams& PrivateControllerParams::operator=(std::shared_ptr<ControllerParams> params)
{
    m_params = std::move(params);
    m_own = true;
    return *this;
}

std::shared_ptr<ControllerParams> const& PrivateControllerParams::Own() const
{
    // Null settings stay null but still count as own afterwards. The members are mutable, so even
    // this const call can replace the pointer.
    if (!m_own && m_params)
        m_params = m_params->Clone();
    m_own = true;
    return m_params;
}
