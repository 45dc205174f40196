#ifndef KVN_OC_TEST_UTILS_H
#define KVN_OC_TEST_UTILS_H

#include "OdGeDoubleArray.h"

#include <initializer_list>

namespace octest
{
  inline OdGeDoubleArray doubles(std::initializer_list<double> values)
  {
    OdGeDoubleArray a;
    for (double v : values)
      a.append(v);
    return a;
  }
}

#endif
