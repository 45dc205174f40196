/*
 * Connects a render session to the application: it keeps the render, production and scene
 * settings, produces pictures and puts XML materials into drawings. Settings changes are stored
 * first and then restart the session, whose progress tells when a frame is complete. Images are
 * rendered from a merged view of the settings, while scenes are kept per drawing and written to a
 * file beside it. Material building may start on another thread, but the change to the drawing is
 * handed to the service's own thread and waited for. Many of the calls leave an entry in the
 * session's journal.
 */
#include "kvnPhysicsRenderService.h"

#include "kvnBoundedImage.h"
#include "kvnMaterialXml.h"
#include "kvnPickNotifier.h"
#include "kvnRenderSession.h"
#include "kvnTavistoGsView.h"

#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// Keys below these prefixes go to the image or animation settings with the prefix cut off:
// "ImageProductionTitle/ImageProduction/ImageWidth" is kept as "ImageWidth".
const QString kImagePrefix = QStringLiteral("ImageProductionTitle/ImageProduction/");
const QString kAnimationPrefix = QStringLiteral("AnimationProductionTitle/AnimationProduction/");

// Starting values for both production modes; loadStoredSettings() lays the saved ones over them.
QJsonObject defaultProductionSettings()
{
  return QJsonObject{{QStringLiteral("ImageWidth"), 1280},
                     {QStringLiteral("ImageHeight"), 720},
                     {QStringLiteral("MaxIterations"), kvnRenderSession::kPasses}};
}

// Settings may arrive as numbers or as text: 1920 and "1920" both give 1920. Text that is no
// integer, a fraction such as 1280.5 and any other type give the fallback.
int intValue(const QJsonValue& value, int fallback)
{
  if (value.isDouble())
    return value.toInt(fallback);
  if (value.isString())
  {
    bool ok = false;
    const int n = value.toString().toInt(&ok);
    return ok ? n : fallback;
  }
  return fallback;
}

// Null for a null object or one that is no drawing. The raw pointer holds no reference, so the
// caller must keep the drawing alive.
OdDbDatabase* databaseOf(OdRxObject* db) { return db ? OdDbDatabase::cast(db).get() : nullptr; }

// Replaces the last suffix alone: "plan.v2.dwg" gives "plan.v2.rscene" in the same folder. Without
// a drawing or a file name the result is empty, which callers take as "no scene file".
QString sceneFilePath(const OdDbDatabase* pDb)
{
  const QString drawing = pDb ? pDb->getFilename().toQString() : QString();
  if (drawing.isEmpty())
    return QString();
  const QFileInfo info(drawing);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".rscene"));
}

} // namespace

// Forgets the scene of a drawing that goes away.
class kvnPhysicsRenderService::SceneReactor : public OdDbDatabaseReactor
{
public:
  explicit SceneReactor(kvnPhysicsRenderService* pService) : m_pService(pService) {}
  // The drawing is on its way out, so the pointer serves as a lookup key and is not used
  // otherwise.
  void goodbye(const OdDbDatabase* pDb) override { m_pService->forgetDrawing(pDb); }

private:
  // Not owned: the service holds this reactor and takes it off the remaining drawings in its
  // destructor.
  kvnPhysicsRenderService* m_pService;
};

// Built once, on the first call. applyRenderSettings() passes the list on to pick the sun values
// out of the settings.
const QStringList& kvnPhysicsRenderService::sunKeys()
{
  static const QStringList keys{
    QStringLiteral("Sun/Environment/SunNorth"),     QStringLiteral("Sun/Environment/SunAzimut"),
    QStringLiteral("Sun/Environment/SunElevation"), QStringLiteral("Sun/Environment/SunDateTime"),
    QStringLiteral("Sun/Environment/SunLatitude"),  QStringLiteral("Sun/Environment/SunLongitude")};
  return keys;
}

kvnPhysicsRenderService::kvnPhysicsRenderService(QObject* parent)
  : QObject(parent)
  , m_pSession(new kvnRenderSession(QString::fromLatin1(kModule), QString::fromLatin1(kRendererName), []() {
      // The session gets a factory rather than a finished view, so it can create the view when it
      // needs one.
      return OdSmartPtr<OdGsBitmapView>(OdRxObjectImpl<kvnTavistoGsView, OdGsBitmapView>::createObject());
    }))
  , m_imageSettings(defaultProductionSettings())
  , m_animationSettings(defaultProductionSettings())
{
  // A static Rx object is not deleted by reference counting: its lifetime is that of this member,
  // whatever the drawings do with their pointers.
  m_pSceneReactor.reset(new OdStaticRxObject<SceneReactor>(this));
  m_pPickNotifier = new kvnPickNotifier(m_pSession.get(), this);
  m_pPickNotifier->setObjectName(QStringLiteral("kvnRenderPickNotifier"));
  // Runs last: the stored values must land on top of the defaults, and a bad file is reported
  // through the session.
  loadStoredSettings();
}

// The pick hook goes first because it captures this service and the session. Drawings that closed
// earlier have already left m_scenes through goodbye(), so the loop meets just those still open.
kvnPhysicsRenderService::~kvnPhysicsRenderService()
{
  unregisterFromViewSystem();
  for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it)
    it.key()->removeReactor(m_pSceneReactor.get());
}

void kvnPhysicsRenderService::registerWithViewSystem()
{
  m_pSession->registerViewKind(QStringLiteral("Tavisto"));
  if (IkvnViewSystem* views = getViewSystem())
  {
    kvnRenderSession* pSession = m_pSession.get();
    // The hook holds plain pointers to the service and its session, so it must be withdrawn before
    // either ends.
    views->setRendererPickHook([this, pSession](const QPoint& device, OdGePoint3d& world, QString& entity,
                                                QString& material) {
      // An inactive renderer declines the pick before the session is asked.
      return isActive() && pSession->pickAt(device, world, entity, material);
    });
    // Remembers that the hook in the view system is ours to clear.
    m_pickHookSet = true;
  }
}

// Can be called again, as the destructor does after an explicit call: once the flag is down, the
// hook in the view system is left alone.
void kvnPhysicsRenderService::unregisterFromViewSystem()
{
  m_pSession->unregisterViewKind();
  if (m_pickHookSet)
    if (IkvnViewSystem* views = getViewSystem())
      views->setRendererPickHook(IkvnViewSystem::PickHook());
  m_pickHookSet = false;
}

// An empty code selects "en". The journal shows the code as given, with the language in effect as
// the result.
void kvnPhysicsRenderService::setRendererLanguage(const QString& code)
{
  m_language = code.isEmpty() ? QStringLiteral("en") : code;
  m_pSession->journal(QStringLiteral("setRendererLanguage"), QJsonObject{{QStringLiteral("code"), code}},
                      m_language);
}

// The session does the counting; the journal records the count after the change, so nesting can be
// followed there.
void kvnPhysicsRenderService::suspendSessionDbReactors()
{
  m_pSession->suspend();
  m_pSession->journal(QStringLiteral("suspendSessionDbReactors"), QJsonObject(), m_pSession->suspendCount());
}

void kvnPhysicsRenderService::resumeSessionDbReactors()
{
  m_pSession->resume();
  m_pSession->journal(QStringLiteral("resumeSessionDbReactors"), QJsonObject(), m_pSession->suspendCount());
}

int kvnPhysicsRenderService::suspendCount() const { return m_pSession->suspendCount(); }

// Names the scene file only if it exists on disk; a drawing that is unsaved or has no such file
// gives an empty string.
QString kvnPhysicsRenderService::renderSceneFileName(OdRxObject* db) const
{
  const QString path = sceneFilePath(databaseOf(db));
  const QString result = !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
  m_pSession->journal(QStringLiteral("renderSceneFileName"), QJsonObject(), result);
  return result;
}

int kvnPhysicsRenderService::viewRepresentationType() const { return IkvnView::kRender3D; }

// Drops the error of an earlier render. Entering production restarts the passes, while leaving it
// does not touch them.
void kvnPhysicsRenderService::setProductionMode(bool production, bool animation, bool restore)
{
  m_production = production;
  m_animation = animation;
  m_restore = restore;
  m_renderError.clear();
  if (production)
    m_pSession->restart();
  m_pSession->journal(QStringLiteral("setProductionMode"),
                      QJsonObject{{QStringLiteral("production"), production},
                                  {QStringLiteral("animation"), animation},
                                  {QStringLiteral("restore"), restore}});
}

// Sorts the value by key prefix into the image, animation or general settings, then saves and
// restarts as asked.
void kvnPhysicsRenderService::setRenderSetting(const QString& key, const QVariant& value, bool save, bool apply)
{
  const QJsonValue json = QJsonValue::fromVariant(value);
  // The size test keeps a bare prefix from being stored under an empty name; such a key falls
  // through to the general store. An empty key is stored nowhere, though save and apply still take
  // effect.
  if (key.startsWith(kImagePrefix) && key.size() > kImagePrefix.size())
    m_imageSettings.insert(key.mid(kImagePrefix.size()), json);
  else if (key.startsWith(kAnimationPrefix) && key.size() > kAnimationPrefix.size())
    m_animationSettings.insert(key.mid(kAnimationPrefix.size()), json);
  else if (!key.isEmpty())
    m_store.insert(key, json);
  bool saved = false;
  // Writes all the stored groups, not this key alone. A failure is reported, but the value stays
  // in memory and apply still works.
  if (save)
  {
    QString error;
    saved = saveStoredSettings(error);
    if (!saved)
      m_pSession->report(error);
  }
  if (apply)
    m_pSession->restart();
  // The result is null if no save was asked for, and otherwise tells whether it succeeded.
  m_pSession->journal(QStringLiteral("setRenderSetting"),
                      QJsonObject{{QStringLiteral("key"), key},
                                  {QStringLiteral("value"), json},
                                  {QStringLiteral("save"), save},
                                  {QStringLiteral("apply"), apply}},
                      save ? QJsonValue(saved) : QJsonValue());
}

bool kvnPhysicsRenderService::isRenderReady() const
{
  const bool ready = m_pSession->isComplete();
  m_pSession->journal(QStringLiteral("isRenderReady"), QJsonObject(), ready);
  return ready;
}

// The animation size counts only while production and animation are both on; otherwise the image
// size applies. A missing or unusable number falls back to 1280 x 720, each side on its own.
QSize kvnPhysicsRenderService::imageSize() const
{
  const QJsonObject& settings = m_production && m_animation ? m_animationSettings : m_imageSettings;
  return QSize(intValue(settings.value(QStringLiteral("ImageWidth")), 1280),
               intValue(settings.value(QStringLiteral("ImageHeight")), 720));
}

// Later inserts overwrite earlier ones, so on equal keys the general store wins over the applied
// sun values, and those over the fixed entries.
QJsonObject kvnPhysicsRenderService::describedSettings() const
{
  QJsonObject described;
  described.insert(QStringLiteral("Production"), m_production);
  described.insert(QStringLiteral("Animation"), m_animation);
  described.insert(QStringLiteral("Language"), m_language);
  described.insert(QStringLiteral("ImageProduction"), m_animation ? m_animationSettings : m_imageSettings);
  for (auto it = m_applied.begin(); it != m_applied.end(); ++it)
    described.insert(it.key(), it.value());
  for (auto it = m_store.begin(); it != m_store.end(); ++it)
    described.insert(it.key(), it.value());
  return described;
}

// Reports its own failure and keeps the text in m_renderError until the next setProductionMode(),
// so callers need not report it again.
bool kvnPhysicsRenderService::renderNow(QImage& image)
{
  QString error;
  if (m_pSession->renderCurrent(imageSize(), describedSettings(), image, error))
    return true;
  m_renderError = error;
  m_pSession->report(tr("Tavisto: %1").arg(error));
  return false;
}

// Renders afresh on each call, unlike saveCurrentImage().
bool kvnPhysicsRenderService::renderImageToFile(const QString& path, int quality)
{
  QImage image;
  QString error;
  bool ok = renderNow(image);
  // Saving is tried only after a successful render, and ok then takes its result. The message here
  // therefore concerns the file alone.
  if (ok && !(ok = kvnRenderSession::saveImage(image, path, quality, error)))
    m_pSession->report(tr("Tavisto: %1").arg(error));
  m_pSession->journal(QStringLiteral("renderImageToFile"),
                      QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("quality"), quality},
                                  {QStringLiteral("width"), image.width()}, {QStringLiteral("height"), image.height()}},
                      ok);
  return ok;
}

// Reuses the session's last picture and renders only when there is none, so the file shows what
// was rendered last and not necessarily the newest settings.
bool kvnPhysicsRenderService::saveCurrentImage(const QString& path, int quality)
{
  QImage image = m_pSession->lastImage();
  QString error;
  bool ok = !image.isNull() || renderNow(image);
  if (ok && !(ok = kvnRenderSession::saveImage(image, path, quality, error)))
    m_pSession->report(tr("Tavisto: %1").arg(error));
  m_pSession->journal(QStringLiteral("saveCurrentImage"),
                      QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("quality"), quality}}, ok);
  return ok;
}

void kvnPhysicsRenderService::applyRenderSettings()
{
  QStringList problems;
  // Replaces the applied set as a whole, so a sun key since removed from m_settings does not
  // linger. Values that are no numbers end up in problems, and the others still apply.
  m_applied = kvnRenderSession::sunValues(m_settings, sunKeys(), problems);
  if (!problems.isEmpty())
    m_pSession->report(tr("Tavisto: these sun settings are not numbers and were not applied: %1")
                         .arg(problems.join(QStringLiteral(", "))));
  m_pSession->watchCurrentDrawing();
  m_pSession->restart();
  m_pSession->journal(QStringLiteral("applyRenderSettings"), m_settings, m_applied);
}

// Pairs may nest; writing and restarting wait for the outermost end.
void kvnPhysicsRenderService::beginSceneSettingsChange()
{
  ++m_sceneChangeDepth;
  m_pSession->journal(QStringLiteral("beginSceneSettingsChange"));
}

void kvnPhysicsRenderService::endSceneSettingsChange()
{
  // Without this check an unmatched end would push the depth below zero, and the next begin and
  // end pair would no longer meet at zero.
  if (m_sceneChangeDepth == 0)
  {
    qWarning("kvnRender: endSceneSettingsChange without a begin is ignored");
    return;
  }
  // After two begins the first end goes from 2 to 1 and does nothing; the second reaches 0, writes
  // the scene file and restarts.
  if (--m_sceneChangeDepth == 0)
  {
    writeSceneFile(m_pSession->currentDrawing());
    m_pSession->restart();
  }
  m_pSession->journal(QStringLiteral("endSceneSettingsChange"), m_sceneSettings);
}

// A drawing without a scene, or none at all, gives 0.
OdUInt32 kvnPhysicsRenderService::currentScene(OdRxObject* db) const
{
  return m_scenes.value(databaseOf(db), 0);
}

void kvnPhysicsRenderService::setCurrentScene(OdRxObject* db, OdUInt32 handle)
{
  OdDbDatabase* pDb = databaseOf(db);
  if (pDb)
  {
    // The drawing is watched from its first scene on. The test must come before the insert, or the
    // reactor would not be added; without the test it would be added at each change.
    if (!m_scenes.contains(pDb))
      pDb->addReactor(m_pSceneReactor.get());
    m_scenes.insert(pDb, handle);
    // Follows the insert because the file is written from m_scenes.
    writeSceneFile(pDb);
    m_pSession->restart();
  }
  // JSON numbers are doubles, which hold every 32-bit handle exactly.
  m_pSession->journal(QStringLiteral("setCurrentScene"), QJsonObject{{QStringLiteral("handle"), double(handle)}},
                      pDb != nullptr);
}

// Removing the entry also keeps the destructor from calling into a drawing that no longer exists.
void kvnPhysicsRenderService::forgetDrawing(const OdDbDatabase* pDb) { m_scenes.remove(pDb); }

// A drawing without a file name has nowhere to put its scene, so nothing is written and the choice
// stays in memory. The scene settings are shared by the drawings, while the current scene is each
// drawing's own.
void kvnPhysicsRenderService::writeSceneFile(OdDbDatabase* pDb) const
{
  const QString path = sceneFilePath(pDb);
  if (path.isEmpty())
    return;
  const QJsonObject scene{{QStringLiteral("renderer"), QString::fromLatin1(kRendererName)},
                          {QStringLiteral("currentScene"), double(m_scenes.value(pDb, 0))},
                          {QStringLiteral("sceneSettings"), m_sceneSettings}};
  // QSaveFile replaces the target on commit(), so a failed write leaves the previous scene file as
  // it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(scene).toJson()) < 0 || !file.commit())
    m_pSession->report(tr("Tavisto: the scene file \"%1\" could not be written: %2").arg(path, file.errorString()));
}

// Asks the same as isRenderReady() but leaves no journal entry, which suits repeated polling.
bool kvnPhysicsRenderService::isFrameComplete() const { return m_pSession->isComplete(); }

int kvnPhysicsRenderService::progressCount() const { return m_pSession->progress(); }

// An unreadable picture gives a null pixmap and a line in the log rather than a message through
// the session.
QPixmap kvnPhysicsRenderService::loadImage(const QString& path) const
{
  // A picture from outside, turned upright and read within the bound.
  QString error;
  const QImage image = kvnReadBoundedImageUpright(path, kvnMaxImageSide, &error);
  if (image.isNull())
    qWarning("kvnRender: the image \"%s\" cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
  m_pSession->journal(QStringLiteral("loadImage"), QJsonObject{{QStringLiteral("path"), path}}, !image.isNull());
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Reads, parses, swaps the map names and then builds; each step runs only if the one before it
// succeeded. The id is null whenever the result is false.
bool kvnPhysicsRenderService::renderMaterialFromXML(OdRxObject* db, const QString& path, OdDbObjectId& material,
                                                    bool updateSameName,
                                                    const QMap<QString, QString>& maps)
{
  material = OdDbObjectId();
  kvnMaterialDescription description;
  QString error;
  QFile file(path);
  bool ok = file.open(QIODevice::ReadOnly);
  if (!ok)
    error = tr("The material file \"%1\" cannot be read: %2").arg(path, file.errorString());
  else if ((ok = kvnParseMaterialXml(file.readAll(), description, error)))
  {
    description.replaceMaps(maps);
    QString handle;
    // No existing id is passed, so a material is updated by name if updateSameName is set, and
    // created otherwise.
    ok = buildOnGuiThread(db, description, OdDbObjectId(), updateSameName, material, handle, error);
  }
  else
    error = tr("\"%1\": %2").arg(path, error);
  if (!ok)
  {
    material = OdDbObjectId();
    m_pSession->report(tr("Tavisto: %1").arg(error));
  }
  m_pSession->journal(QStringLiteral("renderMaterialFromXML"),
                      QJsonObject{{QStringLiteral("path"), path},
                                  {QStringLiteral("updateSameName"), updateSameName}},
                      ok ? QJsonValue(material.getHandle().ascii().toQString()) : QJsonValue(false));
  return ok;
}

// The material pointer works both ways: on entry its id names the material to update, and on
// success it receives the id of the one built. It may be null, and on failure it keeps what it
// held. Parsing runs on the calling thread.
bool kvnPhysicsRenderService::buildMaterial(OdRxObject* db, const QString& materialText, OdDbObjectId* material,
                                            bool updateSameName,
                                            const QMap<QString, QString>& maps)
{
  kvnMaterialDescription description;
  QString error;
  OdDbObjectId result;
  QString handle;
  bool ok = kvnParseMaterialXml(materialText.toUtf8(), description, error);
  if (ok)
  {
    description.replaceMaps(maps);
    ok = buildOnGuiThread(db, description, material ? *material : OdDbObjectId(), updateSameName, result,
                          handle, error);
  }
  if (ok && material)
    *material = result;
  if (!ok)
  {
    // The console is the GUI thread's: the message goes there by a queued call.
    const QString text = tr("Tavisto: the material was not built: %1").arg(error);
    kvnRenderSession* pSession = m_pSession.get();
    // Giving this as the context lets Qt drop the queued call if the service is destroyed first,
    // so the session pointer is not used after that.
    QMetaObject::invokeMethod(this, [pSession, text]() { pSession->report(text); }, Qt::QueuedConnection);
    qWarning("%s", qUtf8Printable(text));
  }
  m_pSession->journal(QStringLiteral("buildMaterial"),
                      QJsonObject{{QStringLiteral("name"), description.name},
                                  {QStringLiteral("updateSameName"), updateSameName},
                                  {QStringLiteral("guiThread"), QThread::currentThread() == thread()}},
                      ok ? QJsonValue(handle) : QJsonValue(false));
  return ok;
}

// Runs kvnApplyMaterial() on the thread this object lives in and blocks the caller until it is
// done. The time limit covers the start of the work, not its duration.
bool kvnPhysicsRenderService::buildOnGuiThread(OdRxObject* db, const kvnMaterialDescription& material,
                                               const OdDbObjectId& existing, bool replace, OdDbObjectId& result,
                                               QString& handle, QString& error)
{
  if (!QCoreApplication::instance())
  {
    error = tr("there is no application whose thread could change the drawing.");
    return false;
  }
  // On the right thread already, the work is done directly: queuing it and then waiting would
  // block the very loop that has to run it.
  if (QThread::currentThread() == thread())
  {
    const bool ok = kvnApplyMaterial(databaseOf(db), material, existing, replace, result, error);
    if (ok)
      handle = result.getHandle().ascii().toQString();
    return ok;
  }

  // Shared by the waiting thread and the queued call, with the mutex guarding the fields. A job
  // goes from pending to running to done, or from pending to abandoned; a job once started is not
  // given up.
  struct Job
  {
    enum State { kPending, kRunning, kDone, kAbandoned };
    std::mutex mutex;
    std::condition_variable done;
    State state = kPending;
    bool ok = false;
    OdDbObjectId result;
    QString handle;
    QString error;
  };
  // Shared ownership, because after a timeout the caller returns while the queued call still holds
  // the job.
  auto job = std::make_shared<Job>();
  QMetaObject::invokeMethod(
    this,
    [job, db, material, existing, replace]() {
      {
        // Claiming the job under the lock settles the race with the timeout: either this call sees
        // it abandoned, or the caller sees it running.
        std::lock_guard<std::mutex> lock(job->mutex);
        if (job->state != Job::kPending)
          return;  // the caller has given up and no longer holds the drawing for us
        job->state = Job::kRunning;
      }
      // The work fills local variables with the mutex free, so the caller can wake at its time
      // limit and see the running state.
      OdDbObjectId id;
      QString why;
      const bool ok = kvnApplyMaterial(databaseOf(db), material, existing, replace, id, why);
      {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->ok = ok;
        job->result = id;
        job->handle = ok ? id.getHandle().ascii().toQString() : QString();
        job->error = why;
        job->state = Job::kDone;
      }
      job->done.notify_all();
    },
    Qt::QueuedConnection);

  std::unique_lock<std::mutex> lock(job->mutex);
  // The condition is tested before waiting too, so a job that finished before this line is not
  // missed, and a spurious wake-up does not end the wait.
  if (!job->done.wait_for(lock, std::chrono::milliseconds(m_guiTimeoutMs), [&]() { return job->state == Job::kDone; }))
  {
    // Still pending means that the drawing has not been touched. The lock is held here, so the job
    // cannot start between this test and the change of state.
    if (job->state == Job::kPending)
    {
      job->state = Job::kAbandoned;
      error = tr("the GUI thread did not take the drawing work within %1 ms (it runs no event loop or waits for "
                 "this thread); nothing was changed.")
                .arg(m_guiTimeoutMs);
      return false;
    }
    // Started: it finishes soon, and the drawing must not be left half-changed.
    job->done.wait(lock, [&]() { return job->state == Job::kDone; });
  }
  // Copied while the lock is held again after the wait. A failed job hands over its error text and
  // an empty handle.
  result = job->result;
  handle = job->handle;
  error = job->error;
  return job->ok;
}

// Returns names as the XML writes them, each mapped to a file that exists, in the form
// replaceMaps() takes. Names without a usable file are left out and so stay unchanged in the
// material.
QMap<QString, QString> kvnPhysicsRenderService::prepareMaps(const QString& xmlPath, const QString& imagesFolder)
{
  QMap<QString, QString> maps;
  QFile file(xmlPath);
  kvnMaterialDescription description;
  QString error;
  if (!file.open(QIODevice::ReadOnly))
    error = tr("The material file \"%1\" cannot be read: %2").arg(xmlPath, file.errorString());
  else if (kvnParseMaterialXml(file.readAll(), description, error))
  {
    const QDir xmlDir = QFileInfo(xmlPath).absoluteDir();
    const QDir target(imagesFolder);
    for (const QString& name : description.mapFiles())
    {
      // A relative name is resolved against the folder of the XML file, not the working directory.
      const QString source = QFileInfo(name).isAbsolute() ? name : xmlDir.filePath(name);
      if (!QFileInfo(source).isFile())
        continue;
      // Without a target folder nothing is copied and the name maps to the original's absolute
      // path.
      if (imagesFolder.isEmpty())
      {
        maps.insert(name, QFileInfo(source).absoluteFilePath());
        continue;
      }
      // Only the file name is kept, so that no map lands outside the folder.
      const QString copy = target.filePath(QFileInfo(name).fileName());
      // A file of that name already in the folder is used as it stands and not overwritten. One
      // failed copy is reported and skipped, and the other maps go on.
      if (!QDir().mkpath(imagesFolder) || (!QFileInfo::exists(copy) && !QFile::copy(source, copy)))
      {
        m_pSession->report(tr("Tavisto: the map \"%1\" could not be copied to \"%2\".").arg(source, imagesFolder));
        continue;
      }
      maps.insert(name, copy);
    }
  }
  else
    error = tr("\"%1\": %2").arg(xmlPath, error);
  // Holds text only if the XML could not be read or parsed; copy failures have been reported one
  // by one.
  if (!error.isEmpty())
    m_pSession->report(tr("Tavisto: %1").arg(error));
  QJsonObject result;
  for (auto it = maps.begin(); it != maps.end(); ++it)
    result.insert(it.key(), it.value());
  m_pSession->journal(QStringLiteral("prepareMaps"),
                      QJsonObject{{QStringLiteral("xmlPath"), xmlPath}, {QStringLiteral("imagesFolder"), imagesFolder}},
                      result);
  return maps;
}

// Production counts as active even with the widget hidden. The pick hook relies on this to decide
// whether to answer.
bool kvnPhysicsRenderService::isActive() const { return m_production || m_pSession->isWidgetVisible(); }

QWidget* kvnPhysicsRenderService::renderWidget() { return m_pSession->widget(); }

QObject* kvnPhysicsRenderService::pickNotifier() { return m_pPickNotifier; }

QString kvnPhysicsRenderService::settingsFilePath()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
    .filePath(QStringLiteral("kvnRender/settings.json"));
}

// A missing file is normal and passes silently; one that cannot be opened or holds no JSON object
// is reported, and the defaults stay.
void kvnPhysicsRenderService::loadStoredSettings()
{
  QFile file(settingsFilePath());
  if (!file.exists())
    return;
  QJsonParseError parseError;
  // A failed open yields an empty document, so it meets the same check as malformed JSON.
  const QJsonDocument document =
    file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError) : QJsonDocument();
  if (!document.isObject())
  {
    m_pSession->report(tr("Tavisto: the settings file \"%1\" is unreadable and was ignored.").arg(file.fileName()));
    return;
  }
  const QJsonObject stored = document.object();
  // The general store is taken over whole, while the production settings are merged key by key: a
  // file with just ImageWidth 1920 keeps the default ImageHeight of 720.
  m_store = stored.value(QStringLiteral("settings")).toObject();
  const QJsonObject image = stored.value(QStringLiteral("imageProduction")).toObject();
  for (auto it = image.begin(); it != image.end(); ++it)
    m_imageSettings.insert(it.key(), it.value());
  const QJsonObject animation = stored.value(QStringLiteral("animationProduction")).toObject();
  for (auto it = animation.begin(); it != animation.end(); ++it)
    m_animationSettings.insert(it.key(), it.value());
}

// Writes the same three groups that loadStoredSettings() reads; a key renamed here must be renamed
// there too.
bool kvnPhysicsRenderService::saveStoredSettings(QString& error) const
{
  const QString path = settingsFilePath();
  const QJsonObject stored{{QStringLiteral("settings"), m_store},
                           {QStringLiteral("imageProduction"), m_imageSettings},
                           {QStringLiteral("animationProduction"), m_animationSettings}};
  QSaveFile file(path);
  // The folder must exist before the file can be opened. The chain stops at the first failure, and
  // since commit() comes last, the old settings survive any earlier one.
  if (QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
      file.write(QJsonDocument(stored).toJson()) >= 0 && file.commit())
    return true;
  error = tr("Tavisto: the settings file \"%1\" could not be written: %2").arg(path, file.errorString());
  return false;
}
