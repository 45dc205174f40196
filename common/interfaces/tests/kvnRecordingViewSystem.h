/*
 * Implements the whole IkvnViewSystem interface with neutral answers, null views, false and empty
 * images, so code that needs a view system can run without a window. Two calls leave a trace:
 * updateViews and setSelectionDisplay hand an entry to note(), which writes to whichever list
 * journal points at. To check the order of calls across several doubles, a test points their
 * journals at one list before it runs the code it examines.
 */
#ifndef KVN_RECORDING_VIEW_SYSTEM_H
#define KVN_RECORDING_VIEW_SYSTEM_H

// A view system that shows nothing and records its selection bracket and view
// updates, in order, into a journal it may share with other doubles.
#include "IkvnViewSystem.h"

#include <QObject>
#include <QStringList>

class kvnRecordingViewSystem : public QObject, public IkvnViewSystem
{
  Q_OBJECT
  Q_INTERFACES(IkvnViewSystem)

public:
  QStringList own;
  // Points at this object's own list until a test redirects it. The list is not owned here: a
  // shared one must outlive the last recorded call, and the pointer must not be null because
  // note() dereferences it.
  QStringList* journal = &own;
  // Argument of the latest updateViews call. Null can mean no call yet or a call with a null
  // database; the journal tells the two apart.
  OdRxObject* updatedDb = nullptr;

  IkvnView* viewOfDatabase(OdRxObject* db, int flags, int index, bool create) override { return nullptr; }
  IkvnView* activeView() override { return nullptr; }
  IkvnView* viewAtPoint(const QPoint& global, bool documentsOnly, bool visibleOnly) override { return nullptr; }
  void updateViews(OdRxObject* db) override
  {
    // The entry carries no database, so with several updates the journal gives their number and
    // order, while updatedDb knows just the last one.
    note(QStringLiteral("update"));
    updatedDb = db;
  }
  void refreshViews(OdRxObject* db) override {}
  void redrawObject(const OdDbObjectId& id, OdRxObject* db) override {}
  void redrawViews(OdRxObject* db) override {}
  void databaseModified(OdRxObject* db) override {}
  void objectAppended(const OdDbObjectId& id, int flags) override {}
  void notifyDrawingRescaled(OdRxObject* db) override {}
  void refreshWindows(OdRxObject* db) override {}
  // The bool is formatted as a number: setSelectionDisplay(true, 2) is recorded as "bracket 1 2",
  // and the closing call with false starts with "bracket 0".
  void setSelectionDisplay(
      bool display, int flags) override { note(QStringLiteral("bracket %1 %2").arg(display).arg(flags)); }
  void showSelected(bool selected, const OdDbObjectId& id) override {}
  bool applyNamedView(const QString& name, OdRxObject* db) override { return false; }
  OdDbObjectId currentNamedView(OdRxObject* db) const override { return {}; }
  bool viewRecordByName(OdDbObjectId& record, const QString& name, OdRxObject* db) const override { return false; }
  bool viewImageFrame(
      const OdDbObjectId& record, int& width, int& height, double rect[4], bool& partial) const override { return false; }
  bool setViewImageFrame(
      const OdDbObjectId& record, int width, int height, const double rect[4], bool partial) override { return false; }
  void registerViewKind(const QString& kind, const QString& title, ViewFactory factory) override {}
  void unregisterViewKind(const QString& kind) override {}
  void setRendererPickHook(PickHook hook) override {}
  OdGsModule* graphicsModule(OdRxObject* db) override { return nullptr; }
  void backstageHidden(bool hidden) override {}
  void backstageHiddenUpdate() override {}
  void closeAllDocuments(bool ask) override {}
  bool releaseViews(OdRxObject* db) override { return false; }
  bool ucsGridEnabled(OdRxObject* db) const override { return false; }
  IkvnView* createEmbeddedView(
      OdRxObject* db, QWidget* parent, QWidget* toolBar, int mode, bool a, bool b, bool c) override { return nullptr; }
  void attachEmbeddedView(IkvnView* view, OdRxObject* db) override {}
  IkvnView* createPreview(OdRxObject* db, int flags) override { return nullptr; }
  void followCurrentUcs() override {}
  void drawGripGlyph(
      const OdGePoint3d& point, int glyph, OdGiViewportDraw* draw, int sizePixels, int status, const OdGePoint3d* dragPoint) override {}
  int gripGlyphForFlags(int flags) const override { return 0; }
  bool drawsTerrainIn2D() const override { return false; }
  bool transparentTerrain(bool& transparent) const override { return false; }
  QImage viewImage(IkvnView* view, bool overlay) override { return {}; }
  QImage drawingImage(OdRxObject* db, int width, int height) override { return {}; }
  QImage drawingImageWithCamera(
      OdRxObject* db, int width, int height, const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth, double fieldHeight, bool perspective) override { return {}; }
  void zoomExtents(OdRxObject* db) override {}
  void zoomViews(OdRxObject* db, double factor) override {}

private:
  // Repeated calls are appended again and not merged, so a bracket opened twice shows as two
  // entries.
  void note(const QString& call) { journal->append(call); }
};

#endif
