// What the tests of the 2D point and curve elements share: a model with the
// op manager (elements made without a layer take the defaults of a new
// element from it), boards on other planes, one sample of every element
// class, and exact pictures of an element's values and geometry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "opengine/opengine/test/OpTestSupport.h"

class XGeoCurveSeg2;
class XOpElement2;
class XOpModel;
class XOpSkB2;
class XPlane;

namespace optest {

// The values and geometry of an element, every double with all its digits:
// two pictures are equal exactly when nothing of the element changed.
std::string CurvePicture(const XOpElement2* pElement);
// The geometry alone: class, arc type, range, carrier values and plane.
std::string GeometryPicture(const XGeoCurveSeg2* pGeometry);

// One sample of each point and curve element class on the board.
struct CurveSample {
  const char* pcName;
  std::function<XOpElement2*(XOpSkB2*)> fnMake;
};
const std::vector<CurveSample>& CurveSamples();

}  // namespace optest

// A model with its default contents under the op manager; the drawing's
// board is the working board.
class CurveModelTest : public OpUndoTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A free board on the plane (deleted by the fixture).
  XOpSkB2* Board(const XPlane& rPlane, const char* pcName = "B");
  XOpModel* pModel = nullptr;
  XOpSkB2* pSkB = nullptr;
  std::vector<XOpSkB2*> vBoards;
};
