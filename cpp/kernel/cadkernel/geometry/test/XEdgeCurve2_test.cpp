// The edge curve of a carrier line: the whole line, sharing the carrier and
// following its changes.
#include "kernel/cadkernel/geometry/XEdgeCurve2.h"

#include <gtest/gtest.h>

#include <memory>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

class XEdgeCurve2Test : public GeoQuietTest {};

TEST_F(XEdgeCurve2Test, TheWholeCarrierSharedAndFollowed) {
  auto* pLine = new XLStraight2(nullptr, Position2(1, 1), UnitVec2(1, 0), 1.0);
  pLine->AddRef();
  {
    XEdgeCurve2 edge(pLine);
    EXPECT_EQ(edge.pCurve(), pLine);
    EXPECT_EQ(pLine->w4RefCount(), 2u);
    EXPECT_EQ(edge.eArcType(), infinite_Arc);
    EXPECT_TRUE(edge.bIsKindOf(XEdge::ClassObj()));
    // Far points of the line lie on it.
    XGeoStraightSeg2 far(nullptr, Position2(1e4, 0), Position2(1e4, 2));
    const CvCvInt cv(&edge, &far);
    ASSERT_TRUE(cv.bCompute());
    ASSERT_EQ(cv.iCount(), 1);
    EXPECT_NEAR(cv.pAt(0)->sPos2().x, 1e4, 1e-9);
    std::unique_ptr<XGeoCurveSeg2> pCopy(edge.pClone());
    EXPECT_EQ(pCopy->pClassOf(), XEdgeCurve2::ClassObj());
    EXPECT_EQ(pCopy->pCurve(), pLine);
    EXPECT_EQ(pLine->w4RefCount(), 3u);
  }
  EXPECT_EQ(pLine->w4RefCount(), 1u);
  pLine->Release();
}

}  // namespace
