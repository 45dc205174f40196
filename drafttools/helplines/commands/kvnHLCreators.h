#ifndef KVN_HL_CREATORS_H
#define KVN_HL_CREATORS_H

// Putting help entities into a drawing: the grouped change that makes the
// entities of one placement one change of the drawing, the creators of a
// single help line, ray, segment, arc, circle or point in the current space,
// and the standard placement of straight help lines from one or two points.
//
//   HL::DbStateGuard guard(db);
//   HL::createLinearHelpEntity(db, p, q, 2, guard);   // starts the change
//   HL::createHelpCircle(db, c, 1.0, n, guard);
//   guard.release();                                   // ends it
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdUserIO.h"
#include "OdGePoint3d.h"

#include <vector>

namespace HL {

class kvnIHLViewModel;

// The bracket of one grouped change: armed (1) it starts the change at the
// first creator (2); release ends an open change and disarms (0). The
// destructor releases too.
class DbStateGuard
{
public:
  enum State
  {
    Idle = 0,
    Armed = 1,
    Open = 2
  };
  explicit DbStateGuard(OdDbDatabasePtr db, State state = Armed);
  ~DbStateGuard();
  DbStateGuard(const DbStateGuard&) = delete;
  DbStateGuard& operator=(const DbStateGuard&) = delete;

  // Starts the change when armed.
  void begin();
  void release();
  State state() const { return m_state; }
  OdDbDatabase* database() const { return m_db.get(); }

private:
  OdDbDatabasePtr m_db;
  State m_state;
};

struct LastPoint
{
  OdGePoint3d point;
  bool hasValue = false;
};

// Line types: 0 unbounded line, 1 ray, 2 segment.
struct LinearHelpLineRecord
{
  OdGePoint3d start;
  OdGePoint3d end;
  OdInt32 lineType = 0;
};

// The records of one straight placement from P and, where asked, Q.
std::vector<LinearHelpLineRecord> linearHelpLineGeometry(const OdGePoint3d& p, const OdGePoint3d* q,
                                                         OdInt32 axisMode, OdInt32 lineType, bool flip,
                                                         OdInt32 alignment);

// The creators: null or false when the entity could not be made; the guard
// is started before the first edit.
OdDbEntityPtr createLinearHelpEntity(OdDbDatabase* db, const OdGePoint3d& start, const OdGePoint3d& end,
                                     OdInt32 lineType, DbStateGuard& guard);
bool createHelpArc(OdDbDatabase* db, const OdGePoint3d& centre, double radius, const OdGeVector3d& xDirection,
                   const OdGeVector3d& yDirection, double startAngle, double endAngle, DbStateGuard& guard);
bool createHelpCircle(OdDbDatabase* db, const OdGePoint3d& centre, double radius, const OdGeVector3d& normal,
                      DbStateGuard& guard);
// In the plane of the view through the position, at the drawing's point
// size and mode.
bool createHelpPoint(OdDbDatabase* db, const OdGePoint3d& position, DbStateGuard& guard);

// One placement of straight help lines: asks one or two points with the
// view model's options, creates the lines as one change and keeps the last
// point. The input's exceptions (keywords, cancel) pass on.
bool placeLinearHelpLines(OdEdUserIO* userIO, OdDbDatabase* db, kvnIHLViewModel& viewModel, LastPoint& lastPoint);

} // namespace HL

#endif
