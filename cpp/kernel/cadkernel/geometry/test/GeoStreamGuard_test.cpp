// Readers of the geometry and damaged streams: an object of its own stored as
// a reference to another is refused, a reader that gives up frees what it
// read, knots the spline library takes for one are judged as it judges them,
// and only the program's own exceptions leave a reader.
#include "kernel/cadkernel/geometry/GeoStreamGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/SISLInterface.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XPoint2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"

namespace {

class GeoReaderTest : public GeoTest {};

std::string BinaryOf(XObject* p) {
  XBMStream out;
  out.StoreObject(p);
  return std::string(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
}

// A double as the binary stream stores it (most significant byte first).
void PutDouble(std::string& s, size_t i, double d) {
  unsigned char ab[8];
  std::memcpy(ab, &d, 8);
  for (int k = 0; k < 8; ++k) s[i + k] = static_cast<char>(ab[7 - k]);
}

// A curve owns its plane: a curve record whose plane is a reference to a
// plane read before (another object's) would leave two owners of one plane.
TEST_F(GeoReaderTest, ACurveWhosePlaneIsAReferenceToAnotherIsADamagedStream) {
  XPlane plane(Position3(1, 2, 3), Vector3(0, 0, 1), Vector3(1, 0, 0), 1, 1);
  XLStraight2 line(&plane, Position2(0, 0), UnitVec2(1, 0));
  {
    XAFStream out(sPath("p.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    out.StoreObject(&plane);
    out.StoreObject(&line);
  }
  std::string sText = kalvtest::FileRead(sPath("p.txt"));
  // The line's own plane record (class by reference, then its
  // representation by reference) becomes a reference to the first plane.
  const std::string sOwn = "OBJ_CLASS_REF 3\nOBJ_REF 2\n";
  const size_t i = sText.find(sOwn);
  ASSERT_NE(i, std::string::npos) << sText;
  sText.replace(i, sOwn.size(), "OBJ_REF 1\n");
  kalvtest::FileWrite(sPath("p.txt"), sText);
  XAFStream in(sPath("p.txt").c_str(), FStream::FS_READ);
  XObject* pPlane = in.ReadObj(XPlane::ClassObj());
  ASSERT_TRUE(pPlane->IsEqual(&plane));
  kalvtest::ExpectProgramException([&] { in.ReadObj(XLStraight2::ClassObj()); }, EXC_FILE);
  DeleteIfAllowed(pPlane);
}

// Every cut of the stored form is a program exception, and the planes the
// reader had read before it gave up are freed (the planes' pool counts them).
TEST_F(GeoReaderTest, AReaderThatGivesUpFreesWhatItRead) {
  XPlane plane(Position3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 1, 0), 2, 1);
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  struct Case {
    const char* pcName;
    std::function<XObject*()> fnMake;
  };
  const std::vector<Case> aCases = {
      {"straight", [&] { return new XLStraight2(&plane, Position2(1, 2), UnitVec2(1, 1)); }},
      {"arc", [&] { return new XGeoCircleSeg2(&plane, Position2(1, 2), 3.0, 10.0, 100.0); }},
      {"spline", [&] { return new XLSpline2(&plane, v.data(), nullptr, 4, 4, 0, 1); }},
      {"point", [&] { return new XPoint2(plane, Position2(5, 6)); }},
  };
  for (const Case& c : aCases) {
    XObject* p = c.fnMake();
    const std::string sData = BinaryOf(p);
    DeleteIfAllowed(p);
    const uint32_t w4Live = XPlane::PoolStateGet().w4Live;
    for (size_t n = 0; n < sData.size(); ++n) {
      XBMStream in;
      in.SetData(sData.data(), static_cast<uint32_t>(n));
      Exception* pExc = kalvtest::pRaisedBy([&] { in.ReadObj(nullptr); });
      ASSERT_NE(pExc, nullptr) << c.pcName << " cut at " << n;
      EXPECT_TRUE(pExc->bIsKind(EXC_FILE | EXC_MEMORY)) << c.pcName << " cut at " << n;
      ASSERT_EQ(XPlane::PoolStateGet().w4Live, w4Live) << c.pcName << " cut at " << n;
      rMsgStack().Clear();
      rApp().vErrors.clear();
    }
    XBMStream in;
    in.SetData(sData.data(), static_cast<uint32_t>(sData.size()));
    XObject* pRead = in.ReadObj(nullptr);
    EXPECT_EQ(XPlane::PoolStateGet().w4Live, w4Live + 1) << c.pcName;
    DeleteIfAllowed(pRead);
    EXPECT_EQ(XPlane::PoolStateGet().w4Live, w4Live) << c.pcName;
  }
}

// No memory while a reader reads (here: for the plane of a curve) is the
// program's memory exception, not the library's.
TEST_F(GeoReaderTest, NoMemoryInsideAReaderIsTheProgramsMemoryException) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the process on an allocation it cannot serve";
#endif
  XLStraight2 line(nullptr, Position2(0, 0), UnitVec2(1, 0));
  const std::string sData = BinaryOf(&line);
  const uint32_t w4Saved = XPlane::w4PoolSlotsPerBlock;
  // Blocks too big for any heap: the pool fails once its free slots are gone.
  XPlane::w4PoolSlotsPerBlock = 0xFFFFFFFFu;
  std::vector<XPlane*> vHeld;
  bool bFull = false;
  for (int i = 0; i < 100000 && !bFull; ++i) {
    try {
      vHeld.push_back(new XPlane());
    } catch (const std::bad_alloc&) {
      bFull = true;
    }
  }
  ASSERT_TRUE(bFull);
  XBMStream in;
  in.SetData(sData.data(), static_cast<uint32_t>(sData.size()));
  Exception* pExc = nullptr;
  bool bForeign = false;
  try {
    pExc = kalvtest::pRaisedBy([&] { in.ReadObj(XLStraight2::ClassObj()); });
  } catch (const std::exception&) {
    bForeign = true;
  }
  XPlane::w4PoolSlotsPerBlock = w4Saved;
  for (XPlane* p : vHeld) delete p;
  EXPECT_FALSE(bForeign);
  ASSERT_NE(pExc, nullptr);
  EXPECT_TRUE(pExc->bIsKind(EXC_MEMORY));
  rMsgStack().Clear();
  rApp().vErrors.clear();
}

// Knots closer than the library's parameter resolution are one knot to it:
// five such knots in a cubic are a knot above the order, however they pass
// an exact comparison.
TEST_F(GeoReaderTest, KnotsTheSplineLibraryTakesForOneAreJudgedAsOne) {
  const double adCoef[] = {0, 0, 1, 2, 2, -1, 3, 1, 4, 0, 5, 1, 6, 0};
  const double adExact[] = {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 0.5, 1, 1};
  EXPECT_EQ(SISLInterface::pCurveNew(4, 7, adExact, adCoef, 2, 1), nullptr);
  double adNear[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  for (int i = 4; i < 9; ++i) adNear[i] = 0.5 + (i - 4) * 1e-14;
  EXPECT_EQ(SISLInterface::pCurveNew(4, 7, adNear, adCoef, 2, 1), nullptr);
  // A parameter range below the resolution.
  const double adFlat[] = {0, 0, 0, 0, 1e-14, 1e-14, 1e-14, 1e-14};
  EXPECT_EQ(SISLInterface::pCurveNew(4, 4, adFlat, adCoef, 2, 1), nullptr);
  // Knots apart by more than the resolution are fine.
  for (int i = 4; i < 9; ++i) adNear[i] = 0.5 + (i - 4) * 1e-6;
  SISLCurve* pc = SISLInterface::pCurveNew(4, 7, adNear, adCoef, 2, 1);
  EXPECT_NE(pc, nullptr);
  SISLInterface::CurveFree(pc);

  // The same in a stored spline: a damaged stream.
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, 1}, {6, 0}, {7, 2}};
  XLSpline2 s(nullptr, v.data(), nullptr, 7, 4, 0, 1);
  ASSERT_EQ(s.iControlCount(), 7);
  std::string sData = BinaryOf(&s);
  // The record ends with 11 knots and 7 vertices (8 bytes a value).
  const size_t iKnots = sData.size() - 14 * 8 - 11 * 8;
  for (int i = 0; i < 11; ++i) {
    const double d = i < 4 ? 0.0 : i < 9 ? 0.5 + (i - 4) * 1e-14 : 1.0;
    PutDouble(sData, iKnots + 8 * static_cast<size_t>(i), d);
  }
  XBMStream in;
  in.SetData(sData.data(), static_cast<uint32_t>(sData.size()));
  kalvtest::ExpectProgramException([&] { in.ReadObj(XLSpline2::ClassObj()); }, EXC_FILE);
}

}  // namespace
