/*
 * Connects a road junction to the property palette. Each call opens the junction afresh and works
 * on a copy of its SRoadJunctionParams, which has the first say on a path; what it does not know
 * goes to the material collector. Parameters are looked up by the path without its category,
 * materials by the whole path.
 */
#include "OdDbXmlPropRoadJunction.h"

#include "kvnDbRoadJunction.h"
#include "kvnMaterialUICollector.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"

#include <QObject>

namespace {

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

} // namespace

// Only the first component is cut off: "A/B/C" gives "B/C", and a path without a slash comes back
// whole.
OdString roadJunctionPropertyName(const OdString& path)
{
  const int slash = path.find(L'/');
  return slash < 0 ? path : path.mid(slash + 1);
}

// Compares with the very texts that JunctionType2String shows, so the two directions stay in step
// when a text or its translation changes.
ROAD_JUNCTION_TYPE OdDbXmlPropRoadJunction::String2JunctionType(const OdString& text)
{
  for (ROAD_JUNCTION_TYPE t : {JUNCTION_LEFT_SIDE, JUNCTION_RIGHT_SIDE, JUNCTION_TWO_SIDES})
    if (text == JunctionType2String(t))
      return t;
  return JUNCTION_LEFT_SIDE;
}

OdString OdDbXmlPropRoadJunction::JunctionType2String(ROAD_JUNCTION_TYPE type)
{
  switch (type)
  {
  case JUNCTION_RIGHT_SIDE:
    return tr("Right Side");
  case JUNCTION_TWO_SIDES:
    return tr("Two Sides");
  default:
    return tr("Left Side");
  }
}

ROAD_JUNCTION_MODE OdDbXmlPropRoadJunction::String2JunctionMode(const OdString& text)
{
  return text == JunctionMode2String(JUNCTION_MODE_RURAL) ? JUNCTION_MODE_RURAL : JUNCTION_MODE_ROAD;
}

OdString OdDbXmlPropRoadJunction::JunctionMode2String(ROAD_JUNCTION_MODE mode)
{
  return mode == JUNCTION_MODE_RURAL ? tr("Rural") : tr("Road");
}

OdPropBasePtr OdDbXmlPropRoadJunction::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadJunction>::createObject());
}

bool OdDbXmlPropRoadJunction::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::cast(openObject());
  if (junction.isNull())
    return false;
  if (!junction->isWriteEnabled())
    junction->upgradeOpen();
  OdDbDatabase* db = junction->database();
  SRoadJunctionParams params;
  junction->getParams(params);
  // The edit changes only the local copy; the junction gets it through setParams, and a name the
  // copy refuses is tried as a material path with its category still on it.
  if (params.setPropertyValue(db, roadJunctionPropertyName(path), value))
  {
    junction->setParams(params, true);
    return true;
  }
  return applyMaterialEdit(*junction, db, path, value, [&](int slot) { junction->updatePolyMeshRedrawn(slot); });
}

bool OdDbXmlPropRoadJunction::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                        OdStringArray&) const
{
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::cast(openObject());
  if (junction.isNull())
    return false;
  SRoadJunctionParams params;
  junction->getParams(params);
  // A refusal here has added nothing to values, so the material choices below start from the list
  // as the caller passed it.
  if (params.getPropertyPossibleValues(roadJunctionPropertyName(path), values, false))
    return true;
  const kvnMaterialUICollector& materials = static_cast<const kvnDbRoadJunction&>(*junction).getMaterialUICollecorForRead();
  QStringList choices;
  if (!materials.getMaterialTabPossibleValues(path, choices))
    return false;
  for (const QString& c : choices)
    values.append(OdString::fromQString(c));
  return true;
}

bool OdDbXmlPropRoadJunction::getPropertyValues(OdPropContext& root) const
{
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::cast(openObject());
  if (junction.isNull())
    return false;
  const kvnDbRoadJunction& j = *junction;
  // Page 0 carries the parameters; any other page id gets the materials.
  if (getPageId() == 0)
  {
    SRoadJunctionParams params;
    j.getParams(params);
    OdPropContext category = root.addCategory(OD_T("RoadJunctionParams"));
    category.setVisibleName(tr("Road Junction Params"));
    params.getPropertyValues(j.database(), category, false);
  }
  else
    writeMaterialPage(j, root);
  return true;
}
