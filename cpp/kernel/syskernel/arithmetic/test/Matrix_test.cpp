// Tests of the homogeneous matrices: the row-vector convention (translation
// in the last row, A then B is A·B, counterclockwise positive turns),
// determinants, adjugates and inverses, frames, the eigen solver, and the
// text, binary, log and dump forms.
#include "kernel/syskernel/arithmetic/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "tests/support/TestApplic.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double D_TOL = 1e-12;

class MatrixTest : public kalvtest::KalvTest {};

void ExpectNear(const Position2& a, const Position2& b, double dTol = D_TOL) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
}

void ExpectNear(const Vector3& a, const Vector3& b, double dTol = D_TOL) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}

void ExpectNear(const Position3& a, const Position3& b, double dTol = D_TOL) {
  ExpectNear(a.vGet(), b.vGet(), dTol);
}

template <class M, int N>
void ExpectNearMatrix(const M& a, const M& b, double dTol = D_TOL) {
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) EXPECT_NEAR(a._adCoeff[i][j], b._adCoeff[i][j], dTol) << i << "," << j;
}
void ExpectNear(const Matrix2& a, const Matrix2& b, double dTol = D_TOL) { ExpectNearMatrix<Matrix2, 3>(a, b, dTol); }
void ExpectNear(const Matrix3& a, const Matrix3& b, double dTol = D_TOL) { ExpectNearMatrix<Matrix3, 4>(a, b, dTol); }

Bytes BytesOf(const BMStream& s) { return Bytes(s.pbData(), s.pbData() + s.w4Size()); }

// A matrix with no special structure.
Matrix3 mGeneral() {
  Matrix3 m(0);
  const double ad[16] = {2, -1, 0.5, 0, 1, 3, -2, 0, 0.25, 1, 4, 0, 5, -7, 2, 1};
  m.SetCoeffs(ad);
  return m;
}

TEST_F(MatrixTest, ConstructionZeroOrIdentity) {
  const Matrix2 mZero(2), mOne(1);
  const Matrix3 mZero3(0), mOne3(1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(mZero._adCoeff[i][j], 0.0);
      EXPECT_EQ(mOne._adCoeff[i][j], i == j ? 1.0 : 0.0);
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(mZero3._adCoeff[i][j], 0.0);
      EXPECT_EQ(mOne3._adCoeff[i][j], i == j ? 1.0 : 0.0);
    }
  EXPECT_EQ(Matrix2(), mOne);
  EXPECT_EQ(Matrix3(), mOne3);
}

TEST_F(MatrixTest, PlanarRowVectorConventions) {
  // Counterclockwise positive, translation in the last row, vectors without it.
  ExpectNear(Position2(1, 0) * Matrix2::mRotation(90.0), Position2(0, 1));
  ExpectNear(Position2(1, 0) * Matrix2::mRotation(AngleRel(-270.0)), Position2(0, 1));
  const Matrix2 mT = Matrix2::mTranslation(2, 3);
  EXPECT_EQ(mT._adCoeff[2][0], 2.0);
  EXPECT_EQ(mT._adCoeff[2][1], 3.0);
  EXPECT_EQ(Position2(1, 0) * mT, Position2(3, 3));
  EXPECT_EQ(Vector2(1, 0) * mT, Vector2(1, 0));
  EXPECT_EQ(Position2(1, 1) * Matrix2::mShear(2), Position2(3, 1));
  EXPECT_EQ(Position2(1, 1) * Matrix2::mScale(2, 3), Position2(2, 3));
  EXPECT_EQ(Matrix2::mTranslation(Vector2(4, 5)), Matrix2::mTranslation(4, 5));
  // The column forms use the transposed reading.
  const Matrix2 mTt = Matrix2::mTranspose(mT);
  EXPECT_EQ(mTt * Position2(1, 0), Position2(3, 3));
  EXPECT_EQ(mTt * Vector2(1, 0), Vector2(1, 0));
  // Applying A and then B is A·B.
  const Matrix2 a = Matrix2::mRotation(30.0), b = Matrix2::mTranslation(5, 7);
  const Position2 p(2, -1);
  ExpectNear(p * (a * b), (p * a) * b);
  Matrix2 c = a;
  c *= b;
  EXPECT_EQ(c, a * b);
  c = a;
  c *= c;  // with itself
  ExpectNear(c, Matrix2::mRotation(60.0));
  Position2 q = p;
  q *= b;
  EXPECT_EQ(q, Position2(7, 6));
  Vector2 v(1, 2);
  v *= b;
  EXPECT_EQ(v, Vector2(1, 2));
}

TEST_F(MatrixTest, PlanarInverseAndDeterminant) {
  const Matrix2 m = Matrix2::mRotation(30.0) * Matrix2::mTranslation(5, 7);
  EXPECT_NEAR(m.dDet(), 1.0, D_TOL);
  ExpectNear(m * Matrix2::mInverse(m, m.dDet()), Matrix2(1));
  const Matrix2 s = Matrix2::mScale(2, -4) * Matrix2::mShear(3) * Matrix2::mTranslation(-1, 2);
  EXPECT_NEAR(s.dDet(), -8.0, D_TOL);
  ExpectNear(Matrix2::mInverse(s, s.dDet()) * s, Matrix2(1));
  // The sum and the scalar product act coefficient by coefficient, the corner included.
  const Matrix2 d = Matrix2(1) * 2.0 + Matrix2(1);
  EXPECT_EQ(d._adCoeff[2][2], 3.0);
  EXPECT_EQ(d._adCoeff[0][1], 0.0);
}

TEST_F(MatrixTest, SpatialAxisRotations) {
  struct Case {
    short iAxis;
    Vector3 vIn, vOut;
  };
  const Case aCases[] = {
      {'y', {1, 0, 0}, {0, 0, -1}}, {'y', {0, 0, 1}, {1, 0, 0}}, {1, {1, 0, 0}, {0, 0, -1}},
      {'x', {0, 1, 0}, {0, 0, 1}},  {0, {0, 0, 1}, {0, -1, 0}},  {'z', {1, 0, 0}, {0, 1, 0}},
      {2, {0, 1, 0}, {-1, 0, 0}},   {7, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.iAxis);
    ExpectNear(c.vIn * Matrix3::mRotation(c.iAxis, 90.0), c.vOut);
  }
  // First about x, then y, then z.
  const Matrix3 m = Matrix3::mRotation(Angle(10), Angle(20), Angle(30));
  ExpectNear(m, Matrix3::mRotation(0, 10.0) * Matrix3::mRotation(1, 20.0) * Matrix3::mRotation(2, 30.0));
  ExpectNear(Matrix3::mEulerZXZ(10, 20, 30),
             Matrix3::mRotation(2, 30.0) * Matrix3::mRotation(0, 20.0) * Matrix3::mRotation(2, 10.0));
  ExpectNear(Matrix3::mEulerZYZ(10, 20, 30),
             Matrix3::mRotation(2, 30.0) * Matrix3::mRotation(1, 20.0) * Matrix3::mRotation(2, 10.0));
}

TEST_F(MatrixTest, SpatialRowVectorConventions) {
  const Matrix3 mT = Matrix3::mTranslation(1, 2, 3);
  EXPECT_EQ(mT._adCoeff[3][2], 3.0);
  EXPECT_EQ(Position3(1, 1, 1) * mT, Position3(2, 3, 4));
  EXPECT_EQ(Vector3(1, 1, 1) * mT, Vector3(1, 1, 1));
  EXPECT_EQ(Matrix3::mTranspose(mT) * Position3(1, 1, 1), Position3(2, 3, 4));
  EXPECT_EQ(Matrix3::mTranspose(mT) * Vector3(1, 1, 1), Vector3(1, 1, 1));
  EXPECT_EQ(Matrix3::mTranslation(Vector3(1, 2, 3)), mT);
  const Matrix3 a = Matrix3::mRotation(0, 30.0) * Matrix3::mScale(1, 2, 3), b = mT;
  const Position3 p(1, -2, 0.5);
  ExpectNear(p * (a * b), (p * a) * b);
  Position3 q = p;
  q *= b;
  EXPECT_EQ(q, Position3(2, 0, 3.5));
  Vector3 v(1, 2, 3);
  v *= b;
  EXPECT_EQ(v, Vector3(1, 2, 3));
  Matrix3 c = a;
  c *= c;
  ExpectNear(c, a * a);
  c = a;
  c += b;
  EXPECT_EQ(c, a + b);
  ExpectNear(c - b, a);
  EXPECT_EQ(2.0 * a, a * 2.0);
  EXPECT_EQ((a * 2.0)._adCoeff[3][3], 2.0);
}

TEST_F(MatrixTest, ConversionBetweenSizes) {
  const Matrix3 m(Matrix2::mScale(2, 3));
  EXPECT_EQ(m._adCoeff[2][2], 2.0);
  EXPECT_EQ(m._adCoeff[1][1], 3.0);
  const Matrix3 r(Matrix2::mRotation(90.0) * Matrix2::mTranslation(4, 5));
  ExpectNear(Position3(1, 0, 7) * r, Position3(4, 6, 7));
  const Matrix2 back(r);
  ExpectNear(back, Matrix2::mRotation(90.0) * Matrix2::mTranslation(4, 5));
  // Everything of z is dropped.
  Matrix3 z = Matrix3::mRotation(0, 30.0) * Matrix3::mTranslation(1, 2, 3);
  const Matrix2 dropped(z);
  EXPECT_EQ(dropped._adCoeff[2][0], 1.0);
  EXPECT_EQ(dropped._adCoeff[2][1], 2.0);
  EXPECT_EQ(dropped._adCoeff[0][2], 0.0);
  EXPECT_EQ(dropped._adCoeff[2][2], 1.0);
}

TEST_F(MatrixTest, CoefficientAccessRefusesIndicesAboveThree) {
  Matrix3 m(1);
  double d = -5.0;
  EXPECT_EQ(m.SetCoeff(4, 0, 9.0), 1);
  EXPECT_EQ(m.SetCoeff(0, 4, 9.0), 1);
  EXPECT_EQ(m, Matrix3(1));
  EXPECT_EQ(m.GetCoeff(0, 7, d), 1);
  EXPECT_EQ(d, -5.0);
  EXPECT_EQ(m.SetCoeff(3, 1, 9.0), 0);
  EXPECT_EQ(m.GetCoeff(3, 1, d), 0);
  EXPECT_EQ(d, 9.0);
  double ad[4][4];
  EXPECT_EQ(m.GetCoeffs(ad), 0);
  EXPECT_EQ(ad[3][1], 9.0);
  double ad2[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  Matrix2 m2;
  m2.SetCoeffs(ad2);
  double adOut[9];
  m2.GetCoeffs(adOut);
  EXPECT_EQ(adOut[5], 6.0);
}

TEST_F(MatrixTest, DeterminantAdjugateAndInverse) {
  EXPECT_EQ(Matrix3(1).dDet(), 1.0);
  EXPECT_EQ(Matrix3::mScale(2, 3, 4).dDet(), 24.0);
  EXPECT_EQ(Matrix3(0).dDet(), 0.0);
  const Matrix3 m = mGeneral();
  Matrix3 adj(0);
  const double d = m.dAdjoint(adj);
  EXPECT_NEAR(d, m.dDet(), D_TOL);
  // M·adj(M) = det·I
  ExpectNear(m * adj, Matrix3(1) * d, 1e-10);
  ExpectNear(m * Matrix3::mInverse(m, d), Matrix3(1));
  // A full 4x4 determinant (last column not affine): a permutation of rows.
  Matrix3 p(0);
  p._adCoeff[0][1] = p._adCoeff[1][0] = p._adCoeff[2][2] = p._adCoeff[3][3] = 1.0;
  EXPECT_EQ(p.dDet(), -1.0);
}

TEST_F(MatrixTest, FramesMapLocalToWorldAndBack) {
  const Position3 o(1, 2, 3);
  const UnitVec3 x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
  const Matrix3 f = Matrix3::mFrame(o, z, x, y);
  const Matrix3 g = Matrix3::mFrameInverse(o, z, x, y);
  // local (a, b, c) → o + a·x + b·y + c·z
  ExpectNear(Position3(2, 3, 4) * f, Position3(1 - 3, 2 + 2, 3 + 4));
  ExpectNear(Position3(-2, 4, 7) * g, Position3(2, 3, 4));
  ExpectNear(f * g, Matrix3(1));
}

TEST_F(MatrixTest, EigenOfDiagonalKeepsOrder) {
  const Matrix3 m = Matrix3::mScale(3, 1, 2);
  double l1, l2, l3;
  UnitVec3 u1, u2, u3;
  EXPECT_EQ(Matrix3::dEigen(m, 1e-12, l1, l2, l3, u1, u2, u3), 0.0);
  EXPECT_EQ(l1, 3.0);
  EXPECT_EQ(l2, 1.0);
  EXPECT_EQ(l3, 2.0);
  EXPECT_EQ(std::fabs(u1.x), 1.0);
  EXPECT_EQ(std::fabs(u2.y), 1.0);
  EXPECT_EQ(std::fabs(u3.z), 1.0);
}

TEST_F(MatrixTest, EigenOfSymmetricMatrix) {
  Matrix3 m(1);
  const double a[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m._adCoeff[i][j] = a[i][j];
  double al[3];
  UnitVec3 au[3];
  const double r = Matrix3::dEigen(m, 1e-12, al[0], al[1], al[2], au[0], au[1], au[2]);
  EXPECT_LE(r, 1e-12);
  EXPECT_NEAR(al[0] + al[1] + al[2], 12.0, 1e-9);  // the trace
  for (int k = 0; k < 3; ++k) {
    const Vector3 u(au[k].x, au[k].y, au[k].z);
    ExpectNear(m * u, al[k] * u, 1e-8);
  }
  EXPECT_NEAR(au[0] * au[1], 0.0, 1e-9);
  EXPECT_NEAR(au[1] * au[2], 0.0, 1e-9);
}

TEST_F(MatrixTest, TextFormRoundTrip) {
  ASStream out;
  out << Matrix2(1);
  const std::string s = out.pcText();
  // Only the first row is padded to width 10; rows but the last end with a comma.
  EXPECT_EQ(s, "  1.000000,  0.000000,  0.000000,\n0.000000,1.000000,0.000000,\n0.000000,0.000000,1.000000");
  out << 5.0;  // the stream is left with its initial formatting
  EXPECT_EQ(std::string(out.pcText()).substr(s.size()), "5.000000");
  ASStream in(s.c_str());
  Matrix2 m(0);
  in >> m;
  EXPECT_EQ(m, Matrix2(1));

  const Matrix3 g = mGeneral();
  ASStream out3;
  out3.SetPrecision(17);
  out3 << g;
  ASStream in3(out3.pcText());
  Matrix3 g3(0);
  in3 >> g3;
  ExpectNear(g3, g, 1e-6);
}

TEST_F(MatrixTest, BinaryFormIsBigEndianRowByRow) {
  BMStream out;
  out << Matrix2(1);
  const Bytes b = BytesOf(out);
  ASSERT_EQ(b.size(), 72u);
  const Bytes one = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, zero(8, 0);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(Bytes(b.begin() + 8 * k, b.begin() + 8 * k + 8), k % 4 == 0 ? one : zero) << k;

  BMStream out3;
  Matrix3 t = Matrix3::mTranslation(2, 0, 0);
  out3 << t;
  const Bytes b3 = BytesOf(out3);
  ASSERT_EQ(b3.size(), 128u);
  // m30 = 2 is the thirteenth double.
  EXPECT_EQ(Bytes(b3.begin() + 96, b3.begin() + 104), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0}));
  BMStream in3(b3.data(), static_cast<uint32_t>(b3.size()));
  Matrix3 r(0);
  in3 >> r;
  EXPECT_EQ(r, t);
  BMStream in(b.data(), static_cast<uint32_t>(b.size()));
  Matrix2 r2(0);
  in >> r2;
  EXPECT_EQ(r2, Matrix2(1));
}

TEST_F(MatrixTest, LogWritesTitleRowsAndEmptyLine) {
  kalvtest::CaptureLogHandler h;
  Logger& rRoot = Logger::rRoot();
  rRoot.AddHandler(&h);
  Matrix2::mTranslation(2, 3).Log(rRoot, LOG_SEVERE, "T");
  rRoot.RemoveHandler(&h);
  const std::vector<std::string> v = h.Lines();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], "T");
  EXPECT_EQ(v[1].substr(0, 5), "  0: ");
  EXPECT_EQ(v[3].substr(0, 5), "  2: ");
  EXPECT_NE(v[3].find('3'), std::string::npos);
  EXPECT_EQ(v[4], "");
}

TEST_F(MatrixTest, DumpsListTheRows) {
  const std::string s2 = kalvtest::DebugPrintCapture([] { Matrix2(1).Dump(); });
  EXPECT_NE(s2.find("# Matrix2\n"), std::string::npos);
  EXPECT_NE(s2.find("adCoeff[2] = (  0.0000,   0.0000,   1.0000)"), std::string::npos);
  const std::string s3 = kalvtest::DebugPrintCapture([] { Matrix3(1).Dump("M"); });
  EXPECT_EQ(s3.find("M\n"), 0u);
  EXPECT_NE(s3.find("# Matrix3\n"), std::string::npos);
  EXPECT_NE(s3.find("adCoeff[3] = (  0.0000,   0.0000,   0.0000,   1.0000)"), std::string::npos);
}

}  // namespace
