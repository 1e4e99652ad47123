#pragma once
// The parameter object an add-in operation owns. It is a base listed before the driver's operation base, so it
// is made (with the host's unit) before that base reads it and goes after that base is gone.
#include "platform/host/sdk/Globals.h"

template <class Params>
class QUOROwnedParams
{
protected:
    QUOROwnedParams() : m_quorParams(IsMetric()) {}

    Params m_quorParams;
};
