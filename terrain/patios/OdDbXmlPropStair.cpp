#include "OdDbXmlPropStair.h"

#include "kvnDbStair.h"
#include "kvnMaterialUICollector.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdVariant.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropStair::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropStair>::createObject());
}

namespace {

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }
OdString latin(const char* text) { return OdString::fromQString(QLatin1String(text)); }

kvnDbStairPtr stairOf(const OdPropBase* source)
{
  OdDbObjectPtr object = source->openObject();
  return object.isNull() ? kvnDbStairPtr() : kvnDbStair::cast(object);
}

struct StairRow
{
  const char* key;
  const char* label;
  double SStairParameters::*field;
};

// The page's lengths before "ReverseSide", in page order.
const StairRow kRows[] = {
  {"Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), &SStairParameters::Elevation},
  {"Height", QT_TRANSLATE_NOOP("QObject", "Height"), &SStairParameters::Height},
  {"MaxRise", QT_TRANSLATE_NOOP("QObject", "Max Rise"), &SStairParameters::MaxRise},
  {"FirstTreadRun", QT_TRANSLATE_NOOP("QObject", "First Tread Run"), &SStairParameters::FirstTreadRun},
  {"TreadRun", QT_TRANSLATE_NOOP("QObject", "Others Tread Run"), &SStairParameters::TreadRun},
  {"ThicknessCovering", QT_TRANSLATE_NOOP("QObject", "Thickness Covering"), &SStairParameters::ThicknessCovering},
  {"OverhangCovering", QT_TRANSLATE_NOOP("QObject", "OverhangCovering"), &SStairParameters::OverhangCovering},
};

void store(kvnDbStair* stair, const SStairParameters& p)
{
  stair->setParams(p.Elevation, p.Height, p.MaxRise, p.FirstTreadRun, p.TreadRun, p.ReverseSide, p.ThicknessCovering,
                   p.OverhangCovering, true);
}

} // namespace

bool OdDbXmlPropStair::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  kvnDbStairPtr stair = stairOf(this);
  if (stair.isNull())
    return false;
  OdDbDatabase* db = stair->database();
  if (!stair->isWriteEnabled())
    stair->upgradeOpen();
  SStairParameters params = stair->params();
  if (path == OD_T("STAIR_BOM_SHOW"))
  {
    stair->getBOMForWrite().setShown(kvnPageSwitchValue(value));
    return true;
  }
  const OdString prefix = OD_T("Stair Params/");
  for (const StairRow& r : kRows)
    if (path == prefix + latin(r.key))
    {
      if (!kvnReadDrawingLength(db, value, params.*(r.field)))
        return false;
      store(stair, params);
      return true;
    }
  if (path == prefix + OD_T("ReverseSide"))
  {
    params.ReverseSide = kvnPageSwitchValue(value);
    store(stair, params);
    return true;
  }
  kvnMaterialUICollector& materials = stair->getMaterialUICollecorForWrite();
  int slot = -1;
  if (materials.hasMaterialManager() && materials.setMaterialTabProperty(db, path, value, slot))
  {
    if (slot >= 0)
      stair->updatePolyMesh(slot);
    return true;
  }
  return false;
}

bool OdDbXmlPropStair::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropStair::getPropertyValues(OdPropContext& root) const
{
  kvnDbStairPtr stair = stairOf(this);
  if (stair.isNull())
    return false;
  switch (getPageId())
  {
  case 0:
  {
    const SStairParameters& params = stair->params();
    OdPropContext c = root.addCategory(OD_T("Stair Params"));
    c.setVisibleName(tr("Stair Params"));
    for (const StairRow& r : kRows)
      c.addProperty(latin(r.key), OdPropContext::valueToString(this, OdVariant(params.*(r.field)), OD_T("distance")),
                    OD_T("distance"))
        .setVisibleName(tr(r.label));
    c.addProperty(OD_T("ReverseSide"), OdPropContext::valueToString(this, OdVariant(params.ReverseSide), OD_T("bool")),
                  OD_T("bool"))
      .setVisibleName(tr("Reverse Side"));
    return true;
  }
  case 1:
  {
    const kvnMaterialUICollector& materials = stair->getMaterialUICollecorForRead();
    if (materials.hasMaterialManager())
      materials.getMaterialTabProperties(root, true, true);
    return true;
  }
  case 2:
    kvnWriteBomPage(this, root, stair->getBOMForRead(), stair->database(), OD_T("STAIR_BOM_ID"),
                    OD_T("STAIR_BOM_SHOW"), OD_T("STAIR"));
    return true;
  default:
    return true;
  }
}
