// Per-object change phases, for clients that open and close the change of
// one object by separate calls (the automation interfaces of the elements)
// without keeping a context-change message themselves. Each object has at
// most one open dynamic and one open instant phase; a second init while open
// neither nests nor opens a second message. Nothing is reported.
#pragma once

#include <cstdint>

class XObject;

// Per-object change phases (for clients that open and close a phase by
// separate calls): at most one open dynamic and one open instant phase per
// object; a second init while open does nothing.
void ContextChangeObjInitDynamic(XObject* pObject, int32_t iOperationType);
void ContextChangeObjExitDynamic(XObject* pObject);
void ContextChangeObjAbortDynamic(XObject* pObject);
void ContextChangeObjInitInstant(XObject* pObject);
void ContextChangeObjExitInstant(XObject* pObject);
