#ifndef KVN_MODIFY_FRAME_H
#define KVN_MODIFY_FRAME_H

// What "chamfer", "fillet", "trim"/"extend" and "corner" share: the first
// pick (a single entity selected before the command, else a prompt with a
// class filter), the line under the cursor found by the view's own pick of
// a PICKBOX square, the foot of a point on a line, the preview entities of
// the trackers (outside the drawing, colour 140, shown and hidden by their
// temporary visibility) and the base every tracker draws them with.
#include "kvnBaseTrackers.h"

#include "OdDbArc.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"
#include "OdGsSelectionReactor.h"

#include <initializer_list>
#include <set>

class IkvnConsole;
class OdDbUserIO;
class OdEdCommandContext;
class OdSSetTracker;
class QSettings;

namespace kvn {
namespace drafttools {

constexpr double kModifyTol = 1e-10;
constexpr OdUInt16 kPreviewColor = 140;

// False for no set or not exactly one object; otherwise out is the object
// when it is a line and null when it is not (OdError 21 for a null or
// erased id).
bool getSingleSelectedLine(const OdDbSelectionSet* set, OdDbLinePtr& out);
// The same for a line or an arc.
bool getSingleSelectedCurve(const OdDbSelectionSet* set, OdDbEntityPtr& out);

// Keeps the last line hit; block references go on to their parts.
class DbLineSelectionReactor : public OdGsSelectionReactor
{
public:
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc&) override { return true; }
  OdDbLinePtr line;
};

// The line under a world point in the drawing's document view; false
// without a view system or a view of the drawing, or with no line there.
bool pickLineUnderCursor(OdDbDatabase* pDb, const OdGePoint3d& point, OdDbLinePtr& out);

// The foot of p on the unbounded line through start and end; false for a
// line of zero length.
bool footOnLine(const OdGePoint3d& start, const OdGePoint3d& end, const OdGePoint3d& p, OdGePoint3d& out);
bool footOnLine(const OdDbLine* line, const OdGePoint3d& p, OdGePoint3d& out);
// Where the unbounded lines meet (the platform's tolerance); false for
// parallel or zero-length lines and lines that pass each other.
bool intersectUnbounded(const OdDbLine* a, const OdDbLine* b, OdGePoint3d& out);

// Preview entities with the drawing's defaults in colour 140, hidden.
OdDbLinePtr makePreviewLine(OdDbDatabase* pDb);
OdDbArcPtr makePreviewArc(OdDbDatabase* pDb);
OdDbPointPtr makePreviewPoint(OdDbDatabase* pDb);
void showPreview(OdDbEntity* entity, bool shown);
bool isPreviewShown(const OdDbEntity* entity);
void setLine(OdDbLine* line, const OdGePoint3d& start, const OdGePoint3d& end);
// The arc through three points; false when they are on one line.
bool setArcThrough(OdDbArc* arc, const OdGePoint3d& start, const OdGePoint3d& mid, const OdGePoint3d& end);

// The line opened for write.
OdDbLinePtr openForWrite(const OdDbLine* line);
// Appended to the block that owns the other entity; OdError 399 when that
// gives no id.
void appendBeside(const OdDbEntity* owner, OdDbEntity* entity);
// The two lines take their previews' ends (one left without length is
// erased); the new segment or arc (when given), with the drawing's defaults
// and the first line's colour, goes to the block of the first line.
void applyLineEdit(const OdDbLine* first, const OdDbLine* second, const OdDbLine* firstPreview,
                   const OdDbLine* secondPreview, OdDbEntity* added, OdDbDatabase* pDb);

// A point tracker that draws its shown previews, with the draw flag 0x80
// added unless told not to.
class ModifyTracker : public utils::tracker::BasePointTracker
{
public:
  explicit ModifyTracker(OdDbDatabase* pDb) : BasePointTracker(pDb) {}

protected:
  void setDrawn(std::initializer_list<OdDbEntity*> previews, bool markFlags = true);
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  OdArray<OdDbEntity*> m_drawn;
  bool m_markFlags = true;
};

// A run of one of these commands: its drawing, input, console and settings
// (OdError 418 when one is missing).
struct ModifyRun
{
  explicit ModifyRun(OdEdCommandContext* pCmdCtx);
  OdDbDatabasePtr db;
  OdDbUserIO* io = nullptr;
  IkvnConsole* console = nullptr;
  QSettings* settings = nullptr;

  // The view system shows selections no more until the next selection.
  void closeSelectionBracket() const;
  // Clears the working set and hands the empty one to the console.
  void publishEmptySelection() const;
  // The single line (with lines only) or line or arc selected before the
  // command, else one selected at the prompt through the filter; the point
  // it was picked at. One on a locked layer is refused and asked again.
  // OdError 418 for a single entity of another kind.
  OdDbEntityPtr pickFirst(const OdString& prompt, const std::set<OdRxClass*>& classes, bool linesOnly,
                          OdGePoint3d& pickPoint) const;
  // Asks for a point with the tracker until lineUnderCursor() answers a
  // line after the click; the answered point is handed to the tracker.
  template <class Tracker> OdDbLinePtr pickSecond(const OdString& prompt, Tracker& tracker) const
  {
    for (;;)
    {
      closeSelectionBracket();
      publishEmptySelection();
      const OdGePoint3d point = askPoint(prompt, 10, &tracker);
      tracker.setValue(point);
      OdDbLinePtr line = tracker.lineUnderCursor();
      if (!line.isNull() && !refusedOnLockedLayer(line))
        return line;
    }
  }
  OdGePoint3d askPoint(const OdString& prompt, int options, utils::tracker::BasePointTracker* tracker) const;
  // True, and said, when the entity lies on a locked layer: it is not edited.
  bool refusedOnLockedLayer(const OdDbEntity* entity) const;
  // After an exception ended the run: the bracket closed, the selection
  // cleared and the drawing's input reset.
  void endQuietly() const;
};

} // namespace drafttools
} // namespace kvn

#endif
