// Surface materials of solids and the material table.
//
// SolidMaterial is the material record: lighting colours, shininess,
// transparency and a few values kept for the rendering library; its field
// order is fixed (the rendering library takes it by reference). It is stored
// with a version number in a text and a binary form.
//
// MaterialManager is the process-wide table of named materials in two layers:
// the system materials of "Material.dat" in the program directory and the
// user materials of "Material.dat" in the home directory, which the material
// list dialog edits and saves. Names match without regard to letter case: the
// tables are keyed by the lower-cased name. Display names are translated
// through the message pool "Material".
#pragma once

#include <cstdint>
#include <map>

#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/Strg.h"

class AStream;
class BStream;
class MsgConstPool;

class SolidMaterial {
 public:
  // Version of the stored form.
  static constexpr uint16_t W2_VERSION = 7;
  // Number of colours (operations over all of them use rColor).
  static constexpr int32_t I_COLORS = 6;

  SolidMaterial();
  // The name; when the material table knows it, the colours, shininess,
  // further values and transparency of the known material.
  explicit SolidMaterial(const Strg& sMaterialName);
  SolidMaterial(const SolidMaterial& r);
  SolidMaterial& operator=(const SolidMaterial& r);
  ~SolidMaterial();

  // Every field but the name.
  void CopyAppearance(const SolidMaterial& r);
  bool operator==(const SolidMaterial& r) const;
  bool operator!=(const SolidMaterial& r) const { return !(*this == r); }
  // Equal appearance, the name ignored: with bBaseColorOnly only cBase of the
  // colours counts, else the five others.
  bool bSameAppearance(const SolidMaterial& r) const;
  void ClearColors();
  // Ambient = cBase with a third of its HSV value, diffuse = cBase, emissive
  // and specular black.
  void SetFromBaseColor();

  // The colours by index in field order: 0 cAmbient, 1 cDiffuse,
  // 2 cEmissive, 3 cSpecular, 4 cBase, 5 cReflectance.
  Color& rColor(int32_t iIndex);
  const Color& rColor(int32_t iIndex) const;

  Strg sName;
  Color cAmbient;
  Color cDiffuse;
  Color cEmissive;
  Color cSpecular;
  Color cBase;
  Color cReflectance;
  float fShininess;  // 0..128
  float fAux1;
  float fAux2;
  float fAux3;
  float fAux4;
  float fTransparency;  // 0 opaque .. 1 fully transparent
  bool bBaseColorOnly;
  int32_t iAux;
};

// Stored forms (version 7 written; versions 0 to 7 read, a newer one as 7).
AStream& operator<<(AStream& s, const SolidMaterial& m);
AStream& operator>>(AStream& s, SolidMaterial& m);
BStream& operator<<(BStream& s, const SolidMaterial& m);
BStream& operator>>(BStream& s, SolidMaterial& m);

// Material tables are ordered by plain byte comparison of their keys.
struct MaterialKeyLess {
  bool operator()(const Strg& s1, const Strg& s2) const;
};
using MaterialMap = std::map<Strg, SolidMaterial, MaterialKeyLess>;

class MaterialManager {
 public:
  MaterialManager();
  MaterialManager(const MaterialManager&) = delete;
  MaterialManager& operator=(const MaterialManager&) = delete;
  virtual ~MaterialManager();

  // Reads "Material.dat" of the program directory into the system table and
  // "Material.dat" of the home directory into the user table (when it is
  // another file), then makes sure a material "default" exists.
  void Load();
  // Adds the materials of one file to the table; a file that cannot be read
  // adds nothing. Lines that match neither line form are skipped.
  void ReadFile(const Strg& sPath, MaterialMap& rTable);
  // Writes the user table to "Material.dat" in the home directory through a
  // temporary file and a rename; the file before is kept as "Material.dat~".
  // A failure leaves the old file whole, is shown to the user and gives false.
  bool Save();
  // The material of the name (letter case ignored), user table first; null
  // when neither table has it.
  const SolidMaterial* Find(const Strg& sMaterialName) const;
  // System materials, then user materials (which replace system materials
  // of the same key).
  MaterialMap AllMaterials() const;
  // The display name: the text of the pool "Material" for the name, or the
  // name itself.
  Strg sTranslatedName(const Strg& sMaterialName) const;

  // The user table, which the material list dialog replaces before Save.
  MaterialMap& rUserTable() { return _mUser; }
  const MaterialMap& rSystemTable() const { return _mSystem; }

  // The key of a name (lower-cased).
  static Strg sKey(const Strg& sMaterialName);

 private:
  MaterialMap _mUser;
  MaterialMap _mSystem;
};

// The single material table, created on first use; a use after its
// destruction throws std::logic_error("Dead Reference Detected").
MaterialManager& rMaterialManager();
Strg sMaterialDisplayName(const Strg& sMaterialName);
// True for names of the form: four decimal digits, white space, anything.
bool bIsRalColorName(const Strg& sMaterialName);
// The message key of a material name ("MsgMaterial" and the capitalised words).
Strg sMaterialMessageKey(const Strg& sMaterialName);

// The message pool "Material" with the built-in material names.
extern MsgConstPool MaterialMsgPool;
