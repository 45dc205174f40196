#ifndef KVN_SPLINE_TRACKERS_H
#define KVN_SPLINE_TRACKERS_H
// The tracker of the interactive spline creation: the trailing span from the
// last fixed point follows the cursor; positions at which the curve would
// cross itself are refused unless allowed.
#include "ConfigurablePropBase.h"
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdGiPathNode.h"
#include "OdGePoint3dArray.h"
#include "kvnOdDbSplineStaticEx.h"

class OdGsModel;

class OdDbDatabase;
class IkvnCommandContext;

class kvnDbXSpline;
class IkvnSplineVertexInterface;

namespace kvn {
namespace utilities {

// The path of a top-level drawable alone (no parent), for highlighting.
class TopLevelEntityPathNode : public OdGiPathNode
{
public:
  explicit TopLevelEntityPathNode(const OdGiDrawable* drawable, OdGsMarker marker = 0)
    : m_drawable(drawable), m_marker(marker)
  {
  }
  const OdGiPathNode* parent() const override { return nullptr; }
  OdDbStub* persistentDrawableId() const override { return m_drawable ? m_drawable->id() : nullptr; }
  const OdGiDrawable* transientDrawable() const override { return m_drawable; }
  OdGsMarker selectionMarker() const override { return m_marker; }

private:
  const OdGiDrawable* m_drawable;
  OdGsMarker m_marker;
};

} // namespace utilities
} // namespace kvn

// The profile a vertex interface fills while the user draws: one red
// polyline through its points, drawn anew at every update.
class AdvSplineDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  OdGsView* view() const { return m_view; }
  void setView(OdGsView* view) { m_view = view; }
  OdGePoint3dArray& points() { return m_points; }
  const OdGePoint3dArray& points() const { return m_points; }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x101; }
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  OdGsView* m_view = nullptr;
  OdGePoint3dArray m_points;
};
typedef OdSmartPtr<AdvSplineDrawable> AdvSplineDrawablePtr;

// The tracker of the next-point prompts: a preview of the spline, cloned
// from it, is shown highlighted in the view; its trailing span follows the
// cursor, and the spline itself takes every open position.
class kvnSplineCreationTracker : public OdEdPointDefTracker
{
public:
  kvnSplineCreationTracker(kvnDbXSpline* spline, bool allowSelfIntersection,
                           IkvnSplineVertexInterface* vertexInterface, OdDbDatabase* database = nullptr,
                           AdvSplineDrawable* drawable = nullptr);
  ~kvnSplineCreationTracker() override;

  void setBase(const OdGePoint3d& base) { m_base = base; }
  OdGePoint3d basePoint() const override { return m_base; }
  // Shows the preview (and the profile drawable) in the view; true.
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;

  // Nothing before the drawables were added to a view.
  void setValue(const OdGePoint3d& point) override;
  bool accepted() const { return m_accepted; }
  // A straight trailing span to the point, every handle automatic; false
  // (and the span as it was) when the curve would cross itself. A position
  // on the first point closes the preview only.
  bool moveTrailingEnd(const OdGePoint3d& point);
  // The last moveTrailingEnd refused its point because the curve would cross itself.
  bool crossed() const { return m_crossed; }

  kvnDbXSpline* preview() const;
  AdvSplineDrawable* drawable() const { return m_drawable.get(); }
  // The graphics model the preview was added with; null without a view of the drawing.
  OdGsModel* model() const { return m_model; }

private:
  kvnDbXSpline* m_spline;
  OdSmartPtr<kvnDbXSpline> m_preview;
  bool m_allowSelfIntersection;
  IkvnSplineVertexInterface* m_vertexInterface;
  OdSmartPtr<OdDbDatabase> m_database;
  AdvSplineDrawablePtr m_drawable;
  OdGsView* m_view = nullptr;
  OdGsModel* m_model = nullptr;
  OdGePoint3d m_base;
  bool m_accepted = true;
  bool m_crossed = false;
};
typedef kvnSplineCreationTracker AdvSplineTracker;

// The tracker of the first prompt: the cursor point, with the height the
// vertex interface gives it, is the base point; it draws nothing.
class kvnSplineFirstPointTracker : public OdEdPointDefTracker
{
public:
  explicit kvnSplineFirstPointTracker(IkvnSplineVertexInterface* vertexInterface, OdDbDatabase* database = nullptr)
    : m_vertexInterface(vertexInterface), m_database(database)
  {
  }
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return m_current; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

private:
  IkvnSplineVertexInterface* m_vertexInterface;
  OdDbDatabase* m_database;
  OdGePoint3d m_current;
};
typedef kvnSplineFirstPointTracker AdvSplineFirstPointTracker;

// The running creation's tool panel: the spline's traits, the buttons of the
// keywords the current prompt offers, the insert mode and, after the first
// point, the point-type buttons. Buttons hand their keyword to the prompt.
class kvnSplineCreationPanel
{
public:
  kvnSplineCreationPanel(OdDbDatabase* database, kvnDbXSpline* spline, IkvnCommandContext* context,
                         kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode,
                         kvnOdDbSplineStaticEx::PointTangentsMode& pointMode);
  ConfigurablePropBase* source() const { return m_source.get(); }
  // The keyword text of the current prompt (blank-separated).
  void setKeywords(const OdString& keywords) { m_keywords = keywords; }
  void setSpline(kvnDbXSpline* spline) { m_spline = spline; }

private:
  bool values(OdPropContext& root) const;
  bool setValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);

  OdSmartPtr<ConfigurablePropBase> m_source;
  OdDbDatabase* m_database;
  kvnDbXSpline* m_spline;
  IkvnCommandContext* m_context;
  kvnOdDbSplineStaticEx::ToolBarInsertMode& m_insertMode;
  kvnOdDbSplineStaticEx::PointTangentsMode& m_pointMode;
  OdString m_keywords;
};

#endif
