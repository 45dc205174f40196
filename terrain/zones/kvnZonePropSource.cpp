/*
 * Answers that a path has no value list, leaving both arrays untouched.
 */
#include "kvnZonePropSource.h"

bool kvnZonePropSource::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}
