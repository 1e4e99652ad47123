#pragma once
// Turns the finished geometry of a large-format toolpath into instructions: one segment per profile, each
// carrying the large-format controller settings, gathered into one section per toolpath.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Baskel/Toolpath/TpInstruction.h"

#include <memory>

class Profile;
class ProfileList;
class QUORControllerParams;
class TpLineEntity;
class TpMovement;
class TpSection;
class TpSegment;

class QUORCORE_EXPORT QUORGeneratable
{
public:
    QUORGeneratable() = default;
    QUORGeneratable(QUORGeneratable const&) = default;
    QUORGeneratable& operator=(QUORGeneratable const&) = default;
    virtual ~QUORGeneratable();

    // A section of the given type with one segment per profile, in order; each profile goes through the
    // profile overload (a toolpath may override it) and a null result leaves no segment.
    virtual std::shared_ptr<TpSection>
    GenerateToolpathInstructions(ProfileList& profiles, std::shared_ptr<QUORControllerParams> controller,
                                 PassTypeFlag pass, double tolerance, double width, ToolpathType type);
    // A new segment of the profile's moves; the profile is repaired in place by the segment builder.
    virtual std::shared_ptr<TpSegment>
    GenerateToolpathInstructions(Profile& profile, std::shared_ptr<QUORControllerParams> controller,
                                 PassTypeFlag pass, double tolerance, double width);

    // Large-format moves carry no per-move process instructions: the controller codes are added per segment
    // after generation.
    static void AddProcessInstructions(std::shared_ptr<TpLineEntity> entity,
                                       std::shared_ptr<TpMovement> move);
};
