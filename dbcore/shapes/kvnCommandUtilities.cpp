/*
 * Asks the user for an entity or a spline on behalf of running commands, and manages the current
 * selection. The prompts are loops: picks come back as selection sets, while keywords, other typed
 * text and cancelling arrive as exceptions, which are mostly turned into a bool result plus output
 * arguments. Both spline entry points lead into one routine that alternates between drawing a new
 * spline and taking over a picked one. The prompting routines need a context that is an
 * OdDbCommandContext, whereas the console, view and palette services may be absent and are tested
 * before use.
 */
#include "kvnCommandUtilities.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbXSpline.h"
#include "kvnOCSplineNurbs.h"
#include "kvnToolBarCommandManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QCoreApplication>

namespace {

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnCommandUtilities", text));
}

// Without the properties service the hints stay off.
bool showKeywords()
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  return props && props->boolValue(OD_T("Vars/ShowCommandKeywords"), false);
}

// A null context fails the cast too and ends in the same exception, reported with a null class.
OdDbCommandContext* dbContextOf(OdEdCommandContext* context)
{
  OdDbCommandContext* db = dynamic_cast<OdDbCommandContext*>(context);
  if (!db)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  return db;
}

// The entity-finding panel: the command toolbar with Draw and Exit.
OdSmartPtr<ConfigurablePropBase> findEntityPanel(OdEdCommandContext* context, OdDbDatabase* db, bool allowDraw)
{
  // May be null for other kinds of context; the panel is still built, but its action handler then
  // reports every action as not handled.
  IkvnCommandContext* consoleContext = dynamic_cast<IkvnCommandContext*>(context);
  // The handlers keep the raw context and database pointers, so both must outlive the panel.
  return ConfigurablePropBase::create(
    OD_T("Options"),
    [allowDraw](OdPropContext& root) {
      kvnToolBarCommandManager::writeFindEntityToolbar(root, allowDraw, 0);
      return true;
    },
    [consoleContext, db](const OdString& path, const OdString&, OdPropSource::Action_t&) {
      if (!consoleContext)
        return false;
      // The test is a substring search, so the button name may stand anywhere in the path. Exit is
      // tested first and wins if a path holds both names.
      if (path.find(OD_T("Exit")) >= 0)
      {
        if (IkvnConsole* console = getConsole())
          console->cancelPrompt(db);
        return true;
      }
      if (path.find(OD_T("Draw")) >= 0)
      {
        // The button answers the waiting prompt as if the word had been typed, so findEntityTxt
        // handles click and keyboard in the same handlers.
        if (IkvnCommandInput* input = consoleContext->inputChannel())
          input->sendInput("Draw");
        return true;
      }
      return false;
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OD_T("Options"));
}

} // namespace

// Appends the entity to the active block table record. Null arguments are ignored.
void kvnCommandUtilities::addToDataBase(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbEntity> entity)
{
  if (entity.isNull() || database.isNull())
    return;
  // Only an entity with both a database and an owner counts as already placed. One that has a
  // database but no owner yet is still appended.
  if (entity->database() && !entity->ownerId().isNull())
    return;
  OdDbObjectPtr space = kvnDbCoreDrawing::activeBlockTableRecord(database).safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecord* record = dynamic_cast<OdDbBlockTableRecord*>(space.get());
  if (!record)
    throw OdError_NotThatKindOfClass(space->isA(), OdDbBlockTableRecord::desc());
  record->appendOdDbEntity(entity);
}

bool kvnCommandUtilities::findEntity(OdEdCommandContext* context, OdSmartPtr<OdDbEntity>& entity,
                                     const OdArray<OdRxClass*>& classes, bool allowDraw)
{
  return findEntityTxt(context, tr("Select entity"), entity, classes, allowDraw);
}

// True with an entity means a matching pick; true with a null entity means the user chose to draw
// instead, so callers that allow drawing must test for null. False means Exit, cancel or no
// graphics view.
bool kvnCommandUtilities::findEntityTxt(OdEdCommandContext* context, const OdString& prompt,
                                        OdSmartPtr<OdDbEntity>& entity, const OdArray<OdRxClass*>& classes,
                                        bool allowDraw)
{
  const bool hint = showKeywords();
  OdDbCommandContext* dbContext = dbContextOf(context);
  OdDbDatabase* db = dbContext->database();
  OdDbUserIO* io = dbContext->dbUserIO();
  OdSmartPtr<ConfigurablePropBase> panel = findEntityPanel(context, db, allowDraw);
  // Declared after the panel, so it is destroyed before the panel on every way out, exceptions
  // included.
  ConsoleTrackerScope scope(panel.get(), db);

  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOf(db) : nullptr;
  if (!view || !view->graphicsView())
    return false;

  // The hint setting changes only the visible text; the keywords below are accepted either way.
  const OdString text = hint ? prompt + (allowDraw ? tr(" [Draw / Exit]:") : tr(" [Exit]:")) : prompt + OD_T(":");
  const OdString keywords = allowDraw ? OD_T("Draw Exit") : OD_T("Exit");
  for (;;)
  {
    try
    {
      OdDbSelectionSetPtr selection = io->select(text, 0x402, nullptr, keywords);
      if (selection.isNull() || selection->numEntities() == 0)
      {
        // Nothing picked (Enter): what may be drawn on its own is drawn.
        if (!allowDraw)
          continue;
        entity.release();
        return true;
      }
      // Only the first entity of the selection is looked at, even if several were picked.
      OdDbObjectPtr object = selection->objectIdArray().first().safeOpenObject();
      OdDbEntity* picked = dynamic_cast<OdDbEntity*>(object.get());
      if (!picked)
        throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
      // An empty class list accepts any entity.
      if (classes.isEmpty())
      {
        entity = picked;
        return true;
      }
      // Null entries in the list are skipped. If no class matches, the loop simply prompts again
      // and the caller's entity stays as it was.
      for (OdRxClass* cls : classes)
        if (cls && picked->isA()->isDerivedFrom(cls))
        {
          entity = picked;
          return true;
        }
    }
    catch (const OdEdKeyword& keyword)
    {
      if (keyword.keyword() == OD_T("Draw"))
      {
        entity.release();
        return true;
      }
      if (keyword.keyword() == OD_T("Exit"))
        return false;
    }
    catch (const OdEdOtherInput& other)
    {
      // The same words can also arrive as free text instead of a keyword, so they get the same
      // answers here. Any other text leads to a new prompt.
      if (other.string() == OD_T("Draw"))
      {
        entity.release();
        return true;
      }
      if (other.string() == OD_T("Exit"))
        return false;
    }
    catch (const OdEdEmptyInput&)
    {
      // Enter: what may be drawn on its own is drawn; the others end as before.
      if (!allowDraw)
        throw;
      entity.release();
      return true;
    }
    catch (const OdEdCancel&)
    {
      return false;
    }
  }
}

// Returns the number of selected entities, except that a single entity that is not a curve gives
// 0. The curve is set only when the result is 1: with three entities selected the result is 3 and
// the argument is untouched.
int kvnCommandUtilities::getFirstSelectedCurve(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbCurve>& curve)
{
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(database.get()) : OdDbSelectionSetPtr();
  const int count = selection.isNull() ? 0 : static_cast<int>(selection->numEntities());
  if (count != 1)
    return count;
  OdDbObjectPtr object = selection->objectIdArray().first().openObject();
  if (object.isNull() || !object->isKindOf(OdDbCurve::desc()))
    return 0;
  curve = OdDbCurve::cast(object);
  return curve.isNull() ? 0 : 1;
}

bool kvnCommandUtilities::getSpline(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                                    kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish,
                                    bool hidePointType, kvnOdDbSplineStaticEx::PointTangentsMode pointMode,
                                    bool* alternativeChosen, IkvnSplineVertexInterface* vertexInterface)
{
  int kind = 0;
  OdDbObjectId picked;
  // A picked entity that cannot give an axis is asked for again at the selection prompt.
  const bool result = getSplineImpl(context, spline, insertMode, closeOnFinish, hidePointType, pointMode, false, true,
                                    kind, picked, vertexInterface, true);
  // Kind 2 cannot occur here, because the call above asks again after an unsuitable pick.
  if (alternativeChosen)
    *alternativeChosen = kind == 1;
  return result;
}

bool kvnCommandUtilities::getSplineEx(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                                      kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish,
                                      bool hidePointType, kvnOdDbSplineStaticEx::PointTangentsMode pointMode,
                                      bool offerShapes, bool convertCurves, int& kind, OdDbObjectId& pickedId,
                                      IkvnSplineVertexInterface* vertexInterface)
{
  // The final false makes an unsuitable pick end the call with kind 2 and its id in pickedId,
  // leaving the caller to deal with that entity.
  return getSplineImpl(context, spline, insertMode, closeOnFinish, hidePointType, pointMode, offerShapes, convertCurves,
                       kind, pickedId, vertexInterface, false);
}

// On a true result, kind tells what happened: 0 for a spline drawn or taken over, 1 for the shapes
// choice, 2 for a picked entity that gives no spline. False means Exit or cancel.
bool kvnCommandUtilities::getSplineImpl(OdEdCommandContext* context, OdSmartPtr<kvnDbXSpline>& spline,
                                        kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode, bool closeOnFinish,
                                        bool hidePointType, kvnOdDbSplineStaticEx::PointTangentsMode pointMode,
                                        bool offerShapes, bool convertCurves, int& kind, OdDbObjectId& pickedId,
                                        IkvnSplineVertexInterface* vertexInterface, bool askAgainForOtherClasses)
{
  const bool hint = showKeywords();
  kind = 0;
  OdDbCommandContext* dbContext = dbContextOf(context);
  OdDbUserIO* io = dbContext->dbUserIO();
  if (IkvnConsole* console = getConsole())
    console->clearSelection(nullptr);

  for (;;)
  {
    // Drawing step.
    bool select = false;
    while (!select)
    {
      // Cleared before each drawing pass, so that no object stored under this key by an earlier
      // pass is still there.
      context->setArbitraryData(OD_T("SplineObject"), nullptr);
      kvnOdDbSplineStaticEx::CreateSplineFirstPointAction action = kvnOdDbSplineStaticEx::ActionNothing;
      OdSmartPtr<OdDbSpline> drawn;
      try
      {
        drawn = kvnOdDbSplineStaticEx::createSplineInteractiveEx(context, insertMode, closeOnFinish, false, true,
                                                                 pointMode, spline, false, offerShapes,
                                                                 hidePointType, &action, vertexInterface);
      }
      catch (const OdEdCancel&)
      {
        return false;
      }
      if (!drawn.isNull())
      {
        if (!drawn->isKindOf(kvnDbXSpline::desc()))
          throw OdError_NotThatKindOfClass(drawn->isA(), kvnDbXSpline::desc());
        return true;
      }
      if (action == kvnOdDbSplineStaticEx::ActionShapes)
      {
        kind = 1;
        return true;
      }
      // Any other action without a drawn spline starts the drawing step again.
      select = action == kvnOdDbSplineStaticEx::ActionSelect;
    }

    // Selection step.
    OdString prompt = tr("Select one entity");
    if (hint)
      prompt += OD_T(" ") + tr("or [Draw/Exit]");
    prompt += OD_T(":");
    // The selection toolbar gets its own mode variable, so the caller's insertMode is not handed
    // to it.
    kvnOdDbSplineStaticEx::ToolBarInsertMode ownMode = kvnOdDbSplineStaticEx::InsertNone;
    kvnToolBarCommandManager toolbar(context, nullptr, ownMode, true);
    kvnDbXSplinePtr source;
    OdDbObjectPtr pickedObject;
    bool draw = false;
    while (source.isNull() && !draw)
    {
      try
      {
        OdDbSelectionSetPtr selection = io->select(prompt, 0x4000000A, nullptr, tr("Draw Exit"));
        // Exactly one entity is required; picking none or two prompts again.
        if (selection.isNull() || selection->numEntities() != 1)
          continue;
        pickedId = selection->objectIdArray().first();
        pickedObject = pickedId.safeOpenObject();
        if (pickedObject->isKindOf(kvnDbXSpline::desc()))
          source = kvnDbXSpline::cast(pickedObject);
        else if (convertCurves && pickedObject->isKindOf(OdDbCurve::desc()))
          source = kvnDbXSpline::fromDbCurve(OdDbCurve::cast(pickedObject));
        if (source.isNull())
        {
          if (askAgainForOtherClasses)
            continue;
          kind = 2;
          return true;
        }
      }
      catch (const OdEdKeyword& keyword)
      {
        // The keyword list was passed in translated form, so the comparison must use the
        // translated words as well.
        if (keyword.keyword() == tr("Draw"))
          draw = true;
        else if (keyword.keyword() == tr("Exit"))
          return false;
      }
      catch (const OdEdCancel&)
      {
        return false;
      }
    }
    // Goes back to the drawing step; the toolbar and the picked object go out of scope first.
    if (draw)
      continue;

    // Take the source over.
    if (spline.isNull())
      spline = kvnDbXSpline::createObject();
    // A spline that is not yet in a database needs no upgrade. For a resident one the earlier open
    // state is remembered and restored after the change.
    const bool wasWritable = spline->isWriteEnabled() || !spline->objectId().isValid();
    if (!wasWritable)
      spline->upgradeOpen();
    const kvnPointModeArray modes = source->pointModes();
    kvnOCSplineNurbs d;
    d.read(source);
    const OdResult res = spline->setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots,
                                              d.weights, d.pointTol, d.knotTol);
    if (res != eOk)
      throw OdError(res);
    // Set after the geometry, because the modes belong to the points that have just been copied
    // from the source.
    spline->setPointModes(modes, true);
    if (!wasWritable)
      spline->downgradeOpen();
    // A picked plain spline is consumed; derived entities and other curves stay.
    if (source.get() == pickedObject.get()
        && OdString(pickedObject->isA()->name()).iCompare(OD_T("kvnDbXSpline")) == 0)
    {
      // The picked object was opened without write access, so it is upgraded before erasing. A
      // converted curve never gets here, since its source is a different object from the picked
      // one.
      pickedObject->upgradeOpen();
      pickedObject->erase(true);
    }
    return true;
  }
}

// Makes the entity the sole selection. An entity without a valid id is ignored and the existing
// selection stays.
void kvnCommandUtilities::selectEntity(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<OdDbEntity> entity)
{
  if (entity.isNull() || !entity->objectId().isValid())
    return;
  IkvnConsole* console = getConsole();
  if (console)
  {
    console->clearSelection(database.get());
    if (OdDbSelectionSetPtr selection = console->workingSelectionSet(database.get()))
      selection->append(entity->objectId());
  }
  if (IkvnViewSystem* views = getViewSystem())
    views->showSelected(true, entity->objectId());
  // Refreshed only after the set has been refilled, and the palette after that, so both work from
  // the new selection.
  if (console)
    console->refreshSelection(database.get());
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(database.get());
}

void kvnCommandUtilities::unselectAllEntity()
{
  if (IkvnConsole* console = getConsole())
    console->clearSelection(nullptr);
}
