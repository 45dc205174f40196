#include "kvnProfileSolidsCommands.h"

#include "kvnCommandUtilities.h"
#include "kvnDbCuttingShape.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

kvnDbCuttingShapePtr newCuttingShape(OdDbDatabase* db, const OdDbEntity* traitsFrom)
{
  kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
  shape->setDatabaseDefaults(db);
  shape->resetUnits(db);
  if (traitsFrom)
    kvnCopyEntityTraits(shape.get(), traitsFrom);
  return shape;
}

} // namespace

void kvnExtrudeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnSweepCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnRevolveCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

kvnCuttingShapeCommand::Panel& kvnCuttingShapeCommand::panel()
{
  static Panel values;
  return values;
}

void kvnCuttingShapeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  Panel& values = panel();
  values.deepness = kvnFieldEntityUnitTransform::getDefaultDistance(db.get(), -0.1);
  values.cutSize = kvnFieldEntityUnitTransform::getDefaultDistance(db.get(), 1.0);
  kvnDbCuttingShapePtr shape = newCuttingShape(db.get(), nullptr);
  for (;;)
  {
    kvnCommandUtilities::unselectAllEntity();
    kvnDbXSplinePtr spline(shape.get());
    // Exit or cancel: the shape without an outline was never added.
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, values.insertMode, true, false, kvnOdDbSplineStaticEx::Sharp))
      return;
    if (!kvnOCTools::isSplineClockWise(shape.get()))
      shape->reverseCurve();
    kvnCommandUtilities::addToDataBase(db, shape);
    shape->setParams(values.deepness, values.cutSize, values.active);
    kvnCommandUtilities::selectEntity(db, shape);
    if (values.insertMode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnDbCuttingShapePtr next = newCuttingShape(db.get(), shape.get());
    if (shape->isWriteEnabled())
      shape->downgradeOpen();
    shape = next;
  }
}

bool kvnCuttingShapeCommand::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  const Panel& values = panel();
  OdPropContext params = root.addCategory(category());
  params.setVisibleName(kvnTerrainTr(QObject::tr("Cutting Shape Params")));
  params.addProperty(OD_T("Deepness"), OdPropContext::valueToString(this, values.deepness, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Deepness")));
  params.addProperty(OD_T("CutSize"), OdPropContext::valueToString(this, values.cutSize, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Cut Size")));
  params.addProperty(OD_T("Active"), values.active ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Active")));
  return true;
}

bool kvnCuttingShapeCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  Panel& values = panel();
  const OdString head = OdString(category()) + OD_T("/");
  double* length = path == head + OD_T("Deepness") ? &values.deepness
                   : path == head + OD_T("CutSize") ? &values.cutSize
                                                    : nullptr;
  if (length)
  {
    // Text that is no length is refused; the value stays.
    try
    {
      *length = db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    return true;
  }
  if (path == head + OD_T("Active"))
  {
    values.active = value.iCompare(OD_T("True")) == 0;
    return true;
  }
  return false;
}

bool kvnCuttingShapeCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}
