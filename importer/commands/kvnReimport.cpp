/*
 * Rebuilds imported drawings from their source files, either one named drawing or the changed ones
 * the user ticks. A drawing counts as imported when an options file with its base name lies beside
 * it, and as changed when the MD5 recorded there differs from that of the source now. For the
 * batch, the scan groups the changed sources by folder label, each group becomes one selector, and
 * the dialog writes its ticks into rows the selectors share with the caller. The ticked rows are
 * then imported one after the other, and the first failure ends the run.
 */
#include "kvnReimport.h"
#include "kvnSharedConstants.h"

#include "kvnImportModelFile.h"

#include "IkvnMessages.h"
#include "IkvnProjectManager.h"

#include "OdEdUserIO.h"
#include "OdPropContext.h"
#include "OdPropServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace
{

void print(OdEdUserIO* io, const QString& text)
{
  if (io)
    io->putString(OdString::fromQString(text));
}

QString tr(const char* text) { return QCoreApplication::translate("kvnReimport", text); }

// The holder is created at first use and handed out by reference, so the setter and the dialog
// function work on the same one. An empty runner means the real dialog.
ReimportDialogRunner& dialogRunner()
{
  static ReimportDialogRunner s_runner;
  return s_runner;
}

// The busy window of the application while the sources are hashed.
struct BusyProgress
{
  // Null while no message service was found, and the destructor then has nothing to do. Otherwise
  // the flag lives on the heap, because the window still reads it after this object is gone.
  bool* done = nullptr;
  explicit BusyProgress(const QString& label)
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    {
      done = new bool(false);
      app->showBusyProgress(label, done, std::function<void()>(), nullptr);
    }
  }
  ~BusyProgress()
  {
    if (!done)
      return;
    *done = true;
    // The window reads the flag until it has closed.
    bool* flag = done;
    QTimer::singleShot(2000, qApp, [flag] { delete flag; });
  }
};

// Builds the tree "importGrid", then a row number, then three cells. The row's name is its index
// in the list, and setTick finds the row again by that number, so rows must keep their places
// while a dialog shows them.
bool writeGrid(const QList<ReimportRow>& rows, OdPropContext& root)
{
  OdPropContext grid = root.addProperty(OD_T("importGrid"), OdString(), OD_T("grid"));
  for (int i = 0; i < rows.size(); ++i)
  {
    const ReimportRow& row = rows[i];
    OdPropContext line = grid.addProperty(OdString::fromQString(QString::number(i)), OdString(), OD_T("row"));
    line.addProperty(OD_T("folder"), OdString::fromQString(row.folder), OD_T("string"))
      .setVisibleName(OD_T("Project folder"))
      .setEnabled(false);
    line.addProperty(OD_T("filename"), OdString::fromQString(row.filename), OD_T("string"))
      .setVisibleName(OD_T("File path"))
      .setEnabled(false);
    line.addProperty(OD_T("doImport"), row.doImport ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(OD_T("Import"));
  }
  return true;
}

// Only the ticks the grid wrote: "importGrid/<row>/doImport".
bool setTick(QList<ReimportRow>& rows, const OdString& path, const OdString& value)
{
  // "importGrid/1/doImport" splits into three parts, and the middle one picks the second row.
  const QString text = path.toQString();
  if (!text.endsWith(QLatin1String("doImport")))
    return false;
  const QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() != 3)
    return false;
  bool ok = false;
  const uint index = parts[1].toUInt(&ok, 10);
  // "-1" does not parse as an unsigned number, and with two rows an index of 2 is already out of
  // range. Both are turned away before the list is touched.
  if (!ok || index >= uint(rows.size()))
    return false;
  // QVariant reads an empty text, "0" and "false" in whatever case as false, and other text as
  // true.
  rows[int(index)].doImport = QVariant(value.toQString()).toBool();
  return true;
}
} // namespace

ReimportFolders projectReimportFolders()
{
  // Without a project manager the folders are empty and the scan says so.
  IkvnProjectManager* projects = getProjectManager();
  ReimportFolders folders;
  // This order is the scan order, so it decides which missing folder is met first. The labels
  // become the keys of the groups and the folder texts in the grid.
  const struct { int kind; const char* label; } kinds[] = {{9, "IFC"}, {1, "Models"}, {2, "Objects"}};
  for (const auto& k : kinds)
    folders.append(qMakePair(projects ? projects->projectPathForKind(k.kind, QString(), true) : QString(),
                             QString::fromLatin1(k.label)));
  return folders;
}

bool reimportImportedDrawing(const QString& path, OdDbDatabasePtr& current, OdEdUserIO* io,
                             OdEdCommandContext* context)
{
  const QFileInfo file(path);
  if (path.isEmpty() || !file.isFile())
  {
    print(io, QStringLiteral("File doesn't exist!"));
    return false;
  }
  // The comparison is by exact case, so "oak.DWG" is refused.
  if (file.suffix() != QLatin1String("dwg"))
  {
    print(io, QStringLiteral("File extention must be DWG!"));
    return false;
  }
  // Only the last suffix is dropped: "oak.v2.dwg" looks for "oak.v2" with the options extension.
  // The scan builds the name the same way, and the two must agree.
  const QString optionsFile = QDir::toNativeSeparators(file.absolutePath()) + QDir::separator() +
                              file.completeBaseName() + importOptionsExtension;
  if (!QFileInfo(optionsFile).isFile())
  {
    print(io, QStringLiteral("The file has not been imported!"));
    return false;
  }
  // The first flag is false here and true in the batch: a single re-import shows its options
  // dialog. A result other than ImportDone is a failure to the caller.
  return importModelFile(current, io, OdString::fromQString(path), false, true, optionsFile, context) == ImportDone;
}

bool scanUpdatedImports(const ReimportFolders& folders, OdEdUserIO* io, UpdatedImportGroups& groups)
{
  BusyProgress busy(tr("Looking for changed imported files"));
  // Two drawings of one source: it is read once.
  QHash<QString, QString> digests;
  for (const auto& folder : folders)
  {
    const QDir dir(folder.first);
    if (folder.first.isEmpty() || !dir.exists())
    {
      print(io, QStringLiteral("Folder doesn't exist!"));
      // Groups filled from earlier folders stay in the map, so the caller must go by the result.
      return false;
    }
    // Qt matches these filters without regard to case, so "CAPS.DWG" is listed too and falls to
    // the suffix test below.
    const QStringList names =
      dir.entryList({QStringLiteral("*.dwg"), QStringLiteral("*") + importOptionsExtension},
                    QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    const QSet<QString> listed(names.cbegin(), names.cend());
    for (const QString& name : names)
    {
      const QFileInfo drawing(dir.filePath(name));
      if (drawing.suffix() != QLatin1String("dwg"))
        continue;
      const QString optionsName = drawing.completeBaseName() + importOptionsExtension;
      if (!listed.contains(optionsName))
        continue;
      const QString optionsFile = QDir::toNativeSeparators(dir.absolutePath()) + QDir::separator() + optionsName;
      LoadingOptions options;
      options.readJson(optionsFile, false, false);
      if (options.sourceFilename.isEmpty() || !QFileInfo(options.sourceFilename).isFile())
        continue;
      // A record the re-import would refuse is not offered.
      if (!checkReimportRecord(io, options, optionsFile))
        continue;
      auto known = digests.find(options.sourceFilename);
      if (known == digests.end())
        known = digests.insert(options.sourceFilename, md5OfFile(options.sourceFilename));
      if (known.value() == options.md5)
        continue;
      groups[folder.second].append(UpdatedImport{options, folder.second, optionsFile});
    }
  }
  return true;
}

bool reimportUpdatedFiles(const ReimportFolders& folders, OdDbDatabasePtr& current, OdEdUserIO* io,
                          OdEdCommandContext* context)
{
  UpdatedImportGroups groups;
  if (!scanUpdatedImports(folders, io, groups))
    return false;
  QList<ReimportSelector> selectors;
  for (auto group = groups.cbegin(); group != groups.cend(); ++group)
  {
    ReimportSelector selector = makeReimportSelector();
    for (const UpdatedImport& found : group.value())
      selector.rows->append(ReimportRow{group.key(), found.options.sourceFilename, true, found.optionsFile});
    selectors.append(selector);
  }
  // A cancelled dialog and one that could not be shown both end here as success, with nothing
  // imported.
  if (showReimportSelectorDialog(selectors, io) != ReimportAccepted)
    return true;
  for (const ReimportSelector& selector : selectors)
    for (const ReimportRow& row : *selector.rows)
    {
      if (!row.doImport)
        continue;
      // Nothing here undoes the rows already imported when a later one fails.
      if (importModelFile(current, io, OdString::fromQString(row.filename), true, true, row.optionsFile, context) !=
          ImportDone)
        return false;
    }
  return true;
}

ReimportSelector makeReimportSelector()
{
  // Copies of a selector share one row list through the pointer, which is how ticks made in the
  // dialog reach the caller's loop.
  ReimportSelector selector;
  selector.rows = std::make_shared<QList<ReimportRow>>();
  selector.source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  // The source lives with the selector: it holds the rows weakly.
  std::weak_ptr<QList<ReimportRow>> rows = selector.rows;
  selector.source->setCallbacks(
    [rows](OdPropContext& root) {
      const auto held = rows.lock();
      return held ? writeGrid(*held, root) : false;
    },
    [rows](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
      const auto held = rows.lock();
      return held ? setTick(*held, path, value) : false;
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; });
  return selector;
}

int showReimportSelectorDialog(const QList<ReimportSelector>& selectors, OdEdUserIO* io)
{
  // A runner that is set answers before the property services are even looked up.
  if (dialogRunner())
    return dialogRunner()(selectors, io);
  OdPropServices* services = getPropServices();
  if (!services)
  {
    print(io, tr("Property Services not available!"));
    return ReimportNoDialog;
  }
  OdString key;
  services->createDialog(key, OdString::fromQString(tr("Re-import files in project folders")), nullptr, nullptr);
  if (key.isEmpty())
  {
    print(io, tr("Dialog key not available!"));
    return ReimportNoDialog;
  }
  // All groups go into one dialog, one source each. With no group the dialog still opens, without
  // a source.
  for (const ReimportSelector& selector : selectors)
    services->addSourceToDialog(key, selector.source.get(), OdString(), OD_T("Properties"), nullptr, L':');
  services->setDialogButtons(key, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (QWidget* widget = services->dialogWidget(key))
    widget->setMinimumWidth(480);
  const bool accepted = services->execDialog(key);
  services->closeDialog(key);
  return accepted ? ReimportAccepted : ReimportNotAccepted;
}

void setReimportDialogRunner(ReimportDialogRunner runner) { dialogRunner() = std::move(runner); }
