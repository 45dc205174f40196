#include "kvnHighPlan.h"

#include "kvnLowCommands.h"

namespace
{
  struct Tally
  {
    int count() const;
  };
}

// Calls at the start of a line that are no definitions.
const int kvnHighShapes = kvnLowShape::count();
static kvnLowShape::Part kvnHighPart(2.0);

int Tally::count() const
{
  return kvnHighShapes;
}

double kvnHighPlan::area() const
{
  kvnLowDrawCommand().execute();
  return m_shape.area() + Tally().count() + kvnHighPart.size;
}
