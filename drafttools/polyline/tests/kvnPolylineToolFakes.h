/*
 * Implements the wrapper and view-model interfaces in memory, so code that uses them can be driven
 * without a polyline entity. The view model owns one wrapper and hands it out by reference, so
 * vertices added through that reference at once change what the view model says about keywords and
 * modes. Their state is public: a test sets fields beforehand and afterwards reads the call log,
 * the points and the prompt counter.
 */
#ifndef KVN_POLYLINE_TOOL_FAKES_H
#define KVN_POLYLINE_TOOL_FAKES_H
// A wrapper that keeps its vertices as points and records every call, and a
// view model around it that answers with fixed values: the activities and
// the panel seen through their interfaces alone.
#include "kvnPolylineInterfaces.h"

#include <QStringList>

#include <algorithm>
#include <vector>

// The vertex count depends on both the held flag and the point list. Changing methods append a
// short name to the log, while getters, attach and detach leave no entry there.
struct RecordingWrapper : PL::kvnIPolylineWrapper
{
  // The three points of one addArcThrough call, stored as passed.
  struct Arc
  {
    OdGePoint3d start, onArc, end;
  };
  // The arguments of one addArcByAngle call; the sweep is stored with no change of unit or sign.
  struct ByAngle
  {
    OdGePoint3d centre, direction;
    double sweep;
  };
  // Kept apart from the points: after attach on a fresh wrapper it is true while numVerts is still
  // 0.
  bool held = false;
  std::vector<OdGePoint3d> points;
  // Returned by endTangent as it stands and never worked out from the points, so a test that needs
  // another direction assigns it.
  OdGeVector3d tangent = OdGeVector3d::kXAxis;
  std::vector<Arc> arcs;
  std::vector<ByAngle> angles;
  // Names in call order, so a test can check sequence as well as content; the vertex calls log as
  // "line", "arc" and "angle".
  QStringList calls;
  OdCmColor m_color;
  // These linetype, layer, weight and thickness defaults differ from those of FakeViewModel, so a
  // value read back shows which of the two objects supplied it.
  OdString m_linetype = OD_T("Wrapped"), m_layer = OD_T("Beds");
  OdDb::LineWeight m_weight = OdDb::kLnWt035;
  OdCmTransparency m_transparency = OdCmTransparency(OdUInt8(128));
  double m_thickness = 2.5;

  OdCmColor color() const override { return m_color; }
  void setColor(const OdCmColor& c) override { m_color = c, calls << "setColor"; }
  OdString linetype() const override { return m_linetype; }
  void setLinetype(const OdString& n) override { m_linetype = n, calls << "setLinetype"; }
  OdDb::LineWeight lineWeight() const override { return m_weight; }
  void setLineWeight(OdDb::LineWeight w) override { m_weight = w, calls << "setLineWeight"; }
  OdString layer() const override { return m_layer; }
  void setLayer(const OdString& n) override { m_layer = n, calls << "setLayer"; }
  OdCmTransparency transparency() const override { return m_transparency; }
  void setTransparency(const OdCmTransparency& t) override { m_transparency = t, calls << "setTransparency"; }
  double thickness() const override { return m_thickness; }
  void setThickness(double t) override { m_thickness = t, calls << "setThickness"; }

  bool hasPolyline() const override { return held; }
  // Replaces earlier points with the single start point, but keeps the arcs, angles and log of a
  // previous polyline.
  bool start(const OdGePoint3d& p) override
  {
    calls << "start";
    held = true;
    points = {p};
    return true;
  }
  bool addLineVertex(const OdGePoint3d& p) override
  {
    calls << "line";
    points.push_back(p);
    return true;
  }
  // Adds just the end point to the vertices, so the count grows by one; the start is not compared
  // with lastPoint.
  bool addArcThrough(const OdGePoint3d& s, const OdGePoint3d& m, const OdGePoint3d& e) override
  {
    calls << "arc";
    arcs.push_back({s, m, e});
    points.push_back(e);
    return true;
  }
  // Computes no end point, so after start and one such call numVerts is still 1 and lastPoint is
  // still the start.
  bool addArcByAngle(const OdGePoint3d& c, const OdGePoint3d& a, double sweep) override
  {
    calls << "angle";
    angles.push_back({c, a, sweep});
    return true;
  }
  int numVerts() const override { return held ? int(points.size()) : 0; }
  // Testing numVerts first keeps back() from being called on an empty vector, which would be
  // undefined; the origin is returned then.
  OdGePoint3d lastPoint() const override { return numVerts() ? points.back() : OdGePoint3d::kOrigin; }
  OdGeVector3d endTangent() const override { return tangent; }
  bool closePolyline() override
  {
    calls << "close";
    return true;
  }
  void reverse() override
  {
    calls << "reverse";
    std::reverse(points.begin(), points.end());
  }
  // A count larger than the list stops at empty: three points and a count of 5 leave none, and
  // held turns false. Later hasPolyline calls then report no polyline.
  void removeLastVertices(int count) override
  {
    calls << "remove";
    for (int i = 0; i < count && !points.empty(); ++i)
      points.pop_back();
    held = !points.empty();
  }
  // Ignores the polyline passed in; its vertices are not copied into points.
  void attach(OdDbPolylinePtr) override { held = true; }
  // The points stay in the list, but numVerts reports 0 until held is set again.
  void detach() override { held = false; }
};

// Its colour, layer, widths and other properties are its own and are not forwarded to the wrapper;
// polyline presence and vertex counts come from the wrapper.
struct FakeViewModel : PL::kvnIPolyLineViewModel
{
  RecordingWrapper w;
  int promptChanges = 0;
  OdUInt32 options = PL::kPlineCommandOptions;
  int mode = 0, snap = 0, closing = 1;
  double widths[2] = {0.001, 0.001};
  OdCmColor m_color;
  OdString m_linetype = OD_T("Continuous"), m_layer = OD_T("0");
  OdDb::LineWeight m_weight = OdDb::kLnWtByLayer;
  OdCmTransparency m_transparency;
  double m_thickness = 0.001;
  QStringList posted;

  OdCmColor color() const override { return m_color; }
  void setColor(const OdCmColor& c) override { m_color = c; }
  OdString linetype() const override { return m_linetype; }
  void setLinetype(const OdString& n) override { m_linetype = n; }
  OdDb::LineWeight lineWeight() const override { return m_weight; }
  void setLineWeight(OdDb::LineWeight weight) override { m_weight = weight; }
  OdString layer() const override { return m_layer; }
  void setLayer(const OdString& n) override { m_layer = n; }
  OdCmTransparency transparency() const override { return m_transparency; }
  void setTransparency(const OdCmTransparency& t) override { m_transparency = t; }
  double thickness() const override { return m_thickness; }
  void setThickness(double t) override { m_thickness = t; }
  bool hasPolyline() const override { return w.hasPolyline(); }
  QString currentKeyword() const override { return QString(); }
  OdGePoint3d getPoint() override { return OdGePoint3d(); }
  double getReal() override { return 0.0; }
  PL::kvnIPolylineWrapper& wrapper() override { return w; }
  void promptChanged() override { ++promptChanges; }
  bool hasOption(OdUInt32 bits) const override { return (options & bits) != 0; }
  bool hasAnyOption(OdUInt32 bits) const override { return (options & bits) != 0; }
  int insertMode() const override { return mode; }
  void setInsertMode(int m) override { mode = m; }
  double startWidth() const override { return widths[0]; }
  void setStartWidth(double x) override { widths[0] = x; }
  double endWidth() const override { return widths[1]; }
  void setEndWidth(double x) override { widths[1] = x; }
  int snapMode() const override { return snap; }
  void setSnapMode(int m) override { snap = m; }
  int closingKind() const override { return closing; }
  void setClosingKind(int k) override { closing = k; }
  // Tests the lower vertex limit alone: with a lowest of 2, one vertex gives an empty string and
  // two give the keyword. A kind without a row also gives an empty string.
  OdString availableKeyword(int kind) const override
  {
    const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
    return row && OdUInt32(w.numVerts()) >= row->lowest ? row->keyword : OdString();
  }
  // Leaves the whole decision to keywordOffered, unlike availableKeyword, which compares with the
  // row's lowest itself.
  bool isModeAvailable(int kind) const override
  {
    const PL::ActivityKeyword* row = PL::activityKeywordRow(kind);
    return row && PL::keywordOffered(*row, OdUInt32(w.numVerts()));
  }
  void updateViews() override {}
  OdEdPointTrackerPtr createTracker() override { return OdEdPointTrackerPtr(); }
};

#endif
