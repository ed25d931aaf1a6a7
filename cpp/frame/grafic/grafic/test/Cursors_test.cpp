#include <gtest/gtest.h>

#include "frame/grafic/grafic/Cursors.h"

TEST(CursorsTest, SettersCheckTheirValues) {
  CursBase c;
  EXPECT_EQ(c.eTypeSet(0), 1);
  EXPECT_EQ(c.eTypeSet(4), 1);
  EXPECT_EQ(c.eType, 1);
  EXPECT_EQ(c.eTypeSet(3), 0);
  EXPECT_EQ(c.eVisibleSet(0), 1);
  EXPECT_EQ(c.eVisibleSet(1), 0);
  c.WidthSet(65536);
  EXPECT_EQ(c.aw2Size[0], 0);
  c.WidthSet(70000);
  EXPECT_EQ(c.aw2Size[0], 4464);
  CursPick p;
  EXPECT_EQ(p.eTypeSet(2), 1);
  EXPECT_EQ(p.eTypeSet(1), 1);
  EXPECT_EQ(p.eType, 2);
  Curs2 c2;
  EXPECT_EQ(c2.PlaneSquareSizeSet(-0.5), 1);
  EXPECT_EQ(c2._dPlaneSquareSize, 0.1);
  c2._sPos2 = Position2(2, 3);
  c2._sPos3Ref = Position3(10, 0, 0);
  const Position3 p3 = c2.sPos3Get();
  EXPECT_EQ(p3.x, 12);
  EXPECT_EQ(p3.y, 3);
  EXPECT_EQ(p3.z, 0);
  BoxBase b;
  b.CornersSet(Position2(5, 1), Position2(2, 4));
  EXPECT_EQ(b.sLeft.x, 2);
  EXPECT_EQ(b.sLeft.y, 1);
  EXPECT_EQ(b.sRight.x, 5);
  EXPECT_EQ(b.sRight.y, 4);
  AxisBase a;
  a.SizeSet(-3, 7);
  EXPECT_EQ(a.aiSize[0], 0);
  EXPECT_EQ(a.aiSize[1], 7);
}
