/*
 * Gives the tests a receiver with a small world around it and lets them read back what it did.
 * SetUp starts the drawing runtime, creates a drawing, registers the fakes under the service ids
 * and then makes the receiver; TearDown takes this down in reverse. Tests call the receiver or its
 * scene directly and compare the drawing's objects, or the values the fakes noted, with what they
 * expect. Renderers and a graphics view are missing until a test asks for them, so their absence
 * can be tested too.
 */
#ifndef KVN_REMOTE_TEST_FIXTURE_H
#define KVN_REMOTE_TEST_FIXTURE_H

// A receiver driven in-process: a test drawing made current in the console
// stand-in, a material service that makes plain drawing materials, render
// services that record their settings and apply calls, a view system with
// one active view, and a project manager that records its saves. The
// receiver sends nothing: what it would send is kept.
#include "kvnExternalRenderReceiver.h"
#include "kvnRemoteScene.h"
#include "kvnRemoteSun.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "IkvnRadeonRenderModule.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeConsole.h"
#include "kvnFakePhysicsRender.h"
#include "kvnFakeRadeonRender.h"
#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"
#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbSun.h"
#include "OdDbViewportTable.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVector2D>

#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

// Makes a drawing material per call and records the call.
class kvnRemoteMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // The arguments of one createMaterial call by value, so they stay readable after the caller's
  // strings and colours are gone. The two unnamed string parameters are not kept.
  struct Call
  {
    OdDbDatabase* db = nullptr;
    QString name, diffuseMap, opacityMap;
    QColor diffuse, emissive, specular;
    float opacity = 0;
    bool flags[4] = {};
    double roughness = 0, clearcoat = 0, clearcoatRoughness = 0, reflection = 0;
    QVector2D scale, offset;
  };
  std::vector<Call> calls;

  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap, const QColor& diffuse,
                              float opacity, const QString& opacityMap, bool a, bool b, bool c, bool d,
                              const QColor& emissive, const QColor& specular, const QString&, const QString&,
                              double roughness, double clearcoat, double clearcoatRoughness, double reflection,
                              QVector2D scale, QVector2D offset) override
  {
    Call call;
    call.db = pDb;
    call.name = name;
    call.diffuseMap = diffuseMap;
    call.opacityMap = opacityMap;
    call.diffuse = diffuse;
    call.emissive = emissive;
    call.specular = specular;
    call.opacity = opacity;
    call.flags[0] = a, call.flags[1] = b, call.flags[2] = c, call.flags[3] = d;
    call.roughness = roughness;
    call.clearcoat = clearcoat;
    call.clearcoatRoughness = clearcoatRoughness;
    call.reflection = reflection;
    call.scale = scale;
    call.offset = offset;
    // Recorded before the drawing is checked, so a call without a drawing also shows up in the
    // list.
    calls.push_back(call);
    if (!pDb)
      return OdDbObjectId();
    OdDbDictionaryPtr dict = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    // The running number keeps dictionary keys apart when a name repeats: a second call named
    // "Red" is stored as "Red2". With equal keys, setAt would replace the earlier material, which
    // tests expect to survive.
    return dict->setAt(OdString::fromQString(name + QString::number(calls.size())), material);
  }
};

// The engine's scene settings kept in a map; apply calls counted.
class kvnRemoteEngine : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  QMap<QString, QVariant> settings;
  int applied = 0;
  // Not owned, and null by default, in which case applying is counted but not noted.
  QStringList* journal = nullptr;
  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString&, const QVariant&, bool, bool) override {}
  // Returned by reference: the code under test writes straight into the map, and the tests read
  // the same map. Values passed to setSceneSettings above are dropped and do not appear here.
  QMap<QString, QVariant>& currentSceneSettings() override { return settings; }
  void applyCurrentSceneSettings() override
  {
    ++applied;
    if (journal)
      *journal << QStringLiteral("engine apply");
  }
};

// A render service fake that counts its apply calls and notes each in order under its word.
template <class Fake>
class kvnCountingRender : public Fake
{
public:
  // The pointer is stored, not the text, so the word has to outlive the object; the derived
  // classes pass string literals.
  explicit kvnCountingRender(const char* word) : m_word(word) {}
  int applied = 0;
  QStringList* order = nullptr;
  void applyRenderSettings() override
  {
    ++applied;
    if (order)
      *order << QLatin1String(m_word);
  }

private:
  const char* m_word;
};

// Qt's meta-object compiler does not handle class templates, so Q_OBJECT sits in this concrete
// class and the counting stays in the template.
class kvnRemotePhysics : public kvnCountingRender<kvnFakePhysicsRender>
{
  Q_OBJECT

public:
  kvnRemotePhysics() : kvnCountingRender("physics apply") {}
};

class kvnRemoteRadeon : public kvnCountingRender<kvnFakeRadeonRender>
{
  Q_OBJECT

public:
  kvnRemoteRadeon() : kvnCountingRender("radeon apply") {}
};

// One view whose camera is recorded.
class kvnRemoteView : public kvnStubView
{
public:
  kvnRemoteView() { projects = false; }
  int refreshes = 0;
  QString name;
  int representation = 0;
  // setView fills this with a braced list, so the order of the members has to match the order of
  // its arguments.
  struct Camera
  {
    OdGePoint3d position, target;
    OdGeVector3d up;
    double width = 0, height = 0, lens = 0;
    bool perspective = false;
  };
  std::vector<Camera> cameras;

  void refresh(bool) override { ++refreshes; }
  bool is3D() const override { return true; }
  QString viewName() const override { return name; }
  void setViewName(const QString& n) override { name = n; }
  int representationType(int) const override { return representation; }
  void setRepresentationType(int type, int) override { representation = type; }
  OdGeMatrix3d worldToDeviceMatrix() const override { return OdGeMatrix3d(); }
  // A fixed field of 1 by 1. A camera height worked out from these two would equal the width, so
  // the camera test can tell that the proportions came from the graphics view.
  double fieldWidth() const override { return 1.0; }
  double fieldHeight() const override { return 1.0; }
  void setView(const OdGePoint3d& p, const OdGePoint3d& t, const OdGeVector3d& u, double w, double h, double lens,
               bool perspective) override
  {
    cameras.push_back(Camera{p, t, u, w, h, lens, perspective});
  }
};

class kvnRemoteViews : public kvnRecordingViewSystem
{
  Q_OBJECT

public:
  kvnRemoteView view;
  bool hasActive = true;
  // Points at the member, so it is valid as long as this object lives. Clearing hasActive makes
  // the system report that there is no active view.
  IkvnView* activeView() override { return hasActive ? &view : nullptr; }
};

// Saves recorded; the answer of the module's own form chosen by the test.
class kvnRemoteProjects : public QObject, public IkvnProjectManager
{
  Q_OBJECT
  Q_INTERFACES(IkvnProjectManager)

public:
  QStringList saves;
  bool answer = true;
  QString root = QStringLiteral("/tmp/remote-project");
  // Not part of the interface's overrides; Q_INVOKABLE makes it callable by name through the
  // meta-object. The file is noted even when the answer is set to false.
  Q_INVOKABLE bool saveProjectTo(const QString& file)
  {
    saves << file;
    return answer;
  }
  QString projectFileForKind(const OdString& fileName, int, OdDbDatabase*) override
  {
    return root + QLatin1Char('/') + fileName.toQString();
  }
};

// The receiver whose replies are kept instead of sent.
class kvnTestReceiver : public kvnExternalRenderReceiver
{
public:
  explicit kvnTestReceiver(int queueId) : kvnExternalRenderReceiver(QStringLiteral("/tmp/"), queueId) {}
  // Closing has to happen in this destructor, while the lock, the list and the overridden
  // sendMessage still exist. In the base destructor a late message would no longer reach this
  // class.
  ~kvnTestReceiver() override { closeReceiver(); }
  // Keeps the name and drops the payload; a null name is stored as an empty string. The lock
  // allows messages to come from another thread than the one reading them.
  void sendMessage(const char* name, const void*, int) override
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sent.push_back(name ? name : "");
  }
  // Returns a copy made under the lock, so the caller can walk it while further messages arrive.
  std::vector<std::string> sent() const
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
  }
  using RenderLinkReceiver::acceptMessages;

private:
  mutable std::mutex m_lock;
  std::vector<std::string> m_sent;
};

class RemoteTest : public ::testing::Test
{
protected:
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // A process has 64 numbers of its own: with process id 1000 they run from -64000 to -64063,
  // starting at -64001. Test processes running side by side therefore do not share a queue; the
  // 65th call repeats the first number.
  static int uniqueQueue()
  {
    static int next = 0;
    return -(int(::getpid()) * 64 + (++next % 64));
  }

  void SetUp() override
  {
    // The runtime comes first because the class registrations and the drawing below depend on it.
    m_runtime.reset(new OdDbRuntimeScope);
    kvnDbPolyMesh::rxInit();
    kvnDbAssetsSpawner::rxInit();
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb.get();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    // Made after the services are in place, so that the receiver can find them from its first
    // moment on.
    m_receiver.reset(new kvnTestReceiver(uniqueQueue()));
    // The application object outlives a single test and its counters go on rising, so tests
    // compare against these starting values.
    m_suspensions = app()->renderSuspensions();
    m_resumptions = app()->renderResumptions();
  }
  void TearDown() override
  {
    // The receiver goes first, while the drawing and the services it may use on closing are still
    // there.
    m_receiver.reset();
    auto drop = [](const char* id, QObject* service) { app()->unregisterService(QString::fromLatin1(id), service); };
    drop(IkvnConsole::serviceId(), &m_console);
    drop(IkvnPhysicsMaterialsModule::serviceId(), &m_materials);
    drop(IkvnViewSystem::serviceId(), &m_views);
    drop(IkvnProjectManager::serviceId(), &m_projects);
    // The renderers are dropped whether or not the test registered them, so a test need not clean
    // up after registerRenderers.
    drop(IkvnPhysicsRenderModule::serviceId(), &m_physics);
    drop(IkvnRadeonRenderModule::serviceId(), &m_radeon);
    drop(IkvnEngineRender::serviceId(), &m_engine);
    // A raw pointer to the view released on the next line; cleared first so that it does not
    // dangle.
    m_views.view.gsView = nullptr;
    m_pView.release();
    m_pDevice.release();
    m_pDb.release();
    // The classes are unregistered after the drawing is gone, since its objects may belong to
    // them, and in the reverse order of their registration.
    kvnDbAssetsSpawner::rxUninit();
    kvnDbPolyMesh::rxUninit();
    m_runtime.reset();
  }

  void unregisterConsole() { app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console); }
  void registerRenderers()
  {
    app()->registerService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), &m_physics);
    app()->registerService(QString::fromLatin1(IkvnRadeonRenderModule::serviceId()), &m_radeon);
    app()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &m_engine);
  }
  // A graphics view of the given field for the active view.
  void giveViewAField(double width, double height)
  {
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    // A surface of 1600 by 900, the same 16:9 proportions as the 160 by 90 field used by the
    // camera test.
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 900), OdGsDCPoint(1600, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    m_pView->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, width, height);
    // The fake view borrows the pointer; m_pView keeps the graphics view alive.
    m_views.view.gsView = m_pView.get();
  }

  kvnRemoteScene& scene() { return m_receiver->scene(); }
  // Gives a null id for a key the map does not hold, which tests use to see that something was
  // refused.
  OdDbObjectId id(const char* key) { return scene().lookup(QString::fromLatin1(key)); }
  // The entities of a block, model space by default.
  OdDbObjectIdArray entitiesOf(OdDbObjectId block = OdDbObjectId())
  {
    OdDbObjectIdArray ids;
    // A null block means model space. A failed lookup passed in by mistake would therefore count
    // model space, so tests check such an id first where it matters.
    OdDbBlockTableRecordPtr record = (block.isNull() ? m_pDb->getModelSpaceId() : block).safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        ids.append(it->objectId());
    return ids;
  }
  int blockCount()
  {
    // Counts the records of the block table, which include the drawing's own layout blocks such as
    // model space.
    int n = 0;
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  }
  static const float* identity()
  {
    // Static, so the pointer handed out stays valid after the return.
    static const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return t;
  }
  static std::vector<float> moved(float x, float y, float z, float scale = 1.0f)
  {
    // The scale sits on the diagonal at 0, 5 and 10 and the origin at 12, 13 and 14: moved(5, 0,
    // 0) puts 5 at index 12. Callers keep the vector in a variable while its data() is in use.
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
  }

  // Declared first and so destroyed last, after the members that may hold drawing objects, should
  // TearDown not have released them.
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  kvnFakeConsole m_console;
  kvnRemoteMaterials m_materials;
  kvnRemoteViews m_views;
  kvnRemoteProjects m_projects;
  kvnRemotePhysics m_physics;
  kvnRemoteRadeon m_radeon;
  kvnRemoteEngine m_engine;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  std::unique_ptr<kvnTestReceiver> m_receiver;
  int m_suspensions = 0, m_resumptions = 0;
};

#endif
