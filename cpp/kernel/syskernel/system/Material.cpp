#include "kernel/syskernel/system/Material.h"

#include <fcntl.h>

#include <boost/regex.hpp>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XStr.h"
#include "platform/os/FileIo.h"

MSG_CONST(ErrMaterialSave, "Can't save the material table to\n'#s#'");
MSG_CONST(ErrMaterialReadValue, "file read error: material value out of range");

// ---------------------------------------------------------------- SolidMaterial

namespace {

// Default reflectance (13,13,13), the bytes of the fraction 0.05.
constexpr Color C_DEFAULT_REFLECTANCE(13, 13, 13);

// Sets a colour from fractions; a refused triple leaves it as it was.
void SetFractions(Color& c, float fRed, float fGreen, float fBlue) { c.SetFloat(fRed, fGreen, fBlue); }

int32_t iFlag(bool b) { return b ? 1 : 0; }

// A fraction 0..1 (false for NaN).
bool bFraction(float f) { return f >= 0.0f && f <= 1.0f; }

// Message-stack line of a damaged stored material.
constexpr int LINE_READ_VALUE = 214;

// A stored value no material can hold: the record is damaged.
[[noreturn]] void DamagedValue() {
  rMsgStack().Push("Material", LINE_READ_VALUE, "#s#", ErrMaterialReadValue.pcMsg());
  RaiseFileException(FILE_ERR_READ);
}

// Colour fractions, the transparency (fractions 0..1) and the shininess
// (0..128) as stored; NaN and values outside these ranges are damage.
void CheckFractions(std::initializer_list<float> fractions) {
  for (float f : fractions)
    if (!bFraction(f)) DamagedValue();
}
void CheckShininess(float f) {
  if (!(f >= 0.0f && f <= 128.0f)) DamagedValue();
}

}  // namespace

SolidMaterial::SolidMaterial()
    : fShininess(0.0f),
      fAux1(0.0f),
      fAux2(0.0f),
      fAux3(0.0f),
      fAux4(0.0f),
      fTransparency(0.0f),
      bBaseColorOnly(false),
      iAux(0) {}

SolidMaterial::SolidMaterial(const Strg& sMaterialName) : SolidMaterial() {
  sName = sMaterialName;
  if (const SolidMaterial* pKnown = rMaterialManager().Find(sMaterialName)) {
    for (int32_t i = 0; i < I_COLORS; ++i) rColor(i) = pKnown->rColor(i);
    fShininess = pKnown->fShininess;
    fAux1 = pKnown->fAux1;
    fAux2 = pKnown->fAux2;
    fAux3 = pKnown->fAux3;
    fAux4 = pKnown->fAux4;
    fTransparency = pKnown->fTransparency;
  }
}

SolidMaterial::SolidMaterial(const SolidMaterial& r) = default;

SolidMaterial& SolidMaterial::operator=(const SolidMaterial& r) {
  if (this == &r) return *this;
  sName = r.sName;
  CopyAppearance(r);
  return *this;
}

SolidMaterial::~SolidMaterial() = default;

Color& SolidMaterial::rColor(int32_t iIndex) {
  switch (iIndex) {
    case 0: return cAmbient;
    case 1: return cDiffuse;
    case 2: return cEmissive;
    case 3: return cSpecular;
    case 4: return cBase;
    default: return cReflectance;
  }
}

const Color& SolidMaterial::rColor(int32_t iIndex) const { return const_cast<SolidMaterial*>(this)->rColor(iIndex); }

void SolidMaterial::CopyAppearance(const SolidMaterial& r) {
  if (this == &r) return;
  for (int32_t i = 0; i < I_COLORS; ++i) rColor(i) = r.rColor(i);
  fShininess = r.fShininess;
  fAux1 = r.fAux1;
  fAux2 = r.fAux2;
  fAux3 = r.fAux3;
  fAux4 = r.fAux4;
  fTransparency = r.fTransparency;
  bBaseColorOnly = r.bBaseColorOnly;
  iAux = r.iAux;
}

namespace {

bool bSameValues(const SolidMaterial& a, const SolidMaterial& b) {
  return a.fShininess == b.fShininess && a.fAux1 == b.fAux1 && a.fAux2 == b.fAux2 && a.fAux3 == b.fAux3 &&
         a.fAux4 == b.fAux4 && a.fTransparency == b.fTransparency && a.bBaseColorOnly == b.bBaseColorOnly &&
         a.iAux == b.iAux;
}

}  // namespace

bool SolidMaterial::operator==(const SolidMaterial& r) const {
  if (!(sName == r.sName) || !bSameValues(*this, r)) return false;
  for (int32_t i = 0; i < I_COLORS; ++i) {
    if (rColor(i) != r.rColor(i)) return false;
  }
  return true;
}

bool SolidMaterial::bSameAppearance(const SolidMaterial& r) const {
  if (!bSameValues(*this, r)) return false;
  if (bBaseColorOnly) return cBase == r.cBase;
  for (int32_t i = 0; i < I_COLORS; ++i) {
    if (i != 4 && rColor(i) != r.rColor(i)) return false;
  }
  return true;
}

void SolidMaterial::ClearColors() {
  for (int32_t i = 0; i < I_COLORS; ++i) rColor(i) = Color();
}

void SolidMaterial::SetFromBaseColor() {
  int32_t iHue = 0, iSaturation = 0, iValue = 0;
  cBase.ToHsv(iHue, iSaturation, iValue);
  Color cDark;
  cDark.FromHsv(iHue, iSaturation, iValue / 3);
  cAmbient = cDark;
  cDiffuse = cBase;
  cEmissive = Color();
  cSpecular = Color();
}

// ---------------------------------------------------------------- stored forms

namespace {

// What reading sets for the versions that do not store it.
void ReadOldDefaults(SolidMaterial& m, uint16_t w2Version) {
  if (w2Version <= 1) {
    m.cAmbient = m.cDiffuse = m.cEmissive = Color();
    SetFractions(m.cSpecular, 0.2f, 0.2f, 0.2f);
    m.cBase = m.cSpecular;
    m.cReflectance = C_DEFAULT_REFLECTANCE;
    m.fShininess = 20.0f;
    m.fTransparency = 0.0f;
    m.bBaseColorOnly = true;
  }
}

// The version and the items of a stored material on either stream kind.
template <class Stream, class ReadName, class ReadColor, class ReadFloat, class ReadInt>
void ReadMaterial(Stream& s, SolidMaterial& m, ReadName readName, ReadColor readColor, ReadFloat readFloat,
                  ReadInt readInt) {
  uint16_t w2Version = 0;
  s >> w2Version;
  readName(m.sName);
  if (w2Version > SolidMaterial::W2_VERSION) w2Version = SolidMaterial::W2_VERSION;
  switch (w2Version) {
    case 0:
    case 1:
      ReadOldDefaults(m, w2Version);
      break;
    case 2: {
      float afA[4], afB[4];
      for (float& f : afA) readFloat(f);
      float fShininess = 0.0f;
      readFloat(fShininess);
      for (float& f : afB) readFloat(f);
      CheckFractions({afA[0], afA[1], afA[2], afB[0], afB[1], afB[2]});
      CheckShininess(fShininess);
      m.fShininess = fShininess;
      SetFractions(m.cEmissive, afB[0], afB[1], afB[2]);
      SetFractions(m.cSpecular, afA[0], afA[1], afA[2]);
      m.cAmbient = m.cDiffuse = m.cBase = Color();
      m.cReflectance = C_DEFAULT_REFLECTANCE;
      m.fTransparency = 0.0f;
      m.bBaseColorOnly = true;
      break;
    }
    case 3:
      readColor(m.cAmbient);
      readColor(m.cDiffuse);
      readColor(m.cEmissive);
      readColor(m.cSpecular);
      readFloat(m.fShininess);
      readFloat(m.fTransparency);
      m.cBase = Color();
      m.cReflectance = C_DEFAULT_REFLECTANCE;
      m.bBaseColorOnly = true;
      break;
    case 4: {
      for (int32_t i = 0; i < 5; ++i) readColor(m.rColor(i));
      readFloat(m.fShininess);
      readFloat(m.fTransparency);
      int32_t iBase = 0;
      readInt(iBase);
      m.bBaseColorOnly = iBase != 0;
      m.cReflectance = C_DEFAULT_REFLECTANCE;
      break;
    }
    case 5:
    case 6: {
      for (int32_t i = 0; i < SolidMaterial::I_COLORS; ++i) readColor(m.rColor(i));
      readFloat(m.fShininess);
      if (w2Version == 6) {
        readFloat(m.fAux1);
        readFloat(m.fAux2);
        readFloat(m.fAux3);
        readFloat(m.fAux4);
      }
      readFloat(m.fTransparency);
      int32_t iBase = 0;
      readInt(iBase);
      m.bBaseColorOnly = iBase != 0;
      break;
    }
    default: {
      for (int32_t i = 0; i < 5; ++i) readColor(m.rColor(i));
      readFloat(m.fShininess);
      readFloat(m.fTransparency);
      int32_t iBase = 0;
      readInt(iBase);
      m.bBaseColorOnly = iBase != 0;
      readColor(m.cReflectance);
      readFloat(m.fAux1);
      readFloat(m.fAux2);
      readFloat(m.fAux3);
      readFloat(m.fAux4);
      readInt(m.iAux);
      break;
    }
  }
  if (w2Version >= 3) {
    CheckShininess(m.fShininess);
    CheckFractions({m.fTransparency});
  }
}

}  // namespace

AStream& operator<<(AStream& s, const SolidMaterial& m) {
  s << SolidMaterial::W2_VERSION << NewLine;
  s.WriteQuoted(m.sName.pcStr()) << NewLine;
  for (int32_t i = 0; i < 5; ++i) s << m.rColor(i) << NewLine;
  s << m.fShininess << NewLine << m.fTransparency << NewLine;
  s << iFlag(m.bBaseColorOnly) << NewLine;
  s << m.cReflectance << NewLine;
  s << m.fAux1 << NewLine << m.fAux2 << NewLine << m.fAux3 << NewLine << m.fAux4 << NewLine;
  s << m.iAux << NewLine;
  return s;
}

// A damaged record leaves the material as it was.
AStream& operator>>(AStream& s, SolidMaterial& m) {
  SolidMaterial t(m);
  ReadMaterial(
      s, t, [&](Strg& r) { s.ReadQuoted(r); }, [&](Color& c) { s >> c; }, [&](float& f) { s >> f; },
      [&](int32_t& i) { s >> i; });
  m = t;
  return s;
}

BStream& operator<<(BStream& s, const SolidMaterial& m) {
  s << SolidMaterial::W2_VERSION;
  s << m.sName;
  for (int32_t i = 0; i < 5; ++i) s << m.rColor(i);
  s << m.fShininess << m.fTransparency;
  s << iFlag(m.bBaseColorOnly);
  s << m.cReflectance;
  s << m.fAux1 << m.fAux2 << m.fAux3 << m.fAux4;
  s << m.iAux;
  return s;
}

BStream& operator>>(BStream& s, SolidMaterial& m) {
  SolidMaterial t(m);
  ReadMaterial(
      s, t, [&](Strg& r) { s >> r; }, [&](Color& c) { s >> c; }, [&](float& f) { s >> f; },
      [&](int32_t& i) { s >> i; });
  m = t;
  return s;
}

// ---------------------------------------------------------------- the table

bool MaterialKeyLess::operator()(const Strg& s1, const Strg& s2) const { return XStrCmp(s1.pcStr(), s2.pcStr()) < 0; }

namespace {

// The single instance, and whether it has been destroyed.
MaterialManager* pSingleInstance = nullptr;
bool bSingleInstanceDead = false;

constexpr const char* PC_FILE_NAME = "Material";
constexpr const char* PC_FILE_EXT = ".dat";

// "Material.dat" in a directory.
bool bMaterialFile(const FileName& rDir, FileName& rFile) {
  rFile.Clear();
  return rFile.SetDirPath(rDir.pcDirPath()) == FileName::FILENAME_OK &&
         rFile.SetName(PC_FILE_NAME) == FileName::FILENAME_OK && rFile.SetExt(PC_FILE_EXT) == FileName::FILENAME_OK;
}

// A decimal real: optional sign, digits with an optional fraction (or a
// fraction alone), optional exponent. Advances *pi behind it.
bool bReadNumber(const std::string& s, size_t& ri, double& rd) {
  size_t i = ri;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t wDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++wDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++wDigits;
  }
  if (wDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t wExp = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++wExp;
    if (wExp) i = j;
  }
  const std::string sNumber = s.substr(ri, i - ri);
  rd = XStrToD(sNumber.c_str(), nullptr);
  ri = i;
  return true;
}

void SkipWhite(const std::string& s, size_t& ri) {
  while (ri < s.size() && Cp1252IsSpace(s[ri])) ++ri;
}

enum LineKind { LINE_MATERIAL, LINE_OTHER, LINE_DAMAGED };

// One line of "Material.dat": the name up to the first '%', then 17 numbers
// (the short form: 14, reflectance 0.05 each). Every number is a fraction
// 0..1; a line with a number outside is damaged and gives no material. A
// line of neither form or with an empty name is another line (a comment).
LineKind eParseMaterialLine(const std::string& sLine, SolidMaterial& rMaterial) {
  size_t i = 0;
  SkipWhite(sLine, i);
  const size_t wPercent = sLine.find('%', i);
  if (wPercent == std::string::npos || wPercent == i) return LINE_OTHER;
  std::string sName = sLine.substr(i, wPercent - i);
  while (!sName.empty() && Cp1252IsSpace(sName.back())) sName.pop_back();
  if (sName.empty()) return LINE_OTHER;

  double ad[17];
  int iCount = 0;
  i = wPercent + 1;
  while (iCount < 17) {
    SkipWhite(sLine, i);
    if (!bReadNumber(sLine, i, ad[iCount])) break;
    ++iCount;
  }
  if (iCount < 14) return LINE_OTHER;
  if (iCount < 17) ad[14] = ad[15] = ad[16] = 0.05;

  float af[17];
  for (int k = 0; k < 17; ++k) {
    if (!(ad[k] >= 0.0 && ad[k] <= 1.0)) return LINE_DAMAGED;
    af[k] = static_cast<float>(ad[k]);
  }
  SolidMaterial m;
  SetFractions(m.cEmissive, af[0], af[1], af[2]);
  SetFractions(m.cAmbient, af[3], af[4], af[5]);
  SetFractions(m.cDiffuse, af[6], af[7], af[8]);
  SetFractions(m.cSpecular, af[9], af[10], af[11]);
  SetFractions(m.cReflectance, af[14], af[15], af[16]);
  m.fShininess = af[12] * 128.0f;
  m.fTransparency = 1.0f - af[13];
  m.sName = sName.c_str();
  rMaterial = m;
  return LINE_MATERIAL;
}

// A number in fixed-point notation with 5 decimals, right-aligned in the width.
void AppendFixed(std::string& s, double d, size_t wWidth) {
  char ac[400];
  const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d, std::chars_format::fixed, 5);
  const size_t wLen = r.ec == std::errc() ? static_cast<size_t>(r.ptr - ac) : 0;
  if (wLen < wWidth) s.append(wWidth - wLen, ' ');
  s.append(ac, wLen);
}

float fFraction(uint8_t w) { return static_cast<float>(w) / 255.0f; }

void AppendColor(std::string& s, const Color& c) {
  AppendFixed(s, fFraction(c.w1Red()), 8);
  AppendFixed(s, fFraction(c.w1Green()), 8);
  AppendFixed(s, fFraction(c.w1Blue()), 8);
}

// The text of "Material.dat" for a table.
std::string sMaterialFileText(const MaterialMap& rTable) {
  size_t n = 0;
  for (const auto& [sKey, m] : rTable) n = std::max<size_t>(n, m.sName.wLength());
  std::string s = "# Name";
  if (n > 6) s.append(n - 6, ' ');
  s += "| % |";
  s += std::string(7, ' ') + "Emissive" + std::string(8, ' ') + "|";
  s += std::string(8, ' ') + "Ambient" + std::string(8, ' ') + "|";
  s += std::string(8, ' ') + "Diffuse" + std::string(8, ' ') + "|";
  s += std::string(7, ' ') + "Specular" + std::string(8, ' ') + "|";
  s += " Shininess |";
  s += " Opacity |";
  s += std::string(6, ' ') + "Reflectance" + std::string(6, ' ') + "|";
  s += '\n';
  s += "#-----";
  s.append(n + 141, '-');
  s += '\n';
  for (const auto& [sKey, m] : rTable) {
    if (m.sName.wLength() == 0) continue;
    s += m.sName.pcStr();
    s.append(n - m.sName.wLength() + 1, ' ');
    s += " % ";
    AppendColor(s, m.cEmissive);
    AppendColor(s, m.cAmbient);
    AppendColor(s, m.cDiffuse);
    AppendColor(s, m.cSpecular);
    AppendFixed(s, m.fShininess * 0.0078125f, 10);
    AppendFixed(s, 1.0f - m.fTransparency, 11);
    s += ' ';
    AppendColor(s, m.cReflectance);
    s += '\n';
  }
  return s;
}

// Writes the whole text to the file; false on any failure (errno set).
bool bWriteWhole(const std::string& sPath, const std::string& sText) {
  const int iFd = platform::os::FileOpen(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (iFd < 0) return false;
  size_t wDone = 0;
  bool bOk = true;
  while (wDone < sText.size()) {
    const int64_t n = platform::os::FileWrite(iFd, sText.data() + wDone, sText.size() - wDone);
    if (n <= 0) {
      bOk = false;
      break;
    }
    wDone += static_cast<size_t>(n);
  }
  if (platform::os::FileClose(iFd) != 0) bOk = false;
  return bOk;
}

}  // namespace

MaterialManager::MaterialManager() = default;

MaterialManager::~MaterialManager() {
  _mUser.clear();
  _mSystem.clear();
  if (this == pSingleInstance) {
    pSingleInstance = nullptr;
    bSingleInstanceDead = true;
  }
}

MaterialManager& rMaterialManager() {
  if (bSingleInstanceDead) throw std::logic_error("Dead Reference Detected");
  static MaterialManager manager;
  pSingleInstance = &manager;
  return manager;
}

Strg MaterialManager::sKey(const Strg& sMaterialName) {
  Strg s(sMaterialName);
  s.ToLower();
  return s;
}

void MaterialManager::Load() {
  FileName systemFile;
  FileName programDir = Applic::rProgramFile();
  const bool bSystemName = bMaterialFile(programDir, systemFile);
  if (bSystemName && XAccess(systemFile, XACCESS_READ) == 0) ReadFile(systemFile.pcFullPath(), _mSystem);

  FileName userFile;
  if (bMaterialFile(Applic::rDirHome(), userFile)) {
    const std::string sSystemUpper = bSystemName ? systemFile.pcFullPathUpper() : "";
    if (sSystemUpper != userFile.pcFullPathUpper() && XAccess(userFile, XACCESS_READ) == 0) {
      ReadFile(userFile.pcFullPath(), _mUser);
    }
  }

  if (!Find("default")) {
    SolidMaterial m;
    m.sName = "default";
    SetFractions(m.cAmbient, 0.0f, 0.7f, 0.0f);
    SetFractions(m.cDiffuse, 0.0f, 0.7f, 0.0f);
    SetFractions(m.cEmissive, 0.0f, 0.0f, 0.0f);
    SetFractions(m.cSpecular, 0.0f, 0.0f, 0.0f);
    SetFractions(m.cReflectance, 0.05f, 0.05f, 0.05f);
    m.fShininess = 51.2f;
    m.fTransparency = 0.0f;
    _mUser[Strg("default")] = m;
  }
}

void MaterialManager::ReadFile(const Strg& sPath, MaterialMap& rTable) {
  const int iFd = platform::os::FileOpen(sPath.pcStr(), O_RDONLY, 0);
  if (iFd < 0) return;
  std::string sText;
  char ac[65536];
  for (;;) {
    const int64_t n = platform::os::FileRead(iFd, ac, sizeof ac);
    if (n <= 0) break;
    sText.append(ac, static_cast<size_t>(n));
  }
  platform::os::FileClose(iFd);

  size_t wStart = 0;
  int32_t iLine = 0;
  while (wStart < sText.size()) {
    size_t wEnd = sText.find('\n', wStart);
    if (wEnd == std::string::npos) wEnd = sText.size();
    std::string sLine = sText.substr(wStart, wEnd - wStart);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    wStart = wEnd + 1;
    ++iLine;
    SolidMaterial m;
    switch (eParseMaterialLine(sLine, m)) {
      case LINE_MATERIAL:
        rTable[sKey(m.sName)] = m;
        break;
      case LINE_DAMAGED:
        Logger::rGetLogger("XVexel.Kernel.SysKernel.System")
            .Warning("Material - ReadFile: line #i# of '#s#' is damaged (a value outside 0..1) and skipped", iLine,
                     sPath.pcStr());
        break;
      case LINE_OTHER:
        break;
    }
  }
}

bool MaterialManager::Save() {
  FileName file;
  bool bOk = bMaterialFile(Applic::rDirHome(), file);
  const std::string sPath = bOk ? file.pcFullPath() : std::string();
  if (bOk && XAccess(sPath.c_str(), XACCESS_EXIST) == 0) {
    // A file the user made read-only stays as it is.
    if (XAccess(sPath.c_str(), XACCESS_WRITE) != 0) {
      bOk = false;
    } else {
      // Keep the file before as the backup (best effort: the save goes on
      // without one).
      const std::string sBackup = sPath + "~";
      if (XAccess(sBackup.c_str(), XACCESS_WRITE) == 0) XUnlink(sBackup.c_str());
      platform::os::FileCopyFile(sPath.c_str(), sBackup.c_str());
    }
  }
  if (bOk) {
    // The new content goes to a temporary file beside it, which replaces
    // the file only once it is complete.
    const std::string sTemp = sPath + ".new";
    bOk = bWriteWhole(sTemp, sMaterialFileText(_mUser)) && platform::os::FileRename(sTemp.c_str(), sPath.c_str()) == 0;
    if (!bOk) platform::os::FileUnlink(sTemp.c_str());
  }
  if (!bOk) ErrorMessage(ErrMaterialSave.pcMsg(), sPath.empty() ? Applic::rDirHome().pcDirPath() : sPath.c_str());
  return bOk;
}

const SolidMaterial* MaterialManager::Find(const Strg& sMaterialName) const {
  const Strg sLower = sKey(sMaterialName);
  auto it = _mUser.find(sLower);
  if (it != _mUser.end()) return &it->second;
  it = _mSystem.find(sLower);
  if (it != _mSystem.end()) return &it->second;
  return nullptr;
}

MaterialMap MaterialManager::AllMaterials() const {
  MaterialMap mAll = _mSystem;
  for (const auto& [sKeyText, m] : _mUser) mAll[sKeyText] = m;
  return mAll;
}

Strg sMaterialMessageKey(const Strg& sMaterialName) {
  static constexpr unsigned char A_SEPARATORS[] = {0x20, 0x09, 0x3C, 0x3E, 0x7C, 0x2C, 0x3B, 0x2E, 0x3A, 0x2D, 0x23,
                                                   0x27, 0x2B, 0x2A, 0x7E, 0x21, 0x22, 0x24, 0x25, 0x26, 0x2F, 0x28,
                                                   0x29, 0x3D, 0x3F, 0xDF, 0xB4, 0x60, 0x40, 0xF6, 0xE4, 0xFC};
  auto bSeparator = [](char c) {
    for (unsigned char w : A_SEPARATORS) {
      if (static_cast<unsigned char>(c) == w) return true;
    }
    return false;
  };
  Strg sLower(sMaterialName);
  sLower.ToLower();
  Strg sResult("MsgMaterial");
  bool bWordStart = true;
  for (const char* pc = sLower.pcStr(); *pc; ++pc) {
    if (bSeparator(*pc)) {
      bWordStart = true;
      continue;
    }
    sResult += bWordStart ? Cp1252ToUpper(*pc) : *pc;
    bWordStart = false;
  }
  return sResult;
}

Strg MaterialManager::sTranslatedName(const Strg& sMaterialName) const {
  MsgConstPool* pPool = pMsgConstPoolFind("Material", false);
  if (pPool) {
    const Strg sMessageKey = sMaterialMessageKey(sMaterialName);
    if (const MsgConst* pConst = pMsgConstFind(pPool, sMessageKey.pcStr())) return Strg(pConst->pcMsg());
  }
  return Strg(sMaterialName);
}

Strg sMaterialDisplayName(const Strg& sMaterialName) { return rMaterialManager().sTranslatedName(sMaterialName); }

bool bIsRalColorName(const Strg& sMaterialName) {
  static const boost::regex rxRal("^\\d{4}\\s+.*$", boost::regex::perl);
  return boost::regex_match(sMaterialName.pcStr(), rxRal);
}

// ---------------------------------------------------------------- the message pool "Material"

// The built-in material names: the RAL Classic colours and thirty common
// materials. Each key is the name made into a key by sMaterialMessageKey.
MSG_POOL(MaterialMsgPool, "Material");

namespace {

MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1000GreenBeige, "1000 green beige");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1001Beige, "1001 beige");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1002SandYellow, "1002 sand yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1003SignalYellow, "1003 signal yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1004GoldenYellow, "1004 golden yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1005HoneyYellow, "1005 honey yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1006MaizeYellow, "1006 maize yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1007DaffodilYellow, "1007 daffodil yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1011BrownBeige, "1011 brown beige");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1012LemonYellow, "1012 lemon yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1013OysterWhite, "1013 oyster white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1014Ivory, "1014 ivory");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1015LightIvory, "1015 light ivory");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1016SulfurYellow, "1016 sulfur yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1017SaffronYellow, "1017 saffron yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1018ZincYellow, "1018 zinc yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1019GreyBeige, "1019 grey beige");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1020OliveYellow, "1020 olive yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1021ColzaYellow, "1021 colza yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1023TrafficYellow, "1023 traffic yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1024OchreYellow, "1024 ochre yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1026BrightYellow, "1026 bright yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1027Curry, "1027 curry");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1028MelonYellow, "1028 melon yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1032GinsterYellow, "1032 ginster yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1033DahliaYellow, "1033 dahlia yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial1034PastelYellow, "1034 pastel yellow");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2000YellowOrange, "2000 yellow orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2001RedOrange, "2001 red orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2002Vermilion, "2002 vermilion");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2003PastelOrange, "2003 pastel orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2004PureOrange, "2004 pure orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2005BrightOrange, "2005 bright orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2008BrightRedOrange, "2008 bright red orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2009TrafficOrange, "2009 traffic orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2010SignalOrange, "2010 signal orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2011DeepOrange, "2011 deep orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial2012SalmonOrange, "2012 salmon orange");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3000FlameRed, "3000 flame red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3001SignalRed, "3001 signal red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3002CarmineRed, "3002 carmine red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3003RubyRed, "3003 ruby red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3004PurpleRed, "3004 purple red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3005WineRed, "3005 wine red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3007BlackRed, "3007 black red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3009OxideRed, "3009 oxide red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3011BrownRed, "3011 brown red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3012BeigeRed, "3012 beige red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3013TomatoRed, "3013 tomato red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3014AntiquePink, "3014 antique pink");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3015LightPink, "3015 light pink");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3016CoralRed, "3016 coral red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3017Rose, "3017 rose");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3018StrawberryRed, "3018 strawberry red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3020TrafficRed, "3020 traffic red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3022SalmonPink, "3022 salmon pink");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3024FluorescentRed, "3024 fluorescent red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3027RaspberryRed, "3027 raspberry red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3028PureRed, "3028 pure red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial3031OrientRed, "3031 orient red");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4001RedLilac, "4001 red lilac");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4002RedViolet, "4002 red violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4003HeatherViolet, "4003 heather violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4004ClaretViolet, "4004 claret violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4005BlueLilac, "4005 blue lilac");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4006TrafficPurple, "4006 traffic purple");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4007PurpleViolet, "4007 purple violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4008SignalViolet, "4008 signal violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4009PastelViolet, "4009 pastel violet");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial4010Telemagenta, "4010 telemagenta");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5000VioletBlue, "5000 violet blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5001GreenBlue, "5001 green blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5002UltramarineBlue, "5002 ultramarine blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5003SapphireBlue, "5003 sapphire blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5004BlackBlue, "5004 black blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5005SignalBlue, "5005 signal blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5007BrilliantBlue, "5007 brilliant blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5008GreyBlue, "5008 grey blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5009AzureBlue, "5009 azure blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5010GentianBlue, "5010 gentian blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5011SteelBlue, "5011 steel blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5012LightBlue, "5012 light blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5013CobaltBlue, "5013 cobalt blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5014PigeonBlue, "5014 pigeon blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5015SkyBlue, "5015 sky blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5017TrafficBlue, "5017 traffic blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5018TurquoiseBlue, "5018 turquoise blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5019CapriBlue, "5019 capri blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5020OceanBlue, "5020 ocean blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5021WaterBlue, "5021 water blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5022NightBlue, "5022 night blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5023DistantBlue, "5023 distant blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial5024PastelBlue, "5024 pastel blue");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6000PatinaGreen, "6000 patina green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6001EmeraldGreen, "6001 emerald green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6002LeafGreen, "6002 leaf green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6003OliveGreen, "6003 olive green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6004BlueGreen, "6004 blue green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6005MossGreen, "6005 moss green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6006GreyOlive, "6006 grey olive");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6007BottleGreen, "6007 bottle green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6008BrownGreen, "6008 brown green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6009FirGreen, "6009 fir green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6010GrassGreen, "6010 grass green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6011ResedaGreen, "6011 reseda green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6012BlackGreen, "6012 black green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6013ReedGreen, "6013 reed green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6014YellowOlive, "6014 yellow olive");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6015BlackOlive, "6015 black olive");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6016TurquoiseGreen, "6016 turquoise green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6017MayGreen, "6017 may green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6018YellowGreen, "6018 yellow green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6019PastelGreen, "6019 pastel green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6020ChromeGreen, "6020 chrome green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6021PaleGreen, "6021 pale green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6022OliveDrab, "6022 olive drab");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6024TrafficGreen, "6024 traffic green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6025FernGreen, "6025 fern green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6026OpalGreen, "6026 opal green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6027LightGreen, "6027 light green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6028PineGreen, "6028 pine green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6029MintGreen, "6029 mint green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6032SignalGreen, "6032 signal green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6033MintTurquoise, "6033 mint turquoise");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6034PastelTurquoise, "6034 pastel turquoise");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6037PureGreen, "6037 pure green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial6038FluorescentGreen, "6038 fluorescent green");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7000SquirrelGrey, "7000 squirrel grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7001SilverGrey, "7001 silver grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7002OliveGrey, "7002 olive grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7003MossGrey, "7003 moss grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7004SignalGrey, "7004 signal grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7005MouseGrey, "7005 mouse grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7006BeigeGrey, "7006 beige grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7008KhakiGrey, "7008 khaki grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7009GreenGrey, "7009 green grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7010TarpaulinGrey, "7010 tarpaulin grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7011IronGrey, "7011 iron grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7012BasaltGrey, "7012 basalt grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7013BrownGrey, "7013 brown grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7015SlateGrey, "7015 slate grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7016AnthraciteGrey, "7016 anthracite grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7021BlackGrey, "7021 black grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7022UmbraGrey, "7022 umbra grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7023ConcreteGrey, "7023 concrete grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7024GraphiteGrey, "7024 graphite grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7026GraniteGrey, "7026 granite grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7030StoneGrey, "7030 stone grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7031BlueGrey, "7031 blue grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7032PebbleGrey, "7032 pebble grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7033CementGrey, "7033 cement grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7034YellowGrey, "7034 yellow grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7035LightGrey, "7035 light grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7036PlatinumGrey, "7036 platinum grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7037DustyGrey, "7037 dusty grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7038AgateGrey, "7038 agate grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7039QuartzGrey, "7039 quartz grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7040WindowGrey, "7040 window grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial7044SilkGrey, "7044 silk grey");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8000GreenBrown, "8000 green brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8001OchreBrown, "8001 ochre brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8003ClayBrown, "8003 clay brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8004CopperBrown, "8004 copper brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8007FawnBrown, "8007 fawn brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8008OliveBrown, "8008 olive brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8011NutBrown, "8011 nut brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8012RedBrown, "8012 red brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8014SepiaBrown, "8014 sepia brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8015ChestnutBrown, "8015 chestnut brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8016MahoganyBrown, "8016 mahogany brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8017ChocolateBrown, "8017 chocolate brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8019GreyBrown, "8019 grey brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8022BlackBrown, "8022 black brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8023OrangeBrown, "8023 orange brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8024BeigeBrown, "8024 beige brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8025PaleBrown, "8025 pale brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial8028TerraBrown, "8028 terra brown");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9001Cream, "9001 cream");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9002GreyWhite, "9002 grey white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9003SignalWhite, "9003 signal white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9004SignalBlack, "9004 signal black");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9005JetBlack, "9005 jet black");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9010PureWhite, "9010 pure white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9011GraphiteBlack, "9011 graphite black");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9016TrafficWhite, "9016 traffic white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9017TrafficBlack, "9017 traffic black");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterial9018PapyrusWhite, "9018 papyrus white");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialBlackPlastic, "black plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialBlackRubber, "black rubber");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialBrass, "brass");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialBronze, "bronze");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialBronzePolished, "bronze polished");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialChrome, "chrome");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialCopper, "copper");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialCopperPolished, "copper polished");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialCyanPlastic, "cyan plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialCyanRubber, "cyan rubber");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialDefault, "default");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialEmerald, "emerald");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialGold, "gold");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialGoldPolished, "gold polished");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialGreenPlastic, "green plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialGreenRubber, "green rubber");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialJade, "jade");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialObsidian, "obsidian");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialPearl, "pearl");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialRedPlastic, "red plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialRedRubber, "red rubber");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialRuby, "ruby");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialSilver, "silver");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialSilverPolished, "silver polished");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialTin, "tin");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialTurquoise, "turquoise");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialWhitePlastic, "white plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialWhiteRubber, "white rubber");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialYellowPlastic, "yellow plastic");
MSG_CONST_POOL(MaterialMsgPool, MsgMaterialYellowRubber, "yellow rubber");

}  // namespace
