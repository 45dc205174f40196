/*
 * Records what the engine code sends to the viewer, so a test can check it without a running
 * viewer. An override of the sender writes one text line to the journal, keeps arguments too bulky
 * for text in typed lists, and in many cases then calls the flattener's own method, so its records
 * stay as in real use. Whatever the flattener emits ends in sendMessage, which notes the name and
 * size and drops the payload. The view and the view system answer lookups from public fields that
 * a test sets beforehand.
 */
#ifndef KVN_ENGINE_FAKES_H
#define KVN_ENGINE_FAKES_H

// Doubles of the engine view's neighbours, shared by the tests and the
// benchmark: a link to the viewer that journals every call (keeping the
// flattener's records, sending nothing), a document view and a view system
// that answer for one drawing.
#include "kvnDbUnrealRenderSession.h"
#include "kvnUnrealWidget.h"

#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"

#include "OdError.h"

#include <QCursor>
#include <QStringList>

#include <memory>
#include <vector>

// The status queries answer from plain flags, and neither they nor sendMessage appear in the
// journal, so calls holds only what the code under test asked the viewer to do, in order.
class kvnJournalSender : public kvnUnrealViewerSender
{
public:
  using kvnUnrealViewerSender::kvnUnrealViewerSender;
  ~kvnJournalSender() override
  {
    // The session may delete its sender while a test still wants to read the journal. A test that
    // sets this shared list beforehand gets a copy of calls here; with the default null pointer
    // the journal is lost with the object.
    if (afterDeath)
      *afterDeath = calls;
  }
  // Receives the journal when the link goes.
  std::shared_ptr<QStringList> afterDeath;

  bool started = false;
  bool processRunning = false;
  QStringList calls;
  // One addMesh call copied out of the caller's arrays. Positions and normals hold three floats
  // per vertex, uvs two, and faceSizes one corner count per face.
  struct Mesh
  {
    QString id, parent, material;
    std::vector<float> positions, normals, uvs;
    std::vector<int> faceSizes;
    int faces = 0, vertices = 0;
  };
  std::vector<Mesh> meshes;
  std::vector<float> camera;  // the 15 numbers of the last setCamera
  // One entry of 16 floats per addInstance, in the order of the addInstance lines in calls, so the
  // same index finds both.
  std::vector<std::vector<float>> instanceTransforms;

  // Matches by case-sensitive prefix and keeps call order. A prefix may run into the arguments:
  // "addMesh m1|" finds only the meshes whose id is m1.
  QStringList callsStarting(const QString& prefix) const
  {
    QStringList found;
    for (const QString& call : calls)
      if (call.startsWith(prefix))
        found << call;
    return found;
  }

  bool isViewerStarted() override { return started; }
  bool isServerRunning() override { return started; }
  // A started viewer implies a process, so setting started alone is enough. The reverse does not
  // hold: after startRender the process runs while started stays false until the test sets it.
  bool isProcessRunning() override { return processRunning || started; }
  void startRender(const wchar_t* exe, int x, int y, int w, int h, bool vr) override
  {
    calls << QStringLiteral("startRender %1 %2 %3 %4 %5 %6").arg(QString::fromWCharArray(exe)).arg(x).arg(y).arg(w).arg(h).arg(vr);
    // With startsProcess set to false the call is journalled but no process appears, which is how
    // a test plays a viewer that fails to start.
    processRunning = startsProcess;
  }
  bool startsProcess = true;
  void beginTransaction(const char* name) override
  {
    calls << QStringLiteral("beginTransaction %1").arg(QString::fromUtf8(name));
    RenderLinkSenderFlattener::beginTransaction(name);
  }
  void endTransaction(bool flag) override
  {
    // A bool goes through the integer overload of arg, so flags read 1 or 0 in the journal, as in
    // "endTransaction 1".
    calls << QStringLiteral("endTransaction %1").arg(flag);
    RenderLinkSenderFlattener::endTransaction(flag);
  }
  void addInstance(const char* id, const char* parent, const char* component, const char* asset,
                   const float* transform, const char* key) override
  {
    calls << QStringLiteral("addInstance %1|%2|%3|%4|%5").arg(id, parent, component, asset, key);
    // The 16 floats are copied because the pointer belongs to the caller and need not outlive the
    // call.
    instanceTransforms.emplace_back(transform, transform + 16);
    RenderLinkSenderFlattener::addInstance(id, parent, component, asset, transform, key);
  }
  void addComponentDef(const char* id, const char* second, bool flag, const char* fourth) override
  {
    calls << QStringLiteral("addComponentDef %1|%2").arg(id, second);
    RenderLinkSenderFlattener::addComponentDef(id, second, flag, fourth);
  }
  void addMesh(const char* id, const char* parent, const char* third, const float* positions, const float* normals,
               const float* uv0, const float* uv1, const bool* flags, const int* faceCorners, int faceCount,
               int vertexCount, const char* material, const char* second) override
  {
    calls << QStringLiteral("addMesh %1|%2|%3|%4").arg(id, parent).arg(faceCount).arg(vertexCount);
    // Large drawings can switch the copying off. The call is still journalled and still reaches
    // the flattener, so only meshes stays empty.
    if (!keepMeshes)
    {
      RenderLinkSenderFlattener::addMesh(id, parent, third, positions, normals, uv0, uv1, flags, faceCorners,
                                         faceCount, vertexCount, material, second);
      return;
    }
    Mesh m;
    m.id = QString::fromUtf8(id);
    m.parent = QString::fromUtf8(parent);
    m.material = QString::fromUtf8(material);
    // The array lengths follow from the counts: 2 triangles with 6 separate vertices give 18
    // position floats, 18 normal floats, 12 uv floats and 2 face sizes. The three vertex arrays
    // must be that long. The second uv set and the flags are not kept.
    m.positions.assign(positions, positions + 3 * vertexCount);
    m.normals.assign(normals, normals + 3 * vertexCount);
    m.uvs.assign(uv0, uv0 + 2 * vertexCount);
    m.faceSizes.assign(faceCorners, faceCorners + faceCount);
    m.faces = faceCount;
    m.vertices = vertexCount;
    meshes.push_back(m);
    RenderLinkSenderFlattener::addMesh(id, parent, third, positions, normals, uv0, uv1, flags, faceCorners, faceCount,
                                       vertexCount, material, second);
  }
  void addMaterial(const char* id, const char* name, const char* diffuse, int colour, float opacity,
                   const char* opacityMap, const char* parameters) override
  {
    // Each chained arg fills the lowest marker still left: the three strings take %1 to %3, then
    // colour lands in %4, opacity in %5 and the last two strings in %6 and %7. Reordering the
    // chain would shift the columns.
    calls << QStringLiteral("addMaterial %1|%2|%3|%4|%5|%6|%7")
                 .arg(QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(diffuse))
                 .arg(colour)
                 .arg(double(opacity))
                 .arg(QString::fromUtf8(opacityMap), QString::fromUtf8(parameters));
    RenderLinkSenderFlattener::addMaterial(id, name, diffuse, colour, opacity, opacityMap, parameters);
  }
  // The arguments of every addLight, in order.
  struct Light
  {
    QString id, parent;
    float intensity = 0;
    int colour = 0;
    LightType kind = PointLight;
    float hotspot = 0, falloff = 0, source = 0, length = 0;
    bool flag = false;
    float distance = 0;
    QString profile;
    std::vector<float> matrix;
    bool on = false;
  };
  std::vector<Light> lights;
  void addLight(const char* id, const char* parent, float intensity, int colour, LightType kind, float hotspot,
                float falloff, float source, float length, bool flag, float distance, const wchar_t* profile,
                const float* transform, bool on) override
  {
    calls << QStringLiteral("addLight %1|%2|%3|%4").arg(id, parent).arg(int(kind)).arg(on);
    // The initialiser is positional, so it must follow the field order of Light. The journal line
    // shows only id, parent, kind and on; the other values can be checked only through lights.
    Light l{QString::fromUtf8(id), QString::fromUtf8(parent), intensity, colour, kind, hotspot, falloff, source,
            length, flag, distance, QString::fromWCharArray(profile), std::vector<float>(transform, transform + 16),
            on};
    lights.push_back(l);
    RenderLinkSenderFlattener::addLight(id, parent, intensity, colour, kind, hotspot, falloff, source, length, flag,
                                        distance, profile, transform, on);
  }
  void removeEntity(const char* id, const char* parent, bool definition, bool modified) override
  {
    calls << QStringLiteral("removeEntity %1|%2|%3|%4").arg(id, parent).arg(definition).arg(modified);
    // The error is raised after the journal entry and before the flattener is told, so a test sees
    // the attempt in calls while the flattener keeps its record of the entity.
    if (removalFails)
      throw OdError(eInvalidInput);
    RenderLinkSenderFlattener::removeEntity(id, parent, definition, modified);
  }
  bool removalFails = false;
  void spawnInstances(const char* id, const char* parent, const char* component, const char* asset, int count,
                      const float* transforms, const char* key) override
  {
    calls << QStringLiteral("spawnInstances %1|%2|%3|%4").arg(id, parent, component).arg(count);
    // One entry per call with all its matrices end to end: a count of 3 gives 48 floats, and
    // instance i starts at 16 * i.
    spawnTransforms.emplace_back(transforms, transforms + 16 * count);
    RenderLinkSenderFlattener::spawnInstances(id, parent, component, asset, count, transforms, key);
  }
  std::vector<std::vector<float>> spawnTransforms;
  void setNavigationType(UnrealNavigationType type) override
  {
    // Journalled only: the base method is not called, so this adds nothing to wire or bytes. The
    // same holds for the asset transform, camera, console, sun, pause, tone mapper, pak, exit,
    // input and window handle calls below.
    calls << QStringLiteral("setNavigationType %1").arg(int(type));
  }
  void assureEntityConnected(const QString& child, const QString& parent) override
  {
    calls << QStringLiteral("assureEntityConnected %1|%2").arg(child, parent);
    RenderLinkSenderFlattener::assureEntityConnected(child, parent);
  }
  void setAssetTransform(const char* id, const float*) override
  {
    calls << QStringLiteral("setAssetTransform %1").arg(QString::fromUtf8(id));
  }
  void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9, bool a,
                 bool b, float q1, float q2, float q3, float q4, const char*) override
  {
    calls << QStringLiteral("setCamera");
    // The nine leading floats take indices 0 to 8, the two flags become 0 or 1 at 9 and 10, and
    // the last four floats take 11 to 14. Each call replaces the previous camera.
    camera = {p1, p2, p3, p4, p5, p6, p7, p8, p9, float(a), float(b), q1, q2, q3, q4};
  }
  void sendConsoleCommand(const QString& command) override { calls << QStringLiteral("command %1").arg(command); }
  void setSunByPos(int north, float azimuth, float elevation) override
  {
    calls << QStringLiteral("setSunByPos %1|%2|%3").arg(north).arg(double(azimuth)).arg(double(elevation));
  }
  void setRenderPaused(bool paused) override { calls << QStringLiteral("setRenderPaused %1").arg(paused); }
  void setToneMapper(float, float, float, bool, float) override { calls << QStringLiteral("setToneMapper"); }
  void mountExternalPak(const wchar_t* path, MountAssetCallback callback) override
  {
    calls << QStringLiteral("mountExternalPak %1").arg(QString::fromWCharArray(path));
    // The callback is kept, not run, so the test decides when a mount is answered. It may be null,
    // as it is for the packs mounted at start-up, so check it before calling.
    mounts.append(callback);
  }
  QList<MountAssetCallback> mounts;
  void requestRenderExit() override { calls << QStringLiteral("requestRenderExit"); }
  void clearSession() override
  {
    calls << QStringLiteral("clearSession");
    // Only the flattener's state is cleared; calls, meshes, lights and wire keep what was recorded
    // before.
    RenderLinkSenderFlattener::clearSession();
  }
  void sendInputEvent(BVInputEvent e) override
  {
    calls << QStringLiteral("input %1 %2 %3 %4").arg(e.words[0]).arg(e.words[1]).arg(e.words[2]).arg(e.words[3]);
  }
  void getWindowHandle(GetHandleCallback callback) override
  {
    calls << QStringLiteral("getWindowHandle");
    // Only the latest callback is kept. The test plays the viewer by calling it with a handle of
    // its choice.
    handleCallback = callback;
  }
  GetHandleCallback handleCallback;
  // What the flattener would put on the wire, by message name; nothing travels.
  QStringList wire;
  long long bytes = 0;
  bool keepMeshes = true;
  void sendMessage(const char* name, const void*, int length) override
  {
    wire << QString::fromLatin1(name);
    // Adds up payload lengths over the life of the link, which lets a benchmark compare volumes
    // without any transport.
    bytes += length;
  }
};

// A document view of one drawing with a renderer name and a graphics view.
class kvnFakeEngineView : public kvnStubView
{
public:
  kvnFakeEngineView() { projects = false; }
  QString renderer = QStringLiteral("UnrealRender");
  int activations = 0;

  // Counts the calls whatever the argument, so a test can tell one activation from two.
  void activate(bool) override { ++activations; }
  bool is3D() const override { return true; }
  OdGeMatrix3d worldToDeviceMatrix() const override { return OdGeMatrix3d(); }
  double fieldWidth() const override { return 1.0; }
  double fieldHeight() const override { return 1.0; }
  QString rendererName() const override { return renderer; }
  void setRenderer(const QString& name) override { renderer = name; }
};

// Hands out the address of its own view member, so this object must outlive whatever holds the
// pointer. hasView and hasActive work separately: a drawing can have a view while none is active.
class kvnEngineViewSystem : public kvnRecordingViewSystem
{
  Q_OBJECT
public:
  kvnFakeEngineView view;
  bool hasView = true;
  bool hasActive = true;
  QStringList kinds;
  IkvnView* viewOfDatabase(OdRxObject* db, int, int, bool) override
  {
    // Another database, or one asked for before the test has set view.db, gets null.
    return hasView && db == view.db ? &view : nullptr;
  }
  IkvnView* activeView() override { return hasActive ? &view : nullptr; }
  void registerViewKind(const QString& kind, const QString& title, ViewFactory) override
  {
    kinds << kind + QLatin1Char('|') + title;
  }
  // Entries read "kind|title" while the caller knows only the kind, so the full entry is looked up
  // first and then removed. If none matches, value(0) yields an empty string, which equals no
  // entry because each one holds a bar.
  void unregisterViewKind(const QString& kind) override { kinds.removeAll(kinds.filter(kind + QLatin1Char('|')).value(0)); }
};

#endif
