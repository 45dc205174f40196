#ifndef OD_DB_UNDO_CONTROLLER_H
#define OD_DB_UNDO_CONTROLLER_H

// Where a database keeps its undo groups. The database hands over each
// closed group as one block of data (pushData) and takes the last one back
// to undo it (popData). The host services make one per database
// (newUndoController); ExUndoController keeps the groups in memory.
#include "OdArray.h"
#include "OdRxObject.h"

#include <deque>

class OdDbUndoController : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbUndoController);

  virtual void pushData(const OdBinaryData& data) = 0;
  virtual bool hasData() const = 0;
  // The last pushed group (removed); empty when there is none.
  virtual void popData(OdBinaryData& data) = 0;
  virtual void clearData() = 0;

protected:
  OdDbUndoController() = default;
};
typedef OdSmartPtr<OdDbUndoController> OdDbUndoControllerPtr;

// Undo groups in memory, at most maxGroups of them and maxBytes in all: the
// oldest go first when a limit is passed.
class ExUndoController : public OdDbUndoController
{
public:
  ODRX_DECLARE_MEMBERS(ExUndoController);

  void pushData(const OdBinaryData& data) override;
  bool hasData() const override;
  void popData(OdBinaryData& data) override;
  void clearData() override;

  void setLimits(OdUInt32 maxGroups, OdUInt64 maxBytes);
  OdUInt32 maxGroups() const { return m_maxGroups; }
  OdUInt64 maxBytes() const { return m_maxBytes; }
  OdUInt32 numGroups() const { return static_cast<OdUInt32>(m_groups.size()); }
  OdUInt64 numBytes() const { return m_bytes; }

protected:
  ExUndoController() = default;

private:
  void trim();
  std::deque<OdBinaryData> m_groups;
  OdUInt64 m_bytes = 0;
  OdUInt32 m_maxGroups = 200;
  OdUInt64 m_maxBytes = 256u * 1024u * 1024u;
};
typedef OdSmartPtr<ExUndoController> ExUndoControllerPtr;

#endif
