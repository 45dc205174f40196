#ifndef OD_DB_GRIP_REFRESH_H
#define OD_DB_GRIP_REFRESH_H

// Brackets one grip refresh of a selection (the grips of every selected
// entity asked in a row). Entities may keep what depends only on the view,
// such as its rectangle, for as long as the refresh they were asked in:
//
//   OdDbGripRefreshScope refresh;
//   for (...) pEnt->getGripPoints(grips);
//
// Scopes nest; the outermost one names the refresh.
#include "OdaCommon.h"

class OdDbGripRefreshScope
{
public:
  OdDbGripRefreshScope();
  ~OdDbGripRefreshScope();
  OdDbGripRefreshScope(const OdDbGripRefreshScope&) = delete;
  OdDbGripRefreshScope& operator=(const OdDbGripRefreshScope&) = delete;

  // The number of the refresh running on this thread; 0 outside any.
  static OdUInt64 current();
};

#endif
