#include "kernel/cadkernel/attribute/test/AttrTestSupport.h"

XCLASS_DEFINE_STORED(UnloggedOwner, "UnloggedOwner", XObject, 1);
