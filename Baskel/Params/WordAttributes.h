#pragma once
// The engine settings read some attributes as words that only have to start right ("True", "fillFirst_1"),
// letters compared without regard to case, as the files written by earlier versions need.
#include "Baskel/Params/IXMLSavable.h"

#include <string>

namespace wordattributes
{
// Whether the text starts with the word, letters compared without regard to case.
bool StartsWithWord(std::wstring const& text, std::wstring const& word);

// Sets the flag from an attribute starting with "true" or "false"; anything else leaves it as it is.
void ReadFlag(IXMLSavable::AttributeMap const& map, std::wstring const& name, bool& flag);

// Sets the order from an attribute starting with "fillFirst" or "boundaryFirst"; anything else leaves it.
void ReadBoundaryFillOrder(IXMLSavable::AttributeMap const& map, std::wstring const& name,
                           BoundaryFillOrderType& order);
} // namespace wordattributes
