// CamBase: a camera, the view parameters of ViewBase plus the film (width and
// height) and the focal length of the lens. The default camera is the
// default view with a 36 x 24 film and a focal length of 50.
//
// Like ViewBase a plain value, copied whole; its stored form is written
// inline: a version word, the view parameters, film width, film height and
// focal length (docs/stored-forms/camera-font.md).
#pragma once

#include <cstdint>
#include <type_traits>

#include "kernel/cadkernel/geometry/ViewBase.h"

class CamBase : public ViewBase {
 public:
  static constexpr uint32_t W4_VERSION = 1;
  // Tolerance of operator==.
  static constexpr double D_EQUAL = 1e-6;

  CamBase();
  CamBase(const CamBase&) = default;
  CamBase& operator=(const CamBase&) = default;
  // A camera with the given view parameters and the default film and lens.
  explicit CamBase(const ViewBase& rView);

  double dFilmWidth() const { return _dFilmWidth; }
  double dFilmHeight() const { return _dFilmHeight; }
  double dFocalLength() const { return _dFocalLength; }

  // Setters of the camera's own values: 0 when taken, 1 (nothing changed)
  // below ViewBase::D_MIN_VALUE.
  int FilmWidthSet(double dWidth);
  int FilmHeightSet(double dHeight);
  int FocalLengthSet(double dLength);
  // Divides the focal length by the factor; 1 (nothing changed) for a factor
  // below ViewBase::D_MIN_VALUE or a focal length that would fall below it.
  int Zoom(double dFactor);

  // Equal when the modes agree and every other parameter within 1e-6.
  bool operator==(const CamBase& r) const;
  bool operator!=(const CamBase& r) const { return !(*this == r); }

  void Store(AStream& s) const;
  void Store(BStream& s) const;
  void Read(AStream& s);
  void Read(BStream& s);

  void Dump(const char* pcTitle = nullptr) const;

 private:
  double _dFilmWidth;
  double _dFilmHeight;
  double _dFocalLength;

  static bool bOwnSound(double dFilmWidth, double dFilmHeight, double dFocalLength);
  // The text and the binary record are read the same way (AStream, BStream).
  template <class S>
  void ReadFrom(S& s);
};

static_assert(std::is_trivially_copyable_v<CamBase>);
