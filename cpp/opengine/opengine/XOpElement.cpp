#include "opengine/opengine/XOpElement.h"

XCLASS_DEFINE(XOpElement, "XOpElement", XOpObject, 2);
XCLASS_DEFINE(XOpElement2, "XOpElement2", XOpElement, 1);
XCLASS_DEFINE(XOpElement3, "XOpElement3", XOpElement, 2);
