/*
 * Gathers a toolpath's profiles into one section by passing each to the virtual single-profile
 * overload, so a derived toolpath can change how a segment is made without repeating the loop.
 */
#include "Baskel/QUORCore/Features/QUORGeneratable.h"

#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/ProfileList.h"

QUORGeneratable::~QUORGeneratable() = default;

std::shared_ptr<TpSection> QUORGeneratable::GenerateToolpathInstructions(
    ProfileList& profiles, std::shared_ptr<QUORControllerParams> controller, PassTypeFlag pass,
    double tolerance, double width, ToolpathType type)
{
    auto section = std::make_shared<TpSection>(type);
    for (auto const& profile : profiles)
    {
        // Empty slots are passed over, so segment positions need not match profile positions.
        if (!profile)
            continue;
        if (auto segment = GenerateToolpathInstructions(*profile, controller, pass, tolerance, width))
            section->Add(std::move(segment));
    }
    return section;
}

std::shared_ptr<TpSegment>
QUORGeneratable::GenerateToolpathInstructions(Profile& profile,
                                              std::shared_ptr<QUORControllerParams> controller,
                                              PassTypeFlag pass, double tolerance, double width)
{
    // The hook is passed as a pointer to a static function, so it needs no toolpath object; the
    // settings are handed over as their base type.
    return std::make_shared<TpSegment>(&QUORGeneratable::AddProcessInstructions, profile,
                                       std::shared_ptr<ControllerParams>(std::move(controller)), pass,
                                       tolerance, width);
}

void QUORGeneratable::AddProcessInstructions(std::shared_ptr<TpLineEntity>, std::shared_ptr<TpMovement>) {}
