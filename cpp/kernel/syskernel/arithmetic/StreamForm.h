// Text-form helpers shared by the coordinate types of this folder.
#pragma once

#include "kernel/syskernel/system/AStream.h"

// Sets a separator for the coordinates of one item and puts the previous one
// back when the item is done, also when a read or write fails.
class CoordSeparator {
 public:
  CoordSeparator(AStream& s, char c) : _s(s), _cOld(s.SetSeparator(c)), _bRestored(false) {}
  ~CoordSeparator() { Restore(); }
  CoordSeparator(const CoordSeparator&) = delete;
  CoordSeparator& operator=(const CoordSeparator&) = delete;
  void Restore() {
    if (_bRestored) return;
    _s.SetSeparator(_cOld);
    _bRestored = true;
  }

 private:
  AStream& _s;
  char _cOld;
  bool _bRestored;
};

// Writes coordinates right-aligned in 10 characters and restores the
// stream's width and alignment afterwards.
class CoordFormat {
 public:
  explicit CoordFormat(AStream& s)
      : _s(s), _iWidth(s.SetWidth(10)), _iAlign(s.SetAlignFlags(AStream::ALIGN_RIGHT)) {}
  ~CoordFormat() {
    _s.SetWidth(_iWidth);
    _s.SetAlignFlags(_iAlign);
  }
  CoordFormat(const CoordFormat&) = delete;
  CoordFormat& operator=(const CoordFormat&) = delete;

 private:
  AStream& _s;
  int32_t _iWidth;
  int32_t _iAlign;
};
