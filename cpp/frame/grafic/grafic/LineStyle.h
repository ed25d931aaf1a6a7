// Line styles: dash patterns in millimetres (dashes drawn, gaps skipped) and
// the cursor with which a graphic context walks the selected pattern while it
// draws dashed lines in world units.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/LinkList.h"

struct StyleMember {
  int32_t _eKind = 0;      // 0 a dash (drawn), 1 a gap (skipped)
  double _dLength = 0.0;   // millimetres, never negative
};

class LineStyle : public Link {
 public:
  static constexpr int32_t E_DASH = 0;
  static constexpr int32_t E_GAP = 1;

  // Builds the members of the numbered built-in style (1 to 9). Number 0 is
  // reported and leaves the style empty; a number above 9 leaves it empty.
  LineStyle(int16_t w2Type, void* pOwner);
  ~LineStyle() override;

  // Appends a member with the absolute value of the length; the length is
  // added with its sign to the period.
  void MemberAdd(int32_t eKind, double dLength);

  int16_t w2Type() const { return _w2Type; }
  double dLength() const { return _dLength; }
  int32_t iMemberCount() const { return _iMemberCount; }
  const StyleMember& rMember(int32_t i) const { return _aMembers.at(static_cast<size_t>(i)); }
  void* pOwner() const { return _pOwner; }

  // Forwarding of the automation object to hooks that the automation layer
  // installs (none until then).
  using AutomationGetHook = void* (*)(LineStyle* pStyle, bool bCreate);
  using AutomationReleaseHook = void (*)(LineStyle* pStyle);
  static void AutomationHooksSet(AutomationGetHook pGet, AutomationReleaseHook pRelease);
  void* pAutomationObject();
  void* pAutomationObjectIfAny();
  void AutomationRelease();

 private:
  void* _pOwner = nullptr;
  int16_t _w2Type = 0;
  double _dLength = 0.0;
  std::vector<StyleMember> _aMembers;
  int32_t _iMemberCount = 0;
};

class StyleList : public LinkList {
 public:
  StyleList() = default;
  StyleList(const StyleList&) = delete;
  StyleList& operator=(const StyleList&) = delete;
  ~StyleList() override { DeleteAll(); }
};

struct LineStyleCursor {
  const StyleMember* _pMember = nullptr;
  const LineStyle* _pStyle = nullptr;
  double _dFactor = 1.0;
  double _dRest = 0.0;  // remaining length of the current member, drawing units
  int32_t _iIndex = -1;

  void StyleSet(const LineStyle* pStyle);
  void Restart();
  void Next();
};

class LineStyleData {
 public:
  // The nine built-in styles; the factor turns millimetres into drawing units
  // (callers pass the scale of the current drawing).
  explicit LineStyleData(double dFactor);
  LineStyleData(const LineStyleData&) = delete;
  LineStyleData& operator=(const LineStyleData&) = delete;
  virtual ~LineStyleData();

  // Selects the first style of that number; 0 or an unknown number changes nothing.
  void StyleSet(int16_t w2Type);

  LineStyleCursor& rCursor() { return _sCursor; }
  const LineStyleCursor& rCursor() const { return _sCursor; }
  const StyleList& rStyles() const { return _sStyles; }
  int32_t iStyleCount() const { return static_cast<int32_t>(_sStyles.Size()); }
  // The period of the current style in drawing units (0 without a style).
  double dPeriod() const;

 private:
  StyleList _sStyles;
  LineStyleCursor _sCursor;
};
