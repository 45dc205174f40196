// The descriptor of a multi-representation block ("xBlockInfo.dat"), as a
// drawing's reader and a package import read it.
#include "kvnFuzzBodies.h"

#include "kvnOdDbXBlocksManager.h"

#include <QDataStream>

namespace {

// Loads a descriptor from raw bytes into an info that already holds recognisable values, then
// checks one of two outcomes. On refusal the info must equal the copy taken before the read. On
// success each list must have five entries and each unit must lie in the enum's range. The
// comparison helper matches scales by count alone, so the refusal branch compares their values
// itself.
bool sameInfo(const kvnXBlockInfo& a, const kvnXBlockInfo& b)
{
  return a.subObjectPaths == b.subObjectPaths && a.scales.size() == b.scales.size() &&
         a.subObjectAnimations == b.subObjectAnimations && a.units == b.units && a.name == b.name &&
         a.footprint == b.footprint && a.creatorID == b.creatorID && a.collectionID == b.collectionID &&
         a.animationAssetsSelection == b.animationAssetsSelection;
}

} // namespace

int kvnFuzzXBlockInfo(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  kvnXBlockInfo info;
  // The lists start filled, so a reader that overwrites, clears or appends to one of them before
  // refusing shows up against the copy.
  for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
  {
    info.subObjectPaths.append(OD_T("Kept.dwg"));
    info.scales.append(2.0);
    info.subObjectAnimations.append(OD_T("kept:a;"));
    info.units.append(OdDb::kUnitsFeet);
  }
  info.name = OD_T("Kept");
  const kvnXBlockInfo before = info;
  QDataStream stream(bytes);
  if (!kvnOdDbXBlocksManager::loadXBlockInfo(stream, info))
  {
    if (!sameInfo(info, before) || info.scales != before.scales)
      kvnFuzzFail("a refused descriptor was half taken over");
    return 0;
  }
  if (info.subObjectPaths.size() != 5 || info.scales.size() != 5 || info.units.size() != 5 ||
      info.subObjectAnimations.size() != 5)
    kvnFuzzFail("a descriptor read changed the number of representations");
  for (OdDb::UnitsValue unit : info.units)
    if (unit < 0 || unit > OdDb::kUnitsMax)
      kvnFuzzFail("a descriptor read took a unit that is none");
  return 0;
}
