#pragma once
// The whole in-memory host at once.

namespace hostsdk
{
// Every area back to its starting state; every host test starts with it. Records, chains and entries handed
// out before are gone.
void ResetHost();
} // namespace hostsdk
