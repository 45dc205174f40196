#ifndef KVN_DOCUMENT_VIEW_EDITING_H
#define KVN_DOCUMENT_VIEW_EDITING_H
// The editing host of a document view: one grip manager and one object snap
// manager per view. The grip manager is attached to the view's layout helper
// and graphics model, the console's command context of the view's drawing
// and its working selection; the snap manager is a drawable of the view and
// snaps the cursor of every point prompt of the drawing while OSMODE allows.
#include "IkvnViewSystem.h"
#include "OSnapManager.h"
#include "OdEdCommandStack.h"
#include "OdExGripManager.h"

#include <QPointer>

#include <memory>

class kvnDocumentViewEditing : public IkvnViewEditingHost
{
public:
  explicit kvnDocumentViewEditing(IkvnView* view);
  ~kvnDocumentViewEditing() override;

  // Every document view made later gets a host (null: none again).
  static void install(IkvnViewSystem* views);
  // Managers alive now (one per hosted view).
  static int managerCount();

  void selectionChanged() override;
  bool leftPress(const QPoint& device, bool shift) override;
  bool rightClick(const QPoint& device, const QPoint& global) override;
  void cursorMoved(const QPoint& device) override;
  bool isBusy() const override { return m_busy; }
  bool trackPoint(const QPoint& device, OdGePoint3d& world) override;
  // The grips leave the old graphics and show in the new, the snap marker too.
  void graphicsReleasing() override;
  void graphicsBuilt() override;

  OdExGripManager* manager() { return m_manager.get(); }
  OSnapManager* snapManager() { return m_snap.get(); }
  // OSMODE lets snapping run: not 0 and without its off bit.
  static bool snapsWith(int osmode) { return osmode != 0 && !(osmode & 0x4000); }

private:
  // The managers on the view's graphics and the drawing's command context, and off them.
  void attach();
  void detach();

  IkvnView* m_view;
  QPointer<QWidget> m_widget;
  // The manager's reference counting is the host's (a static wrapper).
  std::unique_ptr<OdStaticRxObject<OdExGripManager>> m_manager;
  std::unique_ptr<OdStaticRxObject<OSnapManager>> m_snap;
  // Refreshes the tracking points after each command that ends.
  struct CommandWatch;
  OdSmartPtr<OdEdCommandStackReactor> m_commandWatch;
  OdGsView* m_snapView = nullptr;
  bool m_cancelSnap = false;
  bool m_busy = false;
};

#endif
