/*
 * Fills two reduction tables with the product of the logarithms of depth and move number, divided
 * and rounded down.
 */
#include <cmath>

#include "search/search.h"

namespace vorn {

int reduction_pv[64][64];
int reduction_zw[64][64];

void init_reduction_tables() {
  for (int d = 0; d < 64; ++d)
    for (int m = 0; m < 64; ++m) {
      reduction_pv[d][m] = reduction_zw[d][m] = 0;
      // The logarithm of 0 is not finite, so these entries stay 0.
      if (d == 0 || m == 0) continue;
      double product = std::log(double(d)) * std::log(double(m));
      double pv = product / 3.0, zw = product / 1.5;
      reduction_pv[d][m] = pv >= 1.0 ? int(std::floor(pv)) : 0;
      reduction_zw[d][m] = zw >= 1.0 ? int(std::floor(zw)) : 0;
    }
}

}  // namespace vorn
