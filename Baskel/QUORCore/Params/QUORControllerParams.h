#pragma once
// The extruder settings of one large-format toolpath kind: priming at the start of a deposition, reversing
// and coasting at its end, and whether the controller supplies the prime and reverse speeds and times. Its
// AsString is the large-format process comment that heads each segment.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORControllerParams : public ControllerParams
{
public:
    static std::wstring const className;

    // The bead is not owned.
    QUORControllerParams(bool metric, BeadParams* bead);
    QUORControllerParams(QUORControllerParams const&) = default;
    // A copy of the settings for a set that owns its own bead.
    QUORControllerParams(QUORControllerParams const& other, BeadParams* bead);
    QUORControllerParams& operator=(QUORControllerParams const&) = default;
    ~QUORControllerParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;
    // "QUOR n value type": the value in fixed notation with seven decimals and its trailing zeros removed,
    // then the type's word, which brings its own leading blank.
    std::wstring AsString(ToolpathType type, int n, double value) override;
    std::shared_ptr<ControllerParams> Clone() override;

    double PrimeTime() const { return primeTime; }
    double PrimeRPM() const { return primeRPM; }
    double CoastDistance() const { return coastDistance; }
    double ReverseTime() const { return reverseTime; }
    double ReverseRPM() const { return reverseRPM; }
    bool DoPrime() const { return primeExtruder; }
    bool DelayOnPrime() const { return delayOnPrime; }
    bool DoCoast() const { return doCoast; }
    bool ReverseExtruder() const { return revExtruder; }
    bool ReverseOnCoast() const { return revOnCoast; }
    bool DelayOnReverse() const { return delayOnReverse; }

    // Negative times and speeds are ignored.
    void SetPrimeTime(double seconds);
    void SetPrimeRPM(double rpm);
    void SetReverseTime(double seconds);
    void SetReverseRPM(double rpm);
    // Refuses a negative distance.
    bool SetCoastDistance(double distance);
    void SetDoPrime(bool on) { primeExtruder = on; }
    void SetDelayOnPrime(bool on) { delayOnPrime = on; }
    void SetDoCoast(bool on) { doCoast = on; }
    bool SetReverseExtruder(bool on)
    {
        revExtruder = on;
        return true;
    }
    void SetReverseOnCoast(bool on) { revOnCoast = on; }
    void SetDelayOnReverse(bool on) { delayOnReverse = on; }

    // When set, the extruder codes carry placeholders that the controller fills instead of the numbers.
    bool setPrimeRPMAtControl = true;
    bool setPrimeTimeAtControl = true;
    bool setReverseRPMAtControl = true;
    bool setReverseTimeAtControl = true;

protected:
    double primeTime = 0.0;
    double primeRPM = 0.0;
    double coastDistance;
    double reverseTime = 0.0;
    double reverseRPM = 0.0;
    bool primeExtruder = true;
    bool delayOnPrime = true;
    bool doCoast = false;
    bool revExtruder = true;
    bool revOnCoast = false;
    bool delayOnReverse = true;
};

// A real in fixed notation with seven decimals and the trailing zeros removed; the decimal point stays
// (3 gives "3.").
QUORCORE_EXPORT std::wstring TrimmedNumberText(double value);
