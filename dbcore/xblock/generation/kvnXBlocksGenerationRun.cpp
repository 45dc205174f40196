// The generation run: the five representation drawings, the thumbnail, the
// block and its package, stepped through on the GUI thread.
#include "kvnXBlocksGenerationTool.h"
#include "kvnSafeRemoval.h"

#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnViewProductions.h"

#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnProjectManager.h"

#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "IkvnDrawingUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

// Translates in the context "kvnXBlocksGenerationTool", so the free functions and lambdas here
// share one set of translations with the tool's page.
QString tr(const char* text) { return QCoreApplication::translate("kvnXBlocksGenerationTool", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// What differs between the representations in a run. The position in kSteps is the
// representation's index, the same one that selects the entries of the settings arrays, paths and
// kvnDbXBlock::RepresentationType, so the order must not change on its own.
struct RunStep
{
  const char* label;
  // Appended to the xBlock's name to form the drawing's file name: "Chair" at index 2 gives
  // "Chair_cad3d.dwg".
  const char* suffix;
  bool twoDimensional;
};
const RunStep kSteps[GenerationToolSettings::kRepresentations] = {
  {" CAD 2D...", "_cad2d", true},          {" Artistic 2D...", "_art2d", true},
  {" CAD 3D...", "_cad3d", false},         {" Render 3D...", "_render3D", false},
  {" Navigation 3D...", "_nav", false},
};

// Lets the progress window and its Cancel work between two steps.
void betweenSteps()
{
  // The run occupies the GUI thread, so a click on Cancel reaches the abort flag only while events
  // are processed. That is why runGeneration tests abort right after calling this.
  if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
    app->processPendingEvents();
  else
    QCoreApplication::processEvents();
}

// The content folders of the project's xBlocks folder that the run made,
// removed unless kept.
class ContentFolderGuard
{
public:
  ~ContentFolderGuard()
  {
    if (m_kept || m_xBlocks.isEmpty())
      return;
    // Folders are compared by name with the list taken in watch(). One that existed before stays,
    // even if its content has changed since.
    for (const QString& name : QDir(m_xBlocks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (!m_before.contains(name))
        kvnRemoveFolderTree(QDir(m_xBlocks).filePath(name));
  }
  // Must run before the block is created: whatever exists at this moment counts as not made by the
  // run. An empty path turns the guard off.
  void watch(const QString& xBlocks)
  {
    m_xBlocks = xBlocks;
    if (!xBlocks.isEmpty())
      m_before = QDir(xBlocks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }
  void keep() { m_kept = true; }

private:
  QString m_xBlocks;
  QStringList m_before;
  bool m_kept = false;
};

} // namespace

// Joins the choices into one text, "representation:scene:animation" separated by ";". The map {2:
// {chair: Walk}, 4: {chair: Idle}} gives "2:chair:Walk;4:chair:Idle", and no choices give an empty
// text.
QString kvnXBlocksGenerationTool::animationsText(const QMap<int, QMap<QString, QString>>& animations)
{
  QStringList items;
  for (auto k = animations.constBegin(); k != animations.constEnd(); ++k)
    for (auto scene = k.value().constBegin(); scene != k.value().constEnd(); ++scene)
      items << QStringLiteral("%1:%2:%3").arg(k.key()).arg(scene.key(), scene.value());
  return items.join(QLatin1Char(';'));
}

// Returns true only once the package is exported. False with an empty error means that the run was
// aborted, had no source, or that a step delivered no file without saying why; exceptions end here
// and become the error text. The record is changed on the way, as a rendered thumbnail replaces
// its thumbnail path.
bool kvnXBlocksGenerationTool::runGeneration(GenerationToolSettings& s, std::atomic<bool>& abort,
                                             kvnProductionProgress& label, QString& error)
{
  error.clear();
  // Declared outside the try block so that it is destroyed last, after the local pointers to the
  // block and its drawing and after the working folder.
  ContentFolderGuard contentFolder;
  try
  {
    if (abort || s.source.isNull())
      return false;
    // Everything of the run is made here first; only the package leaves it.
    QTemporaryDir work;
    if (!work.isValid())
      throw std::runtime_error(tr("No working folder can be made in the temporary folder.").toStdString());
    const QString name = s.name.toQString();
    QString paths[GenerationToolSettings::kRepresentations];
    for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
    {
      // Equal settings give equal drawings, so the first earlier match is reused. If
      // representations 3 and 4 have the same settings, paths[4] becomes paths[3] and nothing is
      // produced for 4.
      int same = -1;
      for (int j = 0; j < i && same < 0; ++j)
        if (sameRepresentationSettings(s, j, i))
          same = j;
      if (same >= 0)
        paths[i] = paths[same];
      else
      {
        label.setText(tr("Producing ") + name + tr(kSteps[i].label));
        betweenSteps();
        if (abort)
          return false;
        paths[i] = createxBlockToolDwg(s.source, s.generateFrom[i], s.camera[i], s.existingModel[i], s.imageSize[i],
                                       s.starImages[i], s.reduction[i], od(name + QLatin1String(kSteps[i].suffix)),
                                       abort, &label, kSteps[i].twoDimensional, &error, work.path());
      }
      if (abort || paths[i].isEmpty())
        return false;
    }

    betweenSteps();
    if (abort)
      return false;
    // With "Custom" the user's own thumbnail path is kept. Otherwise the image is rendered into
    // the working folder, which is deleted when the try block ends, so the path is of use only
    // until the export.
    if (s.thumbnailView.toQString() != tr("Custom"))
    {
      const QString thumbnail = work.filePath(name + QStringLiteral(".jpg"));
      renderThumbnail(s.source, 288, thumbnail, s.thumbnailView);
      s.thumbnailPath = od(thumbnail);
    }
    label.setText(tr("Assembling ") + name + tr(" xBlock..."));
    betweenSteps();
    if (abort || !QFileInfo(paths[0]).isFile())
      return false;

    OdDbHostAppServices* services = kvnOdDbXBlocksManager::readingServices();
    if (!services)
      services = s.source->appServices();
    if (!services)
      throw OdError(eNoDatabase);
    OdDbDatabasePtr drawing = services->createDatabase(true, OdDb::kMetric);
    IkvnProjectManager* projects = getProjectManager();
    contentFolder.watch(projects ? projects->xBlocksFolder(true) : QString());
    OdDbObjectId blockId, containerId;
    // The block starts out with the drawing of representation 0, which is why that file must exist
    // by now.
    kvnDbXBlockPtr block =
      kvnOdDbXBlocksManager::createXBlock(drawing, od(paths[0]), s.name, true, blockId, containerId);
    if (block.isNull())
      throw OdError(eInvalidInput);
    if (!block->isWriteEnabled())
      block->upgradeOpen();
    if (abort)
      return false;
    block->setCreatorID(s.creatorId);
    block->setCollectionID(s.collectionId);
    const OdDb::UnitsValue units = kvnDrawingUnit(s.source.get());
    kvnChangeDrawingUnit(drawing, units, false);
    for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
    {
      if (abort)
        return false;
      const auto r = kvnDbXBlock::RepresentationType(i);
      // A representation that shares the first drawing needs no path of its own, as the block was
      // created with it. Scale and unit are still set for all five.
      if (paths[i] != paths[0])
        block->setSubObjectPath(r, od(paths[i]));
      block->setScaleForRepr(r, 1.0);
      block->setUnitForRepr(r, units);
    }
    const QString animations = animationsText(s.animations);
    if (!animations.isEmpty())
      block->setAnimationsTime(od(animations), 0);
    block->setThumbnail(s.thumbnailPath);
    if (abort)
      return false;
    label.setText(tr("Exporting ") + name + tr(" xBlock File..."));
    betweenSteps();
    if (abort)
      return false;
    block->exportToFile(od(packagePath(s)));
    // Reached only if the export did not throw. On every earlier way out the guard removes the new
    // content folders.
    contentFolder.keep();
    return true;
  }
  catch (const OdError& e)
  {
    error = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    error = *e.what() ? QString::fromLocal8Bit(e.what()) : QStringLiteral("Unknown exception");
  }
  catch (...)
  {
    error = QStringLiteral("Unknown exception");
  }
  return false;
}

void kvnXBlocksGenerationTool::runWithProgress(GenerationToolSettings& s)
{
  std::atomic<bool> abort(false);
  kvnProductionProgress label;
  label.setText(tr("Producing ") + s.name.toQString() + tr(", please wait..."));
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  // A range of 0 to 0 shows a busy indicator, since the run reports steps as text and not as a
  // count.
  QProgressDialog progress(label.text(), tr("Cancel"), 0, 0, window ? window->mainWindow() : nullptr,
                           Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumWidth(300);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  // QProgressDialog hides itself when canceled. It is shown again because the run goes on until
  // its next test of abort.
  QObject::connect(&progress, &QProgressDialog::canceled, [&progress, &abort]() {
    abort = true;
    progress.setLabelText(tr("Aborting..."));
    progress.show();
  });
  // Copies the label set by the production into the dialog every 200 ms, as far as events are
  // processed. After a cancel it stops, so that "Aborting..." is not overwritten.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&progress, &label, &abort]() {
    if (!abort && progress.labelText() != label.text())
      progress.setLabelText(label.text());
  });
  timer.start(200);
  progress.show();
  QString error;
  const bool success = runGeneration(s, abort, label, error);
  timer.stop();
  progress.close();
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  if (!app)
    return;
  // An error text takes precedence over an abort: a run that was canceled but also failed with a
  // message is reported as an error.
  if (success)
    app->messageBox(tr("Results"),
                    tr("xBlock %1 Produced Correctly.\nExport Path: %2").arg(s.name.toQString(), packagePath(s)),
                    QString(), QString(), QMessageBox::Information, QMessageBox::Ok, 0);
  else if (!abort || !error.isEmpty())
    app->messageBox(tr("Results"), tr("Error in xBlock production.\n") + error, QString(), QString(),
                    QMessageBox::Critical, QMessageBox::Ok, 0);
  else
    app->messageBox(tr("Results"), tr("xBlock production aborted."), QString(), QString(), QMessageBox::Critical,
                    QMessageBox::Ok, 0);
}
