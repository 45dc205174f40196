// Rendered pictures of named views: one as a raster image, many as a star image polygon.
#include "kvnViewProductions.h"

#include "kvnDbStarImagePolygon.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnBoundedImage.h"
#include "kvnImageServices.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "IkvnEventLoop.h"
#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "OdAbstractViewPE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbViewTableRecord.h"
#include "OdDbViewportTableRecord.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <cmath>
#include <stdexcept>

namespace {

const double kPi = 3.14159265358979323846;
const char* const kProductionRenderer = "Tavisto";
const char* const kDefaultView = "Default";

// The helpers here are free functions with no tr() of their own, so the translation context is
// named explicitly and has to stay the same for existing translations to be found.
QString tr(const char* text) { return QCoreApplication::translate("kvnViewProductions", text); }

// Prefers the application's own event loop service and falls back to Qt's when none is registered.
// Arbitrary handlers can run in here, so a pointer looked up before the call may be stale after
// it.
void processEvents()
{
  if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
    app->processPendingEvents();
  else
    QCoreApplication::processEvents();
}

// Sleeps on the GUI thread, letting the application work meanwhile.
void pause(int ms)
{
  // Sleeps in 10 ms slices with events handled between them. The time is a minimum: a slow event
  // handler makes the pause longer than ms.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
  {
    QThread::msleep(10);
    processEvents();
  }
}

// Throws instead of returning null, so callers can use the result unchecked. The productions call
// it first, before they touch the drawing or its view.
IkvnPhysicsRenderModule* requireRenderer()
{
  IkvnPhysicsRenderModule* renderer = getPhysicsRenderModule();
  if (!renderer)
    throw std::runtime_error("IPhysicsRender is not loaded");
  return renderer;
}

using Camera = kvnViewportCamera;

// The camera of the drawing's active viewport.
bool readCamera(OdDbDatabase* database, Camera& camera)
{
  OdDbObjectPtr viewport = database->activeViewportId().openObject();
  // False means there is no active viewport or its camera could not be read; the camera is then
  // not to be used.
  return !viewport.isNull() && kvnReadViewportCamera(viewport, camera);
}

// The active viewport takes the camera, and the drawing's view shows it.
void writeCamera(OdDbDatabase* database, const Camera& camera)
{
  OdDbObjectPtr viewport = database->activeViewportId().openObject(OdDb::kForWrite);
  OdAbstractViewPEPtr pe = viewport.isNull() ? OdAbstractViewPEPtr() : OdAbstractViewPE::cast(viewport);
  if (pe.isNull())
    return;
  pe->setView(viewport, camera.target, camera.direction, camera.up, camera.fieldWidth, camera.fieldHeight,
              camera.perspective, camera.offset);
  pe->setLensLength(viewport, camera.lensLength);
  // The viewport is open for write up to here. It is released before the view is told, so that
  // whatever the view does in setView finds the viewport closed.
  viewport.release();
  // The viewport stores target and direction, while the view takes an eye point, which is target +
  // direction. The length of the direction is thus the viewing distance and must not be normalized
  // away.
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->viewOfDatabase(database))
      view->setView(camera.target + camera.direction, camera.target, camera.up, camera.fieldWidth,
                    camera.fieldHeight, camera.lensLength, camera.perspective);
}

// A new target, direction and up with the viewport's current field, perspective and offset.
void pointCamera(OdDbDatabase* database, const OdGePoint3d& target, const OdGeVector3d& direction,
                 const OdGeVector3d& up)
{
  // The existing camera is read first so that the fields not replaced below, such as field size
  // and lens length, go back unchanged. Without a readable camera nothing is written.
  Camera camera;
  if (!readCamera(database, camera))
    return;
  camera.target = target;
  camera.direction = direction;
  camera.up = up;
  writeCamera(database, camera);
}

// What a production changes of the user's drawing and view, put back on every
// way out: the view's renderer and camera, the active viewport's whole view,
// and the renderer's production mode.
class ProductionScope
{
public:
  // Saves first and switches the renderer afterwards, so the stored state is the user's. The
  // events processed after a switch let the application act on it before the production goes on.
  ProductionScope(OdDbDatabase* database, IkvnPhysicsRenderModule* renderer)
      : m_database(database), m_renderer(renderer)
  {
    m_hasCamera = readCamera(database, m_camera);
    m_view = kvnCurrentViewCamera(database, m_viewCamera);
    if (m_view)
    {
      m_viewRenderer = m_view->rendererName();
      if (m_viewRenderer != QLatin1String(kProductionRenderer))
      {
        m_view->setRenderer(QLatin1String(kProductionRenderer));
        m_switched = true;
        processEvents();
      }
    }
  }
  // The order matters. Production mode ends first, then the viewport gets its camera back.
  // writeCamera also pushes that camera into the view, so the view's own saved camera is set after
  // it and wins. The renderer comes last, and only if the constructor changed it.
  ~ProductionScope()
  {
    // Destructors are noexcept by default, and this one may also run while another exception
    // unwinds. An OdError leaving it would end the program, so it is logged instead.
    try
    {
      if (m_production)
        m_renderer->setProductionMode(false, false, true);
      if (m_hasCamera)
        writeCamera(m_database, m_camera);
      if (m_view)
      {
        const Camera& c = m_viewCamera;
        m_view->setView(c.target + c.direction, c.target, c.up, c.fieldWidth, c.fieldHeight, c.lensLength,
                        c.perspective);
      }
      if (m_switched && m_view)
        m_view->setRenderer(m_viewRenderer);
      processEvents();
    }
    catch (const OdError& e)
    {
      qWarning("The view could not be restored after the production: %s", e.description().toUtf8().c_str());
    }
  }
  void startProduction()
  {
    m_renderer->setProductionMode(true, false, true);
    m_production = true;
  }
  // May be called before the scope ends, as the star image does. Clearing the flag keeps the
  // destructor from leaving production mode a second time.
  void endProduction()
  {
    if (m_production)
      m_renderer->setProductionMode(false, false, true);
    m_production = false;
  }

private:
  OdDbDatabase* m_database;
  IkvnPhysicsRenderModule* m_renderer;
  // Not owned. Null when no current view was found, and m_viewCamera holds a usable camera only
  // when this is set.
  IkvnView* m_view = nullptr;
  QString m_viewRenderer;
  bool m_switched = false;
  bool m_production = false;
  Camera m_camera;
  bool m_hasCamera = false;
  Camera m_viewCamera;
};

// How a wait ended. Time-out and failure are turned into a message by waitFailure; a cancel has no
// message and must be handled before that call.
enum class Wait
{
  kReady,
  kTimedOut,
  kFailed,
  kCancelled
};

// Waits for the renderer (looked up again at each poll) to be ready, at most
// the wait limit, stopping at a render error or a cancel.
Wait waitForRenderer(const std::atomic<bool>* cancel, QString& error)
{
  // Handling events and waiting 100 ms first gives a camera or settings change made just before a
  // chance to reach the renderer, so that its ready state is less likely to be that of the
  // previous picture. This time does not count towards the limit.
  processEvents();
  pause(100);
  QElapsedTimer clock;
  clock.start();
  for (;;)
  {
    IkvnPhysicsRenderModule* renderer = getPhysicsRenderModule();
    if (!renderer)
    {
      error = tr("The physics renderer went away.");
      return Wait::kFailed;
    }
    // The order of the checks decides the outcome: a cancel wins over a ready renderer, and
    // readiness wins over a reported error. The time limit comes last, so even a limit of 0 allows
    // one full check.
    if (cancel && cancel->load())
      return Wait::kCancelled;
    if (renderer->isRenderReady())
      return Wait::kReady;
    error = renderer->renderError();
    if (!error.isEmpty())
      return Wait::kFailed;
    if (clock.elapsed() >= kvnViewProductions::renderWaitLimitMs())
      return Wait::kTimedOut;
    pause(250);
  }
}

// Only for kTimedOut and kFailed, since every value but kTimedOut reads as a failure. A limit of
// 2500 ms is shown as 2.5 s.
QString waitFailure(Wait wait, const QString& error)
{
  if (wait == Wait::kTimedOut)
    return tr("The renderer was not ready after %1 s; the picture was not made.")
        .arg(kvnViewProductions::renderWaitLimitMs() / 1000.0);
  return tr("The renderer failed: %1; the picture was not made.").arg(error);
}

// Writes the frame's settings, waits for the renderer and has it write the
// picture to path; false, with the reason in notes, when it did not get ready.
bool renderPicture(const kvnImageFrame& frame, IkvnPhysicsRenderModule* renderer, const QString& path,
                   QStringList* notes)
{
  kvnViewProductions::writeProductionSettings(frame, renderer, getEngineRender());
  QString error;
  // No cancel flag is passed, so a single picture can end only by readiness, failure or time-out.
  const Wait wait = waitForRenderer(nullptr, error);
  if (wait != Wait::kReady)
  {
    if (notes)
      notes->append(waitFailure(wait, error));
    return false;
  }
  // Looked up again because events ran during the wait. True is returned without checking that a
  // file was written; the callers do that, one by testing that it exists and the other by reading
  // it.
  if (IkvnPhysicsRenderModule* current = getPhysicsRenderModule())
    current->renderImageToFile(path, 90);
  return true;
}

// The frame of a view record as the view system reports it (the defaults when none).
kvnImageFrame frameOf(const OdDbObjectId& record)
{
  kvnImageFrame frame;
  IkvnViewSystem* views = getViewSystem();
  if (record.isNull() || !views)
    return frame;
  // From here on a bad record is an error, not a reason for defaults: an id that cannot be opened
  // or that is no view record throws.
  OdDbObjectPtr object = record.safeOpenObject();
  if (!object->isKindOf(OdDbViewTableRecord::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbViewTableRecord::desc());
  // Starting values in case the view system leaves one unset. The rectangle is in percent of the
  // frame, so 0, 0, 100, 100 is the whole of it.
  int width = 100, height = 100;
  double rect[4] = {0, 0, 100, 100};
  bool partial = false;
  views->viewImageFrame(record, width, height, rect, partial);
  frame.width = width;
  frame.height = height;
  std::copy(rect, rect + 4, frame.rect);
  frame.partial = partial;
  return frame;
}

// The record of a named view: "Default" and unknown names are the current
// view (an unknown one named in the notes).
OdDbObjectId viewRecord(OdDbDatabase* database, const OdString& name, QStringList* notes)
{
  IkvnViewSystem* views = getViewSystem();
  OdDbObjectId record;
  const QString text = name.toQString();
  if (text != QLatin1String(kDefaultView) && views && views->viewRecordByName(record, text, database))
    return record;
  if (text != QLatin1String(kDefaultView) && notes)
    notes->append(tr("There is no view \"%1\": the current view is rendered.").arg(text));
  // Without a view system the id is null, which frameOf answers with a default frame.
  return views ? views->currentNamedView(database) : OdDbObjectId();
}

// Shows the named view (unless it is the current one) and gives its record.
OdDbObjectId showView(OdDbDatabase* database, const OdString& name, QStringList* notes)
{
  // Looked up before anything is applied, so that an unknown name is noted and the record of the
  // view shown at this moment is at hand for the fallback.
  const OdDbObjectId record = viewRecord(database, name, notes);
  IkvnViewSystem* views = getViewSystem();
  OdDbObjectId named;
  if (views && name.toQString() != QLatin1String(kDefaultView) &&
      views->viewRecordByName(named, name.toQString(), database))
  {
    views->applyNamedView(name.toQString(), database);
    // The record is asked for again after applying, since the current view may now have one of its
    // own; the named record serves when it has none.
    const OdDbObjectId current = views->currentNamedView(database);
    return current.isNull() ? named : current;
  }
  return record;
}

// Keeps the suffix: "hall.dwg" stays "hall.dwg", and its picture becomes "hall.dwg.png". A drawing
// without a file name is called "Drawing", so the picture names are never empty.
OdString fileNameOf(OdDbDatabase* database)
{
  const QString name = QFileInfo(database->getFilename().toQString()).fileName();
  return OdString::fromQString(name.isEmpty() ? QStringLiteral("Drawing") : name);
}

// Extents and view sizes measured in the source go into the new drawing unscaled, so both must
// have the same unit.
OdDbDatabasePtr newDrawingLike(OdDbDatabase* source)
{
  OdDbDatabasePtr result = source->appServices()->createDatabase(true, OdDb::kMetric);
  kvnChangeDrawingUnit(result, kvnDrawingUnit(source), false);
  return result;
}

QString sayProgress(kvnProductionProgress* progress, const QString& prefix, const QString& text)
{
  if (progress)
    progress->setText(prefix + text);
  return text;
}

} // namespace

// Frames -------------------------------------------------------------------------------

double kvnImageFrame::ratio() const
{
  // A partial frame counts by its cut-out. For 800 x 600 with the rectangle 0, 0, 50, 100 this is
  // 400 x 600, a ratio of about 0.67 instead of 1.33. A height of zero gives 0 rather than a
  // division by zero.
  const double w = partial ? std::fabs(rect[0] - rect[2]) * 0.01 * width : width;
  const double h = partial ? std::fabs(rect[1] - rect[3]) * 0.01 * height : height;
  return h > 0.0 ? w / h : 0.0;
}

void kvnImageFrame::scaleTo(int size)
{
  // The cut-out is measured, but the whole frame is scaled. For 1600 x 1200 with the rectangle 25,
  // 0, 75, 100 the cut-out is 800 x 1200. A size of 300 gives the factor 0.25, so the frame
  // becomes 400 x 300 and the cut-out 200 x 300.
  const double w = partial ? std::fabs(rect[0] - rect[2]) * 0.01 * width : width;
  const double h = partial ? std::fabs(rect[1] - rect[3]) * 0.01 * height : height;
  // The longer side becomes size pixels; a tie goes by the width.
  double factor = 1.0;
  if (h > w)
  {
    if (int(h) != size)
      factor = size / h;
  }
  else if (int(w) != size && w > 0.0)
    factor = size / w;
  width *= factor;
  height *= factor;
}

std::vector<std::pair<QString, QVariant>> kvnImageFrame::productionSettings() const
{
  const QString prefix = QStringLiteral("ImageProductionTitle/ImageProduction/");
  // The rectangle's percentages become whole pixels, cut off and not rounded. A 400 x 300 frame
  // with the rectangle 25, 0, 75, 100 gives a sub-image of 200 x 300 at offset 100, 0. These
  // values are written even when the frame is not partial.
  const double left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
  return {
    {prefix + QStringLiteral("ImageWidth"), QVariant(width)},
    {prefix + QStringLiteral("ImageHeight"), QVariant(height)},
    {prefix + QStringLiteral("PartialImage"), QVariant(partial)},
    {prefix + QStringLiteral("SubImageWidth"), QVariant(int(width * 0.01 * std::fabs(right - left)))},
    {prefix + QStringLiteral("SubImageHeight"), QVariant(int(height * 0.01 * std::fabs(bottom - top)))},
    {prefix + QStringLiteral("SubImageOffsetX"), QVariant(int(width * 0.01 * left))},
    {prefix + QStringLiteral("SubImageOffsetY"), QVariant(int(height * 0.01 * top))},
  };
}

QString kvnProductionProgress::text() const
{
  // Shares its lock with setText, so one thread can read the text while a production on another
  // replaces it. A copy is returned, which stays valid after the lock is gone.
  QMutexLocker lock(&m_mutex);
  return m_text;
}

void kvnProductionProgress::setText(const QString& text)
{
  QMutexLocker lock(&m_mutex);
  m_text = text;
}

// Productions --------------------------------------------------------------------------

int& kvnViewProductions::renderWaitLimitMs()
{
  // Read from the settings once, at the first call; later changes there have no effect in this
  // run, but callers can assign through the reference. A setting of 2.5 gives 2500 ms. A missing,
  // unreadable, zero or negative value, or one of a day or more, gives ten minutes. The upper
  // bound also keeps the milliseconds within an int.
  static int limit = [] {
    bool ok = false;
    const double seconds = QSettings().value(QStringLiteral("ImageProduction/RenderWaitSeconds")).toDouble(&ok);
    return ok && seconds > 0.0 && seconds < 86400.0 ? int(seconds * 1000.0) : 600 * 1000;
  }();
  return limit;
}

OdGeExtents3d kvnViewProductions::modelExtents(OdDbDatabase* database)
{
  // Starts inside out, with the minimum above the maximum. If the model space has no extents to
  // put in, this stays so and is recognised below.
  OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  OdDbObjectPtr object = database->getModelSpaceId().safeOpenObject();
  OdDbBlockTableRecord* space = OdDbBlockTableRecord::cast(object.get()).get();
  if (!space)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbBlockTableRecord::desc());
  space->getGeomExtents(extents);
  // Extents past 10 km are taken for none; 10 km in the drawing's unit, so a
  // model of more than 10 m in millimetres keeps its own.
  const OdGeVector3d diagonal = extents.maxPoint() - extents.minPoint();
  const double limit = kvnFieldEntityUnitTransform::getDefaultDistance(database, 10000.0);
  // The comparisons are negated on purpose for NaN: any comparison with it is false, so such
  // extents also end up as the small default box. That box is 2 x 2 x 1, so callers always have a
  // centre and a size to work with.
  if (!(extents.minPoint().x <= extents.maxPoint().x) || !(diagonal.length() <= limit))
    extents.set(OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 1));
  return extents;
}

void kvnViewProductions::writeProductionSettings(const kvnImageFrame& frame, IkvnPhysicsRenderModule* renderer,
                                                 IkvnEngineRender* engine)
{
  // The final flag is true only for the last setting, which marks the end of the batch, so the
  // order and the size of the list matter. A null renderer or engine is skipped, which lets
  // callers pass their lookups unchecked.
  const auto settings = frame.productionSettings();
  for (size_t i = 0; i < settings.size(); ++i)
    if (renderer)
      renderer->writeSetting(settings[i].first, settings[i].second, i + 1 == settings.size());
  for (size_t i = 0; i < settings.size(); ++i)
    if (engine)
    {
      const bool last = i + 1 == settings.size();
      engine->setSceneSettings(settings[i].first, settings[i].second, last, last);
    }
}

bool kvnViewProductions::renderThumbnail(OdDbDatabasePtr database, int size, const QString& path,
                                         const OdString& viewName, QStringList* notes)
{
  IkvnPhysicsRenderModule* renderer = requireRenderer();
  if (database.isNull())
    return false;
  kvnImageFrame frame;
  {
    // The block ends the scope before the picture is read, so the user's view is back by then,
    // also when rendering fails. Unlike the two image productions, this one does not switch
    // production mode on.
    ProductionScope scope(database, renderer);
    frame = frameOf(showView(database, viewName, notes));
    processEvents();
    frame.scaleTo(size);
    if (!renderPicture(frame, renderer, path, notes))
      return false;
  }
  QString error;
  const QImage image = kvnReadBoundedImage(path, kvnMaxImageSide, &error);
  if (image.isNull())
  {
    if (notes)
      notes->append(tr("The renderer gave no picture (%1).").arg(error));
    return false;
  }
  // A picture is rescaled only when both its sides differ from the frame's, and then replaces the
  // file at the same path.
  const int width = int(frame.width), height = int(frame.height);
  if (image.width() != width && image.height() != height && width > 0 && height > 0)
    image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(path);
  return true;
}

OdDbDatabasePtr kvnViewProductions::generateImage(OdDbDatabasePtr database, int size, const OdString& viewName,
                                                  QStringList* notes)
{
  IkvnPhysicsRenderModule* renderer = requireRenderer();
  if (database.isNull())
    return OdDbDatabasePtr();
  const OdGeExtents3d extents = modelExtents(database);
  const OdString fileName = fileNameOf(database);
  // The folder and the picture in it are deleted when this object goes out of scope, so whatever
  // the result needs must be copied out before returning.
  QTemporaryDir work;
  if (!work.isValid())
    throw std::runtime_error("No working folder can be made in the temporary folder");

  OdGeVector3d direction = OdGeVector3d::kZAxis;
  double planeWidth = 0.0, planeHeight = 0.0;
  const QString picture = QDir(work.path()).filePath(fileName.toQString() + QStringLiteral(".png"));
  {
    ProductionScope scope(database, renderer);
    scope.startProduction();
    kvnImageFrame frame = frameOf(showView(database, viewName, notes));
    frame.scaleTo(size);
    if (!renderPicture(frame, renderer, picture, notes) || !QFileInfo::exists(picture))
      return OdDbDatabasePtr();
    // Read while the scope is still alive: once it ends, the viewport has the user's camera again
    // and not that of the rendered view.
    OdDbObjectPtr viewport = database->activeViewportId().openObject();
    if (const OdDbViewportTableRecord* record = OdDbViewportTableRecord::cast(viewport.get()).get())
    {
      direction = record->viewDirection();
      planeWidth = record->width();
      planeHeight = record->height();
    }
    else
      planeWidth = planeHeight = 1.0;
  }
  // The vectors below are built from this direction, and a zero vector has no perpendicular, so
  // the z axis stands in for it.
  if (!direction.isZeroLength())
    direction.normalize();
  else
    direction = OdGeVector3d::kZAxis;

  // The kept picture in the new drawing's Images folder; one already there is used.
  OdDbDatabasePtr result = newDrawingLike(database);
  QString images;
  // The project's folder comes first, then "Images" in the documents folder. With neither there is
  // no lasting place for the picture, and no drawing is made.
  if (IkvnProjectManager* projects = getProjectManager())
    images = projects->projectPathForKind(3, result.get(), true);
  if (images.isEmpty())
    if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
      images = QDir(app->documentsFolder()).filePath(QStringLiteral("Images"));
  if (images.isEmpty())
    return OdDbDatabasePtr();
  QDir().mkpath(images);
  const QString kept = QDir(images).filePath(fileName.toQString() + QStringLiteral(".png"));
  // QFile::copy does not overwrite either. Its result is not looked at; the size read from the
  // kept file decides whether there is a usable picture.
  if (!QFileInfo::exists(kept))
    QFile::copy(picture, kept);
  // One already there may be another's: its size read within the bound.
  const QSize pixels = kvnReadBoundedImageSize(kept);
  if (pixels.width() <= 0 || pixels.height() <= 0)
    return OdDbDatabasePtr();

  OdDbDictionaryPtr dictionary = imageDictionaryId(result).safeOpenObject(OdDb::kForWrite);
  OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
  definition->setSourceFileName(OdString::fromQString(kept));
  definition->setSize(OdGeVector2d(pixels.width(), pixels.height()));
  // The image refers to its definition by this id, so the definition has to be in the dictionary
  // before the image is made.
  const OdDbObjectId definitionId = dictionary->setAt(fileName, definition);
  dictionary.release();

  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setDatabaseDefaults(result);
  image->setImageDefId(definitionId);
  // The picture spans the viewport's field, facing the view, centred over the model.
  OdGeVector3d u = direction.perpVector().normal();
  OdGeVector3d v = u.crossProduct(direction).normal();
  u *= planeWidth;
  v *= planeHeight;
  const OdGePoint3d& lo = extents.minPoint();
  const OdGePoint3d& hi = extents.maxPoint();
  const double cx = lo.x + (hi.x - lo.x) * 0.5, cy = lo.y + (hi.y - lo.y) * 0.5;
  // The image runs from the origin along u and -v, so its middle is origin + u/2 - v/2, and the
  // origin is the centre - u/2 + v/2. With the centre at 10, 10, u = (4, 0) and v = (0, -2) it is
  // 8, 9, and the opposite corner is 12, 11. In z it starts 0.01 above the model's lowest point.
  const OdGePoint3d origin(cx - u.x * 0.5 + v.x * 0.5, cy - u.y * 0.5 + v.y * 0.5, lo.z + 0.01);
  if (image->setOrientation(origin, u, -v) != eOk)
    return OdDbDatabasePtr();
  image->setDisplayOpt(OdDbRasterImage::kTransparent, true);
  image->setClipped(false);
  OdDbBlockTableRecordPtr space = result->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(image);
  // Zero turns the frames around images off for the whole new drawing.
  if (OdDbRasterVariablesPtr variables = openRasterVariables(result, OdDb::kForWrite))
    variables->setImageFrame(0);
  return result;
}

OdDbDatabasePtr kvnViewProductions::generateStarImage(OdDbDatabasePtr database, int size,
                                                      const OdArray<OdString>& viewNames,
                                                      const OdArray<unsigned long>& counts,
                                                      const std::atomic<bool>* cancel,
                                                      kvnProductionProgress* progress, QStringList* notes)
{
  IkvnPhysicsRenderModule* renderer = requireRenderer();
  if (database.isNull())
    return OdDbDatabasePtr();
  // The text found on entry stays in front of each message: "2/5" becomes "2/5 Checking view
  // ratios". It is read once, before the first message replaces it.
  const QString prefix = progress ? progress->text() + QLatin1Char(' ') : QString();
  const OdGeExtents3d extents = modelExtents(database);
  const OdString fileName = fileNameOf(database);
  QTemporaryDir work;
  if (!work.isValid())
    throw std::runtime_error("No working folder can be made in the temporary folder");
  const auto cancelled = [cancel] { return cancel && cancel->load(); };

  // Every view renders at one aspect, or the pictures cannot share the polygon.
  sayProgress(progress, prefix, tr("Checking view ratios"));
  // Runs before the scope is made, so a mismatch throws with the view still untouched. Each ratio
  // is compared with the first: 1.340 against 1.333 passes, 1.350 does not. No notes are passed,
  // since showView reports unknown names later and they would appear twice.
  double reference = 0.0;
  for (const OdString& name : viewNames)
  {
    const double ratio = frameOf(viewRecord(database, name, nullptr)).ratio();
    if (reference == 0.0)
      reference = ratio;
    else if (std::fabs(ratio - reference) > 0.01)
      throw std::runtime_error("Starimage production error. The image aspect ratio of all images must be equal. "
                               "Please use the same frame sizes or ratios!");
  }

  // The three lists run in parallel: entry i of each belongs to the same picture, so they must be
  // appended to together.
  QStringList pictures;
  QVector<OdGeVector3d> normals;
  QVector<bool> doubleFaces;
  OdGeVector2d viewSize;
  bool stopped = false;
  {
    ProductionScope scope(database, renderer);
    scope.startProduction();
    for (unsigned j = 0; j < viewNames.size() && !stopped; ++j)
    {
      const OdString& name = viewNames[j];
      sayProgress(progress, prefix, tr("Producting ") + name.toQString());
      // A view without a count gets one picture; a count of 0 makes none for that view.
      const unsigned long count = j < counts.size() ? counts[j] : 1;
      kvnImageFrame frame = frameOf(showView(database, name, notes));
      frame.scaleTo(size);
      writeProductionSettings(frame, getPhysicsRenderModule(), getEngineRender());

      // Taken after showView, so this is the camera of the view itself. All turns start from it.
      Camera start;
      const bool hasCamera = readCamera(database, start);
      OdDbObjectPtr viewport = database->activeViewportId().openObject();
      if (const OdDbViewportTableRecord* record = OdDbViewportTableRecord::cast(viewport.get()).get())
        viewSize.set(record->width(), record->height());
      viewport.release();

      for (unsigned long k = 0; k < count && !stopped; ++k)
      {
        if (cancelled())
        {
          stopped = true;
          break;
        }
        sayProgress(progress, prefix,
                    name.toQString() + QStringLiteral(" Image %1/%2").arg(k + 1).arg(count));
        if (k > 0 && hasCamera)
        {
          // About the vertical (x for a view down it) through the model, which stays in the pictures.
          const OdGeVector3d axis =
              start.direction.isParallelTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kXAxis : OdGeVector3d::kZAxis;
          // A count of 4 gives 90, 180 and 270 degrees for k = 1 to 3, and k = 0 is the view as it
          // stands. Each angle is applied to the start camera and not to the previous one, so
          // rounding does not add up.
          const OdGeMatrix3d turn = OdGeMatrix3d::rotation(2.0 * kPi / count * double(k), axis, extents.center());
          // An up vector along the axis does not change under the turn, so it is kept exactly as
          // it was.
          const OdGeVector3d up = start.up.isParallelTo(axis) ? start.up : turn * start.up;
          pointCamera(database, turn * start.target, turn * start.direction, up);
        }
        QString error;
        const Wait wait = waitForRenderer(cancel, error);
        if (wait == Wait::kCancelled)
        {
          stopped = true;
          break;
        }
        if (wait != Wait::kReady)
        {
          // A renderer that does not get ready makes no further picture either.
          if (notes)
            notes->append(waitFailure(wait, error));
          stopped = true;
          break;
        }
        // The view and picture indexes make the name unique even if the same view is listed twice.
        // arg() works on the literal only, so a percent sign in the drawing's name is left alone.
        const QString file = QDir(work.path())
                                 .filePath(fileName.toQString() + QStringLiteral("_%1_%2.png").arg(j).arg(k));
        if (IkvnPhysicsRenderModule* current = getPhysicsRenderModule())
          current->renderImageToFile(file, 90);
        sayProgress(progress, prefix,
                    tr("Exporting ") + name.toQString() + QStringLiteral(" img %1/%2").arg(k + 1).arg(count));
        // A picture that was not written is passed over, and the others still go in.
        if (QFileInfo::exists(file))
        {
          OdGeVector3d normal = OdGeVector3d::kZAxis;
          OdDbObjectPtr current = database->activeViewportId().openObject();
          if (const OdDbViewportTableRecord* record = OdDbViewportTableRecord::cast(current.get()).get())
            normal = record->viewDirection();
          pictures.append(file);
          normals.append(normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal());
          doubleFaces.append(count == 1);
        }
      }
      // "Default" applies no view of its own, so a following one would otherwise begin from the
      // last turned camera. After a stop this is left to the scope, which restores the user's
      // camera anyway.
      if (!stopped && hasCamera)
        pointCamera(database, start.target, start.direction, start.up);
      processEvents();
    }
    scope.endProduction();
  }
  // Only a cancel discards the work. After a time-out or a render failure the pictures made so far
  // still go into the star image.
  if (cancelled())
    return OdDbDatabasePtr();

  sayProgress(progress, prefix, tr("Assembling Star Image..."));
  // A picture that does not load goes with its direction and flag.
  QVector<QImage> images;
  QVector<OdGeVector3d> loadedNormals;
  QVector<bool> loadedFlags;
  for (int i = 0; i < pictures.size(); ++i)
  {
    QString error;
    const QImage picture = kvnReadBoundedImage(pictures[i], size, &error);
    if (picture.isNull())
    {
      if (notes)
        notes->append(tr("The picture %1 did not load and is left out: %2.")
                        .arg(QFileInfo(pictures[i]).fileName(), error));
      continue;
    }
    images.append(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    loadedNormals.append(normals[i]);
    loadedFlags.append(doubleFaces[i]);
  }
  // Reached with no pictures when none was rendered or none could be read; null is returned before
  // a new drawing is created.
  if (images.isEmpty())
    return OdDbDatabasePtr();

  OdDbDatabasePtr result = newDrawingLike(database);
  OdDbBlockTableRecordPtr space = result->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<kvnDbStarImagePolygon> polygon = kvnDbStarImagePolygon::createObject();
  polygon->setDatabaseDefaults(result);
  const OdGePoint3d& lo = extents.minPoint();
  const OdGePoint3d& hi = extents.maxPoint();
  // Centred over the model in x and y but placed at its lowest z: extents from 0, 0, 0 to 10, 20,
  // 5 give the position 5, 10, 0.
  polygon->setPosition(OdGePoint3d(lo.x + (hi.x - lo.x) * 0.5, lo.y + (hi.y - lo.y) * 0.5, lo.z));
  polygon->setExtents(extents);
  polygon->setViewSize(viewSize);
  space->appendOdDbEntity(polygon);
  polygon->setAllImages(loadedNormals, images, loadedFlags);
  return result;
}
