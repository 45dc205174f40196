/*
 * Starts a platform for each test, with one new drawing that the console both lists as open and
 * names as current. Tests play the opening, switching and closing of drawings by editing those two
 * console fields themselves. TearDown withdraws the console and the host services first, then
 * releases the drawing, and stops the platform last.
 */
#ifndef KVN_TABLE_MANAGERS_TEST_SUPPORT_H
#define KVN_TABLE_MANAGERS_TEST_SUPPORT_H

// A running platform with one metric drawing, a console that answers the
// drawings it holds, and a content dialog whose choice a test sets.
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdStaticRxObject.h"

#include <QApplication>
#include <QInputDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

struct kvnLayerConsole : kvnFakeConsole
{
  // Plain pointers that keep no drawing alive: a test takes a drawing out before releasing it.
  QList<OdDbDatabase*> open;
  QString contentChoice;  // what "setob" leaves as the command result
  int contentDialogs = 0;
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    if (command.startsWith(QLatin1String("setob")))
    {
      ++contentDialogs;
      // Set before the base class runs the command, and counted, so a test can check how often the
      // choice was asked for.
      result = OdString::fromQString(contentChoice);
    }
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
};

class kvnTableManagersTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    app()->hostServices = &m_services;
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb.get();
    m_console.open << m_pDb.get();
    // Emptied so that a test finds only the boxes and calls its own steps cause.
    app()->messageBoxes.clear();
    app()->unitCalls.clear();
    app()->setMessageBoxAnswer(nullptr);
  }
  void TearDown() override
  {
    app()->setMessageBoxAnswer(nullptr);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->hostServices = nullptr;
    m_console.open.clear();
    m_console.current = nullptr;
    m_pDb = nullptr;
    stopPlatform();
  }

  OdDbObjectId addLayer(const wchar_t* name, OdDbDatabase* pDb = nullptr)
  {
    // Without a drawing given, the layer goes to the fixture's own.
    OdDbLayerTablePtr pTable = (pDb ? pDb : m_pDb.get())->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    return pTable->add(pLayer);
  }
  OdDbLayerTableRecordPtr layer(const OdDbObjectId& id) { return id.safeOpenObject(); }
  OdDbObjectId layerNamed(const wchar_t* name)
  {
    OdDbLayerTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject();
    return pTable->getAt(name);
  }
  // Answers the next name dialog with the text.
  static void answerName(const QString& text)
  {
    // Fires once, when an event loop next runs, which is the dialog's own if this is called just
    // before the step that opens it. With no name dialog up by then, the answer is spent.
    QTimer::singleShot(0, [text] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QInputDialog*>(w))
        {
          dialog->setTextValue(text);
          dialog->accept();
        }
    });
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  kvnLayerConsole m_console;
  OdDbDatabasePtr m_pDb;
};

#endif
