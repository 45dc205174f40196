/*
 * Implements IkvnView with fixed neutral answers, except where four public fields steer it: db and
 * gsView are handed out as they are, gsView also supplies the device matrix, and projects with
 * ucsToWorld governs projectPoint. The fields are read on each call, so a test can change them
 * between calls.
 */
#ifndef KVN_STUB_VIEW_H
#define KVN_STUB_VIEW_H

// A document view of a drawing for tests: a graphics view the test gives,
// points projected into a UCS the test sets, and nothing else.
#include "IkvnViewSystem.h"

#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGsView.h"

#include <QCursor>

class kvnStubView : public IkvnView
{
public:
  // Like gsView, a plain pointer that the stub does not delete; the test keeps the object alive as
  // long as the view is used.
  OdDbDatabase* db = nullptr;
  OdGsView* gsView = nullptr;
  // Set to false to make projectPoint fail, which leaves the caller's point untouched.
  bool projects = true;
  // The identity by default, so points come back unchanged. It must be invertible, because
  // projectPoint applies its inverse.
  OdGeMatrix3d ucsToWorld;

  OdDbDatabase* database() const override { return db; }
  QWidget* widget() const override { return nullptr; }
  void activate(bool) override {}
  void refresh(bool) override {}
  void redrawAll() override {}
  bool is3D() const override { return false; }
  void setModeText(const QString&) override {}
  void setDisplayMode(int, int) override {}
  QString viewName() const override { return QString(); }
  void setViewName(const QString&) override {}
  int representationType(int) const override { return 0; }
  void setRepresentationType(int, int) override {}
  void onDialogFinished() override {}
  OdGsView* graphicsView() const override { return gsView; }
  OdGsModel* graphicsModel(bool) const override { return nullptr; }
  bool screenToWorld(double, double, int, OdGePoint3d&, int) const override { return false; }
  bool worldToScreen(const OdGePoint3d&, OdGePoint2d&) const override { return false; }
  // The world point in the UCS of ucsToWorld (its inverse applied).
  bool projectPoint(const OdGePoint3d& world, OdGePoint3d& projected, int) const override
  {
    if (!projects)
      return false;
    // With a UCS whose origin lies at (10, 0, 0) and whose axes are those of the world, the world
    // point (12, 5, 0) becomes (2, 5, 0).
    projected = ucsToWorld.inverse() * world;
    return true;
  }
  // Without a graphics view the answer is the identity, so device coordinates equal world
  // coordinates.
  OdGeMatrix3d worldToDeviceMatrix() const override { return gsView ? gsView->worldToDeviceMatrix() : OdGeMatrix3d(); }
  bool globalToWorld(const QPoint&, OdGePoint3d&) const override { return false; }
  bool workingPlane(OdGePlane&) const override { return false; }
  bool viewPlane(OdGePlane&) const override { return false; }
  OdGePoint3d position() const override { return OdGePoint3d(); }
  OdGePoint3d target() const override { return OdGePoint3d(); }
  OdGeVector3d upVector() const override { return OdGeVector3d::kYAxis; }
  // Width and height are equal and not zero, so their ratio is 1 and code may divide by either.
  double fieldWidth() const override { return 100.0; }
  double fieldHeight() const override { return 100.0; }
  bool isPerspective() const override { return false; }
  void setView(const OdGePoint3d&, const OdGePoint3d&, const OdGeVector3d&, double, double, double, bool) override {}
  QString rendererName() const override { return QString(); }
  void setRenderer(const QString&) override {}
  bool isBusy() const override { return false; }
  void setGridVisible(bool) override {}
  bool isGridVisible() const override { return false; }
  IkvnDynamicDrawablesManager* dynamicDrawablesManager() override { return nullptr; }
  void closeView() override {}
  QString kindText() const override { return QString(); }
  QCursor viewCursor() const override { return QCursor(); }
  void setViewCursor(const QCursor&) override {}
  OdDbObjectId activeViewportObject() const override { return OdDbObjectId(); }
};

#endif
