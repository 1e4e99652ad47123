/*
 * Returns the in-memory host to its starting state by running one reset per area, in a fixed
 * order. It keeps no state of its own, so an area is cleared only if its reset is called here; an
 * area left out would carry its records over into the next run.
 */
#include "platform/host/sdk/Host.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Post.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/Tools.h"

namespace hostsdk
{
void ResetHost()
{
    // Chains point at entries, entries at geometry: release in that order.
    ResetChains();
    ResetAssociations();
    ResetSolidSurfaces();
    ResetSolids();
    ResetEntities();
    ResetGeometry();
    ResetPlanes();
    ResetNci();
    ResetOperations();
    ResetGroups();
    ResetTools();
    ResetGlobals();
    ResetDisplay();
    ResetMessages();
    // Drops answers nobody asked for along with the dry, mismatch and missed-pick notes, so a
    // later script starts clean.
    ResetHostUser();
    ResetPost();
    ResetFileSave();
    ResetLevels();
    ResetAddIns();
}
} // namespace hostsdk
