/*
 * Supplies the choice lists, length texts and wall materials for the pages of lines that can carry
 * a wall. The material functions go through the line's collector, which is null without a wall.
 */
#include "kvnTerrainLinePages.h"

#include "kvnDbWallCarrier.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <initializer_list>

OdString kvnTerrainLineDistanceText(OdDbDatabase* pDb, double value)
{
  return pDb ? pDb->formatter().formatLinear(value) : OdString::fromQString(QString::number(value));
}

bool kvnTerrainLineChoices(const OdString& name, OdStringArray& values)
{
  // The texts are translated, so compare them by position: the lists follow LineSide, LineType and
  // WallType, and "Stepped Before" at index 2 is kWallSteppedBefore.
  const auto add = [&values](std::initializer_list<const char*> texts) {
    for (const char* t : texts)
      values.append(OdString::fromQString(QObject::tr(t)));
    return true;
  };
  if (name == OD_T("Side"))
    return add({"Left", "Right"});
  if (name == OD_T("Type"))
    return add({"Single", "Double"});
  if (name == OD_T("WallType"))
    return add({"None", "Linear", "Stepped Before", "Stepped After"});
  return false;
}

void kvnWriteCarriedWallMaterials(const kvnDbWallCarrier* line, OdPropContext& root)
{
  if (const kvnMaterialUICollector* collector = line->materialCollectorForRead())
    kvnMaterialTabProperties(collector, root, true, true);
}

bool kvnSetCarriedWallMaterial(kvnDbWallCarrier* line, OdDbDatabase* pDb, const OdString& path, const OdString& value)
{
  kvnMaterialUICollector* collector = line->materialCollectorForWrite();
  if (!collector)
    return false;
  // The tab reports the edited slot here, and only an accepted edit reaches the mesh update.
  int slot = -1;
  if (!kvnSetMaterialTabProperty(collector, pDb, path, value, slot))
    return false;
  line->updatePolyMesh(slot);
  return true;
}
