/*
 * Searches a drawing's materials by name or display name, either by walking the dictionary each
 * time or through an index per drawing. The first search in a drawing attaches a reactor and
 * builds the index; its entries are positions in the sorted order, so both ways answer in the same
 * order. Callbacks only mark the index as stale, and the next search rebuilds it, building records
 * just for the display names it no longer holds.
 */
#include "kvnMaterialNameCache.h"

#include "kvnOdAdvancedMaterialWrapper.h"

#include "kvnConversions.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"

#include <QHash>
#include <QVector>

namespace
{
QString nameOf(const OdDbMaterial* material)
{
  return kvnToQString(material->name());
}

// Builds a whole record to read one string, which is the cost the cached display names avoid.
QString displayNameOf(const OdDbMaterialPtr& material)
{
  return kvnOdAdvancedMaterialWrapper(material).displayName();
}

// Calls f(id, material) for the live materials of the dictionary, in its
// sorted order, until f answers false.
template <class F>
void walkMaterials(OdDbDatabase* pDb, F f)
{
  OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForRead);
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(OdRx::kDictSorted); !it->done(); it->next())
  {
    const OdDbObjectId id = it->objectId();
    if (id.isErased())
      continue;
    const OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    const OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
    // An entry that opens as another class is an error, while an id that opens to nothing is
    // skipped below.
    if (!object.isNull() && material.isNull())
      throw OdError(eNotThatKindOfClass);
    if (material.isNull() || material->isErased())
      continue;
    if (!f(id, material))
      return;
  }
}
} // namespace

OdDbObjectIdArray kvnFindMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly)
{
  OdDbObjectIdArray found;
  if (!pDb)
    return found;
  walkMaterials(pDb, [&](const OdDbObjectId& id, const OdDbMaterialPtr& material) {
    if (nameOf(material.get()) == name || displayNameOf(material) == name)
    {
      found.append(id);
      return !firstOnly;
    }
    return true;
  });
  return found;
}

// The owner's map holds a raw pointer, so the drawing's reactor list is what keeps this object
// alive. Detaching must therefore remove it from both.
class kvnMaterialNameCaches::Drawing : public OdDbDatabaseReactor
{
public:
  kvnMaterialNameCaches* owner = nullptr;
  OdDbDatabase* pDb = nullptr;

  OdDbObjectIdArray find(const QString& name, bool firstOnly)
  {
    if (!m_indexed)
      buildIndex();
    OdDbObjectIdArray found;
    // constFind adds no empty entry for a name that is not there.
    const auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd())
      return found;
    for (int index : it.value())
    {
      found.append(m_order.at(index));
      if (firstOnly)
        break;
    }
    return found;
  }

  void objectAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectReAppended(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectOpenedForModify(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectModified(const OdDbDatabase*, const OdDbObject* pObject) override { changed(pObject); }
  void objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool) override { changed(pObject); }
  void goodbye(const OdDbDatabase*) override
  {
    // Removing the reactor can release the last reference, so this one keeps the object alive
    // until detach has finished.
    OdDbDatabaseReactorPtr keep(this);
    detach();
  }

  void detach()
  {
    if (pDb)
      pDb->removeReactor(this);
    // Must come before pDb is cleared, as pDb is the key of the entry.
    if (owner)
      owner->m_drawings.erase(pDb);
    owner = nullptr;
    pDb = nullptr;
  }

private:
  void changed(const OdDbObject* pObject)
  {
    if (!pObject)
      return;
    if (pObject->isKindOf(OdDbMaterial::desc()))
    {
      // Only this material's display name is dropped; the others survive the rebuild.
      m_displayNames.remove(pObject->objectId().stub());
      m_indexed = false;
    }
    else if (m_indexed && pObject->isKindOf(OdDbDictionary::desc()) && pObject->objectId() == m_dictionary)
      m_indexed = false;
  }

  void buildIndex()
  {
    // Filled locally and stored at the end, so an error thrown by the walk leaves the index marked
    // as not built.
    QVector<OdDbObjectId> order;
    QHash<QString, QVector<int>> byName;
    m_dictionary = pDb->getMaterialDictionaryId(true);
    walkMaterials(pDb, [&](const OdDbObjectId& id, const OdDbMaterialPtr& material) {
      const int index = order.size();
      order.append(id);
      const QString name = nameOf(material.get());
      auto cached = m_displayNames.find(id.stub());
      if (cached == m_displayNames.end())
        cached = m_displayNames.insert(id.stub(), displayNameOf(material));
      byName[name].append(index);
      // A material named M1 and displayed as Oak is listed under both. When the two names are
      // equal it is listed once, so a search does not return it twice.
      if (cached.value() != name)
        byName[cached.value()].append(index);
      return true;
    });
    m_order = order;
    m_byName = byName;
    m_indexed = true;
  }

  QHash<OdDbStub*, QString> m_displayNames;
  QVector<OdDbObjectId> m_order;
  QHash<QString, QVector<int>> m_byName;
  OdDbObjectId m_dictionary;
  bool m_indexed = false;
};

kvnMaterialNameCaches::~kvnMaterialNameCaches()
{
  // Without this, reactors on open drawings would keep a pointer to a destroyed owner.
  clear();
}

void kvnMaterialNameCaches::clear()
{
  // detach erases the entry, so the loop takes begin() anew each round instead of advancing an
  // iterator.
  while (!m_drawings.empty())
  {
    OdDbDatabaseReactorPtr keep(m_drawings.begin()->second);
    m_drawings.begin()->second->detach();
  }
}

OdDbObjectIdArray kvnMaterialNameCaches::find(OdDbDatabase* pDb, const QString& name, bool firstOnly)
{
  if (!pDb)
    return OdDbObjectIdArray();
  auto it = m_drawings.find(pDb);
  if (it == m_drawings.end())
  {
    OdSmartPtr<Drawing> drawing = OdRxObjectImpl<Drawing>::createObject();
    drawing->owner = this;
    drawing->pDb = pDb;
    pDb->addReactor(drawing.get());
    it = m_drawings.emplace(pDb, drawing.get()).first;
  }
  return it->second->find(name, firstOnly);
}
