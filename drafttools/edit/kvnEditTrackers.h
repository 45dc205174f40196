#ifndef KVN_EDIT_TRACKERS_H
#define KVN_EDIT_TRACKERS_H

// The preview trackers of the edit commands. The move preview moves clones
// made outside the drawing; the copy, rotate, mirror and scale trackers draw
// the selected entities themselves under each matrix of a list that the
// command then applies, so the preview and the result are the same numbers.
// Every tracker draws at most "Vars/SELECTIONPREVIEWLIMIT" (default 2000)
// entity images: on a larger selection a sample of every k-th item.
// Trackers live on the command's stack for one prompt.
#include "kvnBaseTrackers.h"
#include "kvnEditOptions.h"

#include "OdDbEntity.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdGeMatrix3d.h"

#include "OdDbCircle.h"

#include <vector>

namespace kvn {
namespace drafttools {

// The application variable, at least 1.
unsigned selectionPreviewLimit();

// Which items of n a preview shows when each is drawn `images` times within
// the limit: every step-th from the first, count of them (at least one when
// n > 0).
struct PreviewSample
{
  unsigned step = 1;
  unsigned count = 0;
};
PreviewSample previewSample(unsigned n, unsigned images, unsigned limit);

// The valid, not erased members of a set, in order.
OdDbObjectIdArray previewIds(const OdDbSelectionSet* set);

// The move preview: clones (or the selected sub-entities) of at most the
// limit of items, every step-th (the step-th, the 2*step-th, ...), moved
// under the rubber line. Each previewed object gets one drag start when the
// tracker is made and one drag end when it goes.
class TransformTracker : public OdStaticRxObject<OdEdPointDefTracker>
{
public:
  TransformTracker(const OdGePoint3d& base, const OdDbSelectionSet* set);
  ~TransformTracker() override;
  TransformTracker(const TransformTracker&) = delete;
  TransformTracker& operator=(const TransformTracker&) = delete;

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return m_base; }

  virtual OdGeMatrix3d transformFor(const OdGePoint3d& point) const = 0;

  const OdArray<OdDbEntityPtr>& previewEntities() const { return m_preview; }
  const OdArray<OdDbEntityPtr>& dragged() const { return m_dragged; }
  const OdDbLine* line() const { return m_line.get(); }
  const OdGeMatrix3d& currentTransform() const { return m_current; }

private:
  OdArray<OdDbEntityPtr> m_preview;
  OdDbLinePtr m_line;
  OdGeMatrix3d m_current;
  OdArray<OdDbEntityPtr> m_dragged;
  OdGePoint3d m_base;
};

namespace move {

class MoveTracker : public TransformTracker
{
public:
  using TransformTracker::TransformTracker;
  OdGeMatrix3d transformFor(const OdGePoint3d& point) const override
  {
    return OdGeMatrix3d::translation(point - basePoint());
  }
};

} // namespace move

// The selection drawn under each matrix of a list, with the tracker's own
// items first; the sample is taken per frame from the number of matrices.
// No list draws nothing at all.
template <class Base>
class SelectionDrawingTracker : public Base
{
public:
  SelectionDrawingTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set);
  const OdDbSelectionSet* selection() const { return m_set.get(); }
  // The limit read when the tracker was made; the benchmarks compare frames
  // under other limits.
  void setPreviewLimit(unsigned limit) { m_limit = limit < 1 ? 1 : limit; }

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  virtual void drawOwnItems(OdGiWorldDraw* pWd) const = 0;
  virtual const OdArray<OdGeMatrix3d>* matrices() const = 0;
  void refresh() { this->invalidateModel(); }

private:
  OdDbSelectionSetPtr m_set;
  OdDbObjectIdArray m_ids;
  unsigned m_limit;
};

namespace copy {

class CopyPointTracker : public SelectionDrawingTracker<utils::tracker::BasePointDefTracker>
{
public:
  CopyPointTracker(const OdDbSelectionSet* set, const OdGePoint3d* base, OdArray<OdGeMatrix3d>* offsets,
                   const CopyOptions* options);

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return *m_base; }
  void rebuildOffsets();

protected:
  void drawOwnItems(OdGiWorldDraw* pWd) const override;
  const OdArray<OdGeMatrix3d>* matrices() const override { return m_offsets; }

private:
  const OdGePoint3d* m_base;
  OdArray<OdGeMatrix3d>* m_offsets;
  const CopyOptions* m_options;
  OdDbLinePtr m_line;
  OdGePoint3d m_current;
  int m_mode = 0;
  unsigned m_count = 0;
};

} // namespace copy

namespace rotate {

class RotatePointTracker : public SelectionDrawingTracker<utils::tracker::BasePointDefTracker>
{
public:
  RotatePointTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set, const OdGePoint3d* center,
                     const OdGePoint3d* reference, OdArray<OdGeMatrix3d>* rotations, const RotateOptions* options);

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return *m_center; }
  void rebuildRotations();

protected:
  void drawOwnItems(OdGiWorldDraw* pWd) const override;
  const OdArray<OdGeMatrix3d>* matrices() const override { return m_rotations; }

private:
  const OdGePoint3d* m_center;
  const OdGePoint3d* m_reference;
  OdGePoint3d m_current;
  OdDbLinePtr m_referenceLine, m_currentLine;
  OdArray<OdGeMatrix3d>* m_rotations;
  const RotateOptions* m_options;
  OdDbArcPtr m_arcs[2];
  double m_referenceAngle = 0.0;
  double m_firstArcEnd = 0.0, m_secondArcStart = 0.0;
  double m_sweep = 0.0;
  int m_mode = 0;
  unsigned m_count = 0;
};

} // namespace rotate

namespace mirror {

class MirrorPointTracker : public SelectionDrawingTracker<utils::tracker::BasePointDefTracker>
{
public:
  // OdError 418 without set or drawing, 148 when the axes of a one-point
  // mode cannot be made.
  MirrorPointTracker(const OdDbSelectionSet* set, OdDbDatabase* pDb, const OdGePoint3d& base, OdGeMatrix3d* mirror,
                     const MirrorOptions* options);

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return m_base; }
  bool updateAxes();
  void updateMatrix();
  bool isInvalid() const { return m_invalid; }

protected:
  void drawOwnItems(OdGiWorldDraw* pWd) const override;
  const OdArray<OdGeMatrix3d>* matrices() const override { return m_invalid ? nullptr : &m_list; }

private:
  OdGePoint3d m_base, m_second;
  OdGeMatrix3d* m_mirror;
  const MirrorOptions* m_options;
  OdDbXlinePtr m_lines[2];
  OdGeVector3d m_firstAxis, m_thirdAxis, m_normal;
  OdArray<OdGeMatrix3d> m_list;
  bool m_invalid = true;
};

} // namespace mirror

namespace scale {

class ScaleOriginTracker : public SelectionDrawingTracker<utils::tracker::BasePointTracker>
{
public:
  ScaleOriginTracker(OdDbDatabase* pDb, const OdDbSelectionSet* set, OdGeMatrix3d* scaling, ScaleOptions* options);

  void setValue(const OdGePoint3d& point) override;
  void updateScaling();

protected:
  void drawOwnItems(OdGiWorldDraw*) const override {}
  const OdArray<OdGeMatrix3d>* matrices() const override { return &m_list; }

private:
  OdGeMatrix3d* m_scaling;
  ScaleOptions* m_options;
  OdArray<OdGeMatrix3d> m_list;
};

} // namespace scale

} // namespace drafttools
} // namespace kvn

#endif
