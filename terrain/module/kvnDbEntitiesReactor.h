#ifndef KVN_DB_ENTITIES_REACTOR_H
#define KVN_DB_ENTITIES_REACTOR_H

// A command tied to a set of entities: the reactor lives in its host's
// extension dictionary (key "kvnDbEntitiesReactor") and is a persistent
// reactor of each observed entity. A modification of one of them posts its
// command to the console, which runs it later in the entity's drawing, the
// working selection filled by the three flags and the command context holding
// "FiredReactor" and "FiredReactorObject" while it runs.
//
// Filed layout after the object's own fields: Int32 version (0), String
// command, Bool select host, Bool select fired, Bool select observed,
// SoftPointerId host, Int32 count, count SoftPointerIds observed. Drawings
// without the "kvnDbVersion" entry hold the version word before the object's
// fields.

#include "OdDbObject.h"
#include "OdEdCommandContext.h"

class kvnDbEntitiesReactor : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbEntitiesReactor);

  static constexpr OdInt32 kVersion = 0;

  kvnDbEntitiesReactor() = default;

  // Makes the host's reactor, or takes the one it has, gives it the settings
  // and attaches it to each entity that opens.
  static void createEntitiesReactorCommand(const OdDbObjectId& hostId, const OdDbObjectIdArray& entityIds,
                                           const OdString& command, bool selectHost, bool selectObserved,
                                           bool selectFired);
  // One more observed entity (the reactor open for write); ids that do not open are ignored.
  void addObservedEntity(const OdDbObjectId& entityId);
  void setActionCommand(const OdString& command, bool selectHost, bool selectObserved, bool selectFired);
  // In a command a reactor started: its host, the entity that fired it and
  // its observed list; elsewhere the outputs stay as they are.
  static void getContextParam(OdSmartPtr<OdEdCommandContext> context, OdDbObjectId& hostId,
                              OdDbObjectId& firedObjectId, OdDbObjectIdArray& observedIds);

  const OdString& actionCommand() const { return m_actionCommand; }
  const OdDbObjectId& hostId() const { return m_hostId; }
  const OdDbObjectIdArray& observedEntities() const { return m_observedEntities; }
  bool selectHost() const { return m_selectHost; }
  bool selectObserved() const { return m_selectObserved; }
  bool selectFired() const { return m_selectFired; }

  // Posts the firing to the console's object of the entity's drawing.
  void modified(const OdDbObject* pObject) override;
  // The posted step: the selection, the context data and the command, in the
  // fired entity's drawing; nothing when either object is gone.
  static void fireAction(const OdDbObjectId& reactorId, const OdDbObjectId& firedId);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* pFiler);

private:
  // The fields after the version word, taken over only when all of them were read.
  OdResult readFields(OdDbDwgFiler* pFiler);

  OdString m_actionCommand;
  OdDbObjectId m_hostId;
  OdDbObjectIdArray m_observedEntities;
  bool m_selectHost = false;
  bool m_selectObserved = false;
  bool m_selectFired = false;
};
typedef OdSmartPtr<kvnDbEntitiesReactor> kvnDbEntitiesReactorPtr;

#endif
