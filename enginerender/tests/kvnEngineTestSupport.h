#ifndef KVN_ENGINE_TEST_SUPPORT_H
#define KVN_ENGINE_TEST_SUPPORT_H

// What the engine render tests share: a link to the viewer that journals
// every call (and keeps the flattener's records), a document view and a view
// system that answer for one drawing, and a drawing with a console, a view
// and a render session over it.
#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineRender.h"
#include "kvnUnrealRenderDevice.h"
#include "kvnUnrealWidget.h"

#include "kvnCaptureTestFixture.h"
#include "kvnEngineFakes.h"
#include "kvnFakeConsole.h"
#include "kvnFakeMaterialRecords.h"
#include "kvnRecordingViewSystem.h"
#include "kvnTestShellGeometry.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnIUEAssetPlaceHolder.h"
#include "kvnTestApplication.h"

#include "BVInterProcessMessagesManager.h"
#include "OdIpcSharedMemory.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <QCursor>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// A shell as a test gives it; it may raise an error while it draws.
class kvnEngineTestShell : public OdDbEntity, public kvnTestShellGeometry
{
public:
  ODDB_DECLARE_MEMBERS(kvnEngineTestShell);
  bool fails = false;
  bool drawsLine = false;
  // The current entity's colour and material as the traits left them for the drawing.
  mutable quint32 colourSeen = 0;
  mutable QString materialSeen;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
};
typedef OdSmartPtr<kvnEngineTestShell> kvnEngineTestShellPtr;

// An entity that stands for an engine actor.
class kvnEngineTestPlaceholder : public OdDbEntity, public kvnIUEAssetPlaceHolder
{
public:
  ODDB_DECLARE_MEMBERS(kvnEngineTestPlaceholder);
  QString command = QStringLiteral("Play");
  OdGeMatrix3d transform = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  QString getCommand() const override { return command; }
  QString getAssetPath() const override { return QStringLiteral("ConfigurableWaterFountain"); }
  OdGeMatrix3d getAssetTransform() const override { return transform; }
};
typedef OdSmartPtr<kvnEngineTestPlaceholder> kvnEngineTestPlaceholderPtr;

// The engine module object without its module machinery, for the service
// operations (register it as "kvn.IUnrealRender" where a caller looks it up).
class kvnTestEngineModule : public kvnEngineRender
{
public:
  void* sysData() override { return nullptr; }
  void deleteModuleObject() override {}
  OdString moduleName() const override { return OD_T("kvnEngineRender"); }
};

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

// A metric drawing current in a console, shown by a view in "UnrealRender",
// and the journalling link of every session made while the test runs.
class EngineSessionTest : public CaptureDrawingTest
{
protected:
  void SetUp() override
  {
    CaptureDrawingTest::SetUp();
    if (!kvnEngineTestShell::desc())
      kvnEngineTestShell::rxInit();
    if (!kvnEngineTestPlaceholder::desc())
      kvnEngineTestPlaceholder::rxInit();
    if (!kvnUnrealRenderDevice::desc())
      kvnUnrealRenderDevice::rxInit();
    if (!kvnDbUnrealRenderSession::desc())
      kvnDbUnrealRenderSession::rxInit();
    // The drawings are in metres: one drawing unit is 100 engine centimetres.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    console.current = m_pDb.get();
    views.view.db = m_pDb.get();
    app()->registerService(QStringLiteral("kvn.IConsole"), &console);
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
    kvnDbUnrealRenderSession::senderFactory() = [this](kvnDbUnrealRenderSession* s, const wchar_t* folder, int id) {
      kvnJournalSender* sender = new kvnJournalSender(s, folder, id);
      sender->started = startViewers;
      senders.push_back(sender);
      return sender;
    };
  }
  void TearDown() override
  {
    session.release();
    kvnDbUnrealRenderSession::senderFactory() = nullptr;
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &views);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
    kvnDbUnrealRenderSession::rxUninit();
    kvnUnrealRenderDevice::rxUninit();
    kvnEngineTestPlaceholder::rxUninit();
    kvnEngineTestShell::rxUninit();
    CaptureDrawingTest::TearDown();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // A session over the drawing; the viewer runs when startViewers is set.
  kvnDbUnrealRenderSession* newSession()
  {
    session = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
    session->initialize(m_pDb.get());
    return session.get();
  }
  // A session whose viewer runs and has shown its window.
  kvnDbUnrealRenderSession* shownSession()
  {
    startViewers = true;
    newSession();
    session->endTransaction(false);
    session->deliverViewerWindow(1);
    return session.get();
  }
  kvnJournalSender* link() const { return static_cast<kvnJournalSender*>(session->m_sender); }
  // How many of the six objects of a link's channel exist on the machine.
  static int channelObjects(int queueId)
  {
    int count = 0;
    for (const std::string& name : BVInterProcessMessagesManager::channelObjectNames(queueId))
      count += OdIpcSharedMemory::exists(name) ? 1 : 0;
    return count;
  }
  // The viewer has started: the session's transactions are sent from now on.
  void startViewer()
  {
    link()->started = true;
  }

  // A unit square in the XY plane at the corner, as two triangles facing +Z.
  kvnEngineTestShellPtr square(const OdGePoint3d& corner = OdGePoint3d::kOrigin)
  {
    kvnEngineTestShellPtr shell = kvnEngineTestShell::createObject();
    shell->setUnitSquare(corner);
    return shell;
  }

  kvnFakeConsole console;
  kvnEngineViewSystem views;
  bool startViewers = false;
  std::vector<kvnJournalSender*> senders;
  kvnDbUnrealRenderSessionPtr session;
};

#endif
