/*
 * Defines the class name text that the header only declares.
 */
#include "Baskel/Params/ProcessParams.h"

std::wstring const ProcessParams::className = L"ProcessParams";
