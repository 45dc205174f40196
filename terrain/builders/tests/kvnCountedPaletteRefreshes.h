#ifndef KVN_COUNTED_PALETTE_REFRESHES_H
#define KVN_COUNTED_PALETTE_REFRESHES_H

// The property system in place of the application's for the test's life,
// counting the palette refreshes asked of it.
#include "IkvnPropSystem.h"
#include "kvnTestServices.h"

struct kvnCountedPaletteRefreshes : kvnServiceFake<IkvnPropSystem>
{
  int refreshes = 0;
  void refreshPalette(OdRxObject*) override { ++refreshes; }
  OdDbSelectionSetPtr paletteSelection(int) override { return OdDbSelectionSetPtr(); }
  OdDbFullSubentPathArray currentSubentPart(OdRxObject*) override { return OdDbFullSubentPathArray(); }
  QString subentPathText(const OdDbFullSubentPath&) const override { return QString(); }
  QString objectKindName(const OdDbObjectId&, bool) const override { return QString(); }
  OdDbFullSubentPath hotGripPathOf(OdRxObject*) const override { return OdDbFullSubentPath(); }
  QString hotGripText(const OdDbFullSubentPath&) const override { return QString(); }
  IkvnValueConverterRegistry* valueConverters() override { return nullptr; }
};

#endif
