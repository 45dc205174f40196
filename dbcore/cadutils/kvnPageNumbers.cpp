#include "kvnPageNumbers.h"

#include <cmath>
#include <cstdio>
#include <string>

OdString kvnPageNumberText(double value)
{
  if (value > -5.1e-5 && value < 5.1e-5)
    value = 0.0;
  char buffer[64];
  if (std::fabs(value) < 1e6)
  {
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string s(buffer);
    while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.')
      s.pop_back();
    return OdString(s.c_str());
  }
  std::snprintf(buffer, sizeof buffer, "%.4E", value);
  return OdString(buffer);
}
