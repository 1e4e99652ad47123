#include "Baskel/QUORCore/Params/QUORControllerParams.h"

#include "platform/xml/XmlLite.h"

#include <cwchar>

std::wstring const QUORControllerParams::className = L"QUORControllerParams";

std::wstring TrimmedNumberText(double value)
{
    wchar_t buffer[400];
    int const n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%.7f", value);
    std::wstring text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (text.find(L'.') != std::wstring::npos)
    {
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
    }
    return text;
}

QUORControllerParams::QUORControllerParams(bool metric, BeadParams* bead)
    : ControllerParams(metric, bead), coastDistance(metric ? 6.0 : 0.2)
{
}

QUORControllerParams::QUORControllerParams(QUORControllerParams const& other, BeadParams* bead_)
    : QUORControllerParams(other)
{
    bead = bead_;
}

QUORControllerParams::~QUORControllerParams() = default;

void QUORControllerParams::SetPrimeTime(double seconds)
{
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
    if (!(distance >= 0.0))
        return false;
    coastDistance = distance;
    return true;
}

std::wstring QUORControllerParams::AsString(ToolpathType type, int n, double value)
{
    return L"QUOR " + std::to_wstring(n) + L" " + TrimmedNumberText(value) + L" " +
           ToolpathTypeAsString(type);
}

std::shared_ptr<ControllerParams> QUORControllerParams::Clone()
{
    return std::make_shared<QUORControllerParams>(*this);
}

void QUORControllerParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"primeTime", map, primeTime);
    GetValue(L"primeRPM", map, primeRPM);
    GetValue(L"coastDistance", map, coastDistance);
    GetValue(L"reverseTime", map, reverseTime);
    GetValue(L"reverseRPM", map, reverseRPM);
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
    children.emplace(ControllerParams::className, [&] { ControllerParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void QUORControllerParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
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
