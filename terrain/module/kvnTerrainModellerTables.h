#ifndef KVN_TERRAIN_MODELLER_TABLES_H
#define KVN_TERRAIN_MODELLER_TABLES_H

// What start-up registers, as data, in its orders: the run-time classes, the
// property-source factories by class name, and the command members with the
// position at which each is added to the command stack.
#include "OdPropServices.h"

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

const std::vector<kvnTerrainClassRow>& kvnTerrainClassTable();
const std::vector<kvnTerrainSourceRow>& kvnTerrainSourceTable();
const std::vector<kvnTerrainCommandRow>& kvnTerrainCommandTable();

struct kvnSiteKind;
// What each site-object kind of the module tells the border, in the order the
// border asks them (kvnTerrainSiteKinds.cpp); registered at load.
std::vector<kvnSiteKind> kvnTerrainSiteKinds();

#endif
