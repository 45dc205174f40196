// The pool's parameter page "Swim Pool Params" and its settings group: the
// defaults, the page writer and setter, the combo choices, the stored values
// with the unit they were written in, and the ranges.
#include "kvnSwimPoolRecords.h"

#include "kvnDbSwimPool.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSitePropSupport.h"
#include "kvnTerrainCommandSupport.h"

#include "OdPropContext.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"
#include "IkvnDrawingUnits.h"

#include <QObject>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using kvnSiteProp::latin;

// Saving and loading both take the section name from here, so they address the same group.
QString group() { return kvnDbSwimPool::getIniSectionName(); }

// Leads every parameter's path: pagePath("Depth") gives "Swim Pool Params/Depth".
OdString pagePrefix() { return latin(SSwimPoolParameters::pageCategory()) + OD_T("/"); }

} // namespace

// This text is part of the property paths and must stay untranslated; the translated label is set
// separately as the visible name.
const char* SSwimPoolParameters::pageCategory() { return "Swim Pool Params"; }

OdString SSwimPoolParameters::pagePath(const char* key) { return pagePrefix() + latin(key); }

void SSwimPoolParameters::setDefaults(OdDbDatabase* pDb)
{
  kvnSetParameterDefaults(pDb, *this, kvnSwimPoolParameters());
}

bool SSwimPoolParameters::getPropertyValues(OdDbDatabase*, OdPropContext& parent, bool withoutBuildMode) const
{
  OdPropContext c = parent.addCategory(latin(pageCategory()));
  c.setVisibleName(OdString::fromQString(QObject::tr("Swim Pool Params")));
  kvnWriteParameterPage(c, *this, kvnSwimPoolParameters(), withoutBuildMode);
  return true;
}

// Succeeds if the edit call returns true and also reports the path as taken, so a path that
// belongs to another page yields false.
bool SSwimPoolParameters::setPropertyValue(OdDbDatabase* pDb, const OdString& path, const OdString& value)
{
  bool taken = false;
  return kvnEditParameterPage(pDb, pagePrefix(), path, value, *this, kvnSwimPoolParameters(), taken) && taken;
}

bool SSwimPoolParameters::getPropertyPossibleValues(const OdString& path, OdStringArray& values)
{
  return kvnParameterChoices<SSwimPoolParameters>(pagePrefix(), path, kvnSwimPoolParameters(), values);
}

void SSwimPoolParameters::saveToSettings(OdDbDatabase* pDb) const
{
  kvnSaveParameters(pDb, group(), *this, kvnSwimPoolParameters());
}

// Defaults go in first, so a field the load leaves alone already has a value; validation comes
// last, to cover both sources.
void SSwimPoolParameters::loadFromSettings(OdDbDatabase* pDb)
{
  setDefaults(pDb);
  kvnLoadParameters(pDb, group(), *this, kvnSwimPoolParameters());
  validate(pDb);
}

// After the table's ranges are applied, signs are dropped and both heights are capped by the
// depth. Depth must be made positive before it serves as the cap. With Depth 2, an AboveGround of
// -3 becomes 3 and then 2, and a WaterLevel of 2.5 becomes 2.
void SSwimPoolParameters::validate(OdDbDatabase* pDb)
{
  kvnClampParameters(pDb, *this, kvnSwimPoolParameters());
  Depth = std::fabs(Depth);
  WaterLevel = std::fabs(WaterLevel);
  AboveGround = std::fabs(AboveGround);
  AboveGround = std::min(AboveGround, Depth);
  WaterLevel = std::min(WaterLevel, Depth);
}
