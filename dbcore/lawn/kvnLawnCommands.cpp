#include "kvnLawnCommands.h"
#include "kvnLawnNeighbours.h"
#include "kvnSiteCurveCheck.h"
#include "OdDbCurve.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "kvnCommandUtilities.h"
#include "kvnLawnCommandSet.h"
#include "kvnDbXSpline.h"
#include "kvnToolBarCommandManager.h"
#include "ConfigurablePropBase.h"
#include "OdDbXmlPropLawn.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdDbEditScopes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Kept between the runs of "lawn". The continuation is tied to a token:
// only a run of "lawn" that the command itself asked for (resume == token)
// finishes a pending lawn, so a continuation whose macro was cancelled
// cannot take a later drawing's newest entity.
struct LawnCommandState
{
  kvnOdDbSplineStaticEx::ToolBarInsertMode insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  bool pending = false;
  bool shapeDrawn = false;
  OdDbObjectId remembered;
  unsigned token = 0;
  unsigned resume = 0;
};

LawnCommandState& lawnState()
{
  static LawnCommandState state;
  return state;
}

void clearContinuation()
{
  LawnCommandState& s = lawnState();
  s.pending = false;
  s.shapeDrawn = false;
  s.remembered = OdDbObjectId();
  s.resume = 0;
}

void runLawnAgain(OdDbDatabase* db, bool queued)
{
  if (IkvnConsole* console = getConsole())
  {
    if (queued)
      console->executeCommand(QStringLiteral("lawn"), false, db, 0, false);
    else
      console->runMacro(QStringLiteral("lawn"), false, db);
  }
}

// The command's tool panel: the Lawn, Hatch and Report pages over the
// lawn the command makes, shown at the console while the command runs.
class LawnToolPanel
{
public:
  LawnToolPanel(OdDbDatabase* db, const kvnDbLawnPtr& lawn)
  {
    for (OdPropBasePtr (*create)() : {&OdDbXmlPropLawn::create, &OdDbXmlPropLawnHatch::create,
                                      &OdDbXmlPropLawnReport::create})
    {
      OdSmartPtr<OdDbXmlPropLawn> page = OdDbXmlPropLawn::cast(create());
      page->SetLocalLawn(lawn, db);
      OdDbXmlPropLawn* p = page.get();
      OdSmartPtr<ConfigurablePropBase> panel = ConfigurablePropBase::create(
        p->getDisplayName(), [p](OdPropContext& root) { return p->getPropertyValues(root); },
        [p](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
          return p->setPropertyValue(path, value, action);
        },
        [p](const OdString& path, OdStringArray& values, OdStringArray& icons) {
          return p->getPropertyPossibleValues(path, values, icons);
        },
        OD_T("Entity"));
      panel->setPageIndex(p->getPageIndex());
      m_pages.push_back(page);
      m_panels.push_back(panel);
      m_shown.emplace_back(new ConsoleTrackerScope(panel.get(), db));
    }
  }
  ~LawnToolPanel()
  {
    // Removed from the console before the pages they forward to go.
    m_shown.clear();
  }

private:
  std::vector<OdSmartPtr<OdDbXmlPropLawn>> m_pages;
  std::vector<OdSmartPtr<ConfigurablePropBase>> m_panels;
  std::vector<std::unique_ptr<ConsoleTrackerScope>> m_shown;
};

// Once per refused contour, on the console: a lawn whose layout failed has
// told it already.
void warnInvalidContour(kvnDbLawn* lawn)
{
  if (lawn && lawn->lastReport().toQString() != kvnDbLawn::invalidContourText())
    lawn->reportInvalidContour();
}

// A drawn contour a lawn can use: closed, more than two control points, all
// at the same height, and an outline a site object may have.
bool usableDrawnContour(const kvnDbXSpline* spline)
{
  const int n = spline->numControlPoints();
  if (n <= 2 || !spline->isClosed())
    return false;
  if (!kvnSiteCurveFault(spline, true, spline->database()).isEmpty())
    return false;
  OdGePoint3d previous, point;
  spline->getControlPointAt(0, previous);
  for (int i = 1; i < n; ++i)
  {
    spline->getControlPointAt(i, point);
    if (std::fabs(point.z - previous.z) > 1e-10)
      return false;
    previous = point;
  }
  return true;
}

// Finishes a pending lawn with the entity, telling the user when its layout failed.
void finishWith(OdDbDatabase* db, const kvnDbLawnPtr& lawn, const OdDbObjectId& id)
{
  OdDbEntityPtr shape = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
  if (shape.isNull())
    return;
  if (!createLawnFromShape(db, lawn, shape))
    warnInvalidContour(lawn.get());
}
} // namespace

void kvnLawnShapeCommandEnded(bool cancelled)
{
  if (cancelled && lawnState().shapeDrawn)
    clearContinuation();
}

void kvnResetLawnCommandState()
{
  clearContinuation();
  lawnState().insertMode = kvnOdDbSplineStaticEx::InsertSingle;
}

bool kvnLawnContinuationPending() { return lawnState().pending; }

bool createLawnFromShape(OdDbDatabase* database, kvnDbLawnPtr lawn, OdDbEntity* shape)
{
  if (!shape || lawn.isNull() || !database)
    return false;
  // An area shape is checked by its own layout; a plain curve here.
  const OdDbCurve* curve = OdDbCurve::cast(shape).get();
  if (curve && !shape->isKindOf(kvnDbPolyShapeBase::desc()) && !kvnSiteCurveFault(curve, true, database).isEmpty())
    return false;
  lawn->resetUnits(database);
  if (!shape->isWriteEnabled())
    shape->upgradeOpen();
  kvnCommandUtilities::addToDataBase(database, lawn);
  if (shape->isKindOf(kvnDbPolyShapeBase::desc()))
  {
    lawn->takeHatchPropertiesOf(*static_cast<const kvnDbPolyShapeBase*>(shape), false);
  }
  lawn->setColor(shape->color());
  lawn->setMaterial(shape->materialId());
  lawn->setSourceEntity(OdDbEntityPtr(shape));
  lawn->updateResults();
  if (!lawn->hasResult())
  {
    // No layout: the contour stays, the lawn goes.
    lawn->erase();
    return false;
  }
  if (IkvnConsole* console = getConsole())
  {
    console->clearSelection(database);
    console->entitiesChanged(database);
  }
  shape->erase();
  return true;
}

void _lawn_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  if (!db)
    return;
  LawnCommandState& state = lawnState();
  IkvnConsole* console = getConsole();
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  // The lawn stays out of the drawing until it has a contour: a run that
  // makes no lawn leaves nothing behind.
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->setDatabaseDefaults(db);
  lawn->LoadFromIniFile(db);

  if (state.pending && state.resume == state.token && state.token != 0)
  {
    const bool shapeDrawn = state.shapeDrawn;
    const OdDbObjectId remembered = state.remembered;
    clearContinuation();
    if (app)
      app->suspendRenderSessions();
    try
    {
      if (shapeDrawn)
      {
        const OdDbObjectId newest = console ? console->newestEntity(db) : OdDbObjectId();
        if (newest.isValid() && newest != remembered)
          finishWith(db, lawn, newest);
      }
      else if (remembered.isValid())
        finishWith(db, lawn, remembered);
    }
    catch (...)
    {
    }
    if (app)
      app->resumeRenderSessions();
    if (state.insertMode == kvnOdDbSplineStaticEx::InsertMulti)
      runLawnAgain(db, true);
    return;
  }
  // A continuation that nobody resumed is stale.
  clearContinuation();

  const LawnToolPanel toolPanel(db, lawn);
  kvnDbXSplinePtr spline = kvnDbXSpline::createObject();
  spline->setDatabaseDefaults(db);
  if (console)
    console->refreshToolPanels();
  int kind = 0;
  OdDbObjectId picked;
  bool given = false;
  try
  {
    given = kvnCommandUtilities::getSplineEx(pCmdCtx, spline, state.insertMode, true, false,
                                             kvnOdDbSplineStaticEx::Sharp, true, false, kind, picked);
  }
  catch (const OdEdCancel&)
  {
    given = false;
  }
  if (!given)
  {
    lawn->SaveToIniFile(db);
    if (!spline->objectId().isNull() && !spline->isErased())
      spline->erase();
    return;
  }
  if (kind == 2 && picked.isValid())
  {
    state.remembered = picked;
    state.pending = true;
    state.shapeDrawn = false;
    state.resume = state.token = state.token + 1;
    lawn->SaveToIniFile(db);
    runLawnAgain(db, false);
  }
  else if (kind == 1)
  {
    state.remembered = console ? console->newestEntity(db) : OdDbObjectId();
    state.shapeDrawn = true;
    state.pending = true;
    const unsigned token = state.token = state.token + 1;
    if (!spline->objectId().isNull() && !spline->isErased())
      spline->erase();
    lawn->SaveToIniFile(db);
    // After this command has ended: the rectangle command, then "lawn"
    // again, which finishes the lawn when the rectangle was drawn.
    QTimer::singleShot(0, [db, token]() {
      IkvnConsole* c = getConsole();
      if (!c)
        return;
      c->runMacro(QStringLiteral("Shape2d"), false, db);
      LawnCommandState& s = lawnState();
      if (!s.pending || s.token != token)
        return;
      s.resume = token;
      c->runMacro(QStringLiteral("lawn"), false, db);
    });
    return;
  }
  else
  {
    bool made = false;
    if (usableDrawnContour(spline))
    {
      kvnCommandUtilities::addToDataBase(db, spline);
      made = createLawnFromShape(db, lawn, spline);
      if (!made)
        warnInvalidContour(lawn.get());
    }
    else
    {
      warnInvalidContour(lawn.get());
      if (!spline->objectId().isNull() && !spline->isErased())
        spline->erase();
    }
    lawn->SaveToIniFile(db);
    // A refused contour ends the command: multi insert goes on after a lawn only.
    if (!made)
      return;
  }
  if (!state.pending && state.insertMode == kvnOdDbSplineStaticEx::InsertMulti)
    runLawnAgain(db, true);
}

void _lawnupdate_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  IkvnConsole* console = getConsole();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!db || !console || !app)
    return;
  // The reference is read from the prompt and from scripts alike.
  if (!console->keywordPromptMode() && !console->hasTextInput(pCmdCtx))
    return;
  OdDbObjectId id;
  QString text;
  try
  {
    text = pCmdCtx->userIO()->getString(OD_T("Object ID:"), OdEd::kInpDefault, OdString()).toQString().trimmed();
    id = app->objectFromReference(text, db);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  // A word that is no reference is said; one of an object gone since it was
  // posted is passed over.
  if (!id.isValid() || id.isErased())
  {
    if (!IkvnDrawingIdentity::hasReferenceForm(text))
      pCmdCtx->userIO()->putError(OdString::fromQString(IkvnDrawingIdentity::noObjectText(text)));
    return;
  }
  kvnLawnNeighbours::laidOut(db, id);
  // The lawn's results built again from its inputs: the program's own rebuild.
  OdDbRebuildScope rebuilding;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (object.isNull() || !object->isKindOf(kvnDbLawn::desc()))
  {
    pCmdCtx->userIO()->putError(
      OdString::fromQString(QObject::tr("\"%1\" is not a lawn: nothing was updated.").arg(text)));
    return;
  }
  kvnDbLawn* lawn = static_cast<kvnDbLawn*>(object.get());
  lawn->invalidateResults(true);
  lawn->updateResults();
  console->entitiesChanged(nullptr);
}
