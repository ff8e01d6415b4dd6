/*
 * Accepts only positive sizes with one low word per pixel; strictly rising carry pixels rule out
 * duplicates, and empty carries pass.
 */
#include "CountsView.h"

namespace gyrel {

bool CountsView::IsWellFormed() const {
  if (width <= 0 || height <= 0 || low.size() != Pixels()) return false;
  for (std::size_t i = 0; i < carries.size(); ++i) {
    if (carries[i].pixel >= Pixels() || carries[i].high == 0) return false;
    if (i > 0 && carries[i].pixel <= carries[i - 1].pixel) return false;
  }
  return true;
}

}  // namespace gyrel
