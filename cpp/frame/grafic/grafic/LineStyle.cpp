#include "frame/grafic/grafic/LineStyle.h"

#include <cmath>

#include "kernel/syskernel/system/XError.h"

namespace {

struct BuiltInMember {
  int32_t eKind;
  double dLength;
};

constexpr int32_t D = LineStyle::E_DASH;
constexpr int32_t G = LineStyle::E_GAP;

// The lengths are kept exactly (3.749, 7.501, 2.49): style 6 has a period of
// 14.991 mm, all others 15 mm.
constexpr BuiltInMember S1[] = {{D, 3.75}, {G, 3.75}, {D, 3.75}, {G, 3.75}};
constexpr BuiltInMember S2[] = {{D, 0.001}, {G, 3.749}, {D, 0.001}, {G, 3.749},
                                {D, 0.001}, {G, 3.749}, {D, 0.001}, {G, 3.749}};
constexpr BuiltInMember S3[] = {{D, 7.501}, {G, 3.749}, {D, 0.001}, {G, 3.749}};
constexpr BuiltInMember S4[] = {{D, 7.5}, {G, 2.812}, {D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 2.812}};
constexpr BuiltInMember S5[] = {{D, 7.5}, {G, 7.5}};
constexpr BuiltInMember S6[] = {{D, 3.75}, {G, 2.5}, {D, 3.75}, {G, 2.5}, {D, 0.001}, {G, 2.49}};
constexpr BuiltInMember S7[] = {{D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 1.874},
                                {D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 1.874},
                                {D, 0.001}, {G, 1.874}, {D, 0.001}, {G, 1.874}};
constexpr BuiltInMember S8[] = {{D, 6}, {G, 3}, {D, 3}, {G, 3}};
constexpr BuiltInMember S9[] = {{D, 5}, {G, 2}, {D, 2}, {G, 2}, {D, 2}, {G, 2}};

struct BuiltInStyle {
  const BuiltInMember* pMembers;
  size_t nCount;
};

constexpr BuiltInStyle BUILT_IN[] = {
    {S1, std::size(S1)}, {S2, std::size(S2)}, {S3, std::size(S3)}, {S4, std::size(S4)}, {S5, std::size(S5)},
    {S6, std::size(S6)}, {S7, std::size(S7)}, {S8, std::size(S8)}, {S9, std::size(S9)},
};

LineStyle::AutomationGetHook& GetHook() {
  static LineStyle::AutomationGetHook p = nullptr;
  return p;
}
LineStyle::AutomationReleaseHook& ReleaseHook() {
  static LineStyle::AutomationReleaseHook p = nullptr;
  return p;
}

}  // namespace

LineStyle::LineStyle(int16_t w2Type, void* pOwner) : _pOwner(pOwner), _w2Type(w2Type) {
  _aMembers.reserve(20);
  if (w2Type == 0) {
    XERROR("cpp\\frame\\grafic\\grafic\\src\\LineStyle", __LINE__, ErrInternalPreCondition, "No valid line type!");
    return;
  }
  if (w2Type < 0 || w2Type > 9) return;
  const BuiltInStyle& s = BUILT_IN[w2Type - 1];
  for (size_t i = 0; i < s.nCount; ++i) MemberAdd(s.pMembers[i].eKind, s.pMembers[i].dLength);
}

LineStyle::~LineStyle() {
  if (ReleaseHook()) ReleaseHook()(this);
}

void LineStyle::MemberAdd(int32_t eKind, double dLength) {
  if (_aMembers.size() == _aMembers.capacity()) _aMembers.reserve(_aMembers.size() + 10);
  _aMembers.push_back(StyleMember{eKind, std::fabs(dLength)});
  ++_iMemberCount;
  _dLength += dLength;
}

void LineStyle::AutomationHooksSet(AutomationGetHook pGet, AutomationReleaseHook pRelease) {
  GetHook() = pGet;
  ReleaseHook() = pRelease;
}

void* LineStyle::pAutomationObject() { return GetHook() ? GetHook()(this, true) : nullptr; }
void* LineStyle::pAutomationObjectIfAny() { return GetHook() ? GetHook()(this, false) : nullptr; }
void LineStyle::AutomationRelease() {
  if (ReleaseHook()) ReleaseHook()(this);
}

void LineStyleCursor::StyleSet(const LineStyle* pStyle) {
  _pStyle = pStyle;
  Restart();
}

void LineStyleCursor::Restart() {
  if (!_pStyle || _pStyle->iMemberCount() == 0) {
    _iIndex = _pStyle ? 0 : -1;
    _pMember = nullptr;
    _dRest = 0.0;
    return;
  }
  _iIndex = 0;
  _pMember = &_pStyle->rMember(0);
  _dRest = _pMember->_dLength * _dFactor;
}

void LineStyleCursor::Next() {
  if (!_pStyle || _pStyle->iMemberCount() == 0) return;
  ++_iIndex;
  if (_iIndex >= _pStyle->iMemberCount()) _iIndex = 0;
  _pMember = &_pStyle->rMember(_iIndex);
  _dRest = _pMember->_dLength * _dFactor;
}

LineStyleData::LineStyleData(double dFactor) {
  _sCursor._dFactor = dFactor;
  for (int16_t w = 1; w <= 9; ++w) _sStyles.Add(new LineStyle(w, nullptr));
}

LineStyleData::~LineStyleData() = default;

void LineStyleData::StyleSet(int16_t w2Type) {
  if (w2Type == 0) return;
  for (Link* p = _sStyles.pFirst(); p; p = p->pNext()) {
    auto* pStyle = static_cast<LineStyle*>(p);
    if (pStyle->w2Type() == w2Type) {
      _sCursor.StyleSet(pStyle);
      return;
    }
  }
}

double LineStyleData::dPeriod() const {
  return _sCursor._pStyle ? _sCursor._pStyle->dLength() * _sCursor._dFactor : 0.0;
}
