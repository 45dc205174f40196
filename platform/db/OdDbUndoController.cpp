/*
 * Implements an undo store on a deque: groups enter and leave at the back, while trimming drops
 * the oldest from the front. m_bytes is kept equal to the summed sizes of the stored groups, so
 * the limits are tested without a recount.
 */
#include "OdDbUndoController.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoController, OdRxObject)
ODRX_CONS_DEFINE_MEMBERS(ExUndoController, OdDbUndoController, RXIMPL_CONSTR)

void ExUndoController::pushData(const OdBinaryData& data)
{
  m_groups.push_back(data);
  m_bytes += data.size();
  trim();
}

bool ExUndoController::hasData() const { return !m_groups.empty(); }

void ExUndoController::popData(OdBinaryData& data)
{
  data.clear();
  if (m_groups.empty())
    return;
  data = m_groups.back();
  m_bytes -= data.size();
  m_groups.pop_back();
}

void ExUndoController::clearData()
{
  m_groups.clear();
  m_bytes = 0;
}

void ExUndoController::setLimits(OdUInt32 maxGroups, OdUInt64 maxBytes)
{
  // Zero becomes one, in line with trim, which keeps the newest group.
  m_maxGroups = maxGroups ? maxGroups : 1;
  m_maxBytes = maxBytes;
  trim();
}

void ExUndoController::trim()
{
  // The newest group always stays, whatever its size.
  while (m_groups.size() > 1 && (m_groups.size() > m_maxGroups || m_bytes > m_maxBytes))
  {
    m_bytes -= m_groups.front().size();
    m_groups.pop_front();
  }
}
