/*
 * Keeps the melt overlap output as a share, although a document may state it in percent. Import
 * and Export both pass the stored value through the same normalising step, while the setter
 * accepts nothing but a share.
 */
#include "Baskel/QUORCore/Params/QUORProcessParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORProcessParams::className = L"QUORProcessParams";

QUORProcessParams::QUORProcessParams(bool metric) : ProcessParams(metric) {}

bool QUORProcessParams::SetMeltOverlapOutputReduction(double share)
{
    // The negated test also refuses NaN, for which both comparisons are false. A refused share
    // leaves the stored one unchanged.
    if (!(share >= 0.0 && share <= 1.0))
        return false;
    meltOverlapOutput = share;
    return true;
}

void QUORProcessParams::NormaliseMeltOverlapOutput()
{
    // A value of 35 becomes 0.35 and 100 becomes 1. Exactly 1 is taken as the full share, not as
    // one percent, and a value above 100 stays as it is.
    if (meltOverlapOutput > 1.0 && meltOverlapOutput <= 100.0)
        meltOverlapOutput /= 100.0;
}

void QUORProcessParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    if (GetValue(L"meltOverlapOutput", map, meltOverlapOutput))
        NormaliseMeltOverlapOutput();
    if (GetValue(L"minReducedPassNum", map, minReducedPassNum) && minReducedPassNum == 0)
        minReducedPassNum = 3;
    FinishImport(reader, name, true);
}

void QUORProcessParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // This changes the stored value as well, so object and document hold the same share after
    // writing.
    NormaliseMeltOverlapOutput();
    WriteAttributeString(L"meltOverlapOutput", writer, meltOverlapOutput);
    WriteAttributeString(L"minReducedPassNum", writer, minReducedPassNum);
    writer.WriteEndElement();
}
