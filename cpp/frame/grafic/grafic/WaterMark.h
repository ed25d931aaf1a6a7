// The plot watermark: lines of text drawn large across plot output, under or
// over the drawing, as described by "WaterMark.txt" beside the program file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Color.h"

class GcGrafic;

class WaterMark {
 public:
  // Reads a watermark file; false when it cannot be opened.
  bool Read(const std::string& sPath);
  // Draws into the context's draw rectangle.
  void Draw(GcGrafic& g) const;

  bool _ePrePrint = false;
  bool _ePostPrint = false;
  bool _eReadOnce = false;
  Color _sColor{240, 240, 240};
  std::string _sFont = "Arial";
  std::string _sDirection = "diagonal";
  double _dScale = 1.0;
  int32_t _iMaxLength = 0;
  std::vector<std::string> _aLines;
};

// Reads "WaterMark.txt" from the program's directory (none when missing);
// the path form serves tests.
void WaterMarkLoad();
void WaterMarkLoadFrom(const std::string& sPath);
// Draws the current watermark when it is asked for before (or after) the drawings.
void WaterMarkDraw(GcGrafic& g, bool bBefore);
const WaterMark* pWaterMarkCurrent();
