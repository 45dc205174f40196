#ifndef KVN_POLYLINE_INTERFACES_H
#define KVN_POLYLINE_INTERFACES_H

// What the pieces of the polyline tool share: the option mask, the activity
// kinds with their keyword table, and the three interfaces through which the
// view model, the polyline wrapper, the activities and the panel meet.
//
//   if (PL::keywordOffered(PL::ArcTangent, wrapper.numVerts())) ...
//   viewModel.applyAttributes(wrapper);   // the tool's attributes onto the polyline
#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbPolyline.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <QString>

#include <vector>

namespace PL {

enum PolylineOption : OdUInt32
{
  PlColor = 0x1,
  PlLinetype = 0x2,
  PlLineWeight = 0x4,
  PlLayer = 0x8,
  PlTransparency = 0x10,
  PlInsertMode = 0x20,
  PlUndoButton = 0x40,
  PlCloseButton = 0x80,
  PlReverseButton = 0x100,
  PlFinishButton = 0x200,
  PlExitButton = 0x400,
  PlLineMode = 0x800,
  PlArcCenterAngleMode = 0x1000,
  PlArc23Mode = 0x2000,
  PlArc32Mode = 0x4000,
  PlArcTangentMode = 0x8000,
  PlArcTangentToSegmentMode = 0x10000,
  PlSegmentWidths = 0x20000,
  PlThickness = 0x40000,
  PlSnap = 0x80000,
  PlClosing = 0x100000
};

// The mask of the pline commands.
const OdUInt32 kPlineCommandOptions = 0x7FFFF;

// Segment modes and one-shot actions; 0 is no mode, 8 is not used.
enum ActivityKind : OdInt32
{
  NoActivity = 0,
  StartActivity = 1,
  LineActivity = 2,
  Arc23Activity = 3,
  Arc32Activity = 4,
  ArcCenterAngleActivity = 5,
  ArcTangentActivity = 6,
  ArcTangentToSegmentActivity = 7,
  DeleteLastActivity = 9,
  InvertActivity = 10
};

// A row of the keyword table: the keyword is offered at a vertex count n
// with lowest <= n <= highest (unsigned; ~0 is no limit).
struct ActivityKeyword
{
  OdInt32 kind;
  OdUInt32 lowest;
  OdUInt32 highest;
  OdString keyword;
};

// The nine rows, in the order of every keyword list the tool offers; the
// keywords are translated when the table is first made.
const std::vector<ActivityKeyword>& activityKeywordTable();
// The row of a kind, or null.
const ActivityKeyword* activityKeywordRow(OdInt32 kind);
bool keywordOffered(const ActivityKeyword& row, OdUInt32 vertexCount);

// The drawing attributes of a polyline, or of the polylines a tool makes.
class kvnIEntityAttributes
{
public:
  virtual OdCmColor color() const = 0;
  virtual void setColor(const OdCmColor& color) = 0;
  virtual OdString linetype() const = 0;
  virtual void setLinetype(const OdString& name) = 0;
  virtual OdDb::LineWeight lineWeight() const = 0;
  virtual void setLineWeight(OdDb::LineWeight weight) = 0;
  virtual OdString layer() const = 0;
  virtual void setLayer(const OdString& name) = 0;
  virtual OdCmTransparency transparency() const = 0;
  virtual void setTransparency(const OdCmTransparency& transparency) = 0;
  virtual double thickness() const = 0;
  virtual void setThickness(double thickness) = 0;

  // This holder's attributes onto the target through its setters: colour,
  // linetype, lineweight, transparency, layer, thickness.
  void applyAttributes(kvnIEntityAttributes& target) const;

protected:
  ~kvnIEntityAttributes() = default;
};

// The only changer of the polyline being drawn. Everything but hasPolyline,
// start, reverse, attach and detach needs a held polyline.
class kvnIPolylineWrapper : public kvnIEntityAttributes
{
public:
  virtual bool hasPolyline() const = 0;
  // A new polyline in the drawing with the point as its only vertex.
  virtual bool start(const OdGePoint3d& point) = 0;
  // False, nothing changed, without vertices.
  virtual bool addLineVertex(const OdGePoint3d& point) = 0;
  // The arc from the last vertex (at start) through the point to the end;
  // a straight vertex for collinear points.
  virtual bool addArcThrough(const OdGePoint3d& start, const OdGePoint3d& onArc, const OdGePoint3d& end) = 0;
  // The arc about the centre from the last vertex, turning by the sweep
  // (radians) towards the direction point.
  virtual bool addArcByAngle(const OdGePoint3d& centre, const OdGePoint3d& direction, double sweep) = 0;
  virtual int numVerts() const = 0;
  // The origin without vertices.
  virtual OdGePoint3d lastPoint() const = 0;
  virtual OdGeVector3d endTangent() const = 0;
  virtual bool closePolyline() = 0;
  virtual void reverse() = 0;
  // Removing the only vertex erases the polyline.
  virtual void removeLastVertices(int count) = 0;
  // Takes over the caller's reference.
  virtual void attach(OdDbPolylinePtr polyline) = 0;
  // Lets the polyline go; it stays in the drawing as it is.
  virtual void detach() = 0;

protected:
  ~kvnIPolylineWrapper() = default;
};

// The tool's state for one command, as the wrapper, the activities and the
// panel see it. Its attributes are those new polylines receive.
class kvnIPolyLineViewModel : public kvnIEntityAttributes
{
public:
  virtual bool hasPolyline() const = 0;
  virtual QString currentKeyword() const = 0;
  // Ask with the current prompt, keywords and rubber band; keywords, other
  // input and cancels leave by the input exceptions.
  virtual OdGePoint3d getPoint() = 0;
  virtual double getReal() = 0;
  virtual kvnIPolylineWrapper& wrapper() = 0;
  virtual void promptChanged() = 0;
  virtual bool hasOption(OdUInt32 bits) const = 0;
  virtual bool hasAnyOption(OdUInt32 bits) const = 0;
  virtual int insertMode() const = 0;
  virtual void setInsertMode(int mode) = 0;
  virtual double startWidth() const = 0;
  virtual void setStartWidth(double width) = 0;
  virtual double endWidth() const = 0;
  virtual void setEndWidth(double width) = 0;
  virtual int snapMode() const = 0;
  virtual void setSnapMode(int mode) = 0;
  virtual int closingKind() const = 0;
  virtual void setClosingKind(int kind) = 0;
  // The kind's keyword when the vertex count is not below its lowest count.
  virtual OdString availableKeyword(int kind) const = 0;
  virtual bool isModeAvailable(int kind) const = 0;
  virtual void updateViews() = 0;
  virtual OdEdPointTrackerPtr createTracker() = 0;

protected:
  ~kvnIPolyLineViewModel() = default;
};

} // namespace PL

#endif
