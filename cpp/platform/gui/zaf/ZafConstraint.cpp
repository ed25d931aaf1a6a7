#include "platform/gui/zaf/ZafConstraint.h"

void ZafConstraint::EdgePlace(ZafRegionStruct& region, int position) const {
  int* edge = nullptr;
  int* other = nullptr;
  switch (edge_) {
    case ZAF_EDGE_LEFT:
      edge = &region.left;
      other = &region.right;
      break;
    case ZAF_EDGE_TOP:
      edge = &region.top;
      other = &region.bottom;
      break;
    case ZAF_EDGE_RIGHT:
      edge = &region.right;
      other = &region.left;
      break;
    case ZAF_EDGE_BOTTOM:
      edge = &region.bottom;
      other = &region.top;
      break;
  }
  if (!edge) return;
  if (stretch_) {
    *edge = position;
    // A stretched edge never crosses the other one: the size ends at zero.
    const bool start = edge_ == ZAF_EDGE_LEFT || edge_ == ZAF_EDGE_TOP;
    if (start && *edge > *other + 1) *edge = *other + 1;
    if (!start && *edge < *other - 1) *edge = *other - 1;
  } else {
    const int shift = position - *edge;
    *edge += shift;
    *other += shift;
  }
}

void ZafAttachment::Apply(ZafRegionStruct& region, const ZafRegionStruct& client,
                          const ZafRegionStruct* reference, ZafCoordinateType unit) const {
  const int distance = ZafLengthConvert(offset_, unit, ZAF_PIXEL, Vertical());
  const bool start = Edge() == ZAF_EDGE_LEFT || Edge() == ZAF_EDGE_TOP;
  int position;
  if (!reference) {
    // The parent's client area: edges 0 and extent - 1.
    const int low = Vertical() ? client.top : client.left;
    const int high = Vertical() ? client.bottom : client.right;
    const bool toLow = start != opposite_;
    position = toLow ? low + distance : high - distance;
  } else {
    const int low = Vertical() ? reference->top : reference->left;
    const int high = Vertical() ? reference->bottom : reference->right;
    if (start)
      position = opposite_ ? high + distance : low + distance;
    else
      position = opposite_ ? low - distance : high - distance;
  }
  EdgePlace(region, position);
}

void ZafRelativeConstraint::Apply(ZafRegionStruct& region, const ZafRegionStruct& client,
                                  const ZafRegionStruct*, ZafCoordinateType unit) const {
  const int distance = ZafLengthConvert(offset_, unit, ZAF_PIXEL, Vertical());
  const int low = Vertical() ? client.top : client.left;
  const int high = Vertical() ? client.bottom : client.right;
  const long long extent = high - low + 1;
  const int part = static_cast<int>(extent * numerator_ / denominator_);
  const bool start = Edge() == ZAF_EDGE_LEFT || Edge() == ZAF_EDGE_TOP;
  EdgePlace(region, start ? low + part + distance : high - part - distance);
}
