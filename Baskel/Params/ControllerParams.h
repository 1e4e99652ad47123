#pragma once
// The deposition controller settings that travel with every toolpath move (shared by the moves of one
// toolpath), and the map that replaces many moves' controllers by modified copies, one copy per original.
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Toolpath/ToolpathType.h"

#include <map>
#include <memory>

class BASKEL_EXPORT ControllerParams : public IXMLSavable
{
public:
    static std::wstring const className;

    // The bead is not owned and not persisted.
    ControllerParams(bool metric, BeadParams* bead);
    ControllerParams(ControllerParams const&) = default;
    ControllerParams& operator=(ControllerParams const&) = default;
    ~ControllerParams() override = 0;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // The process comment of a segment of the given strategy, ending in ToolpathTypeAsString's word.
    virtual std::wstring AsString(ToolpathType type, int number, double value) = 0;
    // The strategy's word with one leading blank (" Boundary" for every strategy without a word of its own).
    virtual std::wstring ToolpathTypeAsString(ToolpathType type);
    virtual void SetToolInfo(double) {}
    virtual std::shared_ptr<ControllerParams> Clone() = 0;

    double TravelSpeed() const { return travelSpeed; }
    double MinTravelSpeed() const { return minTravelSpeed; }
    double MaxTravelSpeed() const { return maxTravelSpeed; }
    double MinBeadHgt() const { return minBeadHgt; }
    double MaxBeadHgt() const { return maxBeadHgt; }
    bool LimitTravelSpeed() const { return limitTravelSpeed; }
    // Stored without any check.
    void SetTravelSpeed(double v) { travelSpeed = v; }
    void SetMinTravelSpeed(double v) { minTravelSpeed = v; }
    void SetMaxTravelSpeed(double v) { maxTravelSpeed = v; }
    void SetMinBeadHgt(double v) { minBeadHgt = v; }
    void SetMaxBeadHgt(double v) { maxBeadHgt = v; }
    void SetLimitTravelSpeed(bool v) { limitTravelSpeed = v; }

protected:
    double travelSpeed;
    BeadParams* bead;
    double minTravelSpeed;
    double maxTravelSpeed;
    double minBeadHgt;
    double maxBeadHgt;
    bool limitTravelSpeed = false;
};

class BASKEL_EXPORT ControllerParamsManager
{
public:
    // Keeps the first replacement recorded for a controller.
    void AddNewParam(ControllerParams* old, std::shared_ptr<ControllerParams> replacement);
    // The replacement of the controller, or an empty pointer.
    std::shared_ptr<ControllerParams> FindNewParams(ControllerParams* old) const;

private:
    std::map<ControllerParams*, std::shared_ptr<ControllerParams>> m_replacements;
};
