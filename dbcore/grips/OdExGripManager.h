#ifndef OD_EX_GRIP_MANAGER_H
#define OD_EX_GRIP_MANAGER_H
// The grip manager of a document view: the grips of the selected entities,
// hover feedback, hot grips and the stretch of hot grips. The base class
// holds the grip collections; OdExGripManager binds them to a drawing, its
// graphics views and its command context. Everything runs on the GUI thread.
#include "OdExGripData.h"

#include "OdCmColor.h"
#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3dArray.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommand.h"
#include "OdEdCommandContext.h"
#include "OdEdInputTracker.h"
#include "OdStaticRxObject.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdGsView;
class OdGsModel;
class OdGsLayoutHelper;
class OdDbCommandContext;

class OdBaseGripManager : public OdEdPointTracker
{
public:
  struct SubentGripSet
  {
    OdDbFullSubentPath path;
    OdExGripDataPtrArray grips;
  };
  struct EntityGripSet
  {
    OdExGripDataPtrArray grips;
    std::vector<SubentGripSet> subentSets;
    // What the views hold: one drawable drawing all of the entity's grips.
    OdGiDrawablePtr drawable;
  };
  typedef std::map<OdDbStub*, EntityGripSet> GripRecords;

  OdBaseGripManager();
  ~OdBaseGripManager() override;

  // Point tracker protocol (the stretch prompt).
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;

  virtual void refreshDrawable(OdGiDrawable* pDrawable) = 0;
  virtual bool pressAt(int x, int y, bool shift);
  virtual void syncWithSelection(const OdDbSelectionSet* pSet);
  virtual OdGiDrawablePtr makeDragClone(const OdDbObjectId& id) = 0;
  virtual OdGiDrawablePtr openEntity(const OdDbObjectId& id, bool forWrite) = 0;
  virtual OdResult gripDataAtSubentPath(OdGiDrawable* pObj, const OdDbFullSubentPath& path,
                                        OdDbGripDataPtrArray& grips, double pixelSize, int gripSize,
                                        const OdGeVector3d& viewDir, OdUInt32 flags) = 0;
  virtual OdResult gripPointsOf(OdGiDrawable* pObj, OdGePoint3dArray& points) = 0;
  virtual OdResult gripDataOf(OdGiDrawable* pObj, OdDbGripDataPtrArray& grips, double pixelSize, int gripSize,
                              const OdGeVector3d& viewDir, int flags) = 0;
  virtual OdResult moveGripsAtSubentPaths(OdGiDrawable* pObj, const OdDbFullSubentPathArray& paths,
                                          const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                          OdUInt32 flags) = 0;
  virtual OdResult moveGripsByIndex(OdGiDrawable* pObj, const OdIntArray& indices, const OdGeVector3d& offset) = 0;
  virtual OdResult moveGripsByAppData(OdGiDrawable* pObj, const OdDbVoidPtrArray& appData,
                                      const OdGeVector3d& offset, int flags) = 0;
  virtual void setSubentGripStatus(OdGiDrawable* pObj, OdDb::GripStat status, const OdDbFullSubentPath& path) = 0;
  virtual void setGripStatus(OdGiDrawable* pObj, OdDb::GripStat status) = 0;
  virtual void setDragStatus(OdGiDrawable* pObj, OdDb::DragStat status) = 0;
  virtual bool entityFlagOf(OdGiDrawable* pObj);
  virtual void beginDragDisplay() = 0;
  virtual void endDragDisplay() = 0;
  // pGrips: an entity's grips drawable (EntityGripSet::drawable).
  virtual void addGripToViews(OdGiDrawable* pGrips, bool flag) = 0;
  virtual void removeGripFromViews(OdGiDrawable* pGrips, bool flag) = 0;
  virtual OdGsView* currentView() const = 0;
  virtual OdDbObjectId currentViewportId() const;
  virtual OdGePoint3d projectToUcsPlane(const OdGePoint3d& point, const OdGePoint3d& basePoint) = 0;
  virtual OdGsModel* graphicsModel() const { return nullptr; }
  virtual OdGsLayoutHelper* layoutHelper() const { return nullptr; }
  virtual void setSuspended(bool value);
  virtual OdDbSelectionSetPtr currentSelection() = 0;
  // The view measures handed to the grip queries (418 without a current view).
  virtual double pixelWorldSize() const = 0;
  virtual OdGeVector3d viewDirection() const = 0;

  // Hover (device coordinates of the view).
  bool hoverAt(int x, int y);
  bool clearHover();
  void setHoverHighlight(bool on);

  // Redraws the entity's grips drawable of a grip whose status changed.
  void refreshGrip(const OdExGripData* pGrip);
  void rebuildEntityGrips(const OdDbObjectId& id);
  // pKeep: takes the entity's drawable, left in the views, for a rebuild.
  void dropEntityGrips(const OdDbObjectId& id, bool reportDone, OdGiDrawablePtr* pKeep = nullptr);
  void resolveSharedGrips();
  void gripsAtScreenPoint(int x, int y, OdExGripDataPtrArray& grips);
  void gripsWithStatus(int status, OdExGripDataPtrArray& grips) const;
  static SubentGripSet& findSubentSet(EntityGripSet& record, const OdDbFullSubentPath& path);
  bool hasDrags() const { return !drags.isEmpty(); }
  bool isSuspended() const { return suspended; }
  // GRIPSIZE and PICKBOX as the manager takes them (bounded).
  static int boundedGripSize(int value);
  static int boundedPickBox(int value);
  // Runs the rebuilds the database notifications asked for (also queued on the
  // GUI thread by the first notification of a burst).
  void settleModified();

  bool suspended = true;
  GripRecords entityRecords;
  OdExGripDataPtrArray hoverGrips;
  OdDbObjectIdArray hoveredEntities;
  OdGePoint3d basePoint;
  OdGePoint3d lastPoint;
  OdExGripDragPtrArray drags;
  int gripSize = 5;
  // A selection of more entities than this shows no grips (0: no limit).
  int gripObjectLimit = 0;
  OdCmEntityColor warmColor, hoverColor, hotColor;
  bool hoverHighlight = true;

protected:
  // Reactor side: the object changed (rebuilt when the notifications settle).
  void markModified(const OdDbObjectId& id);
  void markErased(const OdDbObjectId& id);
  void gripsChanged() { ++m_gripGeneration; }
  // One console line for an error caught at an entry point.
  static void reportError(const char* where, const OdString& text);
  OdDbSelectionSetPtr m_selectionIndex;   // the set last reconciled (membership by hash)

private:
  // What every entity's grip query of one pass shares, taken on first use.
  struct GripPass
  {
    bool viewTaken = false;
    OdGeVector3d dir;
    double pixel = 0.0;
    OdDbDatabase* hotDb = nullptr;
    bool hotTaken = false;
    OdDbFullSubentPath hotPath;
    std::unordered_map<OdDbStub*, bool> lockedLayers;  // each layer read once a pass
  };
  // pAbsent: where the entity, known to have no record, goes in entityRecords;
  // pFound: the entity's record as looked up (end: none).
  void rebuildEntityGripsImpl(const OdDbObjectId& id, const OdDbSelectionSet* pSet, GripPass* pPass = nullptr,
                              const GripRecords::iterator* pAbsent = nullptr,
                              const GripRecords::iterator* pFound = nullptr);
  // The stages of a rebuild: the entity's grips asked for (none when any is
  // not finite or the query fails), grouped into a record by sub-entity,
  // and the placed record drawn, indexed and shown hot where it was.
  OdExGripDataPtrArray queryEntityGrips(const OdDbObjectId& id, OdGiDrawable* pObj, const OdDbSelectionSet& set,
                                        const GripPass& pass);
  static EntityGripSet recordOf(const OdExGripDataPtrArray& made, bool bySubentity);
  void showEntityGrips(const OdDbObjectId& id, EntityGripSet& placed, OdGiDrawablePtr& kept,
                       const OdExGripDataPtrArray& made, bool flag, GripPass& pass);
  unsigned m_recordsDropped = 0;  // counts the erasures of records
  // Records the settling of edits found, by the entity's hash (a drag edits
  // the same entities again and again); an entry holds while no record went.
  struct FoundRecord
  {
    OdDbStub* id = nullptr;
    GripRecords::iterator it;
    unsigned dropped = 0;
  };
  std::vector<FoundRecord> m_foundRecords;
  GripRecords::iterator foundRecord(OdDbStub* id);
  size_t m_shownGrips = 0;  // the grips of all records
  // Ends the record's grips (the entity told, the drawable left the views
  // or taken into pKeep); the record stays in entityRecords.
  void releaseRecord(GripRecords::iterator it, OdGiDrawable* pObj, bool reportDone, OdGiDrawablePtr* pKeep);
  void rebuildGrid();
  // Coincident grips: all of them ordered by cell, or (while the index is
  // kept) only the groups that the grips made or released since touch.
  void resolveAllSharedGrips();
  void resolveChangedSharedGrips();
  void noteMergeChange(size_t grips);
  void dropMergeIndex();
  // The first place of cell (x, y) in the index; the index's size when it has none.
  size_t firstIndexedAt(long long x, long long y) const;
  // Calls f on the indexed grips within the merge tolerance of the point.
  template <class F> void forMergeNeighbours(const OdGePoint3d& point, F f) const;
  void highlightPass(const std::vector<OdDbObjectId>& ids, const std::vector<OdGsMarker>& markers);

  // The ids marked since the last settle (repeats allowed) and, while any
  // are marked, those erased after their mark.
  std::vector<OdDbStub*> m_pendingModified;
  std::unordered_set<OdDbStub*> m_erasedSinceMarked;
  size_t m_pendingBound = 4096;  // repeats are folded when the list grows past it
  // The marked ids each once, in key order, without the erased ones.
  void normalisePending();
  bool m_settleQueued = false;
  std::shared_ptr<OdBaseGripManager*> m_alive;
  // The merge index: the grips by XY cell as the last full merge ordered
  // them (a released grip leaves a null), the grips made since by cell, and
  // the grips made and released since the last merge (held until it). Past
  // a share of churn the index is dropped and the next merge takes all.
  bool m_mergeIndexed = false;
  std::vector<long long> m_mergeX, m_mergeY;
  // The first place of each indexed cell, open-addressed by the cell's hash (empty: ~0).
  std::vector<OdUInt32> m_mergeCellStart;
  std::vector<OdExGripData*> m_mergeGrips;
  struct CellHash
  {
    size_t operator()(const std::pair<long long, long long>& c) const
    {
      const OdUInt64 h = (OdUInt64(c.first) * 0x9E3779B97F4A7C15ull) ^ OdUInt64(c.second);
      return size_t(h ^ (h >> 29));
    }
  };
  std::unordered_map<std::pair<long long, long long>, std::vector<OdExGripData*>, CellHash> m_mergeAddedCells;
  // One bit a hashed cell, set for every cell that holds or held an indexed
  // grip: a clear bit spares the cell's look-up.
  std::vector<OdUInt64> m_mergeOccupied;
  bool mayHoldGrips(long long x, long long y) const;
  void markOccupied(long long x, long long y);
  std::vector<OdExGripDataPtr> m_mergeMade, m_mergeReleased;
  size_t m_mergeChurn = 0;
  // Device grid of the current view's grips. While it is current the grips
  // made and released since it was built are logged and folded in at the
  // next look-up: a released grip is marked gone, a made one goes to a map of
  // added cells; past a share of changes the grid is built again.
  unsigned m_gripGeneration = 1;
  bool m_gridCurrent = false;
  std::vector<OdExGripDataPtr> m_gridMade, m_gridReleased;
  std::vector<char> m_gridGone;  // by m_gridOrder index
  size_t m_gridGoneCount = 0, m_gridAddedCount = 0;
  struct AddedGridEntry
  {
    OdGePoint2d device;
    OdExGripData* grip;
  };
  double m_gridAddedCell = 1.0;  // a grip's reach: a look-up meets at most 2 x 2 added cells
  std::unordered_map<std::pair<long long, long long>, std::vector<AddedGridEntry>, CellHash> m_gridAdded;
  void noteGridChange();
  void foldGridChanges();
  void dropGridChanges();
  // Calls f on the added grips of the cells that overlap the box.
  template <class F> void forAddedGridCells(double x0, double y0, double x1, double y1, F f) const;
  OdGeMatrix3d m_gridMatrix;
  int m_gridGripSize = 0;
  std::vector<OdExGripData*> m_gridOrder;
  // Cells sized to the grips' density, a few grips each: a dense block of
  // cells over the view (grips of cell i at m_gridCells[m_gridStart[i]..
  // m_gridStart[i + 1]), in record order), the rest in a map.
  double m_gridCell = 1.0;
  double m_gridMargin = 1.0;  // device reach of grips coincident in the world
  long long m_gridX0 = 0, m_gridY0 = 0, m_gridW = 0, m_gridH = 0;
  std::vector<int> m_gridStart;
  struct GridEntry
  {
    OdGePoint2d device;
    int index;  // in m_gridOrder
  };
  std::vector<GridEntry> m_gridCells;
  std::vector<int> m_gridFirst;  // a cell's first record index (INT_MAX when empty)
  std::vector<OdGePoint3d> m_gridCellWorld;  // the world points of m_gridCells
  std::map<std::pair<long long, long long>, std::vector<GridEntry>> m_gridFar;
  // Calls f on the record indices, device and world points of the cells
  // that overlap the box (gone grips left out), each cell's in record order;
  // f returns false to leave that cell.
  template <class F> void forGridCells(double x0, double y0, double x1, double y1, F f) const;
  // The first grip in record order within gripSize of the device point
  // (null: none), its device point and its grid index (-1: an added grip).
  OdExGripData* firstGripAt(int x, int y, OdGePoint2d& device, int& index) const;
};

class OdExGripDbReactor : public OdDbDatabaseReactor
{
public:
  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased = true) override;
  class OdExGripManager* manager = nullptr;
};

class OdExGripManager : public OdBaseGripManager
{
public:
  typedef std::function<OdDbSelectionSetPtr(OdDbCommandContext*)> SelectionGetter;

  class OdExGripCommand : public OdEdCommand
  {
  public:
    OdString groupName() const override;
    OdString globalName() const override;
    void execute(OdEdCommandContext* pCmdCtx) override;
    OdExGripManager* manager = nullptr;
  };

  OdExGripManager();
  ~OdExGripManager() override;

  // OdError_NotThatKindOfClass when pLayoutHelper is not a layout helper.
  void attachHost(OdRxObject* pLayoutHelper, OdGsModel* pModel, OdDbCommandContext* pContext,
                  SelectionGetter getter);
  void detachHost();

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void refreshDrawable(OdGiDrawable* pDrawable) override;
  bool pressAt(int x, int y, bool shift) override;
  OdGiDrawablePtr makeDragClone(const OdDbObjectId& id) override;
  OdGiDrawablePtr openEntity(const OdDbObjectId& id, bool forWrite) override;
  OdResult gripDataAtSubentPath(OdGiDrawable* pObj, const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                double pixelSize, int gripSize, const OdGeVector3d& viewDir,
                                OdUInt32 flags) override;
  OdResult gripPointsOf(OdGiDrawable* pObj, OdGePoint3dArray& points) override;
  OdResult gripDataOf(OdGiDrawable* pObj, OdDbGripDataPtrArray& grips, double pixelSize, int gripSize,
                      const OdGeVector3d& viewDir, int flags) override;
  OdResult moveGripsAtSubentPaths(OdGiDrawable* pObj, const OdDbFullSubentPathArray& paths,
                                  const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                  OdUInt32 flags) override;
  OdResult moveGripsByIndex(OdGiDrawable* pObj, const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult moveGripsByAppData(OdGiDrawable* pObj, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                              int flags) override;
  void setSubentGripStatus(OdGiDrawable* pObj, OdDb::GripStat status, const OdDbFullSubentPath& path) override;
  void setGripStatus(OdGiDrawable* pObj, OdDb::GripStat status) override;
  void setDragStatus(OdGiDrawable* pObj, OdDb::DragStat status) override;
  bool entityFlagOf(OdGiDrawable* pObj) override;
  void beginDragDisplay() override;
  void endDragDisplay() override;
  void addGripToViews(OdGiDrawable* pGrips, bool flag) override;
  void removeGripFromViews(OdGiDrawable* pGrips, bool flag) override;
  OdGsView* currentView() const override;
  OdDbObjectId currentViewportId() const override;
  OdGePoint3d projectToUcsPlane(const OdGePoint3d& point, const OdGePoint3d& basePoint) override;
  OdGsModel* graphicsModel() const override { return m_pModel; }
  OdGsLayoutHelper* layoutHelper() const override;
  void setSuspended(bool value) override;
  OdDbSelectionSetPtr currentSelection() override;
  double pixelWorldSize() const override;
  OdGeVector3d viewDirection() const override;

  bool offerRightClickHandler(const OdExGripDataPtrArray& hotGrips);
  // The grip a right click on hot grips is for (flag 0x40, a handler, not shared).
  static OdExGripData* rightClickGrip(const OdExGripDataPtrArray& hotGrips);
  // The right-click handler's arguments: the hot grips' data and their entities, each once.
  static void rightClickArguments(const OdExGripDataPtrArray& hotGrips, OdDbGripDataArray& data,
                                  OdDbStubPtrArray& entities);
  void setDeviceDragging(bool value);
  OdDbCommandContext* commandContext() const { return m_pContext.get(); }
  OdEdCommand* gripCommand() { return &m_command; }

private:
  friend class OdExGripDbReactor;
  friend class OdExGripCommand;
  void runStretch();

  OdRxObjectPtr m_pLayoutHelper;
  class OdGsPaperLayoutHelper* m_pPaperHelper = nullptr;  // the layout helper when it is a paper one
  // Held while attached: the console may drop a closing drawing's context
  // before the view (and the host with it) goes.
  OdDbCommandContextPtr m_pContext;
  OdGsModel* m_pModel = nullptr;
  OdStaticRxObject<OdExGripDbReactor> m_reactor;
  SelectionGetter m_getter;
  OdStaticRxObject<OdExGripCommand> m_command;
  OdDbDatabasePtr m_pReactorDb;  // the drawing the reactor is added to
};

// The full sub-entity path of what lies at one point (asked for unless
// useLastPoint takes the last of points).
OdDbFullSubentPath pickSubentPath(OdDbUserIO* pIO, OdDbDatabase* pDb, const OdString& prompt,
                                  const OdGePoint3dArray& points, bool useLastPoint);

#endif
