#include "kvnPatiosCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSplineObjectCommand.h"

#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandStrings.h"
#include "kvnCommandUtilities.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnPatiosOwners.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "IkvnDrawingIdentity.h"

#include <QObject>

namespace {

const char* const kPatioCategory = "Patio_Parameters";
const char* const kStairCategory = "Stair_Parameters";

bool canPickIn(OdDbDatabase* pDb)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOf(pDb) : nullptr;
  return view && view->graphicsView();
}

// The entity's spline drawn with sharp corners, closed or open, the first
// point's terrain height going to the command's Elevation through Edit, the
// insert mode kept in insertMode: false on a cancel or for a curve the check
// refuses.
template <class Edit, class Entity>
bool drawSpline(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, Entity* entity, int& insertMode, bool closed)
{
  Edit edit(pDb);
  kvnDbXSplinePtr spline(entity);
  auto mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(insertMode);
  const bool drawn = kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, closed, false, kvnOdDbSplineStaticEx::Sharp,
                                                    nullptr, &edit);
  insertMode = int(mode);
  return drawn && !kvnDropRefusedSiteCurve(pCmdCtx, entity, closed, pDb);
}

} // namespace

kvnPatioSplineEditInterface::kvnPatioSplineEditInterface(OdDbDatabase* pDb)
  : kvnFirstPointElevationInterface(pDb, &kvnPatioCommand::options().Elevation)
{
}

kvnStairSplineEditInterface::kvnStairSplineEditInterface(OdDbDatabase* pDb)
  : kvnFirstPointElevationInterface(pDb, &kvnStairCommand::options().Elevation)
{
}

template class kvnSiteOptionsPanelCommandOf<kvnPatioCommand, kvnPatioCommandOptions>;
template class kvnSiteOptionsPanelCommandOf<kvnStairCommand, kvnStairCommandOptions>;

// ---- Patio

kvnPatioCommand::kvnPatioCommand() : kvnSiteOptionsPanelCommandOf(OD_T("Patio"), kPatioCategory, OD_T("PTP_")) {}

std::vector<kvnCommandOption> kvnPatioCommand::optionTable()
{
  kvnPatioCommandOptions& o = options();
  return {
    {"Constrained", "Constrained", "Constrained", nullptr, &o.Constrained},
    {"Elevation", "Elevation", "Elevation", &o.Elevation, nullptr},
    {"AboveGround", "Above Ground", "AboveGround", &o.AboveGround, nullptr},
    {"HorizontalOffset", "Horizontal Offset", "HorizontalOffset", &o.HorizontalOffset, nullptr},
    {"Tickness", "Tickness", "Tickness", &o.Thickness, nullptr},
    {"BottomTickness", "Bottom Tickness", "BottomTickness", &o.BottomThickness, nullptr},
  };
}

void kvnPatioCommand::storeOptions(OdDbDatabase* pDb)
{
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->materialManager()->saveMaterialsToIni();
  kvnSiteCommandOptions::writeSettings(pDb, kvnDbPatio::getIniSectionName(), optionTable(), options().InsertMode);
}

void kvnPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return;
  kvnPatioCommandOptions& o = options();
  // The lengths from the defaults in metres, as for the stair: reading the
  // settings converts them, stored or not, into the drawing's unit (a second
  // drawing in millimetres would otherwise scale them once more).
  const kvnPatioCommandOptions defaults;
  o.Elevation = defaults.Elevation;
  o.AboveGround = defaults.AboveGround;
  o.HorizontalOffset = defaults.HorizontalOffset;
  o.Thickness = defaults.Thickness;
  o.BottomThickness = defaults.BottomThickness;
  kvnSiteCommandOptions::readSettings(pDb, kvnDbPatio::getIniSectionName(), optionTable(), o.InsertMode);
  kvnDbPatioPtr patio = kvnNewSiteEntity<kvnDbPatio>(pDb, nullptr);
  kvnKeepMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb, &kvnDbPatio::createMaterialManager);
  const OdArray<OdRxClass*> owners = kvnPatioOwners::patioOwnerClasses();
  for (;;)
  {
    kvnCommandUtilities::unselectAllEntity();
    // Without a view to pick in there is no owner to ask for: the patio is free.
    OdDbEntityPtr owner;
    if (canPickIn(pDb) &&
        !kvnCommandUtilities::findEntityTxt(pCmdCtx, OdString::fromQString(QObject::tr("Select entity to associate Patio")),
                                            owner, owners, true))
      break;
    if (!drawSpline<kvnPatioSplineEditInterface>(pCmdCtx, pDb, patio.get(), o.InsertMode, true))
      break;
    if (!kvnOCTools::isSplineClockWise(patio.get()))
      patio->reverseCurve();
    kvnCommandUtilities::addToDataBase(pDb, patio);
    if (!owner.isNull())
      kvnPatioOwners::addPatio(owner.get(), patio.get());
    patio->setMaterialManager(m_pMaterialCollector->materialManager());
    patio->setParams(o.Elevation, o.AboveGround, o.HorizontalOffset, o.Thickness, o.BottomThickness, o.Constrained, true);
    if (o.InsertMode != int(kvnOdDbSplineStaticEx::InsertMulti))
    {
      storeOptions(pDb);
      m_pMaterialCollector.reset();
      return;
    }
    kvnTakeNextSiteEntity(pDb, patio);
  }
  // The patio of this pass never reached the drawing: it is released as it is.
  patio.release();
  storeOptions(pDb);
  m_pMaterialCollector.reset();
}

// ---- Stair

kvnStairCommand::kvnStairCommand() : kvnSiteOptionsPanelCommandOf(OD_T("Stair"), kStairCategory, OD_T("STA_")) {}

std::vector<kvnCommandOption> kvnStairCommand::optionTable()
{
  kvnStairCommandOptions& o = options();
  return {
    {"Elevation", "Elevation", "Elevation", &o.Elevation, nullptr},
    {"Height", "Height", "Height", &o.Height, nullptr},
    {"MaxRise", "Max Rise", "MaxRise", &o.MaxRise, nullptr},
    {"FirstTreadRun", "First Tread Run", "FirstTreadRun", &o.FirstTreadRun, nullptr},
    {"TreadRun", "Tread Run", "TreadRun", &o.TreadRun, nullptr},
    {"ReverseSide", "Reverse Side", "ReverseSide", nullptr, &o.ReverseSide},
    {"ThicknessCovering", "Thickness Covering", "ThicknessCovering", &o.ThicknessCovering, nullptr},
    {"OverhangCovering", "Overhang Covering", "OverhangCovering", &o.OverhangCovering, nullptr},
  };
}

void kvnStairCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return;
  IkvnConsole* console = getConsole();
  // The pool argument comes only with a command string.
  QString ownerArgument;
  if (console && console->hasTextInput(pCmdCtx))
  {
    const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("EntityOwner:")));
    ownerArgument = kvnToQString(text);
  }
  kvnStairCommandOptions& o = options();
  // The lengths from the record's defaults in metres: reading the settings
  // converts them, stored or not, into the drawing's unit. The side stays.
  const bool reverseSide = o.ReverseSide;
  static_cast<SStairParameters&>(o) = SStairParameters();
  o.ReverseSide = reverseSide;
  kvnSiteCommandOptions::readSettings(pDb, kvnDbStair::getIniSectionName(), optionTable(), o.InsertMode);
  kvnDbStairPtr stair = kvnNewSiteEntity<kvnDbStair>(pDb, nullptr);
  kvnKeepMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb, &kvnDbStair::createMaterialManager);
  const bool askPool = ownerArgument.compare(QLatin1String("SwimPool"), Qt::CaseInsensitive) == 0;
  const OdArray<OdRxClass*> pools = kvnPatioOwners::stairCarrierClasses();
  for (;;)
  {
    if (!drawSpline<kvnStairSplineEditInterface>(pCmdCtx, pDb, stair.get(), o.InsertMode, false))
    {
      stair.release();
      return;
    }
    kvnCommandUtilities::addToDataBase(pDb, stair);
    stair->setMaterialManager(m_pMaterialCollector->materialManager());
    if (askPool && canPickIn(pDb))
    {
      // Exit or cancel leaves the stair free.
      OdDbEntityPtr pool;
      if (kvnCommandUtilities::findEntityTxt(pCmdCtx, OdString::fromQString(QObject::tr("Select entity to attach")), pool,
                                             pools, false) &&
          !pool.isNull())
        stair->SetCutEntityObjectId(pool->objectId(), false);
    }
    stair->setParams(o.Elevation, o.Height, o.MaxRise, o.FirstTreadRun, o.TreadRun, o.ReverseSide,
                     o.ThicknessCovering, o.OverhangCovering, true);
    m_pMaterialCollector->materialManager()->saveMaterialsToIni();
    kvnSiteCommandOptions::writeSettings(pDb, kvnDbStair::getIniSectionName(), optionTable(), o.InsertMode);
    if (o.InsertMode != int(kvnOdDbSplineStaticEx::InsertMulti))
      return;
    kvnTakeNextSiteEntity(pDb, stair);
  }
}

namespace {

// The patio the user picks; null after Exit or a cancel. The input adds the
// colon (or the keyword list) to the prompt.
kvnDbPatioPtr pickPatio(OdEdCommandContext* pCmdCtx)
{
  OdArray<OdRxClass*> classes;
  classes.append(kvnDbPatio::desc());
  OdDbEntityPtr picked;
  if (!kvnCommandUtilities::findEntityTxt(pCmdCtx, OdString::fromQString(QObject::tr("Select patio")), picked, classes,
                                          false) ||
      picked.isNull())
    return kvnDbPatioPtr();
  return kvnDbPatio::cast(picked->objectId().openObject(OdDb::kForWrite));
}

// The patio is closed and built again after the command, named by its object reference.
void rebuildLater(OdDbDatabase* pDb, kvnDbPatioPtr& patio)
{
  const OdDbObjectId patioId = patio->objectId();
  patio.release();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (app && console)
    console->queueCommand(kvnCommandWithReference(QString::fromLatin1(kvnCmdInvalidateEntity),
                                                  app->objectReference(patioId)),
                          false, pDb, 0);
}

// The patio the user picks in the drawing, changed by change(patio) and
// built again after the command; nothing when change says false.
template <class Change>
void changePickedPatio(OdDbDatabase* db, OdEdCommandContext* pCmdCtx, Change change)
{
  if (!db)
    return;
  kvnDbPatioPtr patio = pickPatio(pCmdCtx);
  if (patio.isNull() || !change(patio.get()))
    return;
  rebuildLater(db, patio);
}

} // namespace

void kvnDetachPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  changePickedPatio(getDatabase(), pCmdCtx, [](kvnDbPatio* patio) {
    patio->detachFromOwner();
    return true;
  });
}

void kvnAttachPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  changePickedPatio(getDatabase(), pCmdCtx, [&](kvnDbPatio* patio) {
    const OdArray<OdRxClass*> owners = kvnPatioOwners::patioOwnerClasses();
    OdDbEntityPtr owner;
    if (!kvnCommandUtilities::findEntityTxt(pCmdCtx, OdString::fromQString(QObject::tr("Select entity to attach")),
                                            owner, owners, false) ||
        owner.isNull())
      return false;
    const OdDbObjectId ownerId = owner->objectId();
    owner.release();
    patio->attachToOwner(ownerId.openObject(OdDb::kForWrite));
    return true;
  });
}

void kvnAddPatiosCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnPatioCommand>();
  commands.add<kvnDetachPatioCommand>();
  commands.add<kvnAttachPatioCommand>();
  commands.add<kvnStairCommand>();
}
