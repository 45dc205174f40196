#ifndef KVN_LAWN_NEIGHBOURS_H
#define KVN_LAWN_NEIGHBOURS_H
// A lawn lays its roll sheet and tables out again when an object of its
// space is made, moved or erased near it: a reactor of each drawing a command
// runs in gathers what the command changes, and when it ends posts
// "lawnupdate" for each lawn near a change, once until that has run. Undo
// posts nothing, nor a change that leaves an object where it lies in plan (a
// terrain build setting objects on the ground), a lawn's own layout or the
// command that made the lawn. Each lawn's box, drawn at first need, is kept
// until the lawn or a text style changes.
#include "OdDbObjectId.h"

class OdDbDatabase;

class kvnLawnNeighbours
{
public:
  // Command ends heard from now on; each drawing a command starts in is watched.
  static void start();
  // The drawing's changes are watched from now on; its model space's lawns
  // are found now, others as they are appended.
  static void watch(OdDbDatabase* pDb);
  // The lawn's posted layout has run: the next change near it posts again.
  static void laidOut(OdDbDatabase* pDb, const OdDbObjectId& lawn);
  // Every drawing left alone (the module's end).
  static void stop();
};

#endif
