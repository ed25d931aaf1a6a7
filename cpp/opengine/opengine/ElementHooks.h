// The calls of the element bases into the layers above the model engine:
// the current geometry-attribute settings of new elements, the display
// objects of graphic attributes, and the conditions that link curve elements
// to the edges of planar topology sheets. As with OpHooks, the operations do
// the neutral thing here; the parameter, graphic-attribute and condition
// layers install their implementation with OpElementHooksSet, tests install
// recording fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/Color.h"

class TopSheet2;
class XAttribute;
class XObject;
class XOpCurveSeg2;
class XOpObject;
class XTopS2Edge;

// The current geometry-attribute settings (the parameters of new elements):
// a colour selector (-1 and -2: no colour of their own), the colour, the
// line style (255 and 254: none) and the width (-1 and -2: none).
struct GeoAttSettings {
  int32_t iColorSelector = -1;
  Color cColor;
  uint8_t w1Style = 255;
  double dWidth = -1.0;
};

// One link of a curve element to an edge: the edge and its sheet (through
// the curve-to-edge condition among the element's attributes).
struct CurveEdgeLink {
  XTopS2Edge* pEdge = nullptr;
  TopSheet2* pSheet = nullptr;
};

class OpElementHooks {
 public:
  virtual ~OpElementHooks() = default;

  // ---- parameters
  // Fills the current geometry-attribute settings; false when there are none.
  virtual bool bGeoAttCurrent(GeoAttSettings& rOut) {
    (void)rOut;
    return false;
  }

  // ---- graphic attributes of elements
  // The attribute's display objects take the pickable flag.
  virtual void GrfPickableSet(XAttribute* pAtt, int bPickable) {
    (void)pAtt;
    (void)bPickable;
  }
  // The element of the attribute moves from one group to another (either
  // null when not a group).
  virtual void GrfGroupChange(XAttribute* pAtt, XOpObject* pOldGroup, XOpObject* pNewGroup) {
    (void)pAtt;
    (void)pOldGroup;
    (void)pNewGroup;
  }

  // ---- links of curve elements to topology edges (conditions)
  // The element's curve-to-edge links, in attribute order.
  virtual void CurveEdgeLinksGet(XOpCurveSeg2* pCurve, std::vector<CurveEdgeLink>& rOut) {
    (void)pCurve;
    (void)rOut;
  }
  // Links a new edge to the element: the curve-to-edge condition on the
  // element, the edge-to-curve condition on the edge and the topology
  // constraint from the face-side object and the two conditions.
  virtual void CurveEdgeLinkMake(XOpCurveSeg2* pCurve, XTopS2Edge* pEdge, XObject* pFaceSide) {
    (void)pCurve;
    (void)pEdge;
    (void)pFaceSide;
  }
  // Appends an edge-to-curve tag attribute (edge, curve element, face-side
  // object) to the edge's attributes.
  virtual void EdgeTagMake(XTopS2Edge* pEdge, XOpCurveSeg2* pCurve, XObject* pFaceSide) {
    (void)pEdge;
    (void)pCurve;
    (void)pFaceSide;
  }
};

// The installed hooks (the neutral ones while none are installed).
OpElementHooks& rOpElementHooks();
// Installs the hooks (null: the neutral ones); returns the previous ones.
OpElementHooks* OpElementHooksSet(OpElementHooks* pHooks);
