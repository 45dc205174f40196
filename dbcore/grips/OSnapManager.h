#ifndef OSNAP_MANAGER_H
#define OSNAP_MANAGER_H
// The object snap manager of a document view: finds the snap point nearest
// the cursor among the snap points of the entities under the aperture,
// draws the snap marker and the remembered centre and insertion points, and
// lays dashed help lines along the curves the cursor rests on. The host adds
// it to its view as a drawable and runs snap for each cursor position while
// a point is tracked. Everything runs on the GUI thread; the query alone runs
// two parallel loops that share one lock.
#include "IKvnAddSnapPoint.h"

#include "OdCmEntityColor.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdEdInputTracker.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdGiDrawable.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class OdDbBlockTableRecord;
class QTimer;

// One candidate curve: the entity itself when it is in no database, else its
// id; and the transform from the curve's coordinates to world coordinates.
struct CurveRef
{
  OdDbEntityPtr entity;
  OdDbObjectId id;
  OdGeMatrix3d transform;
};
CurveRef makeCurveRef(OdDbEntity* entity, const OdGeMatrix3d& transform = OdGeMatrix3d::kIdentity);

// One remembered point: the entity's id then each block reference holding
// it, outward; the selection marker it was met with; the point (world).
struct TrackingPoint
{
  OdDbObjectIdArray path;
  OdGsMarker marker = 0;
  OdGePoint3d point;
};
typedef std::vector<TrackingPoint> TrackingPoints;

class OdBaseSnapManager : public OdGiDrawableImpl<OdGiDrawable>, public OdGsSelectionReactor, public IKvnAddSnapPoint
{
public:
  // Snap mode values of the manager beside the platform's modes 1 to 13.
  enum
  {
    kNoSnap = 0,
    kNoCandidate = 100
  };

  OdBaseSnapManager();
  ~OdBaseSnapManager() override;

  // ---- IKvnAddSnapPoint
  bool addSnapPointAt(int mode, const OdGePoint3d& point, const OdGePoint3d* pickPoint, OdGsView* view) override;
  bool addSnapPoint(int mode, const OdGePoint3d& point) override;
  bool getSnappedPoint(int& mode, OdGePoint3d& point) override;
  unsigned snapModes() override;
  void addHelpCurve(const OdSmartPtr<OdDbCurve>& curve) override;

  // ---- the snap query
  // point is in/out (world); lastPoint may be null. cancelFlag is the
  // caller's: set, the query ends as soon as it looks. True when the snap
  // point changed.
  bool snap(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint, bool* trackingChangedOut,
            bool* cancelFlag);
  bool snapWithCurves(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint, bool* trackingChangedOut,
                      const std::vector<OdDbEntityPtr>& extraCurves);
  void setTracker(OdEdInputTracker* tracker);
  OdEdInputTracker* tracker() const { return m_tracker; }
  // Empties both tracking lists and removes all help lines.
  void reset();
  // The marker of the last snap point goes (its command ended).
  void clearSnapMarker();
  static int databaseAperture(OdDbDatabase* database);

  // ---- the selection reactor
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc& drawableDesc) override;

  // ---- candidates
  // A candidate within the aperture of the cursor; one of an entity under
  // the cursor by a mode whose point lies elsewhere on or off the curve
  // (centre, quadrant, perpendicular, tangent) also beyond it.
  bool evaluateCandidate(int mode, const OdGePoint3d& point, bool ofHoveredEntity = false);
  // No candidate of the mode can be taken against the current one (a worse
  // priority than a tabled current mode).
  bool cannotBeat(int mode) const;
  static unsigned snapModeBit(int mode);
  // The priority of a mode (0 best); 100 for 0, -1 outside the table.
  static int modePriority(int mode);

  // ---- markers and tracking points
  virtual OdCmEntityColor snapMarkerColor() const;
  virtual OdCmEntityColor centerPointColor() const;
  virtual OdCmEntityColor insertionPointColor() const;
  virtual bool initTrackingPoints(OdRxObject* database);
  bool addTrackingPoint(TrackingPoints& list, const TrackingPoint& record);
  void refreshTrackingPoints();
  void invalidateTrackingPoints(const TrackingPoints& list);
  void invalidateSnapMarker(const OdGePoint3d& point);
  int snapMarkerSize() const;
  const TrackingPoints& centerPoints() const { return m_centerPoints; }
  const TrackingPoints& insertionPoints() const { return m_insertionPoints; }
  // Block definitions the last initTrackingPoints walked (each once at most).
  int trackingBlockWalks() const { return m_trackingBlockWalks; }

  // ---- help lines
  // Run by the timer and after the selection of every query.
  void onHelpLineTimer();
  void addHelpLine(const OdDbObjectId& sourceId, OdDbEntity* entity);
  void removeAllHelpLines();
  void removeHelpLine(const OdDbObjectId& sourceId);
  // Finds the linetype, loads it from "acadiso.lin" of the templates folder,
  // or makes a two-dash one of that name.
  OdDbObjectId ensureLinetype(OdDbDatabase* database, const OdString& name);
  // The help line of a source curve: a construction line through a line, the
  // circle of an arc, the ellipse of an elliptical arc; null for others.
  static OdDbEntityPtr makeHelpLine(const OdDbCurve* source);
  // The low 32 bits of the handle.
  static OdUInt32 helpLineKey(const OdDbObjectId& id);
  const QMap<OdUInt32, OdDbEntityPtr>& helpLines() const { return m_helpLines; }
  const QList<OdUInt32>& helpLineKeys() const { return m_helpLineKeys; }
  QTimer* helpLineTimer() const { return m_helpLineTimer.get(); }
  bool autoHelpLinesOn() const { return m_autoHelpLinesOn; }
  int helpLineTimeout() const { return m_helpLineTimeout; }
  // The clock of the idle test (the system's unless set).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

  // ---- the last query
  int snapMode() const { return m_snapMode; }
  const OdGePoint3d& snapPoint() const { return m_snapPoint; }
  double bestDistance() const { return m_bestDistance; }
  double hitRadius() const { return m_hitRadius; }
  const std::vector<CurveRef>& candidateCurves() const { return m_candidateCurves; }
  const OdDbObjectIdArray& blockReferences() const { return m_blockReferences; }
  const OdGePoint3dArray& pointBuffer() const { return m_pointBuffer; }
  // Intersection pairs computed by the last query.
  int intersectionPairs() const { return m_pairCount; }
  OdDbDatabase* database() const { return m_database.get(); }

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* vd) const override;

  void checkEntitySnapPoints(OdDbEntity* entity, const OdGiPathNode& pathNode, unsigned modes, OdGsMarker marker,
                             const OdGeMatrix3d& M, const OdGeMatrix3d& Minv, const OdGeMatrix3d& worldToEye);
  void intersectionPass();
  // The centres and insertion points a block gives the initial tracking
  // points, in the order of its walk.
  struct BlockTrackingPoints
  {
    struct Item
    {
      OdDbObjectIdArray path;  // the entity, then the references that place it, outwards
      OdGePoint3dArray centres, inserts;
    };
    std::vector<Item> items;
    int centreCount = 0, insertCount = 0;
    // The entity's points under M, as many as the lists still take.
    void add(const OdDbObjectIdArray& path, const OdGePoint3dArray& centres, const OdGePoint3dArray& inserts,
             const OdGeMatrix3d& M);
  };
  void collectBlockTrackingPoints(OdDbBlockTableRecord* pBlock, BlockTrackingPoints& points,
                                  std::map<OdDbObjectId, BlockTrackingPoints>& blocks,
                                  std::vector<OdDbObjectId>& onPath);
  void invalidateAround(const OdGePoint3d& point, int halfSize);
  bool cancelled() const { return m_cancelFlag && *m_cancelFlag; }

  void readHelpLineSettings();
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }
  void watchDatabase(OdDbDatabase* db);
  // Help lines go before a save and come back after it.
  void helpLinesBeforeSave();
  void helpLinesAfterSave();
  struct SaveWatch;

  const OdGePoint3d* m_pickPoint = nullptr;
  const OdGePoint3d* m_lastPoint = nullptr;
  OdGePoint3dArray m_pointBuffer;
  OdEdInputTracker* m_tracker = nullptr;
  mutable const OdGiViewport* m_drawViewport = nullptr;
  double m_bestDistance;
  OdGePoint3d m_snapPoint;
  int m_snapMode = 0;
  bool m_trackingChanged = false;
  bool m_autoHelpLinesOn = true;
  int m_helpLineTimeout = 1000;
  double m_hitRadius = 15.0;
  bool* m_cancelFlag = nullptr;
  std::vector<CurveRef> m_candidateCurves;
  OdDbObjectIdArray m_blockReferences;
  OdGsView* m_view = nullptr;
  OdGeMatrix3d m_worldToDevice;
  OdDbDatabasePtr m_database;
  int m_inputFlags = 0;
  TrackingPoints m_centerPoints, m_insertionPoints;
  int m_trackingBlockWalks = 0;
  // The working selection of the query's drawing (its entities are not snapped to).
  OdDbSelectionSetPtr m_workingSet;
  int m_pairCount = 0;

  QDateTime m_lastSnapTime;
  std::unique_ptr<QTimer> m_helpLineTimer;
  QList<OdUInt32> m_helpLineKeys;
  QMap<OdUInt32, OdDbEntityPtr> m_helpLines;
  QMap<OdUInt32, OdDbObjectId> m_helpLineSources;
  OdDbObjectIdArray m_sourcesOverSave;
  QString m_lastCommandName;
  OdDbObjectId m_dashedLinetypeId;
  std::function<QDateTime()> m_clock;
  std::unique_ptr<SaveWatch> m_saveWatch;
};

class OSnapManager : public OdBaseSnapManager
{
public:
  OSnapManager() = default;
  ~OSnapManager() override;
  // The drawing's OSMODE bits: only the modes set there snap.
  void setStoredSnapModes(OdUInt32 modes) { m_storedSnapModes = modes; }
  OdUInt32 storedSnapModes() const { return m_storedSnapModes; }
  unsigned snapModes() override { return m_storedSnapModes & OdBaseSnapManager::snapModes(); }

private:
  OdUInt32 m_storedSnapModes = 0xFFFFFFFF;
};

#endif
