#include "kvnConsoleCommands.h"

#include "OdDbAuditInfo.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdResBuf.h"
#include "OdDbSymbolTable.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"

#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleService.h"

#include "IkvnViewSystem.h"
#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdRxDictionary.h"
#include "OdRxObjectImpl.h"

#include "IkvnAppProps.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnProjectManager.h"
#include "kvnCommandStrings.h"
#include "IkvnEngineRender.h"
#include "OdDbHostAppServices.h"

#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QTimer>
#include <QPointer>
#include <QSet>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The symbols of a drawing that purging never removes: its defaults and current ones.
QSet<OdDbStub*> keptSymbols(OdDbDatabase* pDb)
{
  QSet<OdDbStub*> kept;
  for (const OdDbObjectId& id :
       {pDb->getLayerZeroId(), pDb->clayer(), pDb->getTextStyleStandardId(), pDb->textstyle(),
        pDb->getDimStyleStandardId(), pDb->dimstyle(), pDb->getLinetypeByLayerId(), pDb->getLinetypeByBlockId(),
        pDb->getLinetypeContinuousId(), pDb->celtype(), pDb->globalMaterialId(), pDb->byLayerMaterialId(),
        pDb->byBlockMaterialId(), pDb->getCMATERIAL(), pDb->getModelSpaceId(), pDb->getPaperSpaceId()})
    if (!id.isNull())
      kept.insert(id.stub());
  return kept;
}

void addRecords(OdDbObjectIdArray& ids, const OdDbObjectId& tableId, const QSet<OdDbStub*>& kept)
{
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableId.openObject());
  if (pTable.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    if (!kept.contains(it->getRecordId().stub()))
      ids.append(it->getRecordId());
}

} // namespace

int kvnPurgeUnusedSymbols(OdDbDatabase* pDb)
{
  const QSet<OdDbStub*> kept = keptSymbols(pDb);
  int removed = 0;
  // A pass frees what the symbols it removed used: again until one removes nothing.
  for (;;)
  {
    OdDbObjectIdArray ids;
    addRecords(ids, pDb->getBlockTableId(), kept);
    addRecords(ids, pDb->getLayerTableId(), kept);
    addRecords(ids, pDb->getTextStyleTableId(), kept);
    addRecords(ids, pDb->getLinetypeTableId(), kept);
    addRecords(ids, pDb->getDimStyleTableId(), kept);
    if (OdDbDictionaryPtr pMaterials = OdDbDictionary::cast(pDb->getMaterialDictionaryId(false).openObject()))
      for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next())
        if (!kept.contains(it->objectId().stub()) && !it->objectId().isErased())
          ids.append(it->objectId());
    pDb->purge(ids);
    int pass = 0;
    for (const OdDbObjectId& id : ids)
    {
      // Layout blocks and other records that refuse to go stay.
      try
      {
        OdDbObjectPtr pObj = id.openObject(OdDb::kForWrite);
        if (!pObj.isNull() && pObj->erase() == eOk)
          ++pass;
      }
      catch (const OdError&)
      {
      }
    }
    if (pass == 0)
      return removed;
    removed += pass;
  }
}

namespace {

class kvnConsoleCommand : public OdEdCommand
{
public:
  typedef std::function<void(OdEdCommandContext*)> Body;

  static OdEdCommandPtr create(const char* name, OdInt32 flags, Body body)
  {
    OdSmartPtr<kvnConsoleCommand> command = OdRxObjectImpl<kvnConsoleCommand>::createObject();
    command->m_name = OdString(name);
    command->m_flags = flags;
    command->m_body = std::move(body);
    return command;
  }

  OdString groupName() const override { return OdString(kvnConsoleService::commandGroup()); }
  OdString globalName() const override { return m_name; }
  void execute(OdEdCommandContext* pCmdCtx) override { m_body(pCmdCtx); }
  OdInt32 flags() const override { return m_flags; }

protected:
  kvnConsoleCommand() = default;

private:
  OdString m_name;
  OdInt32 m_flags = kModal;
  Body m_body;
};

const OdInt32 kNoUndo = OdEdCommand::kNoUndoMarker;

struct Commands
{
  kvnConsoleService* console;

  kvnConsoleDocument* documentOf(OdEdCommandContext* ctx) const
  {
    kvnConsoleDocument* doc = console->document(ctx->baseDatabase());
    return doc ? doc : console->currentDocument();
  }

  bool wordsWait() const { return console->input()->hasPendingWords(); }

  // Asks only when the command text or a script's next line carries the
  // answer, or a person can type it.
  bool mayAsk() const { return console->hasMoreTextInput() || console->isInteractive(); }

  // An optional text: the next word, or empty.
  QString optionalText(OdEdCommandContext* ctx, const char* prompt) const
  {
    if (!wordsWait())
      return QString();
    return ctx->userIO()->getString(OdString(prompt), OdEd::kGstAllowSpaces).toQString();
  }

  // A dialog for a person at the command line, a prompt for typed input.
  QString openPath(OdEdCommandContext* ctx, const char* prompt) const
  {
    if (console->isInteractive() && !console->hasTextInput(ctx)) {
      // The program's own file dialog when its host services are there.
      IkvnDocuments* app = kvnFindService<IkvnDocuments>();
      if (app && app->hostAppServices())
        return app->hostAppServices()
          ->fileDialog(0, OD_T("Open"), OD_T("dwg"), OdString::kEmpty, OD_T("Drawing (*.dwg)|*.dwg|All files (*.*)|*.*||"))
          .toQString();
      return QFileDialog::getOpenFileName(console->dock() ? console->dock()->window() : nullptr,
                                          QObject::tr("Open"), QString(), QObject::tr("Drawings (*.dwg);;All files (*)"));
    }
    return ctx->userIO()->getFilePath(OdString(prompt), OdEd::kGfpForOpen).toQString();
  }

  // A new drawing from the template named, else from the one the program's
  // options name for qnew (a name relative to the template folder option),
  // when that file exists. A word naming a ".dwg" file that does not exist is
  // the drawing to make: from the options' template, saved there at once
  // (its folder made), so that every qsave writes there without asking.
  void qnew(OdEdCommandContext* ctx)
  {
    QString path = optionalText(ctx, "Template file <none>:");
    QString target;
    if (path.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) && !QFileInfo::exists(path) &&
        !QFileInfo(path).isSymLink())
    {
      target = path;
      path.clear();
    }
    if (path.isEmpty())
      if (IkvnAppProps* props = getAppProps())
      {
        const QString name =
          props->stringValue(OD_T("Options/Files/TemplateSettings/FileNameForQNew"), OdString()).toQString();
        const QString folder =
          props->stringValue(OD_T("Options/Files/TemplateSettings/FileLocation"), OdString()).toQString();
        const QString file = name.isEmpty() ? QString() : QDir(folder).absoluteFilePath(name);
        if (!file.isEmpty() && QFileInfo(file).isFile())
          path = file;
      }
    if (console->newDrawing(path) && !target.isEmpty())
    {
      QDir().mkpath(QFileInfo(target).absolutePath());
      console->saveDrawing(console->currentDocument(), target);
    }
  }

  void open(OdEdCommandContext* ctx)
  {
    const QString path = openPath(ctx, "File to open:");
    if (path.isEmpty())
      return;
    console->openDrawing(path, ctx->userIO());
  }

  void qsave(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to save."), true);
      return;
    }
    saveTo(doc, doc->path.isEmpty() ? console->askSavePathFor(doc, ctx->userIO()) : doc->path);
  }

  void saveas(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to save."), true);
      return;
    }
    saveTo(doc, console->askSavePathFor(doc, ctx->userIO()));
  }

  // The drawing saved at path; a project file there names the project to
  // save as, with its drawings.
  void saveTo(kvnConsoleDocument* doc, const QString& path)
  {
    if (!path.endsWith(QLatin1String(".kvnPrj"), Qt::CaseInsensitive))
    {
      console->saveDrawing(doc, path);
      return;
    }
    if (!getProjectManager())
    {
      console->output(QStringLiteral("No project is open to save as \"%1\": nothing was written.").arg(path), true);
      return;
    }
    console->executeCommand(kvnCommandWithPath(QLatin1String(kvnCmdSaveProjectAs), path), false, nullptr, 0, false);
  }

  void close(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to close."), true);
      return;
    }
    console->closeDocument(doc->database(), true);
  }

  // Activates the document window of the title typed.
  void syswindow(OdEdCommandContext* ctx)
  {
    const QString title = ctx->userIO()->getString(OD_T("Window title:"), OdEd::kGstAllowSpaces).toQString();
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QMainWindow* window = app ? app->mainWindow() : nullptr;
    if (window)
      for (QMdiSubWindow* sub : window->findChildren<QMdiSubWindow*>())
        if (sub->windowTitle() == title && sub->mdiArea())
        {
          sub->mdiArea()->setActiveSubWindow(sub);
          return;
        }
    console->output(QStringLiteral("No window \"%1\".").arg(title));
  }

  void quit(OdEdCommandContext*)
  {
    while (kvnConsoleDocument* doc = console->currentDocument())
      if (!console->closeDocument(doc->database(), true))
      {
        console->output(QStringLiteral("Quit cancelled."));
        return;
      }
    console->quitApplication();
  }

  // One step without a prompt when single, else the number of steps typed.
  void undoRedo(OdEdCommandContext* ctx, bool undo, bool single = false)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
      return;
    int steps = 1;
    if (!single && wordsWait())
      steps = ctx->userIO()->getInt(OD_T("Number of steps <1>:"), OdEd::kInpDefault, 1);
    OdDbDatabase* db = doc->database();
    for (int i = 0; i < steps; ++i)
    {
      if (undo ? !db->hasUndo() : !db->hasRedo())
      {
        console->output(undo ? QStringLiteral("Nothing to undo.") : QStringLiteral("Nothing to redo."));
        break;
      }
      if (undo)
        db->undo();
      else
        db->redo();
    }
    // What the steps took away is no longer selected: the palette and the
    // grips drop it with the selection.
    const bool dropped = doc->dropErasedSelected(true);
    console->refreshDisplay(db);
    if (dropped)
      console->refreshSelection(db);
  }

  void regen(OdEdCommandContext* ctx, bool all)
  {
    IkvnViewSystem* views = getViewSystem();
    if (!views)
      return;
    if (all)
    {
      QList<OdDbDatabase*> databases;
      console->openDatabases(databases);
      for (OdDbDatabase* db : databases)
        views->refreshViews(db);
    }
    else if (kvnConsoleDocument* doc = documentOf(ctx))
      views->refreshViews(doc->database());
  }

  // "Extents" and "All" fit the drawing into its views, a number or "nX"
  // zooms about the middle by that factor, "Window" shows the rectangle of
  // two corners.
  void zoom(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    IkvnViewSystem* views = getViewSystem();
    if (!doc || !views)
    {
      console->input()->clearPendingWords();
      return;
    }
    OdDbDatabase* db = doc->database();
    int option = 0;
    double factor = 0.0;
    if (mayAsk())
    {
      try
      {
        const QString answer =
          ctx->userIO()
            ->getString(OD_T("Zoom [Extents/All/Window] or scale factor (nX) <Extents>:"), OdEd::kInpDefault,
                        OdString::kEmpty, OD_T("Extents All Window"))
            .toQString()
            .trimmed();
        if (answer.isEmpty())
        {
          views->zoomExtents(db);
          return;
        }
        QString number = answer;
        if (number.endsWith(QLatin1Char('x'), Qt::CaseInsensitive))
          number.chop(1);
        bool ok = false;
        factor = number.toDouble(&ok);
        if (!ok || !(factor > 0.0) || !std::isfinite(factor))
        {
          console->output(QStringLiteral("Zoom: \"%1\" is no option and no scale factor.").arg(answer), true);
          return;
        }
        option = -1;
      }
      catch (const OdEdKeyword& keyword)
      {
        option = keyword.keywordIndex();
      }
    }
    if (option < 0)
      views->zoomViews(db, factor);
    else if (option == 2)
      zoomWindow(ctx, views->viewOfDatabase(db));
    else
      views->zoomExtents(db);
  }

  // The renderer the current drawing's view shows: a registered view kind
  // ("UnrealRender" for "Navigation"), or empty for the drawing view.
  void viewkind(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    IkvnViewSystem* views = getViewSystem();
    IkvnView* view = doc && views ? views->viewOfDatabase(doc->database()) : nullptr;
    if (!view)
    {
      console->input()->clearPendingWords();
      return;
    }
    QString kind;
    if (mayAsk())
      kind = ctx->userIO()
               ->getString(OD_T("View kind <drawing view>:"), OdEd::kInpDefault, OdString::kEmpty)
               .toQString()
               .trimmed();
    if (!kind.isEmpty() && !views->hasViewKind(kind))
    {
      console->output(QStringLiteral("Viewkind: \"%1\" is no view kind.").arg(kind), true);
      return;
    }
    view->setRenderer(kind);
  }

  // The real-time viewer's render settings panel in a dock of the main window
  // (a tool window without one), made once per window and shown again after.
  void enginesettings(OdEdCommandContext*)
  {
    static QPointer<QDockWidget> toolWindow;
    IkvnEngineRender* engine = kvnFindService<IkvnEngineRender>();
    if (!engine)
    {
      console->output(QStringLiteral("The real-time viewer is not loaded."), true);
      return;
    }
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QMainWindow* window = app ? app->mainWindow() : nullptr;
    const QString name = QStringLiteral("EngineRenderSettings");
    QDockWidget* dock = window ? window->findChild<QDockWidget*>(name) : toolWindow.data();
    if (!dock)
    {
      dock = new QDockWidget(QCoreApplication::translate("kvnConsole", "Render Settings"), window);
      dock->setObjectName(name);
      QWidget* panel = engine->createSettingsWidget(dock);
      if (!panel)
      {
        delete dock;
        console->output(QStringLiteral("The real-time viewer gives no settings panel."), true);
        return;
      }
      dock->setWidget(panel);
      if (window)
        app->addDockWidget(name, dock, Qt::RightDockWidgetArea, QSize(340, 640));
      else
      {
        dock->setFloating(true);
        toolWindow = dock;
      }
      if (panel->metaObject()->indexOfSlot("refresh(QString,QString)") >= 0)
        QMetaObject::invokeMethod(panel, "refresh", Q_ARG(QString, QString()), Q_ARG(QString, QString()));
    }
    dock->show();
    dock->raise();
  }

  void zoomWindow(OdEdCommandContext* ctx, IkvnView* view)
  {
    const OdGePoint3d a = ctx->userIO()->getPoint(OD_T("First corner:"));
    const OdGePoint3d b = ctx->userIO()->getPoint(OD_T("Opposite corner:"), OdEd::kGptRectFrame);
    if (!view)
      return;
    // The corners measured along the view's right and up directions.
    const OdGeVector3d toTarget = view->target() - view->position();
    const OdGeVector3d up = view->upVector().normal();
    const OdGeVector3d right = toTarget.crossProduct(up).normal();
    const OdGeVector3d diagonal = b - a;
    const double width = std::fabs(diagonal.dotProduct(right)), height = std::fabs(diagonal.dotProduct(up));
    if (!(width > 1e-9) || !(height > 1e-9))
    {
      console->output(QStringLiteral("Zoom: the window has no area."), true);
      return;
    }
    const OdGePoint3d middle = a + diagonal / 2.0;
    view->setView(middle - toTarget, middle, up, width, height, 50.0, view->isPerspective());
    view->refresh(false);
  }

  void viewDirection(OdEdCommandContext* ctx)
  {
    int option = 0;
    if (mayAsk())
      option = ctx->userIO()->getKeyword(OD_T("View [Top/Bottom/Left/Right/Front/Back/Restore]:"),
                                         OD_T("Top Bottom Left Right Front Back Restore"), 0);
    IkvnViewSystem* views = getViewSystem();
    kvnConsoleDocument* doc = documentOf(ctx);
    if (option == 6)
    {
      // A named view of the drawing shown in its view, as the views list shows it.
      const QString name = ctx->userIO()->getString(OD_T("Named view to restore:"), OdEd::kGstAllowSpaces).toQString();
      if (!views || !doc || !views->applyNamedView(name.trimmed(), doc->database()))
        console->output(QStringLiteral("There is no named view \"%1\" to restore.").arg(name.trimmed()), true);
      return;
    }
    IkvnView* view = views && doc ? views->viewOfDatabase(doc->database()) : nullptr;
    if (!view)
      return;
    static const OdGeVector3d directions[] = {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, -1), OdGeVector3d(-1, 0, 0),
                                              OdGeVector3d(1, 0, 0),  OdGeVector3d(0, -1, 0), OdGeVector3d(0, 1, 0)};
    const OdGeVector3d up = option < 2 ? OdGeVector3d(0, 1, 0) : OdGeVector3d(0, 0, 1);
    const double distance = std::max((view->position() - view->target()).length(), 1.0);
    view->setView(view->target() + directions[option] * distance, view->target(), up, view->fieldWidth(),
                  view->fieldHeight(), 50.0, false);
    view->refresh(false);
  }

  // "purge all * Y", as one text or typed at the prompts: removes the unused
  // symbols of the drawing. Other forms are not available yet.
  void purge(OdEdCommandContext* ctx)
  {
    // Without answers nothing is removed.
    if (!mayAsk())
    {
      console->output(QStringLiteral("Purge: nothing was removed."));
      return;
    }
    QString what, names;
    bool confirmed = false;
    {
      what = ctx->userIO()
               ->getString(OD_T("Enter type of unused objects to purge [Blocks/Dimstyles/LAyers/LTypes/MAterials/STyles/All]:"))
               .toQString()
               .trimmed();
      names = ctx->userIO()->getString(OD_T("Enter name(s) to purge <*>:")).toQString().trimmed();
      if (names.isEmpty())
        names = QStringLiteral("*");
      confirmed = ctx->userIO()->getKeyword(OD_T("Remove the unused objects? [Yes/No] <Yes>:"), OD_T("Yes No"), 0) == 0;
    }
    if (what.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0 &&
        what.compare(QLatin1String("a"), Qt::CaseInsensitive) != 0)
    {
      console->input()->clearPendingWords();
      console->output(QStringLiteral("Purge: only \"All\" is available in this version; nothing was removed."));
      return;
    }
    if (names != QLatin1String("*"))
    {
      console->output(QStringLiteral("Purge: only the name \"*\" is available in this version; nothing was removed."));
      return;
    }
    OdDbDatabasePtr pDb = OdDbDatabase::cast(ctx->baseDatabase());
    if (pDb.isNull())
    {
      kvnConsoleDocument* doc = documentOf(ctx);
      pDb = doc ? doc->database() : nullptr;
    }
    if (pDb.isNull() || !confirmed)
    {
      console->output(QStringLiteral("Purge: nothing was removed."));
      return;
    }
    const int removed = kvnPurgeUnusedSymbols(pDb);
    console->output(QStringLiteral("Purge: %1 unused objects were removed.").arg(removed));
  }

  void audit(OdEdCommandContext* ctx)
  {
    int answer = 1;
    if (wordsWait())
      answer = ctx->userIO()->getKeyword(OD_T("Fix any errors detected? [Yes/No] <No>:"), OD_T("Yes No"), 1);
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
      return;
    // The errors are reported through the drawing's host services as they are found.
    OdDbAuditInfo info;
    info.setFixErrors(answer == 0);
    info.setHostAppServices(doc->database()->appServices());
    doc->database()->auditDatabase(&info);
    if (info.numErrors() == 0)
      console->output(QStringLiteral("Audit done: no errors were reported."));
    else
      console->output(QStringLiteral("Audit done: %1 errors found, %2 fixed.").arg(info.numErrors()).arg(info.numFixes()));
  }

  // Thin adapters until the property system and the drop handling exist:
  // they read their arguments and say what would be done.
  void setprop(OdEdCommandContext* ctx)
  {
    const QString path = ctx->userIO()->getString(OD_T("Property path:"), OdEd::kGstAllowSpaces).toQString();
    const QString value = ctx->userIO()->getString(OD_T("Value:"), OdEd::kGstAllowSpaces).toQString();
    console->output(QStringLiteral("setprop: \"%1\" would be set to \"%2\".").arg(path, value));
  }

  void dropgeom(OdEdCommandContext* ctx)
  {
    const OdGePoint3d point = ctx->userIO()->getPoint(OD_T("Drop point:"));
    console->output(QStringLiteral("dropgeom: pasting geometry from another program is not supported (at %1,%2,%3).")
                      .arg(point.x)
                      .arg(point.y)
                      .arg(point.z));
  }

  // The drawing's current space, open for adding; null (and said) without a drawing.
  OdDbBlockTableRecordPtr spaceToDrawIn(OdEdCommandContext* ctx) const
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to draw in."), true);
      return OdDbBlockTableRecordPtr();
    }
    return OdDbBlockTableRecord::cast(doc->database()->currentSpaceId().openObject(OdDb::kForWrite));
  }

  // Segments from point to point until an empty answer.
  void line(OdEdCommandContext* ctx)
  {
    OdDbBlockTableRecordPtr space = spaceToDrawIn(ctx);
    if (space.isNull())
      return;
    OdGePoint3d from = ctx->userIO()->getPoint(OD_T("Specify first point:"));
    for (;;)
    {
      OdGePoint3d to;
      try
      {
        // A rubber band from the last point, which snaps that need one
        // (perpendicular, tangent) take.
        to = ctx->userIO()->getPoint(OD_T("Specify next point:"), OdEd::kInpThrowEmpty | OdEd::kGptRubberBand);
      }
      catch (const OdEdEmptyInput&)
      {
        return;
      }
      OdDbLinePtr segment = OdDbLine::createObject();
      segment->setDatabaseDefaults(space->database());
      segment->setStartPoint(from);
      segment->setEndPoint(to);
      space->appendOdDbEntity(segment);
      from = to;
    }
  }

  void circle(OdEdCommandContext* ctx)
  {
    OdDbBlockTableRecordPtr space = spaceToDrawIn(ctx);
    if (space.isNull())
      return;
    const OdGePoint3d center = ctx->userIO()->getPoint(OD_T("Specify center point:"));
    const double radius = ctx->userIO()->getDist(OD_T("Specify radius:"));
    if (!(radius > 0.0) || !std::isfinite(radius))
    {
      console->output(QStringLiteral("The radius must be a positive number."), true);
      return;
    }
    OdDbCirclePtr shape = OdDbCircle::createObject();
    shape->setDatabaseDefaults(space->database());
    shape->setCenter(center);
    shape->setRadius(radius);
    space->appendOdDbEntity(shape);
  }

  // Erases the working selection, or what is selected at the prompt.
  void erase(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to erase from."), true);
      return;
    }
    OdDbDatabase* db = doc->database();
    OdDbSelectionSetPtr chosen = console->workingSelectionSet(db);
    if (chosen.isNull() || chosen->numEntities() == 0)
    {
      OdDbCommandContextPtr dbCtx = OdDbCommandContext::cast(ctx);
      if (dbCtx.isNull())
        return;
      chosen = dbCtx->dbUserIO()->select(OD_T("Select objects:"));
    }
    const OdDbObjectIdArray ids = chosen->objectIdArray();
    console->clearSelection(db);
    unsigned erased = 0, locked = 0;
    std::map<OdDbStub*, bool> lockedLayers;  // each layer read once
    for (const OdDbObjectId& id : ids)
    {
      if (OdDbEntityPtr entity = OdDbEntity::cast(id.openObject()); !entity.isNull())
      {
        auto layer = lockedLayers.find(entity->layerId());
        if (layer == lockedLayers.end())
        {
          OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::cast(entity->layerId().openObject());
          layer = lockedLayers.emplace(entity->layerId(), !record.isNull() && record->isLocked()).first;
        }
        if (layer->second)
        {
          ++locked;
          continue;
        }
      }
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (object.isNull())
        continue;
      object->erase();
      ++erased;
    }
    console->output(QStringLiteral("%1 object(s) erased.").arg(erased));
    if (locked > 0)
      console->output(QStringLiteral("%1 object(s) on a locked layer left as they are.").arg(locked));
  }

  // A floating viewport of the current paper layout from two corners,
  // showing the model's extents. The layout's first viewport is its paper
  // space itself: the first floating one brings it along.
  void mview(OdEdCommandContext* ctx)
  {
    kvnConsoleDocument* doc = documentOf(ctx);
    if (!doc)
    {
      console->output(QStringLiteral("There is no drawing to place a viewport in."), true);
      return;
    }
    OdDbDatabase* db = doc->database();
    if (db->getTILEMODE())
    {
      console->output(QStringLiteral("Viewports are placed in a paper layout: make one current first (TILEMODE 0 "
                                     "or CTAB)."),
                      true);
      return;
    }
    const OdGePoint3d a = ctx->userIO()->getPoint(OD_T("Specify corner of viewport:"));
    const OdGePoint3d b = ctx->userIO()->getPoint(OD_T("Specify opposite corner:"), OdEd::kGptRectFrame);
    const double width = std::fabs(b.x - a.x), height = std::fabs(b.y - a.y);
    if (!(width > 1e-10 && height > 1e-10) || !std::isfinite(width) || !std::isfinite(height))
    {
      console->output(QStringLiteral("The corners of a viewport must differ in x and in y."), true);
      return;
    }
    OdDbLayoutPtr layout = OdDbLayout::cast(db->currentLayoutId().openObject(OdDb::kForWrite));
    OdDbBlockTableRecordPtr paper = OdDbBlockTableRecord::cast(db->currentSpaceId().openObject(OdDb::kForWrite));
    if (layout.isNull() || paper.isNull())
    {
      console->output(QStringLiteral("The current space has no layout to place a viewport in."), true);
      return;
    }
    OdDbObjectIdArray viewports = layout->getViewportArray();
    OdInt16 number = 1;
    for (const OdDbObjectId& id : viewports)
      if (OdDbViewportPtr existing = OdDbViewport::cast(id.openObject()))
        number = std::max(number, existing->number());
    if (viewports.isEmpty())
    {
      OdGePoint2d limMin, limMax;
      layout->getLimits(limMin, limMax);
      OdDbViewportPtr overall = OdDbViewport::createObject();
      overall->setDatabaseDefaults(db);
      overall->setCenterPoint(OdGePoint3d((limMin.x + limMax.x) / 2.0, (limMin.y + limMax.y) / 2.0, 0.0));
      overall->setWidth(std::max(limMax.x - limMin.x, 1.0));
      overall->setHeight(std::max(limMax.y - limMin.y, 1.0));
      overall->setViewCenter(OdGePoint2d(overall->centerPoint().x, overall->centerPoint().y));
      overall->setViewHeight(overall->height());
      overall->setNumber(1);
      viewports.append(paper->appendOdDbEntity(overall));
    }

    // The model's extents fill the viewport (a unit square round the origin
    // when the model is empty).
    OdGeExtents3d extents;
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
    if (model.isNull() || model->getGeomExtents(extents) != eOk || !extents.isValidExtents())
      extents = OdGeExtents3d(OdGePoint3d(-0.5, -0.5, 0.0), OdGePoint3d(0.5, 0.5, 0.0));
    const OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    const double modelWidth = std::max(high.x - low.x, 1e-6), modelHeight = std::max(high.y - low.y, 1e-6);
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    viewport->setDatabaseDefaults(db);
    viewport->setCenterPoint(OdGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0));
    viewport->setWidth(width);
    viewport->setHeight(height);
    viewport->setViewTarget(OdGePoint3d::kOrigin);
    viewport->setViewDirection(OdGeVector3d::kZAxis);
    viewport->setViewCenter(OdGePoint2d((low.x + high.x) / 2.0, (low.y + high.y) / 2.0));
    viewport->setViewHeight(std::max(modelHeight, modelWidth * height / width));
    viewport->setNumber(OdInt16(number + 1));
    viewports.append(paper->appendOdDbEntity(viewport));
    layout->setViewportArray(viewports);
  }

  // A pause in a script: the program goes on drawing and answering events
  // meanwhile; at most about half a minute.
  void delay(OdEdCommandContext* ctx)
  {
    const int milliseconds = ctx->userIO()->getInt(OD_T("Delay time in milliseconds:"), OdEd::kInpDefault, 0);
    if (milliseconds < 0 || milliseconds > kLongestDelay)
    {
      console->output(QStringLiteral("DELAY waits from 0 to %1 milliseconds, not %2.").arg(kLongestDelay).arg(milliseconds),
                      true);
      return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }
  static constexpr int kLongestDelay = 32767;

  // Every registered command by group, groups from the oldest: a heading
  // per group, then a line per command.
  void commandsList(OdEdCommandContext*)
  {
    int count = 0;
    for (OdRxDictionaryIteratorPtr group = odedRegCmds()->newGroupIterator(); !group->done(); group->next())
    {
      OdRxDictionaryPtr names = group->object();
      console->output(QStringLiteral("Group %1 (%2):").arg(group->getKey().toQString()).arg(names->numEntries()));
      for (OdRxDictionaryIteratorPtr name = names->newIterator(OdRx::kDictSorted); !name->done(); name->next())
        console->output(QStringLiteral("  %1").arg(name->getKey().toQString()));
      count += int(names->numEntries());
    }
    console->output(QStringLiteral("%1 command(s).").arg(count));
  }

  void script(OdEdCommandContext* ctx)
  {
    const QString path = openPath(ctx, "Script file:");
    if (!path.isEmpty())
      console->loadScriptFile(path);
  }
};

} // namespace

std::vector<OdEdCommandPtr> kvnCreateConsoleCommands(kvnConsoleService* console)
{
  auto commands = std::make_shared<Commands>(Commands{console});
  using Member = void (Commands::*)(OdEdCommandContext*);
  auto bind = [commands](Member member) {
    return [commands, member](OdEdCommandContext* ctx) { ((*commands).*member)(ctx); };
  };
  std::vector<OdEdCommandPtr> list;
  list.push_back(kvnConsoleCommand::create("qnew", kNoUndo, bind(&Commands::qnew)));
  list.push_back(kvnConsoleCommand::create("open", kNoUndo, bind(&Commands::open)));
  list.push_back(kvnConsoleCommand::create("qsave", kNoUndo, bind(&Commands::qsave)));
  list.push_back(kvnConsoleCommand::create("saveas", kNoUndo, bind(&Commands::saveas)));
  list.push_back(kvnConsoleCommand::create("close", kNoUndo, bind(&Commands::close)));
  list.push_back(kvnConsoleCommand::create("quit", kNoUndo, bind(&Commands::quit)));
  list.push_back(kvnConsoleCommand::create(
    "undo", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->undoRedo(ctx, true); }));
  list.push_back(kvnConsoleCommand::create(
    "redo", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->undoRedo(ctx, false); }));
  list.push_back(kvnConsoleCommand::create(
    "u", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->undoRedo(ctx, true, true); }));
  list.push_back(kvnConsoleCommand::create(
    "mredo", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->undoRedo(ctx, false); }));
  list.push_back(kvnConsoleCommand::create("syswindow", kNoUndo, bind(&Commands::syswindow)));
  list.push_back(kvnConsoleCommand::create(
    "regen", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->regen(ctx, false); }));
  list.push_back(kvnConsoleCommand::create(
    "regenall", kNoUndo, [commands](OdEdCommandContext* ctx) { commands->regen(ctx, true); }));
  list.push_back(kvnConsoleCommand::create("zoom", kNoUndo, bind(&Commands::zoom)));
  list.push_back(kvnConsoleCommand::create("view", kNoUndo, bind(&Commands::viewDirection)));
  list.push_back(kvnConsoleCommand::create("viewkind", kNoUndo, bind(&Commands::viewkind)));
  list.push_back(kvnConsoleCommand::create("enginesettings", kNoUndo, bind(&Commands::enginesettings)));
  list.push_back(kvnConsoleCommand::create("purge", OdEdCommand::kModal, bind(&Commands::purge)));
  list.push_back(kvnConsoleCommand::create("audit", OdEdCommand::kModal, bind(&Commands::audit)));
  list.push_back(kvnConsoleCommand::create("setprop", OdEdCommand::kModal, bind(&Commands::setprop)));
  list.push_back(kvnConsoleCommand::create("dropgeom", OdEdCommand::kModal, bind(&Commands::dropgeom)));
  list.push_back(kvnConsoleCommand::create("script", kNoUndo, bind(&Commands::script)));
  list.push_back(kvnConsoleCommand::create("commands", kNoUndo, bind(&Commands::commandsList)));
  list.push_back(kvnConsoleCommand::create("delay", kNoUndo, bind(&Commands::delay)));
  list.push_back(kvnConsoleCommand::create("line", OdEdCommand::kModal, bind(&Commands::line)));
  list.push_back(kvnConsoleCommand::create("circle", OdEdCommand::kModal, bind(&Commands::circle)));
  list.push_back(kvnConsoleCommand::create("erase", OdEdCommand::kModal, bind(&Commands::erase)));
  list.push_back(kvnConsoleCommand::create("mview", OdEdCommand::kModal, bind(&Commands::mview)));
  return list;
}

namespace {

QString variableText(const OdResBuf* value)
{
  switch (value->restype())
  {
  case OdResBuf::kRtString:
    return value->getString().toQString();
  case OdResBuf::kRtBool:
    return QString::number(value->getBool() ? 1 : 0);
  case OdResBuf::kRtInt8:
  case OdResBuf::kRtInt16:
  case OdResBuf::kRtInt32:
  case OdResBuf::kRtInt64:
    return QString::number(value->getInt64());
  case OdResBuf::kRtDouble:
  case OdResBuf::kRtAngle:
    return QString::number(value->getDouble(), 'g', 12);
  default:
    return QString();
  }
}

} // namespace

bool kvnIsVariableName(OdDbDatabase* pDb, const QString& name)
{
  if (!pDb || name.isEmpty())
    return false;
  try
  {
    return !pDb->getSysVar(OdString::fromQString(name)).isNull();
  }
  catch (const OdError&)
  {
    return false;
  }
}

void kvnRunVariableCommand(kvnConsoleService* console, OdEdCommandContext* ctx, OdDbDatabase* pDb,
                           const QString& name)
{
  const OdString varName = OdString::fromQString(name.toUpper());
  const OdResBufPtr current = pDb->getSysVar(varName);
  const int type = current->restype();
  const QString shown = variableText(current.get());
  if (type != OdResBuf::kRtString && shown.isEmpty())
  {
    console->output(QStringLiteral("%1 cannot be typed at the console.").arg(name.toUpper()), true);
    return;
  }
  const QString prompt = QStringLiteral("Enter new value for %1 <%2>:").arg(name.toUpper(), shown);
  const QString answer =
    ctx->userIO()->getString(OdString::fromQString(prompt), OdEd::kGstAllowSpaces).toQString().trimmed();
  if (answer.isEmpty())
    return;
  OdResBufPtr value;
  bool ok = true;
  switch (type)
  {
  case OdResBuf::kRtString:
    value = OdResBuf::newRb(type, OdString::fromQString(answer));
    break;
  case OdResBuf::kRtBool:
  {
    const int number = answer.toInt(&ok);
    ok = ok && (number == 0 || number == 1);
    value = OdResBuf::newRb(type, number == 1);
    break;
  }
  case OdResBuf::kRtDouble:
  case OdResBuf::kRtAngle:
  {
    const double number = answer.toDouble(&ok);
    ok = ok && std::isfinite(number);
    value = OdResBuf::newRb(type, number);
    break;
  }
  default:
  {
    const qlonglong number = answer.toLongLong(&ok);
    const qlonglong limit = type == OdResBuf::kRtInt8 ? 0x7F : type == OdResBuf::kRtInt16 ? 0x7FFF
                            : type == OdResBuf::kRtInt32                                 ? 0x7FFFFFFF
                                                                                         : 0x7FFFFFFFFFFFFFFF;
    ok = ok && number <= limit && number >= -limit - 1;
    value = OdResBuf::newRb(OdResBuf::kRtInt64, OdInt64(number));
    break;
  }
  }
  if (!ok)
  {
    console->output(QStringLiteral("%1 takes %2, not \"%3\".")
                      .arg(name.toUpper(),
                           type == OdResBuf::kRtBool ? QStringLiteral("0 or 1")
                           : type == OdResBuf::kRtDouble || type == OdResBuf::kRtAngle ? QStringLiteral("a number")
                                                                                       : QStringLiteral("an integer"),
                           answer),
                    true);
    return;
  }
  pDb->setSysVar(varName, value.get());
}
