/*
 * Goes from the entity to its drawing, console and working selection, and refreshes that drawing's
 * palette only if every step succeeds.
 */
#include "kvnSiteScaffold.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

void kvnRefreshPaletteWhenSelected(const OdDbObject* entity)
{
  // A null entity gives a null db, so the next test returns before dereferencing it.
  OdDbDatabase* db = entity ? entity->database() : nullptr;
  if (!db || !entity->objectId().isValid() || entity->isErased())
    return;
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  const OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
  if (selection.isNull() || !selection->isMember(entity->objectId()))
    return;
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
}
