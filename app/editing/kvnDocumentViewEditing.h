#ifndef KVN_DOCUMENT_VIEW_EDITING_H
#define KVN_DOCUMENT_VIEW_EDITING_H
// The editing host of a document view: one grip manager per view, attached
// to the view's layout helper and graphics model, the console's command
// context of the view's drawing and its working selection.
#include "IkvnViewSystem.h"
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

  OdExGripManager* manager() { return m_manager.get(); }

private:
  IkvnView* m_view;
  QPointer<QWidget> m_widget;
  // The manager's reference counting is the host's (a static wrapper).
  std::unique_ptr<OdStaticRxObject<OdExGripManager>> m_manager;
  bool m_busy = false;
};

#endif
