#pragma once
// Bridging for passes that run back and forth: before two pass ends are bridged, both passes are lengthened
// beyond their ends along their own direction and the bridge is moved out to join the lengthened ends, so
// the turn lies outside the passes. A pass out of reach starts a new chain. The outer ends of a chain with
// such bridges are lengthened the same way.
#include "Baskel/Features/Bridgeable.h"
#include "Baskel/Features/ExtensionBridgeableParams.h"

#include <cstdint>

class BASKEL_EXPORT ExtensionBridgeable : public virtual Bridgeable
{
public:
    enum class PassEndPoint : int32_t
    {
        start = 0,
        end = 1,
    };

    ExtensionBridgeable(ExtensionBridgeableParams const& params, double beadWidth, double passSpacing);
    ExtensionBridgeable(ExtensionBridgeable const&) = default;

    double GetExtensionBridgeLength() const { return m_extensionParams.GetBridgeExtension(); }

    // Moves the bridge's ends out by the extension along the previous pass's last line and against the next
    // pass's first line, when the two run antiparallel within 2 degrees; the out-arguments take the pass
    // numbers of those lines. False, with nothing moved, for a pass without entities, an end that is not a
    // line, a zero-length end line or passes that do not run antiparallel.
    bool AddExtensionsToBridge(LineEnt& bridge, Profile const& previous, Profile const& next,
                               int64_t& previousPassNumber, int64_t& nextPassNumber);
    // Adds the extension lines from the pass ends to the moved bridge ends. False only for a zero-length
    // bridge or a pass without entities; passes that cannot be extended are left as they were.
    bool ApplyBridgeExtensions(LineEnt& bridge, Profile& previous, Profile& next);
    void BridgePasses(ProfileList& passes) override;

protected:
    // Lengthens the line at that end of the pass by the extension; false for a pass without entities, an
    // end that is not a line or a zero-length one.
    bool AddExtensionToPass(std::shared_ptr<Profile> pass, PassEndPoint end);

    ExtensionBridgeableParams const& m_extensionParams;
    double m_extensionBeadWidth;
};
