// Scale pairs and the exact text form of doubles.
#include "kernel/cadkernel/geometry/Double2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"

namespace {

TEST(Double2, HelpersAndDifference) {
  double ad[2] = {5, 6};
  Double2SetOnes(ad);
  EXPECT_EQ(ad[0], 1.0);
  EXPECT_EQ(ad[1], 1.0);
  Double2Assign(ad, 2.5, -3);
  double adCopy[2];
  Double2Copy(adCopy, ad);
  EXPECT_EQ(adCopy[1], -3.0);
  Double2 a, b;
  Double2Assign(a, 1.0, 2.0);
  Double2Copy(b, a);
  EXPECT_EQ(a, b);
  b.d[1] += 5e-7;
  EXPECT_FALSE(bDouble2Differ(a, b, 1e-6));
  b.d[1] = 2.0 + 1e-6;
  EXPECT_TRUE(bDouble2Differ(a, b, 1e-6));
}

TEST(Double2, TextAndBinaryFormsAreExact) {
  const double aValues[] = {0.1, 1.0 / 3.0, -2e-9, 123456789.125, std::numeric_limits<double>::denorm_min()};
  for (double d : aValues) {
    Double2 a;
    Double2Assign(a, d, -d * 7.0);
    ASStream out;
    out << a;
    ASStream in(out.pcText());
    Double2 r;
    in >> r;
    EXPECT_EQ(r, a) << out.pcText();
    // The stream's own float settings are back afterwards.
    ASStream plain;
    plain << a;
    plain << 0.5;
    EXPECT_NE(std::string(plain.pcText()).find("0.500000"), std::string::npos) << plain.pcText();
    BMStream bout;
    bout << a;
    EXPECT_EQ(bout.w4Size(), 16u);
    BMStream bin;
    bin.SetData(bout.pbData(), bout.w4Size());
    Double2 rb;
    bin >> rb;
    EXPECT_EQ(rb, a);
  }
}

}  // namespace
