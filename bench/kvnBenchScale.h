// What a benchmark divides its size by: the whole number in the environment
// variable when it is above 0, otherwise 1.
#pragma once

#include <cstdlib>

inline int kvnBenchScale(const char* variable)
{
  const char* s = std::getenv(variable);
  const int v = s ? std::atoi(s) : 1;
  return v > 0 ? v : 1;
}
