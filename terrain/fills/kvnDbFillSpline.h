#ifndef KVN_DB_FILL_SPLINE_H
#define KVN_DB_FILL_SPLINE_H

// What the area and the linear fill share: a spline that lays copies of
// library blocks out along or inside itself and drapes itself on the terrain.
// The spline's modify hook is attached while the fill lives; a close after
// an edit of the spline lays the copies out again; an erase takes the fill
// off the site with its copies. The parent kvnDbXSpline is reached through
// kvnTerrainXSplineParent (kvnTerrainParents.h).
#include "CModifySplineInterface.h"
#include "kvnFillRecords.h"
#include "kvnIParametersEntity.h"
#include "kvnTerrainParents.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class kvnDbFillSpline : public kvnTerrainXSplineParent, public kvnIParametersEntity
{
public:
  kvnDbFillSpline();
  ~kvnDbFillSpline() override;

  // The copies laid out again; nothing while a build runs.
  virtual void rebuild() = 0;
  void triggerRebuild() { rebuild(); }
  virtual void erasePlacements() = 0;
  // Every item the fill generated erased; the exchange export calls it by this name.
  void eraseItems() { erasePlacements(); }
  // The draped outline or guide.
  virtual const CModifySplineInterface::PathData& pathData() const = 0;
  bool isHookAttached() const { return modifyInterface() == &m_modifyInterface; }
  // Builds run so far on this object.
  int buildCount() const { return m_buildCount; }

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subErase(bool erasing) override;
  OdResult subClose() override;
  // At a close, after the spline's own and before the copies are laid out again.
  virtual void closing() {}

  // A record read aside: the spline's part, then readOwn (an error it throws
  // answered as a result), then the filer's status; the first failure is the
  // answer, eOk when the fill may take what readOwn read.
  OdResult readFillRecord(OdDbDwgFiler* filer, const std::function<OdResult()>& readOwn);

  // One build at a time, counted: layout runs unless a build is under way;
  // what it throws is logged as "<subject> could not be laid out" and ends it.
  void runBuild(const char* subject, const std::function<void()>& layout);

  void takeSplineSnapshot() { m_snapshot.take(this); }
  bool splineChanged() const { return m_snapshot.differs(this); }

  CModifySplineInterface m_modifyInterface;
  mutable QMap<QString, QVariant> m_parametersCache;
  bool m_building = false;
  int m_buildCount = 0;

private:
  FillSplineSnapshot m_snapshot;
};

#endif
