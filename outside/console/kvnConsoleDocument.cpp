#include "kvnConsoleDocument.h"

#include "kvnConsoleDock.h"
#include "kvnConsoleService.h"

#include "ExDbUserIO.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdRxObjectImpl.h"

#include <QLineEdit>

namespace {

// Follows the drawing's changes for the modified mark and the newest entity.
class DocumentReactor : public OdDbDatabaseReactor
{
public:
  void attach(kvnConsoleDocument* doc) { m_doc = doc; }

  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    // The drawing's upkeep (construction aids, linetypes it needs) is no edit.
    if (!m_doc || (pDb && pDb->isUpkeep()))
      return;
    // The last object made is one of a space, not a part another object owns.
    if (pObject && pDb && pObject->isKindOf(OdDbEntity::desc()) &&
        (pObject->ownerId() == pDb->getModelSpaceId() || pObject->ownerId() == pDb->getPaperSpaceId()))
      m_doc->noteAppended(pObject->objectId());
    m_doc->noteChange();
  }
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    note(pDb);
    if (m_doc && pObject)
      m_doc->noteGone(pObject->objectId());
  }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject*) override { note(pDb); }
  void objectModified(const OdDbDatabase* pDb, const OdDbObject*) override { note(pDb); }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) override
  {
    note(pDb);
    if (m_doc && pObject && erased)
      m_doc->noteGone(pObject->objectId());
  }
  void headerSysVarChanged(const OdDbDatabase* pDb, const OdString&) override { note(pDb); }

private:
  void note(const OdDbDatabase* pDb)
  {
    if (m_doc && !(pDb && pDb->isUpkeep()))
      m_doc->noteChange();
  }
  kvnConsoleDocument* m_doc = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------

kvnConsoleCommandContextPtr kvnConsoleCommandContext::createObject(kvnConsoleService* pConsole, OdRxObject* pDb)
{
  kvnConsoleCommandContextPtr p = OdRxObjectImpl<kvnConsoleCommandContext>::createObject();
  p->m_pConsole = pConsole;
  p->m_pDb = pDb;
  p->m_pIO = ExDbUserIO::createObject(pConsole->input(), OdDbDatabase::cast(pDb).get());
  return p;
}

void kvnConsoleCommandContext::setArbitraryData(const OdString& key, OdRxObject* pData)
{
  if (pData)
    m_data[key] = pData;
  else
    m_data.erase(key);
}

OdRxObjectPtr kvnConsoleCommandContext::arbitraryData(const OdString& key) const
{
  const auto it = m_data.find(key);
  return it == m_data.end() ? OdRxObjectPtr() : it->second;
}

IkvnCommandInput* kvnConsoleCommandContext::commandInput()
{
  return m_pConsole->input();
}

void kvnConsoleCommandContext::storeCommandResult(const OdVariant& result)
{
  m_pConsole->m_runResult = result;
}

// ---------------------------------------------------------------------------

kvnConsoleDocumentObject::kvnConsoleDocumentObject(kvnConsoleService* console, OdDbDatabase* db)
  : m_console(console), m_db(db)
{
}

void kvnConsoleDocumentObject::inputAngleAndDistance()
{
  kvnConsoleDock* dock = m_console->dock();
  if (!dock || m_console->currentDatabase() != m_db)
    return;
  QLineEdit* edit = dock->lineEdit();
  if (!edit->text().startsWith(QLatin1Char('@')))
    edit->setText(QStringLiteral("@") + edit->text());
  if (!edit->text().contains(QLatin1Char('<')))
    edit->setText(edit->text() + QStringLiteral("<"));
  edit->setCursorPosition(1);
  edit->setFocus();
}

// ---------------------------------------------------------------------------

kvnConsoleDocument::kvnConsoleDocument(kvnConsoleService* console, OdDbDatabase* db, const QString& filePath)
  : path(filePath), m_db(db)
{
  OdSmartPtr<DocumentReactor> reactor = OdRxObjectImpl<DocumentReactor>::createObject();
  reactor->attach(this);
  m_reactor = reactor;
  m_db->addReactor(m_reactor.get());
  context = kvnConsoleCommandContext::createObject(console, db);
}

kvnConsoleDocument::~kvnConsoleDocument()
{
  static_cast<DocumentReactor*>(m_reactor.get())->attach(nullptr);
  m_db->removeReactor(m_reactor.get());
  delete object.data();
}

bool kvnConsoleDocument::isModified() const
{
  return m_dirty || (m_db->isModified() && !m_markedClean);
}

void kvnConsoleDocument::setModified(bool modified)
{
  m_dirty = modified;
  m_markedClean = !modified;
}

void kvnConsoleDocument::markSaved()
{
  m_dirty = false;
  m_markedClean = false;
}

void kvnConsoleDocument::noteChange()
{
  m_dirty = true;
  m_markedClean = false;
}

OdDbObjectId kvnConsoleDocument::newestEntity() const
{
  if (!m_newest.isNull() && !m_newest.isErased())
    return m_newest;
  // Read or undone: the last entity of model space.
  OdDbObjectId last;
  OdDbObjectPtr pObject = m_db->getModelSpaceId().openObject();
  OdDbBlockTableRecordPtr pSpace = OdDbBlockTableRecord::cast(pObject);
  if (pSpace.isNull())
    return last;
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
    last = it->objectId();
  return last;
}

void kvnConsoleDocument::noteGone(const OdDbObjectId& id)
{
  if (!m_selectionLost && selection && selection->isMember(id))
    m_selectionLost = true;
}

bool kvnConsoleDocument::dropErasedSelected(bool always)
{
  if (!m_selectionLost && !always)
    return false;
  m_selectionLost = false;
  if (selection.isNull())
    return false;
  OdDbSelectionSetPtr gone = OdDbSelectionSet::createObject(m_db.get());
  const OdDbObjectIdArray& ids = selection->objectIdArray();
  for (const OdDbObjectId& id : ids)
    if (id.isNull() || id.isErased())
      gone->append(id);
  if (gone->numEntities() == 0)
    return false;
  selection->remove(gone.get());
  return true;
}
