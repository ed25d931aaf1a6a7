#include "kernel/cadkernel/geometry/CamBase.h"

#include <cmath>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"

namespace {

constexpr double D_FILM_WIDTH = 36.0;
constexpr double D_FILM_HEIGHT = 24.0;
constexpr double D_FOCAL_LENGTH = 50.0;

bool bSize(double d) { return std::isfinite(d) && d >= ViewBase::D_MIN_VALUE; }

}  // namespace

CamBase::CamBase() : _dFilmWidth(D_FILM_WIDTH), _dFilmHeight(D_FILM_HEIGHT), _dFocalLength(D_FOCAL_LENGTH) {}

CamBase::CamBase(const ViewBase& rView)
    : ViewBase(rView), _dFilmWidth(D_FILM_WIDTH), _dFilmHeight(D_FILM_HEIGHT), _dFocalLength(D_FOCAL_LENGTH) {}

int CamBase::FilmWidthSet(double dWidth) {
  if (!bSize(dWidth)) return 1;
  _dFilmWidth = dWidth;
  return 0;
}

int CamBase::FilmHeightSet(double dHeight) {
  if (!bSize(dHeight)) return 1;
  _dFilmHeight = dHeight;
  return 0;
}

int CamBase::FocalLengthSet(double dLength) {
  if (!bSize(dLength)) return 1;
  _dFocalLength = dLength;
  return 0;
}

int CamBase::Zoom(double dFactor) {
  if (!bSize(dFactor)) return 1;
  return FocalLengthSet(_dFocalLength / dFactor);
}

bool CamBase::operator==(const CamBase& r) const {
  auto near = [](double a, double b) { return std::fabs(a - b) <= D_EQUAL; };
  return bEqualWithin(r, D_EQUAL) && near(_dFilmWidth, r._dFilmWidth) && near(_dFilmHeight, r._dFilmHeight) &&
         near(_dFocalLength, r._dFocalLength);
}

bool CamBase::bOwnSound(double dFilmWidth, double dFilmHeight, double dFocalLength) {
  return bSize(dFilmWidth) && bSize(dFilmHeight) && bSize(dFocalLength);
}

void CamBase::Store(AStream& s) const {
  Fields r;
  FieldsGet(r);
  s << W4_VERSION << NewLine;
  FieldsWrite(s, r);
  NumbersWrite(s, {_dFilmWidth, _dFilmHeight, _dFocalLength});
}

void CamBase::Store(BStream& s) const {
  Fields r;
  FieldsGet(r);
  s << W4_VERSION;
  FieldsWrite(s, r);
  s << _dFilmWidth << _dFilmHeight << _dFocalLength;
}

template <class S>
void CamBase::ReadFrom(S& s) {
  uint32_t w4Version = 0;
  s >> w4Version;
  VersionCheck(w4Version, W4_VERSION, "CamBase");
  Fields r;
  FieldsRead(s, r);
  double dFilmWidth = 0.0, dFilmHeight = 0.0, dFocalLength = 0.0;
  s >> dFilmWidth >> dFilmHeight >> dFocalLength;
  if (!bFieldsSound(r) || !bOwnSound(dFilmWidth, dFilmHeight, dFocalLength)) Damaged("CamBase: damaged camera");
  FieldsSet(r);
  _dFilmWidth = dFilmWidth;
  _dFilmHeight = dFilmHeight;
  _dFocalLength = dFocalLength;
}

void CamBase::Read(AStream& s) { ReadFrom(s); }

void CamBase::Read(BStream& s) { ReadFrom(s); }

void CamBase::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  ViewBase::Dump(nullptr);
  DebugPrintf("# CamBase");
  DebugPrintf("_dFilmWidth=%g _dFilmHeight=%g _dFocalLength=%g", _dFilmWidth, _dFilmHeight, _dFocalLength);
  DebugDumpEnd(pcTitle);
}
