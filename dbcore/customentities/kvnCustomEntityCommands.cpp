// "CameraViewPlaceholder_create", "ucs", "showUcsPlane", "showNormals" and "hideNormals".
#include "kvnDbCameraViewPlaceholder.h"
#include "kvnCustomEntityCommandSet.h"
#include "kvnDbUcsPlane.h"
#include "kvnKeywordPrompt.h"

#include "IkvnAppProps.h"
#include "IkvnMessages.h"
#include "kvnServices.h"
#include "kvnPolyMeshSettings.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnIBimModule.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbUCSTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>

namespace {

// Looks the text up under the context "kvnCustomEntityCommands"; Qt returns the source text itself
// when no translation is loaded. Texts written with OD_T do not pass through here and stay as they
// are.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnCustomEntityCommands", text));
}

// Gives the commands a context whose database and user IO are both known to exist, so they use
// them without a test. A null context fails the cast like one of a foreign class and throws too.
// The commands call this outside their try blocks, so these errors reach the caller of the
// command.
OdDbCommandContext* dbContextOf(OdEdCommandContext* context)
{
  OdDbCommandContext* db = dynamic_cast<OdDbCommandContext*>(context);
  if (!db)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  if (!db->database() || !db->dbUserIO())
    throw OdError(eNoDatabase);
  return db;
}

// Prints the message and ends the command.
[[noreturn]] void endWith(OdEdUserIO* io, const OdString& message)
{
  // The text has to go out before the throw: kvnCmdUcs catches OdEdCancel without printing
  // anything. Since the function never returns, code after a call can rely on the tested condition
  // being false.
  io->putString(message);
  throw OdEdCancel();
}

// The keyword answered, by its position in the prompt's list; Enter takes the
// default shown.
int askKeyword(OdEdUserIO* io, const KeywordPrompt& prompt, const OdString& defaultKeyword = OdString())
{
  // An index of -1 stands for "no default", as in the first prompt of kvnCmdUcs.
  const int defaultIndex = defaultKeyword.isEmpty() ? -1 : prompt.indexOf(defaultKeyword);
  return io->getKeyword(prompt.promptText(), prompt.keywordList(), defaultIndex, 0);
}

// Compares positions in the prompt's list, so the answer must come from the same prompt. A
// negative answer matches no keyword.
bool is(const KeywordPrompt& prompt, int answer, const OdChar* keyword)
{
  return answer >= 0 && answer == prompt.indexOf(keyword);
}

// The view system takes over the current UCS before the repaint, so that the repaint already shows
// it. Without a view system there is nothing to do.
void refreshViews(OdDbDatabase* pDb)
{
  if (IkvnViewSystem* views = getViewSystem())
  {
    views->followCurrentUcs();
    views->refreshViews(pDb);
  }
}

// ---- ucs ------------------------------------------------------------------

void ucsSet(OdDbDatabase* pDb, OdEdUserIO* io)
{
  const OdString name = io->getString(OD_T("Name of the UCS to enable"));
  if (name.isEmpty())
    endWith(io, OD_T("The UCS name is empty"));
  OdDbUCSTablePtr table = pDb->getUCSTableId().safeOpenObject();
  const OdDbObjectId id = table->getAt(name);
  // Stops before the current UCS is touched, so an unknown name leaves the drawing as it was.
  if (id.isNull())
    endWith(io, OD_T("The UCS name is not available"));
  pDb->setCurrentUCS(id);
  refreshViews(pDb);
}

// Builds the axes from three points, then asks for a name until one of three ways out is taken:
// unnamed, updating an existing UCS, or adding a new one. Nothing is written to the drawing until
// the name is settled.
void ucsCreate(OdDbDatabase* pDb, OdEdUserIO* io)
{
  const OdGePoint3d origin = io->getPoint(OD_T("Specify origin"));
  const OdGePoint3d p1 = io->getPoint(OD_T("Specify X axis through point"));
  const OdGePoint3d p2 = io->getPoint(OD_T("Specify XY plane through point"));
  // Origin (0,0,0), X point (5,0,0) and plane point (3,4,0) give x = (1,0,0) and v = (0.6,0.8,0).
  // Their cross product is (0,0,0.8), normalized to z = (0,0,1), and z cross x gives y = (0,1,0).
  // The third point thus only picks the plane and the side of Y; it need not lie on the Y axis.
  const OdGeVector3d x = (p1 - origin).normal();
  const OdGeVector3d v = (p2 - origin).normal();
  const OdGeVector3d z = x.crossProduct(v).normal();
  const OdGeVector3d y = z.crossProduct(x).normal();
  // Coincident or collinear points give no axes.
  if (x.isZeroLength() || z.isZeroLength() || y.isZeroLength())
    endWith(io, OD_T("The points do not define a coordinate system"));
  const KeywordPrompt updateOrRename(OD_T("Update Rename"),
                                     OD_T("Do you want to update the existing UCS or rename the new one"),
                                     OD_T("Update"));
  // Choosing Rename returns here for another name; the points are kept and not asked for again.
  for (;;)
  {
    const OdString name = io->getString(OD_T("Name the UCS or leave unnamed"));
    if (name.isEmpty())
    {
      // An unnamed UCS is set directly from its origin and axes and leaves no record in the UCS
      // table.
      pDb->setCurrentUCS(origin, x, y);
      refreshViews(pDb);
      return;
    }
    OdDbUCSTablePtr table = pDb->getUCSTableId().safeOpenObject();
    const OdDbObjectId existing = table->getAt(name);
    if (!existing.isNull())
    {
      // Enter takes Update. Any other answer than Update leaves the existing record alone and asks
      // for a new name.
      if (!is(updateOrRename, askKeyword(io, updateOrRename, OD_T("Update")), OD_T("Update")))
        continue;
      // The record is changed in place, so it keeps its id and its name.
      OdDbUCSTableRecordPtr record = existing.safeOpenObject(OdDb::kForWrite);
      record->setOrigin(origin);
      record->setXAxis(x);
      record->setYAxis(y);
      pDb->setCurrentUCS(existing);
      return;
    }
    // The table was opened for reading to look the name up; adding a record needs it open for
    // writing.
    table->upgradeOpen();
    OdDbUCSTableRecordPtr record = OdDbUCSTableRecord::createObject();
    record->setName(name);
    record->setOrigin(origin);
    record->setXAxis(x);
    record->setYAxis(y);
    // The record is filled in before it joins the table, and the id returned by add is what makes
    // it current.
    pDb->setCurrentUCS(table->add(record));
    refreshViews(pDb);
    return;
  }
}

void ucsDelete(OdDbDatabase* pDb, OdEdUserIO* io)
{
  OdDbUCSTablePtr table = pDb->getUCSTableId().safeOpenObject(OdDb::kForWrite);
  const OdString name = io->getString(OD_T("Name to delete"));
  // An empty name becomes a null id, so it ends the command silently, just like an unknown name.
  const OdDbObjectId id = name.isEmpty() ? OdDbObjectId() : table->getAt(name);
  if (id.isNull())
    return;
  // The current UCS must not be erased, since the drawing would go on naming an erased record as
  // current.
  if (id == pDb->getUCSNAME())
    endWith(io, OD_T("The selected UCS to delete is currently in use, operation aborted"));
  // No is the default, so pressing Enter erases nothing.
  const KeywordPrompt sure(OD_T("Yes No"), OD_T("Are you sure?"), OD_T("No"));
  if (is(sure, askKeyword(io, sure, OD_T("No")), OD_T("Yes")))
    id.safeOpenObject(OdDb::kForWrite)->erase();
}

// Applies one visibility value in three places: the viewport record, the live view and the
// application variable. Settings and a missing model viewport end the command before any of them
// changes.
void ucsGrid(OdDbDatabase* pDb, OdEdUserIO* io)
{
  const KeywordPrompt grid(OD_T("Show Hide Toggle Settings"), OD_T("Do you want to show the grid"), OD_T("Show"));
  const int answer = askKeyword(io, grid, OD_T("Show"));
  if (is(grid, answer, OD_T("Settings")))
    endWith(io, tr("The grid settings are not available"));
  const OdDbObjectId vpId = pDb->activeViewportId();
  if (vpId.isNull())
    endWith(io, tr("The grid belongs to a model viewport: make model space current first"));
  OdDbViewportTableRecordPtr vp = vpId.safeOpenObject(OdDb::kForWrite);
  // Show gives true and Hide leaves false. Toggle takes the opposite of the viewport record, so a
  // grid that is on gives show = false. An answer outside the list returns with nothing changed.
  bool show = is(grid, answer, OD_T("Show"));
  if (is(grid, answer, OD_T("Toggle")))
    show = !vp->gridEnabled();
  else if (!show && !is(grid, answer, OD_T("Hide")))
    return;
  vp->setGridEnabled(show);
  // The record keeps the state in the drawing; the view on screen is switched separately, when
  // there is one.
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->activeView())
      view->setGridVisible(show);
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  // Listeners are told only when the variable was really stored, so they do not reread a value
  // that was refused.
  if (props && props->setValue(OD_T("Vars/UcsGridEnabled"), OdVariant(show), OD_T("bool")))
    if (IkvnServices* app = IkvnServices::instance())
      app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("ucsgridenabled"));
}

// Prints one row for each record and marks the current one with [*]. If the drawing has no valid
// current UCS id, no row is marked.
void ucsList(OdDbDatabase* pDb, OdEdUserIO* io)
{
  OdDbUCSTablePtr table = pDb->getUCSTableId().safeOpenObject();
  const OdDbObjectId current = pDb->getUCSNAME();
  io->putString(OD_T("List of available UCSs"));
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = it->getRecord();
    const bool isCurrent = current.isValid() && current == it->getRecordId();
    io->putString((isCurrent ? OD_T("[*] ") : OD_T("[ ] ")) + record->getName());
  }
}

// ---- normals ----------------------------------------------------------------

void switchNormals(OdEdCommandContext* pCmdCtx, bool shown)
{
  // The console is looked up before the setting changes, because the regeneration it runs is what
  // makes the change visible. Without a console the command is cancelled and the setting stays as
  // it was.
  OdDbDatabase* pDb = dbContextOf(pCmdCtx)->database();
  IkvnConsole* console = getConsole();
  if (!console)
    throw OdEdCancel();
  // The setting must be in place before regenall runs, or the meshes would be rebuilt with the old
  // value.
  kvnPolyMeshSettings::setShowNormals(shown);
  console->runCommandNow(QStringLiteral("regenall"), false, pDb);
}

} // namespace

// Asks for one option and hands over to the function for it. A cancel, whether from the user or
// from endWith, ends the command quietly; other errors, such as a failed open of a table, are not
// caught here and go to the caller.
void kvnCmdUcs::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dbContextOf(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* io = context->dbUserIO();
  const KeywordPrompt choice(OD_T("Set Create Delete Grid Icon List"));
  try
  {
    // There is no default here, so the user has to name an option.
    const int answer = askKeyword(io, choice);
    if (is(choice, answer, OD_T("Set")))
      ucsSet(pDb, io);
    else if (is(choice, answer, OD_T("Create")))
      ucsCreate(pDb, io);
    else if (is(choice, answer, OD_T("Delete")))
      ucsDelete(pDb, io);
    else if (is(choice, answer, OD_T("Grid")))
      ucsGrid(pDb, io);
    else if (is(choice, answer, OD_T("Icon")))
      io->putString(tr("The UCS icon settings are not available"));
    else if (is(choice, answer, OD_T("List")))
      ucsList(pDb, io);
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
}

// Adds a plane with fixed sizes, colors and material name without asking for anything.
void kvnCmdShowKvnDbUcsPlane::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* pDb = dbContextOf(pCmdCtx)->database();
  kvnDbUcsPlanePtr plane = kvnDbUcsPlane::createObject();
  plane->setDatabaseDefaults(pDb);
  plane->set(100, 100, 1, 1, OdCmEntityColor(128, 128, 128), OdCmEntityColor(255, 0, 0), OdCmEntityColor(0, 255, 0),
             OD_T("kvnDefaultUcsPlaneMaterial"));
  // The plane goes to model space even when a layout is the current space.
  OdDbBlockTableRecordPtr modelSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  modelSpace->appendOdDbEntity(plane);
}

void kvnCmdShowNormals::executeCommand(OdEdCommandContext* pCmdCtx) { switchNormals(pCmdCtx, true); }

void kvnCmdHideNormals::executeCommand(OdEdCommandContext* pCmdCtx) { switchNormals(pCmdCtx, false); }

// Collects two corners, the name of the shown view and perhaps a visibility configuration. The new
// entity joins the drawing as the very last step, so a cancel or an error at any earlier prompt
// leaves no half-filled placeholder behind.
void kvnCmdCameraViewPlaceholderCreate::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dbContextOf(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* io = context->dbUserIO();
  try
  {
    // The refusal is printed and, where the message service exists, also shown in a box. The throw
    // then lands in the OdEdCancel handler below, which reports the interruption.
    if (pDb->currentSpaceId() == pDb->getModelSpaceId())
    {
      const OdString text = tr("Command CameraViewPlaceholder_create can be called only from a paper space!");
      io->putError(text);
      if (IkvnMessages* app = kvnFindService<IkvnMessages>())
        app->messageBox(QStringLiteral("CameraViewPlaceholder_create: ") + tr("Warning").toQString(), text.toQString(),
                        QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
      throw OdEdCancel();
    }
    const OdGePoint3d first = io->getPoint(tr("First point:"));
    const OdGePoint3d second = io->getPoint(tr("Second point:"));
    kvnDbCameraViewPlaceholderPtr placeholder = kvnDbCameraViewPlaceholder::createObject();
    placeholder->setDatabaseDefaults(pDb);
    // Points that differ only in z give no rectangle either.
    if (first.isEqualTo(second, OdGeTol(1e-6, 1e-6)) ||
        placeholder->set(OdGePoint2d(first.x, first.y), OdGePoint2d(second.x, second.y)) != eOk)
      endWith(io, tr("Points are equal!"));

    // Without a view system the id stays null. Whatever does not open as a view table record ends
    // the command here, before the name is read from it.
    IkvnViewSystem* views = getViewSystem();
    const OdDbObjectId viewId = views ? views->currentNamedView(nullptr) : OdDbObjectId();
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::cast(viewId.openObject());
    if (view.isNull())
      endWith(io, tr("No named view of the model is shown: restore a named view first"));
    // The placeholder refers to the view by its name, not by its object id.
    placeholder->setNamedView(view->getName());
    // The BIM module offers its visibility configurations; without it, or
    // when the user cancels, the configuration stays empty.
    if (IkvnBimModule* bim = getBimModule())
    {
      const OdString conf = bim->selectVisibilityConfDialog();
      if (!conf.isEmpty())
        placeholder->setIfcVisibilityConf(conf);
    }

    // The current space is a layout here, as model space was refused at the start.
    OdDbBlockTableRecordPtr space = pDb->currentSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(placeholder);
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
    // Tells the console that the command did not complete; this covers the cancels thrown by
    // endWith as well.
    if (IkvnConsole* console = getConsole())
      console->commandInterrupted(pDb);
  }
  catch (const OdError& error)
  {
    io->putError(error.description());
    if (IkvnConsole* console = getConsole())
      console->commandInterrupted(pDb);
  }
}
