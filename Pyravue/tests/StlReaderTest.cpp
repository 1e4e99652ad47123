#include "PyravueTestSupport.h"
