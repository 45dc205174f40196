#ifndef KVN_HIGH_PLAN_H
#define KVN_HIGH_PLAN_H

// A plan of the upper folder, made of the lower folder's shapes.
#include "kvnLowShape.h"

class kvnHighPlan
{
public:
  double area() const;

private:
  kvnLowShape m_shape;
};

#endif
