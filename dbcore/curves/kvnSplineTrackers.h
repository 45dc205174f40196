#ifndef KVN_SPLINE_TRACKERS_H
#define KVN_SPLINE_TRACKERS_H
// The tracker of the interactive spline creation: the trailing span from the
// last fixed point follows the cursor; positions at which the curve would
// cross itself are refused unless allowed.
#include "ConfigurablePropBase.h"
#include "OdEdInputTracker.h"
#include "kvnOdDbSplineStaticEx.h"

class OdDbDatabase;
class IkvnCommandContext;

class kvnDbXSpline;
class IkvnSplineVertexInterface;

class kvnSplineCreationTracker : public OdEdPointDefTracker
{
public:
  kvnSplineCreationTracker(kvnDbXSpline* spline, bool allowSelfIntersection,
                           IkvnSplineVertexInterface* vertexInterface);

  void setBase(const OdGePoint3d& base) { m_base = base; }
  OdGePoint3d basePoint() const override { return m_base; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

  void setValue(const OdGePoint3d& point) override { m_accepted = moveTrailingEnd(point); }
  bool accepted() const { return m_accepted; }
  // A straight trailing span to the point, every handle automatic; false
  // (and the span as it was) when the curve would cross itself.
  bool moveTrailingEnd(const OdGePoint3d& point);

private:
  kvnDbXSpline* m_spline;
  bool m_allowSelfIntersection;
  IkvnSplineVertexInterface* m_vertexInterface;
  OdGePoint3d m_base;
  bool m_accepted = true;
};

// The tracker of the first prompt: the cursor point, with the height the
// vertex interface gives it, is the base point; it draws nothing.
class kvnSplineFirstPointTracker : public OdEdPointDefTracker
{
public:
  explicit kvnSplineFirstPointTracker(IkvnSplineVertexInterface* vertexInterface) : m_vertexInterface(vertexInterface) {}
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return m_current; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

private:
  IkvnSplineVertexInterface* m_vertexInterface;
  OdGePoint3d m_current;
};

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
