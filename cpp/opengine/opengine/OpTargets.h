// The op manager's target objects as the tree classes reach them: a change
// of an active object asks the target that names it to refresh itself and
// tell its dependents. Without an op manager nothing happens.
#pragma once

enum class OpTarget { MODEL, LAYER_HANDLE, DRAFT, SPACE, SKB2, SKB3, GROUP2, GROUP3 };

// The target refreshes from its getter and notifies (XTargetObject::Update).
void OpTargetUpdate(OpTarget eTarget);
