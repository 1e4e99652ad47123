/*
 * Holds the extruder settings for priming, coasting and reversing, and turns them into XML and
 * back. The bead they refer to belongs to someone else, so an owner that copies its settings must
 * use the constructor that takes a new bead pointer. Setters reject unusable numbers, while Import
 * writes to the fields directly and applies its own limits to the numeric ones. The number
 * formatting at the top serves both TrimmedNumberText and the segment comment made by AsString.
 */
#include "Baskel/QUORCore/Params/QUORControllerParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "platform/xml/XmlLite.h"

#include <algorithm>
#include <charconv>

std::wstring const QUORControllerParams::className = L"QUORControllerParams";

namespace
{
// Room for any double in fixed notation with seven decimals.
constexpr std::size_t kTrimmedRoom = 400;

// The characters of TrimmedNumberText from `to`; answers their end. to_chars in fixed notation writes what
// printf's "%.7f" writes, without a format string parsed and a stream set up for each number.
char* TrimmedNumberChars(char* to, double value)
{
    // The largest double has 309 digits before the point, so with a sign, the point and seven
    // decimals it needs 318 characters, and the call cannot run out of room.
    char* end = std::to_chars(to, to + kTrimmedRoom, value, std::chars_format::fixed, 7).ptr;
    // Trimming stops at the point, so zeros of the whole part survive: 100 is written as
    // "100.0000000" and becomes "100.", while 2.5 becomes "2.5". Infinity and NaN have no point
    // and stay as they are. A value too small for seven decimals, such as 0.00000001, ends as
    // "0.".
    if (std::find(to, end, '.') != end)
        while (end != to && end[-1] == '0')
            --end;
    return end;
}
} // namespace

std::wstring TrimmedNumberText(double value)
{
    // The buffer is not terminated, so the string is built from the pair of pointers; each
    // character is plain ASCII and widens unchanged.
    char text[kTrimmedRoom];
    return std::wstring(text, TrimmedNumberChars(text, value));
}

// The default coast distance depends on the units, 6.0 for metric and 0.2 otherwise, which is why
// it is set here and not beside its declaration like the other numbers.
QUORControllerParams::QUORControllerParams(bool metric, BeadParams* bead)
    : ControllerParams(metric, bead), coastDistance(metric ? 6.0 : 0.2)
{
}

QUORControllerParams::QUORControllerParams(QUORControllerParams const& other, BeadParams* bead_)
    : QUORControllerParams(other)
{
    // The delegated copy may still refer to the bead of other; replacing the pointer ties the
    // settings to the new owner's bead, which must outlive them.
    bead = bead_;
}

QUORControllerParams::~QUORControllerParams() = default;

void QUORControllerParams::SetPrimeTime(double seconds)
{
    // Zero is accepted. NaN fails the comparison as well, so it leaves the old value in place; the
    // three setters below work the same way.
    if (seconds >= 0.0)
        primeTime = seconds;
}

void QUORControllerParams::SetPrimeRPM(double rpm)
{
    if (rpm >= 0.0)
        primeRPM = rpm;
}

void QUORControllerParams::SetReverseTime(double seconds)
{
    if (seconds >= 0.0)
        reverseTime = seconds;
}

void QUORControllerParams::SetReverseRPM(double rpm)
{
    if (rpm >= 0.0)
        reverseRPM = rpm;
}

bool QUORControllerParams::SetCoastDistance(double distance)
{
    // Written as a negated test so that NaN is refused too; distance < 0.0 would let it through.
    // On refusal the old distance stays.
    if (!(distance >= 0.0))
        return false;
    coastDistance = distance;
    return true;
}

std::wstring QUORControllerParams::AsString(ToolpathType type, int n, double value)
{
    // Made in one piece: it is the process comment of every segment.
    std::wstring const word = ToolpathTypeAsString(type);
    // The prefix fills the first five characters, leaving 27 for n, where an int needs at most 11
    // with its sign. The number then has its full kTrimmedRoom behind it.
    char head[32 + kTrimmedRoom] = "QUOR ";
    char* end = std::to_chars(head + 5, head + 32, n).ptr;
    *end++ = ' ';
    // With n = 2 and value = 12.5 the head becomes "QUOR 2 12.5 ", 12 characters long, and the
    // type's word is copied in from index 12.
    end = TrimmedNumberChars(end, value);
    *end++ = ' ';
    // Widened in place: assigning the narrow range would build a wide string of it first.
    std::size_t const length = static_cast<std::size_t>(end - head);
    std::wstring text(length + word.size(), L' ');
    std::copy(head, end, text.begin());
    std::copy(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return text;
}

std::shared_ptr<ControllerParams> QUORControllerParams::Clone()
{
    // Copies with the one-argument constructor, so no new bead is supplied; a set with its own
    // bead needs the two-argument copy instead.
    return std::make_shared<QUORControllerParams>(*this);
}

void QUORControllerParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // The times and rates are the F and S values of the extruder codes, which the NCI holds in single
    // precision.
    ReadWithin(L"primeTime", map, primeTime, TimeLimits);
    ReadWithin(L"primeRPM", map, primeRPM, RevolutionLimits);
    ReadWithin(L"coastDistance", map, coastDistance, LengthLimits);
    ReadWithin(L"reverseTime", map, reverseTime, TimeLimits);
    ReadWithin(L"reverseRPM", map, reverseRPM, RevolutionLimits);
    GetValue(L"primeExtruder", map, primeExtruder);
    GetValue(L"delayOnPrime", map, delayOnPrime);
    GetValue(L"doCoast", map, doCoast);
    GetValue(L"revExtruder", map, revExtruder);
    GetValue(L"revOnCoast", map, revOnCoast);
    GetValue(L"delayOnReverse", map, delayOnReverse);
    GetValue(L"setPrimeRPMAtControl", map, setPrimeRPMAtControl);
    GetValue(L"setPrimeTimeAtControl", map, setPrimeTimeAtControl);
    GetValue(L"setReverseRPMAtControl", map, setReverseRPMAtControl);
    GetValue(L"setReverseTimeAtControl", map, setReverseTimeAtControl);
    CallbackTable children;
    // The generic settings sit in a child element of their own. The call names the base class
    // because the virtual Import would re-enter this method.
    children.emplace(ControllerParams::className, [&] { ControllerParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void QUORControllerParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // These names must match the ones Import looks up, and a new setting has to be added in both
    // places to survive a round trip.
    WriteAttributeString(L"primeTime", writer, primeTime);
    WriteAttributeString(L"primeRPM", writer, primeRPM);
    WriteAttributeString(L"coastDistance", writer, coastDistance);
    WriteAttributeString(L"reverseTime", writer, reverseTime);
    WriteAttributeString(L"reverseRPM", writer, reverseRPM);
    WriteAttributeString(L"primeExtruder", writer, primeExtruder);
    WriteAttributeString(L"delayOnPrime", writer, delayOnPrime);
    WriteAttributeString(L"doCoast", writer, doCoast);
    WriteAttributeString(L"revExtruder", writer, revExtruder);
    WriteAttributeString(L"revOnCoast", writer, revOnCoast);
    WriteAttributeString(L"delayOnReverse", writer, delayOnReverse);
    WriteAttributeString(L"setPrimeRPMAtControl", writer, setPrimeRPMAtControl);
    WriteAttributeString(L"setPrimeTimeAtControl", writer, setPrimeTimeAtControl);
    WriteAttributeString(L"setReverseRPMAtControl", writer, setReverseRPMAtControl);
    WriteAttributeString(L"setReverseTimeAtControl", writer, setReverseTimeAtControl);
    ControllerParams::Export(writer, L"");
    writer.WriteEndElement();
}
