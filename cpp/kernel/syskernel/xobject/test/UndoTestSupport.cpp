#include "kernel/syskernel/xobject/test/UndoTestSupport.h"

XCLASS_DEFINE(UndoTstThing, "UndoTstThing", XObject, 1);
