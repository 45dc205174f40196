#ifndef KVN_DOCUMENT_VIEW_TEST_H
#define KVN_DOCUMENT_VIEW_TEST_H

// Tests that drive document views as a user does: the console and the view
// system loaded, every document view with its editing host, and a main
// window shown for the document windows.
#include "kvnDocumentViewEditing.h"
#include "kvnModuleTest.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <memory>

class kvnDocumentViewTest : public kvnModuleTest
{
protected:
  void startDocumentViews()
  {
    startPlatform();
    loadModule(OD_T("kvnConsole"));
    loadModule(OD_T("kvnViewSystem"));
    ASSERT_TRUE(getConsole() && getViewSystem());
    kvnDocumentViewEditing::install(getViewSystem());
    m_window.reset(new QMainWindow);
    m_window->resize(800, 600);
    m_window->show();
  }
  void stopDocumentViews()
  {
    if (IkvnViewSystem* views = getViewSystem())
    {
      views->setEditingHostFactory(IkvnViewSystem::EditingHostFactory());
      views->closeAllDocuments(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    unloadModules();
    stopPlatform();
  }
  // The hosts the views make from now on are remembered in host.
  void rememberHost(kvnDocumentViewEditing*& host)
  {
    getViewSystem()->setEditingHostFactory([&host](IkvnView* view) { return host = new kvnDocumentViewEditing(view); });
  }

  // A new drawing through the console, current.
  OdDbDatabase* newDrawing()
  {
    getConsole()->executeCommand(QStringLiteral("qnew"));
    return OdDbDatabase::cast(getConsole()->currentDatabase()).get();
  }
  // The object alone in the drawing's working selection (none for a null id), the views updated.
  void select(OdDbDatabase* db, const OdDbObjectId& id)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db);
    if (!id.isNull())
      set->append(id);
    getConsole()->setWorkingSelectionSet(db, set);
    getViewSystem()->updateViews(db);
  }

  std::unique_ptr<QMainWindow> m_window;
};

#endif
