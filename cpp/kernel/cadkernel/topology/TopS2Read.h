// TopS2Read: what the edge and face records of a topology sheet leave for the
// sheet while it is being read (not for callers outside this folder). The
// sheet's stream constructor opens a context; the element records append to
// it; the sheet then builds its structure from it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

class XTopS2Edge;
class XTopS2Face;

// One number of the stored form: a line of its own in a text stream.
inline void TopS2Write(XAStream& r, int32_t i) { r << i << NewLine; }
inline void TopS2Write(XBStream& r, int32_t i) { r << i; }

// Reads one object record whose object the reader will own alone: a record
// that names an object read before (a back-reference) is a damaged file,
// since two owners would free it twice. The nil object passes.
template <class S>
XObject* pTopS2ReadOwned(S& rStream, const XClass* pExpected, const char* pcWhat) {
  const int32_t iBefore = rStream.iReadObjectCount();
  XObject* p = rStream.ReadObj(pExpected);
  if (p && !p->bIsNil() && !(rStream.iReadObjectCount() > iBefore && rStream.pObjectAt(iBefore + 1) == p))
    XStream::FatalError(pcWhat);
  return p;
}

struct TopS2ReadContext {
  struct EdgeRec {
    XTopS2Edge* pEdge;
    int32_t iVertex0;
    int32_t iVertex1;
  };
  struct FaceRec {
    XTopS2Face* pFace = nullptr;
    bool bBounded = false;
    // Per loop (outer first): a co-edge as (edge index, sense).
    std::vector<std::pair<int32_t, int32_t>> aLoops;
  };
  std::vector<EdgeRec> aEdges;
  std::vector<FaceRec> aFaces;
  // The sheet took the records' edges (faces) into its lists.
  bool bEdgesTaken = false;
  bool bFacesTaken = false;

  // The innermost context of this thread (null outside a sheet read).
  static TopS2ReadContext* pCurrent() { return rpCurrent(); }
  static TopS2ReadContext*& rpCurrent();

  // Opens a context for its lifetime (nested reads keep the outer one).
  class Scope {
   public:
    explicit Scope(TopS2ReadContext& r) : _pPrev(rpCurrent()) { rpCurrent() = &r; }
    ~Scope() { rpCurrent() = _pPrev; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TopS2ReadContext* _pPrev;
  };
};
