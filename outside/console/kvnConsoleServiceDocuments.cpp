// The console service's documents: opening, saving and closing drawings,
// the current one, and the working selection of each.
#include "kvnConsoleService.h"

#include "kvnCommandText.h"
#include "kvnConsoleCommands.h"
#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleServiceJournal.h"

#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdDbHandle.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"
#include "kvnCallJournal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include "IkvnDocuments.h"
#include "IkvnDrawingUnits.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "kvnReadableFile.h"
#include "OdDbHostAppServices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

// ---------------------------------------------------------------------------
// Documents

OdRxObject* kvnConsoleService::currentDatabase() const
{
  OdRxObject* db = m_current ? m_current->database() : nullptr;
  if (journalOn())
    note("currentDatabase", QJsonObject(), databaseText(db));
  return db;
}

// The list is emptied first, so earlier contents are lost. The pointers follow the order of m_docs
// and carry no ownership: closing a drawing can leave one of them dangling.
void kvnConsoleService::openDatabases(QList<OdDbDatabase*>& databases) const
{
  databases.clear();
  for (const auto& doc : m_docs)
    databases.append(doc->database());
  if (journalOn())
    note("openDatabases", QJsonObject(), databases.size());
}

// Looks the drawing up with document(), not resolve(): null, the drop marker or a database that is
// not open here changes nothing. Making the current drawing current again sends no broadcast
// either.
void kvnConsoleService::makeCurrent(OdRxObject* db)
{
  if (journalOn())
    note("makeCurrent", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = document(db);
  if (!doc || doc == m_current)
    return;
  m_current = doc;
  updateToolPanelView();
  broadcast("database_changed", doc->path);
}

OdString kvnConsoleService::databaseFilePath(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const QString path = doc ? doc->path : QString();
  if (journalOn())
    note("databaseFilePath", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, path);
  return OdString::fromQString(path);
}

// Records that a drawing's file now lies elsewhere; nothing is read or written on disk. False
// means refused: no database given, a blank path, a database not open here, or a path that another
// open drawing already has. True is also returned when the path was right already, then without
// message or broadcast.
bool kvnConsoleService::fileOfDatabaseMoved(OdRxObject* db, const QString& path)
{
  kvnConsoleDocument* doc = db ? resolve(db) : nullptr;
  // Paths are stored absolute and cleaned, and compared as plain strings. "/p/a/../b.dwg" becomes
  // "/p/b.dwg", so both spellings count as one file.
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (!doc || path.trimmed().isEmpty())
    return false;
  for (const auto& other : m_docs)
    if (other.get() != doc && other->path == absolute)
      return false;
  if (doc->path == absolute)
    return true;
  // Taken before the path changes, because documentName() derives the name from it and the message
  // needs the old one.
  const QString before = documentName(doc);
  doc->path = absolute;
  if (IkvnViewSystem* views = getViewSystem())
    views->refreshWindows(doc->database());
  output(QStringLiteral("%1 is now \"%2\".").arg(before, absolute));
  broadcast("drawing_history_changed", absolute);
  return true;
}

bool kvnConsoleService::isDatabaseModified(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const bool modified = doc && doc->isModified();
  if (journalOn())
    note("isDatabaseModified", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, modified);
  return modified;
}

// A null database or the drop marker marks the current drawing; a database that is not open here
// is ignored.
void kvnConsoleService::setDatabaseModified(OdRxObject* db, bool modified)
{
  if (journalOn())
    note("setDatabaseModified", QJsonObject{{QStringLiteral("db"), databaseText(db)}, {QStringLiteral("modified"), modified}});
  if (kvnConsoleDocument* doc = resolve(db))
    doc->setModified(modified);
}

// Gives a null id when the database resolves to no open drawing.
OdDbObjectId kvnConsoleService::newestEntity(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const OdDbObjectId id = doc ? doc->newestEntity() : OdDbObjectId();
  if (journalOn())
    note("newestEntity", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         id.isNull() ? QString() : id.getHandle().ascii().toQString());
  return id;
}

OdEdUserIO* kvnConsoleService::messageSink()
{
  if (journalOn())
    note("messageSink");
  OdSmartPtr<OdEdCommandContext> hold;
  // The returned pointer outlives hold. That works because a null database lets contextFor() pick
  // only the current document's context or m_sessionContext, and both have an owner besides hold.
  return contextFor(m_current, nullptr, hold)->userIO();
}

// Strict lookup by pointer identity: null for a null database, for the drop marker and for
// databases that are not in m_docs. Use resolve() where null should mean the current drawing.
kvnConsoleDocument* kvnConsoleService::document(OdRxObject* db) const
{
  if (!db)
    return nullptr;
  for (const auto& doc : m_docs)
    if (static_cast<OdRxObject*>(doc->database()) == db)
      return doc.get();
  return nullptr;
}

// Null and the drop marker stand for the current drawing, so the result is null when none is open.
// Another database must be an open one; it does not fall back to the current drawing.
kvnConsoleDocument* kvnConsoleService::resolve(OdRxObject* db) const
{
  if (!db || isDrop(db))
    return m_current;
  return document(db);
}

// Picks the context in three steps: the document's own, a new one for a database without a
// document, or the shared session context when there is neither. The caller must keep hold alive
// while it uses the result, since in the second case hold is the only owner visible here.
OdEdCommandContext* kvnConsoleService::contextFor(kvnConsoleDocument* doc, OdRxObject* db,
                                                  OdSmartPtr<OdEdCommandContext>& hold)
{
  if (doc)
    hold = doc->context;
  else if (db && !isDrop(db))
    hold = kvnConsoleCommandContext::createObject(this, db);
  else
  {
    // Made at first need and then kept, so later calls without a drawing share one context and its
    // input and output.
    if (!m_sessionContext)
      m_sessionContext = kvnConsoleCommandContext::createObject(this, nullptr);
    hold = m_sessionContext;
  }
  return hold.get();
}

// The file name without its folder, or "Drawing" and the number for an unsaved drawing:
// untitledNumber 3 gives "Drawing3". Once a path is set, the number no longer shows.
QString kvnConsoleService::documentName(const kvnConsoleDocument* doc) const
{
  if (!doc)
    return QString();
  if (!doc->path.isEmpty())
    return QFileInfo(doc->path).fileName();
  return QStringLiteral("Drawing%1").arg(doc->untitledNumber);
}

// Text for the journal. The pointer is only compared, not followed, so the drop marker and
// databases without a document can be passed.
QString kvnConsoleService::databaseText(const OdRxObject* db) const
{
  if (!db)
    return QString();
  if (isDrop(db))
    return QStringLiteral("-1");
  for (const auto& doc : m_docs)
    if (static_cast<const OdRxObject*>(doc->database()) == db)
      return doc->path.isEmpty() ? documentName(doc.get()) : doc->path;
  return QStringLiteral("(other drawing)");
}

// Takes a database into the list and makes it current. A null database or one already listed is
// ignored, so no database gets two documents. An empty filePath marks the drawing as untitled.
void kvnConsoleService::addDocument(OdDbDatabase* db, const QString& filePath)
{
  if (!db || document(db))
    return;
  std::unique_ptr<kvnConsoleDocument> doc(new kvnConsoleDocument(this, db, filePath));
  // The counter only goes up here, so closing a drawing does not free its number: with m_untitled
  // at 2 the next one is Drawing3, even if Drawing2 has been closed.
  if (filePath.isEmpty())
    doc->untitledNumber = ++m_untitled;
  // Set before the move, which leaves doc empty. The document itself stays where it is on the
  // heap, so the raw pointer remains good for as long as m_docs owns it.
  m_current = doc.get();
  m_docs.push_back(std::move(doc));
  updateToolPanelView();
  broadcast("database_changed", filePath);
  if (IkvnViewSystem* views = getViewSystem())
    views->viewOfDatabase(db, 0, 0, true);
}

// Returns true only when the drawing has really been closed. False means that it was not open,
// that the user cancelled, or that saving failed. With ask false, unsaved changes are dropped
// without a question.
bool kvnConsoleService::closeDocument(OdDbDatabase* db, bool ask)
{
  kvnConsoleDocument* doc = document(db);
  if (!doc)
    return false;
  if (ask && doc->isModified())
  {
    switch (askSaveChanges(doc))
    {
    case 0:
      // An untitled drawing asks for a name first. If none is given, the empty path makes
      // saveDrawing() refuse, and the drawing stays open with its changes.
      if (!saveDrawing(doc, doc->path.isEmpty() ? askSavePath(doc, nullptr) : doc->path))
        return false;
      break;
    case 1:
      break;
    default:
      output(QStringLiteral("%1 stays open.").arg(documentName(doc)));
      return false;
    }
  }
  // Commands still running may point at this document. They lose the pointer before the document
  // is destroyed, or they would use freed memory when they go on.
  for (ActiveCommand& active : m_active)
    if (active.doc == doc)
      active.doc = nullptr;
  const bool wasCurrent = m_current == doc;
  // Keeps the database alive until this method returns, past the end of its document. The path is
  // copied next for the same reason: the broadcast below needs it after doc is gone.
  OdDbDatabasePtr keep = doc->database();
  const QString path = doc->path;
  // The document is moved out of the list and destroyed only at reset(), when m_docs no longer
  // holds it and m_current points elsewhere. Code that runs during its destruction therefore
  // cannot find it through either.
  std::unique_ptr<kvnConsoleDocument> closing;
  for (auto it = m_docs.begin(); it != m_docs.end(); ++it)
    if (it->get() == doc)
    {
      closing = std::move(*it);
      m_docs.erase(it);
      break;
    }
  // The successor is the drawing added last among those left, not the one used last. With A, B and
  // C open, closing B while it is current makes C current.
  if (wasCurrent)
    m_current = m_docs.empty() ? nullptr : m_docs.back().get();
  closing.reset();
  updateToolPanelView();
  // Listeners hear of the closing first and of the new current drawing second, and of the latter
  // only if it changed. An empty path there means no drawing is left or the new current one is
  // untitled.
  broadcast("database_closed", path);
  if (wasCurrent)
    broadcast("database_changed", m_current ? m_current->path : QString());
  return true;
}

// Returns 0 for yes, 1 for no and 2 for cancel, the numbers closeDocument() switches on. The
// message box is mapped to them by hand, while the console gives them by the position of the
// keyword.
int kvnConsoleService::askSaveChanges(kvnConsoleDocument* doc)
{
  const QString question = QStringLiteral("Save changes to %1?").arg(documentName(doc));
  // A script answers on its next line, on a display too; with no line left a
  // person at the display answers at the console, not in a box (the
  // program's own script ends where nobody can).
  const bool typed =
    m_input->hasPendingWords() || (m_scriptActive && (hasScriptCommand() || m_endsWhenAnswersRunOut));
  if (isInteractive() && !typed && !displayCanAnswer())
  {
    // Without a display neither a box nor the dock can be answered: a script
    // answers on its next line, else the close is cancelled and nothing lost.
    output(question + QStringLiteral(" Cancelled: nobody can answer without a display."));
    return 2;
  }
  if (isInteractive() && !typed && !m_scriptActive)
  {
    const QMessageBox::StandardButton answer =
      QMessageBox::question(m_dock ? m_dock->window() : nullptr, tr("Close Drawing"), question,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return answer == QMessageBox::Yes ? 0 : answer == QMessageBox::No ? 1 : 2;
  }
  OdSmartPtr<OdEdCommandContext> hold;
  OdEdUserIO* io = contextFor(doc, nullptr, hold)->userIO();
  try
  {
    // The order of the keywords is the return value: Yes is 0, No is 1, Cancel is 2. Reordering
    // them would change what closeDocument() does.
    return io->getKeyword(OdString::fromQString(question), OD_T("Yes No Cancel"), 0);
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdException&)
  {
  }
  // A cancelled or failed prompt counts as Cancel, so changes are not thrown away for want of an
  // answer.
  return 2;
}

// Asks for a file name through the host's dialog, Qt's dialog or a typed prompt, in that order of
// preference, and passes each answer through placed(). io may be null; the document's own prompt
// is used then. The result is not checked here: saveDrawing() does that.
QString kvnConsoleService::askSavePath(kvnConsoleDocument* doc, OdEdUserIO* io)
{
  // A bare name is a drawing of the project's drawing folder, with its suffix;
  // a name ending in ".dxf" keeps it (the drawing is written as DXF).
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForKind(1, QString(), true) : QString();
  auto placed = [&folder](const QString& answer) {
    // A project file is the project's to place; a name that ends in a
    // separator names a folder: kept so, for the save to refuse.
    if (answer.trimmed().endsWith(QLatin1String(".kvnPrj"), Qt::CaseInsensitive))
      return answer.trimmed();
    if (answer.trimmed().endsWith(QLatin1Char('/')))
      return folder.isEmpty() ? answer.trimmed() : QString(QDir(folder).absoluteFilePath(answer.trimmed()) + QLatin1Char('/'));
    // The suffix is tested without regard to case: "Plan.DXF" is placed with ".dxf", while "plan"
    // is placed with ".dwg".
    const QString suffix = answer.trimmed().endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)
                             ? QStringLiteral(".dxf")
                             : QStringLiteral(".dwg");
    // An empty answer stays empty, so that saveDrawing() can still tell that no file was named.
    // Without a project folder the answer is passed on as typed.
    return folder.isEmpty() || answer.isEmpty() ? answer : kvnPlacedFileName(answer, folder, suffix);
  };
  if (isInteractive() && !typedInput()) {
    IkvnDocuments* app = kvnFindService<IkvnDocuments>();
    if (app && app->hostAppServices())
      return placed(app->hostAppServices()
                      ->fileDialog(1, OD_T("Save Drawing"), OD_T("dwg"),
                                   OdString::fromQString(documentName(doc) + QStringLiteral(".dwg")),
                                   OD_T("Drawing (*.dwg)|*.dwg|DXF (*.dxf)|*.dxf||"))
                      .toQString());
  }
  if (isInteractive() && !typedInput())
    return placed(QFileDialog::getSaveFileName(m_dock ? m_dock->window() : nullptr, tr("Save Drawing"),
                                               documentName(doc) + QStringLiteral(".dwg"),
                                               tr("Drawings (*.dwg);;DXF (*.dxf)")));
  OdSmartPtr<OdEdCommandContext> hold;
  if (!io)
    io = contextFor(doc, nullptr, hold)->userIO();
  try
  {
    return placed(io->getFilePath(OD_T("Save drawing as:"), OdEd::kGfpForSave, OD_T("Save Drawing"), OD_T("dwg"))
                    .toQString());
  }
  catch (const OdEdException&)
  {
  }
  // Reached when the typed prompt is given up; saveDrawing() turns the empty name into a refusal.
  return QString();
}

// Makes a drawing from nothing or from a template file and adds it as current. On failure it
// reports the reason, returns false and leaves the list of drawings as it was.
bool kvnConsoleService::newDrawing(const QString& templatePath)
{
  OdDbDatabasePtr db;
  try
  {
    if (templatePath.isEmpty())
    {
      db = m_pServices->createDatabase(true, OdDb::kMetric);
      // Without a template the drawing works in the unit of the current one (the project's).
      if (OdDbDatabase* current = m_current ? OdDbDatabase::cast(m_current->database()).get() : nullptr)
        kvnChangeDrawingUnit(db, kvnDrawingUnit(current), false);
      // Its resources go as a read drawing's do (a save outside the project carries them).
      if (IkvnDocuments* documents = kvnFindService<IkvnDocuments>())
        documents->relocateDrawingResources(db, QString());
    }
    else
    {
      if (!QFileInfo(templatePath).isFile())
      {
        output(QStringLiteral("Cannot make a new drawing: the template \"%1\" does not exist.").arg(templatePath),
               true);
        return false;
      }
      db = m_pServices->readFile(OdString::fromQString(templatePath));
    }
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("Cannot make a new drawing: %1").arg(e.description().toQString()), true);
    return false;
  }
  // The path is left empty even when a template was read. The drawing counts as untitled, so
  // closing it with changes asks for a name instead of writing over the template.
  addDocument(db.get(), QString());
  // Relies on addDocument() having just made the new drawing current and given it its number.
  output(QStringLiteral("New drawing %1.").arg(documentName(m_current)));
  return true;
}

// Opens a file, or switches to it when it is open already; both return true. io is the prompt at
// which a password may be asked for, and null means that none can be.
bool kvnConsoleService::openDrawing(const QString& path, OdEdUserIO* io)
{
  if (path.trimmed().isEmpty())
  {
    output(QStringLiteral("open: no file named."), true);
    return false;
  }
  const QFileInfo info(path);
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  // Reading the file again would give two databases for one path, and a save of one would
  // overwrite the work in the other.
  for (const auto& doc : m_docs)
    if (doc->path == absolute)
    {
      output(QStringLiteral("\"%1\" is open already.").arg(absolute));
      makeCurrent(doc->database());
      return true;
    }
  QString unreadable;
  bool missing = false;
  // Tested before the read so that a missing or unreadable file is reported with a plain reason
  // rather than with the reader's error.
  if (!kvnIsReadableFile(absolute, &unreadable, &missing))
  {
    if (missing)
      unreadable = QStringLiteral("the file does not exist");
    output(QStringLiteral("Cannot open \"%1\": %2.").arg(absolute, unreadable), true);
    return false;
  }
  OdDbDatabasePtr db;
  // Clears m_passwordIo on every way out of this method, the exception path included. A pointer
  // left behind would let a later read ask at a prompt that may be gone.
  struct AskAtThisPrompt
  {
    kvnConsoleService* console;
    ~AskAtThisPrompt() { console->m_passwordIo = nullptr; }
  } askHere{this};
  m_passwordIo = io;
  // Reset for each opening; a refusal left from an earlier file would otherwise silence the error
  // message below.
  m_passwordDeclined = false;
  try
  {
    // When the console's own host services are in use, this call arrives in
    // OwnServices::readFile(), which can ask for a password through m_passwordIo.
    db = m_pServices->readFile(OdString::fromQString(absolute), false, false, Oda::kShareDenyNo, OdPassword());
  }
  catch (const OdError& e)
  {
    // After a declined password tellPasswordDeclined() has already said that the file was not
    // opened, so a second message is left out.
    if (!m_passwordDeclined)
      output(QStringLiteral("Cannot open \"%1\": %2").arg(absolute, e.description().toQString()), true);
    return false;
  }
  addDocument(db.get(), absolute);
  // What the reader set on the way in (version entry, display variables) is
  // no change of the user's: a drawing just opened closes without asking.
  if (kvnConsoleDocument* doc = document(db.get()))
    doc->setModified(false);
  output(QStringLiteral("Opened \"%1\".").arg(absolute));
  broadcast("drawing_history_changed", absolute);
  return true;
}

// Runs all its checks before it writes, and takes over the new path only after the write
// succeeded. A refused or failed save thus leaves the document's path and its modified state
// alone.
bool kvnConsoleService::saveDrawing(kvnConsoleDocument* doc, const QString& path)
{
  if (!doc)
  {
    output(QStringLiteral("There is no drawing to save."), true);
    return false;
  }
  if (path.trimmed().isEmpty())
  {
    output(QStringLiteral("%1 was not saved: no file named.").arg(documentName(doc)), true);
    return false;
  }
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Such a name could not be shown, nor kept in a project.
  if (kvnHoldsControlCharacter(absolute))
  {
    output(QStringLiteral("%1 was not saved: the name \"%2\" holds a control character; name it without one.")
             .arg(documentName(doc), absolute),
           true);
    return false;
  }
  // The slash is looked for in the path as given, because cleaning removes it: "/p/parts/" becomes
  // "/p/parts", which would pass for a file name if no such folder exists.
  if (path.trimmed().endsWith(QLatin1Char('/')) || QFileInfo(absolute).isDir())
  {
    output(QStringLiteral("%1 was not saved: \"%2\" is a folder; name a file in it.").arg(documentName(doc), absolute),
           true);
    return false;
  }
  // The document itself is left out of the comparison, so saving to its own path is allowed.
  for (const auto& other : m_docs)
    if (other.get() != doc && other->path == absolute)
    {
      output(QStringLiteral("%1 was not saved: \"%2\" is the file of another open drawing.")
               .arg(documentName(doc), absolute),
             true);
      return false;
    }
  try
  {
    // Written to a new file that replaces the old one only when complete.
    doc->database()->writeFile(OdString::fromQString(absolute), odDbSaveTypeFor(OdString::fromQString(absolute)));
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("%1 was not saved: %2").arg(documentName(doc), e.description().toQString()), true);
    return false;
  }
  // Compared before the path is overwritten. An untitled drawing has an empty path, so its first
  // save counts as a rename and refreshes its windows.
  const bool renamed = doc->path != absolute;
  doc->path = absolute;
  doc->markSaved();
  // The drawing's windows and tabs take the new name.
  if (renamed)
    if (IkvnViewSystem* views = getViewSystem())
      views->refreshWindows(doc->database());
  output(QStringLiteral("Saved \"%1\".").arg(absolute));
  broadcast("drawing_history_changed", absolute);
  return true;
}

void kvnConsoleService::quitApplication()
{
  // A quit from a script whose commands failed ends the program with an error
  // code; the script ends with it (its later lines would run while the
  // program goes, and could not change the code any more).
  const bool fromScript = m_scriptActive;
  // Worked out before the script is cleared below. A script with 3 failed commands gives 1, one
  // without failures gives 0, and a quit outside a script gives 0.
  const int code = fromScript && m_scriptFailures > 0 ? 1 : 0;
  if (fromScript)
  {
    if (hasScriptCommand())
      output(QStringLiteral("The lines of the script after \"quit\" are not run."));
    if (code != 0)
      output(QStringLiteral("The program ends after %1 failed script command(s).").arg(m_scriptFailures), true);
    // The script is marked as ended before its lines are cleared and the signal goes out, so
    // receivers of scriptFinished() called directly already see it as inactive.
    m_scriptActive = false;
    clearScript();
    emit scriptFinished();
  }
  // A handler that is set decides how the program ends; the exit below is then not queued.
  if (m_quitHandler)
  {
    m_quitHandler();
    return;
  }
  // Queued, so the exit runs from the event loop after the present call chain has returned, not in
  // the middle of the command that asked for it. The code is captured by value because this method
  // has ended by then.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

// Null brings back m_ownServices, so m_pServices is not null after this call and drawings can be
// created and read without a check.
void kvnConsoleService::setHostAppServices(OdDbHostAppServices* services)
{
  m_pServices = services ? services : &m_ownServices;
}

OdDbHostAppServices* kvnConsoleService::hostAppServices() const
{
  return m_pServices;
}

// ---------------------------------------------------------------------------
// Working selection

OdDbSelectionSetPtr kvnConsoleService::workingSelectionSet(OdRxObject* db)
{
  kvnConsoleDocument* doc = resolve(db);
  // The set is made at the first request. The caller receives the document's own set, not a copy,
  // so entities added to it are selected in the drawing. Without a matching document the result is
  // null.
  if (doc && doc->selection.isNull())
    doc->selection = OdDbSelectionSet::createObject(doc->database());
  OdDbSelectionSetPtr selection = doc ? doc->selection : OdDbSelectionSetPtr();
  if (journalOn())
    note("workingSelectionSet", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         selection.isNull() ? QJsonValue() : QJsonValue(static_cast<int>(selection->numEntities())));
  return selection;
}

// Here a null database means all open drawings, unlike in resolve(), where it means the current
// one. The drop marker still stands for the current drawing.
void kvnConsoleService::clearSelection(OdRxObject* db)
{
  if (journalOn())
    note("clearSelection", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  // What is no longer selected is no longer shown: views, grips and
  // palettes follow a set that was not empty.
  auto clear = [this](kvnConsoleDocument* doc) {
    // A missing or empty set is passed over, so views are not redrawn and listeners not told when
    // nothing changes.
    if (!doc || !doc->selection || doc->selection->numEntities() == 0)
      return;
    doc->selection->clear();
    refreshSelection(doc->database());
  };
  if (!db)
  {
    for (const auto& doc : m_docs)
      clear(doc.get());
    return;
  }
  clear(resolve(db));
}

// Chooses the document by db, then by the database the selection belongs to, then takes the
// current one; a db that is not open here falls through to the next step. The set is stored as
// passed, and null gives a new empty one. Views and listeners are not told: that is left to
// refreshSelection().
void kvnConsoleService::setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* selection)
{
  if (journalOn())
    note("setWorkingSelectionSet", QJsonObject{{QStringLiteral("db"), databaseText(db)},
                                               {QStringLiteral("count"), selection ? static_cast<int>(selection->numEntities()) : 0}});
  kvnConsoleDocument* doc = db ? resolve(db) : nullptr;
  if (!doc && selection && selection->database())
    doc = document(selection->database());
  if (!doc)
    doc = m_current;
  if (!doc)
    return;
  if (selection)
    doc->selection = selection;
  else
    doc->selection = OdDbSelectionSet::createObject(doc->database());
}

// Redraws the views first and then tells listeners, for the drawing that db resolves to. The
// selection itself is not touched.
void kvnConsoleService::refreshSelection(OdRxObject* db)
{
  if (journalOn())
    note("refreshSelection", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = resolve(db);
  if (!doc)
    return;
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(doc->database());
  broadcast("selection_changed", doc->path);
}

bool kvnConsoleService::commandTransformsObject(const OdDbObjectId& id) const
{
  if (journalOn())
    note("commandTransformsObject", QJsonObject{{QStringLiteral("id"), id.getHandle().ascii().toQString()}}, false);
  return false;
}

// A password can be asked for only while m_passwordIo is set, which openDrawing() does for the
// length of one opening. A template read by newDrawing() does not set it.
kvnConsoleService::Readiness kvnConsoleService::passwordReadiness() const
{
  return m_passwordIo ? Readiness::kAtThePrompt : Readiness::kCannotAsk;
}

// Returns false, with answer unchanged, when there is no prompt or the prompt is given up.
// afterWrongOne adds a message before asking again.
bool kvnConsoleService::askPassword(const QString& drawingName, bool afterWrongOne, QString& answer)
{
  if (!m_passwordIo)
    return false;
  if (afterWrongOne)
    output(QStringLiteral("The password is not right."), true);
  // Has to be switched off again both after an answer and after a prompt given up, or the input
  // line would stay secret for the commands typed next.
  m_input->setSecret(true);
  try
  {
    // Spaces are allowed because a password may contain them; without the option a space could end
    // the input early. The prompt shows the file name without its folder.
    answer = m_passwordIo
               ->getString(OdString::fromQString(QStringLiteral("Password for %1:").arg(QFileInfo(drawingName).fileName())),
                           OdEd::kGstAllowSpaces)
               .toQString();
  }
  catch (const OdEdException&)
  {
    m_input->setSecret(false);
    return false;
  }
  m_input->setSecret(false);
  return true;
}

void kvnConsoleService::tellPasswordDeclined(const QString& drawingName)
{
  if (!m_passwordIo)
    return;
  // Tells openDrawing() that the failed read has been explained already.
  m_passwordDeclined = true;
  output(QStringLiteral("\"%1\" was not opened.").arg(drawingName));
}

// Wraps the ordinary read so that it can be repeated with another password. The parameters are
// captured by reference, so the lambda must not be kept beyond this call.
OdDbDatabasePtr kvnConsoleService::OwnServices::readFile(const OdString& fileName, bool allowCPConversion,
                                                         bool partialLoad, Oda::FileShareMode shareMode,
                                                         const OdPassword& password)
{
  return kvnReadAskingPassword(
    [&](const OdPassword& candidate) {
      // The base class is named on purpose: an unqualified readFile() would come back to this
      // override and recurse.
      return ExHostAppServices::readFile(fileName, allowCPConversion, partialLoad, shareMode, candidate);
    },
    fileName.toQString(), password, m_console);
}
