#include "kvnEditCommandFrame.h"

#include "kvnDraftToolsCommands.h"
#include "kvnSelectionHandOver.h"

#include "kvnServices.h"
#include "IkvnViewSystem.h"
#include "OdDbEditScopes.h"
#include "OdDbEntity.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

namespace kvn {
namespace drafttools {

EditScope::EditScope(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  console = getConsole();
  if (context.isNull() || !console || !IkvnServices::instance())
    throw OdError(eNullPtr);
  db = context->database();
  io = context->dbUserIO();
  if (db.isNull() || !io)
    throw OdError(eNullPtr);
}

QSettings* EditScope::settings() const
{
  QSettings* s = applicationSettings();
  if (!s)
    throw OdError(eNullPtr);
  return s;
}

bool holdsEntity(const OdDbSelectionSet* set) { return set && set->numEntities() > 0; }

OdDbSelectionSetPtr editableMembers(const EditScope& scope, const OdDbSelectionSet* set)
{
  return kvn::utils::db::editableMembers(scope.io, set);
}

OdDbSelectionSetPtr editSelection(const EditScope& scope, const OdString& prompt)
{
  OdDbSelectionSetPtr set = editableMembers(scope, scope.console->workingSelectionSet(scope.db.get()));
  while (!holdsEntity(set.get()))
  {
    set = editableMembers(scope, scope.io->select(prompt, 0));
    if (holdsEntity(set.get()))
    {
      if (IkvnViewSystem* views = getViewSystem())
        views->setSelectionDisplay(false, 0);
      kvn::utils::db::commitSelection(set.get(), scope.console, true, scope.db.get());
    }
  }
  return set;
}

void transformSelection(const OdDbSelectionSet* set, const OdGeMatrix3d& matrix)
{
  if (!set)
    return;
  // Each entity moves once: a follower moved by what it follows is not moved again.
  OdDbTransformOnceScope once(set->database());
  OdDbSelectionSetIteratorPtr it = set->newIterator();
  for (; !it->done(); it->next())
  {
    const OdDbObjectId id = it->objectId();
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (entity.isNull())
      continue;
    const OdUInt32 parts = it->subentCount();
    if (parts == 0)
    {
      entity->transformBy(matrix);
      continue;
    }
    OdDbFullSubentPathArray paths;
    for (OdUInt32 k = 0; k < parts; ++k)
    {
      OdDbFullSubentPath path;
      if (it->getSubentity(k, path))
        paths.append(path);
    }
    entity->transformSubentPathsBy(paths, matrix);
  }
}

OdDbObjectIdArray liveMembers(const OdDbSelectionSet* set)
{
  OdDbObjectIdArray ids;
  if (set)
    for (const OdDbObjectId& id : set->objectIdArray())
      if (id.isValid() && !id.isErased())
        ids.append(id);
  return ids;
}

void letGoOfSelection(const EditScope& scope)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->setSelectionDisplay(false, 0);
  scope.console->clearSelection(scope.db.get());
}

SelectionLetGoAtEnd::~SelectionLetGoAtEnd()
{
  try
  {
    if (holdsEntity(m_scope.console->workingSelectionSet(m_scope.db.get()).get()))
      letGoOfSelection(m_scope);
  }
  catch (...)
  {
  }
}

void eraseOriginals(const EditScope& scope, const OdDbSelectionSet* set)
{
  if (!holdsEntity(set))
    return;
  const OdDbObjectIdArray ids = liveMembers(set);
  letGoOfSelection(scope);
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    if (!object.isNull())
      object->erase();
  }
}

void sayLine(const EditScope& scope, const char* text)
{
  scope.io->putString(OdString::fromQString(QObject::tr(text)));
}

} // namespace drafttools
} // namespace kvn
