// Tests of the quaternion: Hamilton product, the conversions to and from
// Euler angles, axis and angle, two directions and matrices, checked against
// the row-vector matrices of the program (a quaternion and its row matrix
// turn points the same way, counterclockwise positive).
#include "kernel/syskernel/arithmetic/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

constexpr double D_TOL = 1e-12;

class QuaternionTest : public kalvtest::KalvTest {};

void ExpectNear(const Matrix3& a, const Matrix3& b, double dTol = D_TOL) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a._adCoeff[i][j], b._adCoeff[i][j], dTol) << i << "," << j;
}

// The same rotation: q or −q.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, double dTol = 1e-12) {
  const double s = (a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z) < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(a.x, s * b.x, dTol);
  EXPECT_NEAR(a.y, s * b.y, dTol);
  EXPECT_NEAR(a.z, s * b.z, dTol);
  EXPECT_NEAR(a.w, s * b.w, dTol);
}

Matrix3 mRow(const Quaternion& q) {
  Matrix3 m(0);
  q.GetMatrix(m, FALSE);
  return m;
}

TEST_F(QuaternionTest, DefaultIsIdentity) {
  const Quaternion q;
  double ad[4];
  q.GetCoeffs(ad);
  EXPECT_EQ(ad[0], 0.0);
  EXPECT_EQ(ad[3], 1.0);
  EXPECT_EQ(q.aGetAngle().dGet(), 0.0);
  double x, y, z;
  q.vGetAxis(x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(mRow(q), Matrix3(1));
  Quaternion r;
  const double adIn[4] = {1, 2, 3, 4};
  r.SetCoeffs(adIn);
  EXPECT_EQ(r.z, 3.0);
  EXPECT_EQ(r.w, 4.0);
  const Quaternion p(Vector3(1, 2, 3));
  EXPECT_EQ(p.w, 0.0);
  EXPECT_EQ(p.y, 2.0);
}

TEST_F(QuaternionTest, AxisAndAngle) {
  const Quaternion q(Vector3(0, 0, 2), Angle(90));
  EXPECT_NEAR(q.aGetAngle().dGet(), 90.0, 1e-12);
  double x, y, z;
  q.vGetAxis(x, y, z);
  EXPECT_NEAR(x, 0.0, D_TOL);
  EXPECT_NEAR(y, 0.0, D_TOL);
  EXPECT_NEAR(z, 1.0, D_TOL);
  const UnitVec3 u = q.uGetAxis();
  EXPECT_NEAR(u.z, 1.0, D_TOL);
  // A turn of 300 degrees: Angle keeps 300, the relative angle too.
  const Quaternion r(1.0, 0.0, 0.0, Angle(300));
  EXPECT_NEAR(r.aGetAngle().dGet(), 300.0, 1e-9);
  EXPECT_NEAR(r.arGetAngle().dGet(), 300.0, 1e-9);
  // An axis shorter than 1e-10 gives the identity.
  const Quaternion s(1e-11, 0.0, 0.0, Angle(45));
  EXPECT_EQ(s, Quaternion());
}

TEST_F(QuaternionTest, AxisOfIdentityIsReported) {
  rApp().bErrorContinue = true;
  Quaternion().uGetAxis();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\arithmetic\\src\\UnitVec3");
  EXPECT_EQ(rApp().vErrors[0].iLine, 702);
}

TEST_F(QuaternionTest, RowMatrixMatchesAxisRotations) {
  struct Case {
    short iAxis;
    Vector3 vAxis;
    double dDegrees;
  };
  const Case aCases[] = {{'z', {0, 0, 1}, 90},  {'z', {0, 0, 1}, -30}, {'x', {1, 0, 0}, 90},
                         {'x', {1, 0, 0}, 200}, {'y', {0, 1, 0}, 90},  {'y', {0, 1, 0}, 45}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.iAxis)) + " " + std::to_string(c.dDegrees));
    const Quaternion q(c.vAxis, Angle(c.dDegrees));
    ExpectNear(mRow(q), Matrix3::mRotation(c.iAxis, c.dDegrees));
    // The column matrix is the transposed one.
    Matrix3 mCol(0);
    q.GetMatrix(mCol, TRUE);
    ExpectNear(mCol, Matrix3::mTranspose(Matrix3::mRotation(c.iAxis, c.dDegrees)));
    // And back from either form.
    ExpectSameRotation(Quaternion(Matrix3::mRotation(c.iAxis, c.dDegrees), FALSE), q);
    ExpectSameRotation(Quaternion(mCol, TRUE), q);
  }
}

TEST_F(QuaternionTest, MatrixRoundTripInEveryBranch) {
  // Half turns exercise the branches with a negative trace.
  const Vector3 aAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 0.5, 1}};
  for (const Vector3& v : aAxes)
    for (double d : {10.0, 120.0, 179.0, 180.0, 250.0}) {
      const Quaternion q(v, Angle(d));
      ExpectSameRotation(Quaternion(mRow(q), FALSE), q, 1e-9);
    }
}

TEST_F(QuaternionTest, HamiltonProductAndComposition) {
  const Quaternion i(Vector3(1, 0, 0)), j(Vector3(0, 1, 0));
  const Quaternion k = i * j;
  EXPECT_EQ(k, Quaternion(Vector3(0, 0, 1)));
  const Quaternion jk = j * i;
  EXPECT_EQ(jk, Quaternion(Vector3(0, 0, -1)));
  // q1·q2 turns first by q2, then by q1: in row matrices row(q2)·row(q1).
  const Quaternion q1(Vector3(0, 0, 1), Angle(90)), q2(Vector3(1, 0, 0), Angle(90));
  ExpectNear(mRow(q1 * q2), mRow(q2) * mRow(q1));
  Quaternion q = q1;
  q *= q2;
  ExpectNear(mRow(q), mRow(q1 * q2));
}

TEST_F(QuaternionTest, EulerAngles) {
  const Quaternion q(Angle(30), Angle(0), Angle(0));
  double dYaw, dPitch, dRoll;
  q.vGetEuler(dYaw, dPitch, dRoll);
  EXPECT_NEAR(dYaw, dPI / 6, D_TOL);
  EXPECT_NEAR(dPitch, 0.0, D_TOL);
  EXPECT_NEAR(dRoll, 0.0, D_TOL);
  // Roll first (about x), then pitch (y), then yaw (z).
  const Quaternion r(Angle(40), Angle(20), Angle(10));
  ExpectNear(mRow(r), Matrix3::mRotation(Angle(10), Angle(20), Angle(40)));
  r.vGetEuler(dYaw, dPitch, dRoll);
  EXPECT_NEAR(dYaw, 40 * dPI / 180, 1e-12);
  EXPECT_NEAR(dPitch, 20 * dPI / 180, 1e-12);
  EXPECT_NEAR(dRoll, 10 * dPI / 180, 1e-12);
}

TEST_F(QuaternionTest, RotationBetweenTwoDirections) {
  ExpectSameRotation(Quaternion(Vector3(1, 0, 0), Vector3(0, 1, 0)), Quaternion(Vector3(0, 0, 1), Angle(90)));
  // Lengths do not matter.
  ExpectSameRotation(Quaternion(Vector3(3, 0, 0), Vector3(0, 0, 0.5)), Quaternion(Vector3(0, -1, 0), Angle(90)));
  // Equal directions: no turn; opposite ones: a half turn that carries one onto the other.
  EXPECT_EQ(Quaternion(Vector3(1, 1, 0), Vector3(2, 2, 0)), Quaternion());
  const Quaternion h(Vector3(1, 2, 3), Vector3(-1, -2, -3));
  const Vector3 v = Vector3(1, 2, 3) * mRow(h);
  EXPECT_NEAR(v.x, -1.0, 1e-12);
  EXPECT_NEAR(v.y, -2.0, 1e-12);
  EXPECT_NEAR(v.z, -3.0, 1e-12);
  // A zero direction: the message of the arithmetic, and no turn.
  testing::internal::CaptureStderr();
  const Quaternion z(Vector3(0, 0, 0), Vector3(1, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quatlib: q_vec_normalize: vector has 0 magnitude.\n");
  EXPECT_EQ(z, Quaternion());
}

TEST_F(QuaternionTest, ConjugateInverseNormalizeExpLog) {
  Quaternion q(Vector3(1, -2, 0.5), Angle(70));
  Quaternion c = q;
  c.Conjugate();
  EXPECT_EQ(c.x, -q.x);
  EXPECT_EQ(c.w, q.w);
  Quaternion s = q;
  s.x *= 3, s.y *= 3, s.z *= 3, s.w *= 3;
  Quaternion si = s;
  si.Invert();
  ExpectSameRotation(s * si, Quaternion());
  Quaternion n = s;
  n.Normalize();
  ExpectSameRotation(n, q);
  Quaternion l = q;
  l.Log();
  EXPECT_NEAR(l.w, 0.0, D_TOL);  // a unit quaternion has a pure logarithm
  // |log q| is half the turn.
  EXPECT_NEAR(std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z), 35 * dPI / 180, 1e-12);
  l.Exp();
  ExpectSameRotation(l, q);
  Quaternion zero;
  zero.w = 0;
  zero.Invert();
  zero.Normalize();
  EXPECT_EQ(zero.w, 0.0);  // left as it was
}

TEST_F(QuaternionTest, SlerpClampsAndInterpolates) {
  const Quaternion a(Vector3(0, 0, 1), Angle(0)), b(Vector3(0, 0, 1), Angle(90));
  EXPECT_EQ(Quaternion::Slerp(a, b, -0.5), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 1.5), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5), Quaternion(Vector3(0, 0, 1), Angle(45)));
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.0), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 1.0), b);
  // The shorter way round: from 350 to 10 degrees passes 0.
  const Quaternion c(Vector3(0, 0, 1), Angle(350)), d(Vector3(0, 0, 1), Angle(10));
  ExpectSameRotation(Quaternion::Slerp(c, d, 0.5), Quaternion(), 1e-12);
}

}  // namespace
