#include "opengine/opengine/OpTargets.h"

void OpTargetUpdate(OpTarget) {}
