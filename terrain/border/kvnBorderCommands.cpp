#include "kvnBorderCommands.h"
#include "kvnSiteCurveCheck.h"

#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnOCTools.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnDbBorder.h"
#include "kvnDbXSpline.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"

#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"

#include <QDir>
#include <QMessageBox>
#include <QObject>

namespace {

OdDbDatabasePtr contextDatabase(OdEdCommandContext* pCmdCtx)
{
  return OdDbDatabase::cast(pCmdCtx->baseDatabase());
}

// A bracket still open after a build: said without blocking a run.
void warnPendingTransactions(const QString& title)
{
  if (!kvnDbBorder::doesHavePendingTransactions())
    return;
  if (IkvnApplication* app = getApplication())
    app->messageBox(title, QStringLiteral("kvnDbBorder::doesHavePendingTransactions() is true!"), QString(), QString(),
                    QMessageBox::Warning, QMessageBox::Ok, 0);
}

void refreshPalette(OdDbDatabase* pDb)
{
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(pDb, true);
}

kvnDbBorderPtr openMainBorderForWrite(OdDbDatabase* pDb)
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  if (id.isNull())
    return kvnDbBorderPtr();
  return kvnDbBorder::cast(id.openObject(OdDb::kForWrite).get());
}

} // namespace

QString kvnTriangleInfoCommand::logPath()
{
  return QDir(QDir::tempPath()).filePath(QStringLiteral("trg_log.txt"));
}

void kvnCreateContourLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnCreateConstrainCurveCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

int kvnCreateBorderCommand::getNumBasicEditablePoints(const OdDbSpline* spline)
{
  return spline ? (spline->numControlPoints() + 2) / 3 : 0;
}

bool kvnCreateBorderCommand::pointsEqual(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance)
{
  const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  for (double v : d)
    if (!(v >= -tolerance && v <= tolerance))
      return false;
  return true;
}

double kvnCreateBorderCommand::s_elevation = 0.0;
bool kvnCreateBorderCommand::s_autoBuild = true;
double kvnCreateBorderCommand::s_smoothingAngle = 50.0;
kvnOdDbSplineStaticEx::ToolBarInsertMode kvnCreateBorderCommand::s_insertMode =
  kvnOdDbSplineStaticEx::ToolBarInsertMode(0);

bool kvnCreateBorderCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  OdDbUnitsFormatter& units = pDb->formatter();
  OdPropContext category = root.addCategory(OD_T("CreateBorder_Parameters"));
  category.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  category.setExpandable(true);
  category.addProperty(m_prefix + OD_T("Elevation"), units.formatLinear(s_elevation), OD_T("distance"))
    .setVisibleName(OdString::fromQString(QObject::tr("Elevation")));
  category.addProperty(m_prefix + OD_T("AutoBuild"), s_autoBuild ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(OdString::fromQString(QObject::tr("Auto Build")));
  OdPropContext angle = category.addProperty(m_prefix + OD_T("SmoothingAngle"),
                                             units.formatAngle(s_smoothingAngle * 3.141592653589793 / 180.0),
                                             OD_T("angle"));
  angle.setVisibleName(OdString::fromQString(QObject::tr("Smoothing Angle")));
  angle.attr(OD_T("Min"), OD_T("0"));
  angle.attr(OD_T("Max"), OD_T("180"));
  angle.attr(OD_T("step"), OD_T("1"));
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    kvnIMultiMaterialEntity::getMaterialTabProperties(m_pMaterialCollector, root, false, false);
  return true;
}

bool kvnCreateBorderCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  const int slash = path.find(L'/');
  const OdString rest = slash < 0 ? OdString() : path.mid(slash + 1);
  try {
    if (rest == m_prefix + OD_T("Elevation")) {
      s_elevation = pDb->formatter().unformatLinear(value);
      return true;
    }
    if (rest == m_prefix + OD_T("AutoBuild")) {
      s_autoBuild = value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
      return true;
    }
    if (rest == m_prefix + OD_T("SmoothingAngle")) {
      s_smoothingAngle = pDb->formatter().unformatLinear(value);
      return true;
    }
  } catch (const OdError&) {
    // Text the formatter cannot read: the option keeps its value.
    return false;
  }
  int slot = -1;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager() &&
      kvnIMultiMaterialEntity::setMaterialTabProperty(m_pMaterialCollector, pDb.get(), path, value, slot)) {
    action = 12;
    return true;
  }
  return false;
}

void kvnCreateBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  IkvnApplication* app = getApplication();
  if (!kvnDbBorder::getMainBorderId(pDb.get()).isNull()) {
    if (app)
      app->messageBox(QObject::tr("Warning"), QObject::tr("Lot boundary already exists"), QString(), QString(),
                      QMessageBox::Warning, QMessageBox::Ok, 1000);
    return;
  }
  // The panel's material choices start from the terrain's defaults in every new drawing.
  if (!m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(kvnDbBorder::createMaterialManager(pDb.get()), OdDbObjectId());
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  border->setDatabaseDefaults(pDb.get(), false);
  border->resetUnits(pDb.get());
  // The new border leaves the drawing again on every way that does not complete it.
  struct EraseUnlessKept
  {
    kvnDbBorderPtr& border;
    bool keep = false;
    ~EraseUnlessKept()
    {
      if (!keep && !border->objectId().isNull() && !border->isErased()) {
        border->upgradeOpen();
        border->erase(true);
      }
    }
  } guard{border};
  kvnBaseSplineEditInterface edit;
  OdSmartPtr<kvnDbXSpline> spline(border.get());
  if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, s_insertMode, true, false, kvnOdDbSplineStaticEx::PointTangentsMode(0),
                                      nullptr, &edit))
    return;
  OdString message;
  if (!border->validate(message)) {
    pCmdCtx->userIO()->putString(message);
    return;
  }
  if (kvnRefuseSiteCurve(pCmdCtx, border.get(), true, pDb.get()))
    return;
  kvnCommandUtilities::addToDataBase(pDb, border);
  if (!kvnOCTools::isSplineClockWise(border.get()))
    border->reverseCurve();
  border->setMaterialManager(m_pMaterialCollector->materialManager());
  border->setParams(s_elevation, false);
  border->SetAutoBuild(s_autoBuild);
  border->setCreaseAngle(s_smoothingAngle, false);
  border->setCreatedBySurroundFile(false);
  border->AddExistingEntities(pDb.get());
  border->BuildTerrain(OdDbObjectId(), false);
  guard.keep = true;
  refreshPalette(pDb.get());
}

void kvnImportBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnRefineBorderLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorder::RebuildMainBorder(pDb.get(), OdDbObjectId(), true);
  warnPendingTransactions(QStringLiteral("kvnRefineBorderLineCommand::executeCommand"));
  refreshPalette(pDb.get());
}

void kvnTriangleInfoCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorderPtr pBorder = openMainBorderForWrite(pDb.get());
  if (pBorder.isNull())
    return;
  const OdGePoint3d picked = pCmdCtx->userIO()->getPoint(OdString::fromQString(QObject::tr("Pick center of triangle:")));
  const QString path = logPath();
  if (pBorder->writeTriangleLogByPoint2d(path, tagT_POINT2D{picked.x, picked.y}))
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("Triangle log written to %1").arg(path)));
  else
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("The triangle log cannot be written to %1").arg(path)));
}

void kvnExtractSectionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorderPtr pBorder = openMainBorderForWrite(pDb.get());
  if (pBorder.isNull())
    return;
  OdEdUserIO* io = pCmdCtx->userIO();
  const OdGePoint3d start = io->getPoint(OdString::fromQString(QObject::tr("Pick start point:")));
  const OdGePoint3d end = io->getPoint(OdString::fromQString(QObject::tr("Pick end point:")));
  TPolyline path;
  path.appendPoint(start);
  path.appendPoint(end);
  TPolyline profile;
  if (!pBorder->getElevationProfile(path, profile, true))
    return;
  OdGePoint3dArray points;
  for (TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v))
    points.push_back(v->getPoint());
  pBorder.release();
  if (points.size() < 2)
    return;
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, kvnDbXSpline::PointTangentsMode(0));
  if (spline.isNull())
    return;
  spline->setDatabaseDefaults(pDb.get());
  kvnCommandUtilities::addToDataBase(pDb, spline);
}

void kvnBuildTerrainCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = contextDatabase(pCmdCtx);
  kvnDbBorder::clearTerrainBuildRequest(pDb.get());
  IkvnApplication* app = getApplication();
  IkvnConsole* console = getConsole();
  OdDbObjectId trigger;
  // The reference is read only when it was given with the command: a posted
  // "BuildTerrain " without one builds with no trigger instead of waiting.
  if (console && console->isCommandLineInput(pCmdCtx) && console->hasMoreTextInput()) {
    const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
    if (app)
      trigger = app->objectIdFromReference(app->toQString(text), pDb.get());
  }
  if (!trigger.isValid() || trigger.isErased()) {
    trigger = OdDbObjectId();
  } else {
    // Only the objects that follow the terrain pass on as the build's trigger.
    OdDbObjectPtr pObject = trigger.openObject(OdDb::kForRead);
    const QString name = pObject.isNull() ? QString() : pObject->isA()->name().toQString();
    if (name != QLatin1String("kvnDbFence") && name != QLatin1String("kvnDbCurb") && name != QLatin1String("kvnDbAreaFill"))
      trigger = OdDbObjectId();
  }
  if (kvnDbBorder::RebuildMainBorder(pDb.get(), trigger, false) && app)
    app->showStatusMessage(QObject::tr("Execute: Build terrain"), 0);
  warnPendingTransactions(QStringLiteral("kvnBuildTerrainCommand::executeCommand"));
  refreshPalette(pDb.get());
}
