/*
 * Turns render link messages into edits of one in-memory scene and answers them with frames,
 * pictures or notices. A typical handler journals the call, copies the raw arguments into its own
 * values, stores them in m_scene under m_sceneLock and, with the lock released, asks for a frame
 * and emits changed(). Asking only raises a flag; sendCurrentFrame() later draws a copy of the
 * scene. The same lock guards the frame size and the drag state. It is not recursive, so scene(),
 * frameSize(), setFrameSize(), setRenderPaused() and navigate() must be called without holding it.
 */
#include "kvnViewerReceiver.h"

#include "kvnCallJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMatrix4x4>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kModule = "kvnViewer";

// A null pointer takes the fallback literal, so handlers can pass on the message's strings
// unchecked.
QString text(const char* value)
{
  return QString::fromUtf8(value ? value : "");
}

QString wide(const wchar_t* value)
{
  return QString::fromWCharArray(value ? value : L"");
}

// Reads exactly 16 floats when given a pointer; a null one yields the identity, so an entity sent
// without a transform stands at the origin.
kvnViewerScene::Transform transformOf(const float* values)
{
  kvnViewerScene::Transform t = kvnViewerScene::identity();
  if (values)
    std::copy(values, values + 16, t.begin());
  return t;
}

kvnViewerScene::Placement placement(const char* parent, const char* component, const char* asset, const char* key)
{
  kvnViewerScene::Placement p;
  p.parent = text(parent);
  p.component = text(component);
  p.asset = text(asset);
  p.key = text(key);
  return p;
}

// A null pointer gives an empty array. The journal thus tells a missing transform from an identity
// one, which transformOf() does not.
QJsonArray numbers(const float* values, int count)
{
  QJsonArray array;
  for (int i = 0; values && i < count; ++i)
    array.append(double(values[i]));
  return array;
}
} // namespace

kvnViewerReceiver::kvnViewerReceiver(const QString& sessionPath, int queueId)
  : RenderLinkReceiver(sessionPath.toStdWString().c_str(), queueId)
{
}

kvnViewerReceiver::~kvnViewerReceiver()
{
  // Closed here and not left to the base destructor: in this body m_scene and its lock still
  // exist, while the base destructor runs after they are gone.
  closeReceiver();
}

// The caller builds args before this check, so a disabled journal spares the write but not the
// conversions.
void kvnViewerReceiver::journal(const char* call, const QJsonObject& args)
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(QLatin1String(kModule), QLatin1String(call), args);
}

void kvnViewerReceiver::start()
{
  // Journalled before the announcement, so this line stands ahead of whatever the application
  // sends in response.
  journal("start", {{QStringLiteral("note"), QStringLiteral("stand-in viewer, renders simply")},
                    {QStringLiteral("queueId"), queueId()}});
  notifyRenderStarted();
}

void kvnViewerReceiver::finish()
{
  if (m_finished)
    return;
  // Set before the send, so a second call returns at once even if the first send failed.
  m_finished = true;
  journal("finish");
  // Nobody to tell when the application is gone: the send would only wait out its time-out.
  if (peerProcessId())
  {
    // A failed send is swallowed: the viewer is ending and has no further use for the link.
    try
    {
      notifyRenderExit();
    }
    catch (const std::exception&)
    {
    }
  }
}

// Holds the lock only while copying. Callers then draw or serialise the copy at leisure without
// stalling the handlers, and see no half-made change.
kvnViewerScene kvnViewerReceiver::scene() const
{
  std::lock_guard<std::mutex> lock(m_sceneLock);
  return m_scene;
}

QString kvnViewerReceiver::sceneFilePath() const
{
  // The folder is chosen in three steps: the journal's own, then the session path, then the
  // current directory when both are empty.
  const QString journalFile = kvnCallJournal::filePath();
  const QString folder =
    journalFile.isEmpty() ? QString::fromStdWString(sessionPath()) : QFileInfo(journalFile).absolutePath();
  return QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(QStringLiteral("kvnViewerScene.json"));
}

void kvnViewerReceiver::onMaterialMapReady(const char* material, const wchar_t* path, int kind)
{
  journal("onMaterialMapReady",
          {{QStringLiteral("material"), text(material)}, {QStringLiteral("path"), wide(path)}, {QStringLiteral("kind"), kind}});
}

// The nine values are three points of three floats: position, target and up. q1 becomes the
// camera's width, which render() reads as half the horizontal viewing angle in degrees.
void kvnViewerReceiver::setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8,
                                  float p9, bool firstFlag, bool secondFlag, float q1, float, float, float,
                                  const char*)
{
  const float p[9] = {p1, p2, p3, p4, p5, p6, p7, p8, p9};
  journal("setCamera", {{QStringLiteral("values"), numbers(p, 9)},
                        {QStringLiteral("flags"), QJsonArray{firstFlag, secondFlag}},
                        {QStringLiteral("width"), double(q1)}});
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    kvnViewerScene::Camera& camera = m_scene.camera;
    camera.set = true;
    // A drag begun under the old camera ends here; pointer moves then do nothing until the next
    // button press.
    m_orbiting = m_panning = false;
    std::copy(p, p + 3, camera.position);
    std::copy(p + 3, p + 6, camera.target);
    std::copy(p + 6, p + 9, camera.up);
    camera.width = q1;
  }
  // Asked for directly and not through sceneChanged(), so a new camera is shown even while a
  // transaction is open.
  requestFrame();
  emit changed();
}

void kvnViewerReceiver::setSunByPos(int north, float azimuth, float elevation)
{
  journal("setSunByPos", {{QStringLiteral("north"), north},
                          {QStringLiteral("azimuth"), double(azimuth)},
                          {QStringLiteral("elevation"), double(elevation)}});
  std::lock_guard<std::mutex> lock(m_sceneLock);
  // Starting from a fresh Sun clears byTime and the values of an earlier setSunByTime(), so
  // toJson() writes the azimuth and elevation. No frame is asked for, since render() does not use
  // the sun.
  m_scene.sun = kvnViewerScene::Sun();
  m_scene.sun.north = north;
  m_scene.sun.azimuth = azimuth;
  m_scene.sun.elevation = elevation;
}

void kvnViewerReceiver::setSunByTime(float latitude, float longitude, float north, int time)
{
  journal("setSunByTime", {{QStringLiteral("latitude"), double(latitude)},
                           {QStringLiteral("longitude"), double(longitude)},
                           {QStringLiteral("north"), double(north)},
                           {QStringLiteral("time"), time}});
  std::lock_guard<std::mutex> lock(m_sceneLock);
  // Resets the azimuth and elevation of an earlier setSunByPos(); byTime then makes toJson() write
  // latitude, longitude and time in their place.
  m_scene.sun = kvnViewerScene::Sun();
  m_scene.sun.byTime = true;
  m_scene.sun.latitude = latitude;
  m_scene.sun.longitude = longitude;
  // The scene keeps north as a whole number, so the fraction is cut off: 12.7 is stored as 12.
  m_scene.sun.north = int(north);
  m_scene.sun.time = time;
}

void kvnViewerReceiver::setToneMapper(float a, float b, float c, bool d, float e)
{
  // The switch is stored as 1 or 0 in the fourth slot, so all five settings fit one float array.
  // render() does not read them, hence no frame request.
  const float values[5] = {a, b, c, d ? 1.0f : 0.0f, e};
  journal("setToneMapper", {{QStringLiteral("values"), numbers(values, 5)}});
  std::lock_guard<std::mutex> lock(m_sceneLock);
  std::copy(values, values + 5, m_scene.toneMapper);
}

// The id alone decides what goes; the parent is only journalled.
void kvnViewerReceiver::removeEntity(const char* id, const char* parent, bool, bool)
{
  journal("removeEntity", {{QStringLiteral("id"), text(id)}, {QStringLiteral("parent"), text(parent)}});
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.remove(text(id));
  }
  sceneChanged();
}

void kvnViewerReceiver::removeEntityMeshes(const char* id)
{
  journal("removeEntityMeshes", {{QStringLiteral("id"), text(id)}});
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    // Drops the meshes whose parent is this id, while the component itself and its placements
    // stay, ready for new meshes.
    m_scene.removeMeshesOf(text(id));
  }
  sceneChanged();
}

void kvnViewerReceiver::clearSession()
{
  journal("clearSession");
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.clear();
  }
  sceneChanged();
}

// Expects three floats per vertex and, in faceCorners, the number of corners of each face. Faces
// use up the vertices in order without an index list: two quads come as counts 4 and 4 with 8
// vertices, that is 24 floats.
void kvnViewerReceiver::addMesh(const char* id, const char* parent, const char*, const float* positions,
                                const float*, const float*, const float*, const bool*, const int* faceCorners,
                                int faceCount, int vertexCount, const char* material, const char*)
{
  journal("addMesh", {{QStringLiteral("id"), text(id)},
                      {QStringLiteral("parent"), text(parent)},
                      {QStringLiteral("vertices"), vertexCount},
                      {QStringLiteral("faces"), faceCount},
                      {QStringLiteral("material"), text(material)}});
  // Built before the lock is taken, so copying a large mesh does not hold up the window; under the
  // lock it is only moved in.
  kvnViewerScene::Mesh mesh;
  mesh.parent = text(parent);
  mesh.material = text(material);
  // The cast comes before the product, which is therefore computed in size_t and cannot overflow
  // int for a large vertex count.
  if (positions && vertexCount > 0)
    mesh.positions.assign(positions, positions + 3 * size_t(vertexCount));
  if (faceCorners && faceCount > 0)
    mesh.faceCorners.assign(faceCorners, faceCorners + faceCount);
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    // A mesh sent again under the same id replaces the earlier one whole.
    m_scene.meshes[text(id)] = std::move(mesh);
  }
  sceneChanged();
}

// A group is its own component and its own single placement: both are stored under its id. Meshes
// that name the group as parent are therefore drawn through the group's transform.
void kvnViewerReceiver::addGroup(const char* id, const char* parent, const char*, const float* transform,
                                 const char* key)
{
  journal("addGroup", {{QStringLiteral("id"), text(id)}, {QStringLiteral("parent"), text(parent)}});
  kvnViewerScene::Placement placed = placement(parent, id, "", key);
  placed.transforms.push_back(transformOf(transform));
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.components[text(id)] = true;
    m_scene.placements[text(id)] = std::move(placed);
  }
  sceneChanged();
}

void kvnViewerReceiver::addInstance(const char* id, const char* parent, const char* component, const char* asset,
                                    const float* transform, const char* key)
{
  journal("addInstance", {{QStringLiteral("id"), text(id)},
                          {QStringLiteral("parent"), text(parent)},
                          {QStringLiteral("component"), text(component)},
                          {QStringLiteral("asset"), text(asset)},
                          {QStringLiteral("transform"), numbers(transform, 16)}});
  // Kept even when its component is not known yet: it may follow.
  kvnViewerScene::Placement placed = placement(parent, component, asset, key);
  placed.transforms.push_back(transformOf(transform));
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.placements[text(id)] = std::move(placed);
  }
  sceneChanged();
}

// Stores one placement with many transforms, 16 floats apiece, so the third instance starts at
// float 32. It replaces any placement of the same id. With null transforms or a count of zero the
// placement is still recorded but draws nothing.
void kvnViewerReceiver::spawnInstances(const char* id, const char* parent, const char* component, const char* asset,
                                       int count, const float* transforms, const char* key)
{
  journal("spawnInstances", {{QStringLiteral("id"), text(id)},
                             {QStringLiteral("parent"), text(parent)},
                             {QStringLiteral("component"), text(component)},
                             {QStringLiteral("count"), count}});
  kvnViewerScene::Placement placed = placement(parent, component, asset, key);
  for (int i = 0; transforms && i < count; ++i)
    placed.transforms.push_back(transformOf(transforms + 16 * size_t(i)));
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.placements[text(id)] = std::move(placed);
  }
  sceneChanged();
}

void kvnViewerReceiver::addComponentDef(const char* id, const char*, bool, const char*)
{
  journal("addComponentDef", {{QStringLiteral("id"), text(id)}});
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    // Only the key matters here: a known component keeps its placements from being drawn as
    // labelled boxes, even before its meshes arrive.
    m_scene.components[text(id)] = true;
  }
  sceneChanged();
}

void kvnViewerReceiver::addMaterial(const char* id, const char* second, const char*, int colour, float opacity,
                                    const char*, const char*)
{
  journal("addMaterial", {{QStringLiteral("id"), text(id)},
                          {QStringLiteral("name"), text(second)},
                          {QStringLiteral("colour"), colour},
                          {QStringLiteral("opacity"), double(opacity)}});
  // Meshes look materials up by id at drawing time, so a material may arrive after the meshes that
  // use it, and sending it again recolours them.
  kvnViewerScene::Material material;
  material.name = text(second);
  material.colour = colour;
  material.opacity = opacity;
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.materials[text(id)] = material;
  }
  sceneChanged();
}

void kvnViewerReceiver::addLight(const char* id, const char* parent, float a, int b, LightType type, float, float,
                                 float, float, bool, float, const wchar_t*, const float* transform, bool)
{
  journal("addLight", {{QStringLiteral("id"), text(id)},
                       {QStringLiteral("parent"), text(parent)},
                       {QStringLiteral("type"), int(type)},
                       {QStringLiteral("intensity"), double(a)}});
  // Kept for the saved scene only; render() shades faces by a light of its own.
  kvnViewerScene::Light light;
  light.parent = text(parent);
  light.type = int(type);
  light.intensity = a;
  light.colour = b;
  light.transform = transformOf(transform);
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    m_scene.lights[text(id)] = light;
  }
  sceneChanged();
}

// Must be called with m_sceneLock released: a slot connected directly to changed() may call
// scene(), which takes that lock. The signal goes out inside a transaction too; only the frame
// waits.
void kvnViewerReceiver::sceneChanged()
{
  // A change outside any transaction shows at once, as a viewer that draws
  // continuously shows it; within one it shows when the outermost ends.
  if (transactionDepth() == 0)
    requestFrame();
  emit changed();
}

void kvnViewerReceiver::onBeginTransaction(const char* name)
{
  // The base class runs first, so the depth journalled is the one it leaves behind.
  RenderLinkReceiver::onBeginTransaction(name);
  journal("onBeginTransaction", {{QStringLiteral("name"), text(name)}, {QStringLiteral("depth"), transactionDepth()}});
}

void kvnViewerReceiver::onEndTransaction(bool abort)
{
  // The base class must run first here as well: the test for zero below relies on the depth after
  // this end. With two nested transactions the inner end asks for no frame and the outer one does,
  // whether aborted or not.
  RenderLinkReceiver::onEndTransaction(abort);
  journal("onEndTransaction", {{QStringLiteral("abort"), abort}, {QStringLiteral("depth"), transactionDepth()}});
  if (transactionDepth() == 0)
    requestFrame();
  emit changed();
}

void kvnViewerReceiver::onExitRequest()
{
  journal("onExitRequest");
  emit exitRequested();
}

// Serialises a copy of the scene, so no lock is held during the file work.
void kvnViewerReceiver::onSaveRequest()
{
  const QString path = sceneFilePath();
  journal("onSaveRequest", {{QStringLiteral("file"), path}});
  const QByteArray json = QJsonDocument(scene().toJson()).toJson();
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
  // leaves an earlier scene file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
    qWarning().noquote() << "kvnViewer: cannot write the scene to" << path;
  notifyRenderSessionSaved();
}

void kvnViewerReceiver::addFile(const wchar_t* path, bool, bool, const char* requestId)
{
  journal("addFile", {{QStringLiteral("path"), wide(path)}, {QStringLiteral("requestId"), text(requestId)}});
  // The stand-in loads no files.
  notifyLoadProgress(requestId, 100);
  notifyLoadCompled(requestId, false);
}

// Journalled only: addFile() puts nothing into the scene that could be moved.
void kvnViewerReceiver::setFileTransform(const char* id, const float* transform)
{
  journal("setFileTransform", {{QStringLiteral("id"), text(id)}, {QStringLiteral("transform"), numbers(transform, 16)}});
}

void kvnViewerReceiver::setFileVisible(const char* id, bool visible)
{
  journal("setFileVisible", {{QStringLiteral("id"), text(id)}, {QStringLiteral("visible"), visible}});
}

void kvnViewerReceiver::setNavigationType(int type)
{
  journal("setNavigationType", {{QStringLiteral("type"), type}});
  std::lock_guard<std::mutex> lock(m_sceneLock);
  // Recorded without a frame request, as neither navigate() nor render() reads it.
  m_scene.navigationType = type;
}

void kvnViewerReceiver::setRenderPaused(bool paused)
{
  journal("setRenderPaused", {{QStringLiteral("paused"), paused}});
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    // Repeating the current state ends here, so it costs no frame.
    if (m_scene.paused == paused)
      return;
    m_scene.paused = paused;
  }
  requestFrame();
}

void kvnViewerReceiver::setNavigationSpeed(int speed)
{
  journal("setNavigationSpeed", {{QStringLiteral("speed"), speed}});
  std::lock_guard<std::mutex> lock(m_sceneLock);
  m_scene.navigationSpeed = speed;
}

// Needs a non-null event. A frame is asked for after each event, also when navigate() left the
// camera alone.
void kvnViewerReceiver::sendInputEvent(const BVInputEvent* event)
{
  journal("sendInputEvent", {{QStringLiteral("words"), QJsonArray{event->words[0], event->words[1], event->words[2],
                                                                  event->words[3]}}});
  navigate(*event);
  requestFrame();
  emit changed();
}

// Word 0 is the kind of event: 1 a move, 2 the wheel, 3, 5 and 7 a press, 4, 6, 8 and 11 the end
// of a drag. Words 2 and 3 are the pointer position, and word 1 is used for the wheel's delta.
void kvnViewerReceiver::navigate(const BVInputEvent& event)
{
  const int type = event.words[0], code = event.words[1], x = event.words[2], y = event.words[3];
  std::lock_guard<std::mutex> lock(m_sceneLock);
  kvnViewerScene::Camera& camera = m_scene.camera;
  // Handled before the check for a camera, so the drag state follows the buttons even when there
  // is nothing to steer yet. The position is noted so that the first move is measured from the
  // press.
  if (type == 3 || type == 5 || type == 7)
  {
    m_orbiting = type == 3;
    m_panning = type != 3;
    m_lastX = x;
    m_lastY = y;
    return;
  }
  if (type == 4 || type == 6 || type == 8 || type == 11)
  {
    m_orbiting = m_panning = false;
    return;
  }
  // Without a camera render() picks its own view, and there is no eye or target to turn.
  if (!camera.set)
    return;
  QVector3D eye(camera.position[0], camera.position[1], camera.position[2]);
  const QVector3D target(camera.target[0], camera.target[1], camera.target[2]);
  QVector3D up(camera.up[0], camera.up[1], camera.up[2]);
  QVector3D offset = eye - target;
  if (type == 2)
  {
    // Wheel: nearer for a positive delta, a tenth per notch.
    const float factor = std::pow(0.9f, float(code) / 120.0f);
    eye = target + offset * std::max(0.01f, factor);
  }
  else if (type == 1 && (m_orbiting || m_panning))
  {
    const float dx = float(x - m_lastX), dy = float(y - m_lastY);
    m_lastX = x;
    m_lastY = y;
    if (m_orbiting)
    {
      QMatrix4x4 turn;
      // Each pixel turns by 0.4 degrees, so 10 pixels to the right give -4 degrees about the
      // vertical axis.
      turn.rotate(-dx * 0.4f, QVector3D(0, 0, 1));
      // The sideways axis comes from the offset before this turn. That fits, because rotate()
      // multiplies on the right: the tilt added second acts on the vector first, then the turn
      // about the vertical. The axis is null when the eye lies along up, and the tilt is then left
      // out.
      const QVector3D side = QVector3D::crossProduct(offset, up).normalized();
      if (!side.isNull())
        turn.rotate(dy * 0.4f, side);
      offset = turn.map(offset);
      // The up vector turns along with the offset, so the view does not roll or flip when the drag
      // passes over the top.
      up = turn.mapVector(up);
      eye = target + offset;
    }
    else
    {
      const QVector3D side = QVector3D::crossProduct(offset, up).normalized();
      // The step grows with the distance: at 1000 units from the target one pixel moves the camera
      // by 2 units.
      const float scale = offset.length() / 500.0f;
      const QVector3D shift = (side * dx + up.normalized() * dy) * scale;
      // Eye and target move by the same shift, which keeps the viewing direction and the distance.
      eye += shift;
      for (int k = 0; k < 3; ++k)
        camera.target[k] += shift[k];
    }
  }
  else
    return;
  for (int k = 0; k < 3; ++k)
  {
    camera.position[k] = eye[k];
    camera.up[k] = up[k];
  }
}

// Sizes outside 1 to 8192 are ignored without notice, including the invalid size that
// sendConsoleCommand() passes for an unreadable one. The upper limit bounds a frame to 8192 x 8192
// x 4 bytes, 256 MiB. An unchanged size asks for no frame.
void kvnViewerReceiver::setFrameSize(const QSize& size)
{
  if (size.width() < 1 || size.height() < 1 || size.width() > 8192 || size.height() > 8192)
    return;
  {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    if (m_frameSize == size)
      return;
    m_frameSize = size;
  }
  requestFrame();
}

QSize kvnViewerReceiver::frameSize() const
{
  std::lock_guard<std::mutex> lock(m_sceneLock);
  return m_frameSize;
}

// frameSize() and scene() each take the lock and let it go, so the drawing itself runs unlocked.
QImage kvnViewerReceiver::renderFrame() const
{
  QImage image(frameSize(), QImage::Format_ARGB32);
  scene().render(image);
  return image;
}

void kvnViewerReceiver::sendCurrentFrame()
{
  const QImage image = renderFrame();
  journal("frame", {{QStringLiteral("width"), image.width()}, {QStringLiteral("height"), image.height()}});
  sendFrame(image);
}

void kvnViewerReceiver::takePicture(const wchar_t* path, int first, int second)
{
  const QString file = wide(path);
  journal("takePicture", {{QStringLiteral("path"), file}, {QStringLiteral("width"), first}, {QStringLiteral("height"), second}});
  // The two numbers are taken as the picture's size; out of reason, a small default.
  const bool sized = first > 0 && second > 0 && first <= 8192 && second <= 8192;
  QImage image(sized ? first : 640, sized ? second : 480, QImage::Format_ARGB32);
  scene().render(image);
  if (file.isEmpty() || !image.save(file, "PNG"))
    qWarning().noquote() << "kvnViewer: cannot write the picture" << file;
}

void kvnViewerReceiver::enableVR(bool enable)
{
  journal("enableVR", {{QStringLiteral("enable"), enable}});
}

void* kvnViewerReceiver::getWindowHandle()
{
  const quintptr handle = m_framesOn ? kFrameToken : m_windowId;
  // Written as text, which keeps every digit of a 64-bit id where a JSON number read as a double
  // may not.
  journal("getWindowHandle", {{QStringLiteral("window"), QString::number(handle)}});
  return reinterpret_cast<void*>(handle);
}

void kvnViewerReceiver::mountExternalPak(const wchar_t* path)
{
  journal("mountExternalPak", {{QStringLiteral("path"), wide(path)}});
  // The false tells the application that nothing was mounted.
  notifyMountPak(path, false);
}

void kvnViewerReceiver::enumExternalContents()
{
  journal("enumExternalContents");
}

void kvnViewerReceiver::sendConsoleCommand(const char* command)
{
  const QString line = text(command);
  journal("sendConsoleCommand", {{QStringLiteral("command"), line}});
  // Never run: only the resolution, pause and the screenshot are acted on.
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty())
    return;
  const QString verb = words[0].toLower();
  auto sizeOf = [](const QString& word) {
    // Built once and shared by later calls. At most five digits per number keep toInt() within
    // range. "1280x720w" gives 1280 by 720; a word that does not match gives an invalid QSize.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})[wf]?$"));
    const QRegularExpressionMatch match = form.match(word);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
  };
  if (verb == QLatin1String("r.setres") && words.size() > 1)
    setFrameSize(sizeOf(words[1]));
  else if (verb == QLatin1String("pause"))
  {
    bool paused;
    {
      std::lock_guard<std::mutex> lock(m_sceneLock);
      paused = words.size() > 1 ? words[1] != QLatin1String("0") : !m_scene.paused;
    }
    setRenderPaused(paused);
  }
  else if (verb == QLatin1String("highresshot") && words.size() > 2)
  {
    const QSize size = sizeOf(words[1]);
    // The name was split at its blanks and is joined again. From filename="C:/a b.png" first the
    // nine characters of the prefix go, then the quotes, which leaves C:/a b.png.
    QString file = words.mid(2).join(QLatin1Char(' '));
    if (file.startsWith(QLatin1String("filename="), Qt::CaseInsensitive))
      file = file.mid(9);
    // A quoted name (the program quotes it, blanks and all).
    if (file.size() >= 2 && file.startsWith(QLatin1Char('"')) && file.endsWith(QLatin1Char('"')))
      file = file.mid(1, file.size() - 2);
    if (!size.isValid() || size.width() > 8192 || size.height() > 8192 || file.isEmpty())
      return;
    QImage image(size, QImage::Format_ARGB32);
    scene().render(image);
    journal("screenshot", {{QStringLiteral("path"), file}, {QStringLiteral("saved"), image.save(file, "PNG")}});
  }
}

void kvnViewerReceiver::assureEntityConnected(const char* child, const char* parent)
{
  journal("assureEntityConnected", {{QStringLiteral("child"), text(child)}, {QStringLiteral("parent"), text(parent)}});
}
