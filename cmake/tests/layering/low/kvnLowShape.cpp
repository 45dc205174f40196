/*
 * Gives a shape fixed results: area 1.0, one part of size 1.0, count 1.
 */
#include "kvnLowShape.h"

kvnLowShape::Part::Part(double s) : size(s) {}

kvnLowShape::kvnLowShape() = default;

double kvnLowShape::area() const
{
  return 1.0;
}

std::vector<kvnLowShape::Part> kvnLowShape::parts() const
{
  return { Part(1.0) };
}

int kvnLowShape::count()
{
  return 1;
}
