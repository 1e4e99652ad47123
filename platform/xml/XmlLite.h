#pragma once
// The XML reader and writer of the parameter documents.
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
