// Scenes, production mode and image export of the engine render service: the
// current scene is remembered in the drawing ("UnrealNamedView"), its
// settings file lies in the project's render-scenes folder, and the viewer
// is driven by console commands while it is ready.
#include "kvnEngineRender.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineReferences.h"

#include "IkvnAppProps.h"
#include "IkvnEventLoop.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

#include <algorithm>

namespace {

// Key of the entry in the drawing's named objects dictionary. Drawings already saved hold it, so a
// changed key would no longer find their scene.
const OdChar* const kSceneMarker = OD_T("UnrealNamedView");
const char* const kSceneSuffix = "_ue5.rsc";
// setCurrentScene writes and currentScene reads the handle under this one field code; the two must
// agree.
const int kTextField = 256;

OdDbDatabase* orCurrent(OdDbDatabase* pDb)
{
  if (pDb)
    return pDb;
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

bool viewerReady(const kvnDbUnrealRenderSession* session)
{
  return session && session->m_sender && session->m_sender->isServerRunning() && session->m_sender->isViewerStarted();
}

void broadcastSceneChange()
{
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:view_changed>"), QStringLiteral("unrealviewportscene"));
}

// A path that would end the viewer command's quoted text.
bool isSafeCommandPath(const QString& path)
{
  // The path is sent between double quotes, so a quote inside would end it early. Control
  // characters, such as a line break (0x0A, below 0x20), are refused too.
  for (const QChar c : path)
    if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  return true;
}

void consoleLine(const QString& text)
{
  qWarning().noquote() << text;
  // The log gets the text in any case; the user sees it only when a console with a message sink
  // exists.
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    if (OdEdUserIO* io = console->messageSink())
      io->putString(OdString::fromQString(text));
}

} // namespace

int kvnEngineRender::currentScene(OdDbDatabase* pDb) const
{
  OdDbDatabase* db = orCurrent(pDb);
  if (!db)
    return 0;
  OdDbObjectPtr object = db->getNamedObjectsDictionaryId().openObject();
  if (const OdDbDictionary* dictionary = OdDbDictionary::cast(object.get()).get())
  {
    // A missing entry gives a null id, which opens as null and casts to null, so a drawing without
    // the marker falls through to the active viewport.
    OdDbObjectPtr entry = dictionary->getAt(kSceneMarker).openObject();
    if (const OdDbField* field = OdDbField::cast(entry.get()).get())
    {
      bool ok = false;
      // The handle is stored as decimal text: "291" stands for the handle that is 123 in
      // hexadecimal. Text that is no number, does not fit an int or reads 0 also falls back to the
      // viewport.
      const int handle = field->getFieldCode(kTextField).toQString().trimmed().toInt(&ok, 10);
      if (ok && handle != 0)
        return handle;
    }
  }
  return int(OdUInt64(db->activeViewportId().getHandle()));
}

QString kvnEngineRender::currentScenePath(OdDbDatabase* pDb)
{
  OdDbDatabase* db = orCurrent(pDb);
  if (!db)
    return QString();
  // Going through unsigned keeps a negative int from being sign-extended: -2147483647 becomes
  // handle 0x80000001 and not 0xFFFFFFFF80000001. The false asks for an existing object only and
  // creates none.
  const OdDbObjectId scene = db->getOdDbObjectId(OdDbHandle(OdUInt64(unsigned(currentScene(db)))), false);
  return engineReference(scene) + QLatin1String(kSceneSuffix);
}

void kvnEngineRender::setCurrentScene(OdDbDatabase* pDb, long handle)
{
  OdDbDatabase* db = orCurrent(pDb);
  if (!db)
    return;
  // 0 asks for the active viewport; its real handle is stored, since currentScene treats a stored
  // 0 as no scene.
  if (handle == 0)
    handle = long(OdUInt64(db->activeViewportId().getHandle()));
  {
    // The inner block closes the dictionary and the field when it ends. currentScenePath below
    // opens the same dictionary to read the marker back, so the write must be finished by then.
    OdDbDictionaryPtr dictionary = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbField> field = OdDbField::createObject();
    field->setFieldCode(OdString::fromQString(QString::number(handle)), kTextField);
    dictionary->setAt(kSceneMarker, field);
  }
  if (kvnDbUnrealRenderSession* session = activeSession())
  {
    // With a project manager the new scene's settings are loaded from its file; without one there
    // is no path to load from, and the session's present settings are applied again.
    if (IkvnProjectManager* projects = projectManager())
      session->loadSceneSettings(projects->projectPathFor(currentScenePath(db), 11, db));
    else
      session->applySceneSettings();
  }
  broadcastSceneChange();
}

void kvnEngineRender::setSceneSettings(const QString& key, const QVariant& value, bool apply, bool save)
{
  kvnDbUnrealRenderSession* session = activeSession();
  // An unchanged value ends the call here, so it triggers no apply, no save and no broadcast.
  if (!session || session->m_sceneSettings.value(key) == value)
    return;
  session->m_sceneSettings.insert(key, value);
  if (apply)
    session->applySceneSettings();
  if (save)
  {
    // Saved before the broadcast, so a listener that reads the settings in response finds the new
    // value.
    session->saveSceneSettings();
    broadcastSceneChange();
  }
}

QVariant kvnEngineRender::getSceneSettings(const QString& key, QVariant defaultValue)
{
  // Unlike activeSession, this also accepts a session that has no widget.
  kvnDbUnrealRenderSession* session = kvnDbUnrealRenderSession::sessionForDatabase(nullptr);
  return session ? session->m_sceneSettings.value(key, defaultValue) : defaultValue;
}

bool kvnEngineRender::isProducing(bool& animation, bool& preview, bool& pathTracing) const
{
  IkvnAppProps* props = getAppProps();
  // Set on every path, whereas animation and preview are written only when a widget exists.
  // Callers must initialise those two, as exportImage does.
  pathTracing = props && props->intValue(OD_T("Vars/UEPathTracerProduction"), 0) == 1;
  kvnDbUnrealRenderSession* session = kvnDbUnrealRenderSession::sessionForDatabase(nullptr);
  QWidget* widget = session ? session->m_widget.data() : nullptr;
  if (!widget)
    return false;
  animation = widget->property("ProducingAnimation").toBool();
  preview = widget->property("ProducingPreview").toBool();
  return widget->property("Producing").toBool();
}

void kvnEngineRender::setProductionMode(bool producing, bool animation, bool preview, bool pathTracing)
{
  // Stored before the viewer is looked at, so the choice is kept even when no viewer is ready and
  // the rest is skipped.
  if (IkvnAppProps* props = getAppProps())
    props->setVariable(OD_T("Vars/UEPathTracerProduction"), OdVariant(OdInt32(pathTracing ? 1 : 0)), OD_T("int"));
  kvnDbUnrealRenderSession* session = activeSession();
  if (!viewerReady(session))
    return;
  QWidget* widget = session->m_widget.data();
  const bool wasProducing = widget->property("Producing").toBool();
  // The viewer's pause command is a toggle, so it is sent only when producing itself changes.
  // Going from still to animation while producing updates the properties without it.
  if (producing == wasProducing)
  {
    if (animation == widget->property("ProducingAnimation").toBool() &&
        preview == widget->property("ProducingPreview").toBool())
      return;
  }
  else
    session->m_sender->sendConsoleCommand(QStringLiteral("pause"));
  // The mode lives in properties of the widget and ends with it. They are set before the settings
  // are applied, so isProducing already answers the new state during that call.
  widget->setProperty("Producing", producing);
  widget->setProperty("ProducingAnimation", animation);
  widget->setProperty("ProducingPreview", preview);
  session->applySceneSettings();
  // viewerReady vouched for the sender only before applySceneSettings ran, so it is read and
  // tested anew.
  if (!session->m_sender)
    return;
  // With path tracing chosen, the flag follows producing: 1 on start, 0 on stop. Otherwise it
  // returns to the scene's own setting, or 0 when the scene has none.
  if (pathTracing)
    session->m_sender->sendConsoleCommand(producing ? QStringLiteral("showflag.pathtracing 1")
                                                    : QStringLiteral("showflag.pathtracing 0"));
  else
    session->m_sender->sendConsoleCommand(
        QStringLiteral("showflag.pathtracing ") +
        QString::number(session->m_sceneSettings.value(QStringLiteral("RenderSettings/EnablePathTracing"), 0).toInt()));
}

bool kvnEngineRender::exportImage(const QString& file, QSize size, int)
{
  bool animation = false, preview = false, pathTracing = false;
  const bool producing = isProducing(animation, preview, pathTracing);
  kvnDbUnrealRenderSession* session = activeSession();
  if (!viewerReady(session))
    return false;
  if (!isSafeCommandPath(file))
  {
    consoleLine(tr("The image is not exported: its path holds a quote or a control character."));
    return false;
  }
  // This refers to the session's own map. The values needed are copied out of it before events are
  // processed below, as the session may not survive that.
  const QMap<QString, QVariant>& settings = session->m_sceneSettings;
  int iterations = 0;
  bool traced = false;
  if (producing)
  {
    iterations = settings
                     .value(animation ? QStringLiteral("AnimationProduction/MaxIterations")
                                      : QStringLiteral("ImageProduction/MaxIterations"),
                            50)
                     .toInt();
    traced = pathTracing;
  }
  else
  {
    traced = settings.value(QStringLiteral("RenderSettings/EnablePathTracing"), 0).toInt() > 0;
    iterations = settings.value(QStringLiteral("RenderSettings/PT_SamplesPerPixel"), 0).toInt();
  }
  if (traced)
  {
    // The delay leaves the path tracer frames to gather samples before the shot: 5 more than the
    // iterations, but at least 50. So 10 iterations give 50, and 200 give 205.
    session->m_sender->sendConsoleCommand(QStringLiteral("r.HighresScreenshotDelay ") +
                                          QString::number(std::max(iterations + 5, 50)));
    if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
      app->processPendingEvents();
    // The events may have closed the view.
    session = activeSession();
    if (!viewerReady(session))
      return false;
  }
  // The path is appended after arg has filled in the size, so a "%1" in a file name stays as it
  // is. A size of 1920 by 1080 gives: HighResShot 1920x1080 filename="...".
  session->m_sender->sendConsoleCommand(QStringLiteral("HighResShot %1x%2 filename=").arg(size.width()).arg(size.height()) +
                                        QLatin1Char('"') + file + QLatin1Char('"'));
  // True means that the command was sent, not that the image file exists yet.
  return true;
}
