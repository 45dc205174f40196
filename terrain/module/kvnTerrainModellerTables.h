#ifndef KVN_TERRAIN_MODELLER_TABLES_H
#define KVN_TERRAIN_MODELLER_TABLES_H

// What start-up registers, as data, in its orders: the classes with what each
// registers (their entries, filled by their folders), and the commands (made
// by their folders) in the orders they are added to the command stack and
// taken off it.
#include "OdPropServices.h"
#include "kvnSiteCommandSet.h"
#include "kvnSiteKindEntry.h"

#include <memory>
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

// The module's classes in the order they are initialised (parents first);
// unload takes them back in the reverse order.
const std::vector<kvnSiteKindEntry>& kvnTerrainKindTable();
// The same table by job: the run-time classes, the property-source factories
// by class name (each class's in page order) and the site-kind records.
const std::vector<kvnTerrainClassRow>& kvnTerrainClassTable();
const std::vector<kvnTerrainSourceRow>& kvnTerrainSourceTable();
std::vector<kvnSiteKind> kvnTerrainSiteKinds();

// A fresh set of the module's commands, each folder's made by its own function.
std::unique_ptr<kvnSiteCommandSet> kvnTerrainCommands();
// The commands of the set that go on the command stack, in the order they are
// added (a command the module's order of names leaves out comes after them),
// and in the order they are taken off it.
std::vector<kvnOdEdCommand*> kvnTerrainCommandsAdded(const kvnSiteCommandSet& commands);
std::vector<kvnOdEdCommand*> kvnTerrainCommandsRemoved(const kvnSiteCommandSet& commands);

#endif
