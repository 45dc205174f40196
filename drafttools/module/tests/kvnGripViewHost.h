#ifndef KVN_GRIP_VIEW_HOST_H
#define KVN_GRIP_VIEW_HOST_H

// Document views with their editing host (grip and snap managers) in a shown
// main window, for the tests that press grips as a user does: installed
// after the draft tools load, removed before they stop.
#include "kvnDocumentViewEditing.h"

#include "IkvnViewSystem.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <memory>

struct kvnGripViewHost
{
  void install()
  {
    getViewSystem()->setEditingHostFactory([this](IkvnView* view) { return host = new kvnDocumentViewEditing(view); });
    window.reset(new QMainWindow);
    window->resize(800, 600);
    window->show();
  }
  // The factory taken back and every document closed.
  void remove()
  {
    if (IkvnViewSystem* views = getViewSystem())
    {
      views->setEditingHostFactory(IkvnViewSystem::EditingHostFactory());
      views->closeAllDocuments(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
  }

  kvnDocumentViewEditing* host = nullptr;  // the last one made
  std::unique_ptr<QMainWindow> window;
};

#endif
