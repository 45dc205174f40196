#ifndef KVN_POLYLINE_CHANGE_H
#define KVN_POLYLINE_CHANGE_H

// One change of a polyline open for read: one grouped change of its drawing
// with the polyline write-open inside it, and read-open again when it ends
// so that the change is seen at once.
//
//   { PL::PolylineChange change(polyline);  polyline->setBulgeAt(i, 0.1); }
#include "kvnHLCreators.h"

#include "OdDbPolyline.h"

namespace PL {

class PolylineChange
{
public:
  explicit PolylineChange(OdDbPolyline* polyline)
    : m_polyline(polyline), m_guard(polyline->database(), HL::DbStateGuard::Armed)
  {
    m_guard.begin();
    m_polyline->upgradeOpen();
  }
  ~PolylineChange()
  {
    if (m_polyline->isWriteEnabled())
      m_polyline->downgradeOpen();
  }
  PolylineChange(const PolylineChange&) = delete;
  PolylineChange& operator=(const PolylineChange&) = delete;

private:
  OdDbPolyline* m_polyline;
  HL::DbStateGuard m_guard;
};

} // namespace PL

#endif
