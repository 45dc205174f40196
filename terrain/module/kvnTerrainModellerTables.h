#ifndef KVN_TERRAIN_MODELLER_TABLES_H
#define KVN_TERRAIN_MODELLER_TABLES_H

// What start-up registers, as data, in its orders: the classes with what each
// registers (their entries, filled by their folders), and the command members
// with the position at which each is added to the command stack.
#include "OdPropServices.h"
#include "kvnSiteKindEntry.h"

#include <vector>

struct kvnTerrainClassRow
{
  const char* className;
  void (*rxInit)();
  void (*rxUninit)();
  // False for a class another module registers (one description per process).
  bool registeredHere;
};

struct kvnTerrainSourceRow
{
  const char* className;
  OdPropSourceFactory factory;
};

struct kvnTerrainCommandRow
{
  // kvnTerrainModeller::commandMember(member)
  int member;
  // 1-based place in the adding order; 0 for a member that is never added.
  int added;
};

// The module's classes in the order they are initialised (parents first);
// unload takes them back in the reverse order.
const std::vector<kvnSiteKindEntry>& kvnTerrainKindTable();
// The same table by job: the run-time classes, the property-source factories
// by class name (each class's in page order) and the site-kind records.
const std::vector<kvnTerrainClassRow>& kvnTerrainClassTable();
const std::vector<kvnTerrainSourceRow>& kvnTerrainSourceTable();
std::vector<kvnSiteKind> kvnTerrainSiteKinds();

const std::vector<kvnTerrainCommandRow>& kvnTerrainCommandTable();

#endif
