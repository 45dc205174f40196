// Reading a DXF file: the OBJECTS section, merged with the standard
// dictionaries of a new drawing, and what records name of them.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
// The extension dictionary a record names (102 {ACAD_XDICTIONARY, 360),
// an object of the file's OBJECTS owned by this one; an object the new
// drawing had keeps a dictionary it has.
void DxfReader::extensionDictionary(const Record& r, OdDbObject* pObj)
{
  const OdDbObjectId had = pObj->extensionDictionary();
  if (!had.isNull() && !had.isErased())
    return;
  bool inside = false;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 100; ++t)
  {
    if (t->code() == 102)
      inside = trimmed(t->value()) == "{ACAD_XDICTIONARY";
    else if (inside && t->code() == 360)
    {
      const OdDbObjectId dict = idOf(parseHex(t->value()));
      if (!dict.isNull())
        OdDbObjectOpener::setExtensionDictionary(pObj, dict);
      return;
    }
  }
}

// The persistent reactors a record names (102 {ACAD_REACTORS, 330...}).
void DxfReader::reactors(const Record& r, OdDbObject* pObj)
{
  bool inside = false;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 100; ++t)
  {
    if (t->code() == 102)
      inside = trimmed(t->value()) == "{ACAD_REACTORS";
    else if (inside && t->code() == 330)
    {
      const OdDbObjectId reactor = idOf(parseHex(t->value()));
      if (!reactor.isNull() && !pObj->hasPersistentReactor(reactor))
        pObj->addPersistentReactor(reactor);
    }
  }
}

void DxfReader::ownedByContainers()
{
  for (const auto& u : m_unreadOwners)
  {
    OdDbObjectPtr pObj = u.second.openObject(OdDb::kForWrite);
    if (!pObj.isNull())
      extensionDictionary(u.first, pObj);
  }
  // An object of the OBJECTS section a table or a block owns is its
  // extension dictionary, never one of its records or entities.
  forNonEntities([&](const Pending& p) {
    if ((p.phase != 1 && p.phase != 3) || p.merged)
      return;
    OdDbObject* pObj = p.id.stub()->m_pObject;
    OdDbStub* pOwner = pObj && !pObj->isErased() ? OdDbObjectOpener::ownerStub(pObj) : nullptr;
    OdDbObject* pOwnerObj = pOwner ? pOwner->m_pObject : nullptr;
    if (!pOwnerObj || !(pOwnerObj->isKindOf(OdDbBlockTableRecord::desc()) || pOwnerObj->isKindOf(OdDbSymbolTable::desc())))
      return;
    const OdDbObjectId had = pOwnerObj->extensionDictionary();
    if (had == p.id)
      return;
    const OdString what = OdString().format(L"the %ls %ls names the %ls %ls as its owner, which does not list it",
                                            OdString(std::string(trimmed(p.record.name())).c_str()).c_str(),
                                            p.id.getHandle().ascii().c_str(), pOwnerObj->isA()->name().c_str(),
                                            OdDbObjectId(pOwner).getHandle().ascii().c_str());
    if (pObj->isKindOf(OdDbDictionary::desc()) && (had.isNull() || had.isErased()))
    {
      // Its extension dictionary, which its record did not name.
      OdDbObjectOpener::setExtensionDictionary(pOwnerObj, p.id);
      repaired(p.record.line(), "extension dictionaries given to their owners", what);
    }
    else
    {
      // Owned by nothing: kept, and the owner keeps what it lists.
      OdDbObjectOpener::setOwnerStub(pObj, nullptr);
      repaired(p.record.line(), "owners that do not list their objects let go", what);
    }
  });
}

void DxfReader::layoutsKept(const OdDbObjectId& had)
{
  if (had.isNull() || had.isErased() || !m_pDb->getLayoutDictionaryId(false).isNull())
    return;
  OdDbDictionaryPtr pRoot = OdDbDictionary::cast(m_pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
  OdDbObjectPtr pLayouts = had.openObject(OdDb::kForWrite);
  if (pRoot.isNull() || pLayouts.isNull())
    return;
  pRoot->setAt(ODDB_DICT_LAYOUT, pLayouts);
  OdUInt32 line = 0;  // the root dictionary's
  for (const Section& s : m_sections)
    if (s.name == "OBJECTS" && !s.records.empty())
      line = s.records.front().line();
  repaired(line, "drawings without layouts given the model and a paper layout",
           L"the root dictionary has no " + OdString(ODDB_DICT_LAYOUT) + L": given the model and a paper layout");
}

void DxfReader::blocksOfLayouts()
{
  OdDbDictionaryPtr pLayouts = OdDbDictionary::cast(m_pDb->getLayoutDictionaryId(false).openObject());
  if (pLayouts.isNull())
    return;
  for (OdDbDictionaryIteratorPtr it = pLayouts->newIterator(); !it->done(); it->next())
  {
    OdDbLayoutPtr pLayout = OdDbLayout::cast(it->getObject());
    if (pLayout.isNull())
      continue;
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pLayout->getBlockTableRecordId().openObject());
    if (pBlock.isNull() || pBlock->getLayoutId() == pLayout->objectId())
      continue;
    OdDbLayoutPtr pNamed = OdDbLayout::cast(pBlock->getLayoutId().openObject());
    if (!pNamed.isNull() && pNamed->getBlockTableRecordId() == pBlock->objectId())
      continue;  // two layouts of one block: the first keeps it
    pBlock->upgradeOpen();
    pBlock->setLayoutId(pLayout->objectId());
  }
}

// ---- OBJECTS ----
void DxfReader::makeObjects(const Section& s)
{
  if (s.records.empty())
    return;
  // The first object is the root dictionary: it merges with the drawing's.
  // Entries of merged dictionaries that the drawing has too merge with them.
  std::unordered_map<OdUInt64, std::pair<OdUInt64, OdString>> entryOf;  // child -> (dictionary, key)
  for (const Record& r : s.records)
  {
    if (trimmed(r.name()) != "DICTIONARY")
      continue;
    const OdUInt64 dict = handleOf(r);
    OdString key;
    for (const Tag* t = r.begin + 1; t < r.end; ++t)
    {
      if (t->code() == 3)
        key = text(t->value());
      else if ((t->code() == 350 || t->code() == 360) && !key.isEmpty())
      {
        entryOf.emplace(parseHex(t->value()), std::make_pair(dict, key));
        key = OdString();
      }
    }
  }
  const OdUInt64 root = handleOf(s.records.front());
  if (trimmed(s.records.front().name()) == "DICTIONARY")
    map(root, m_pDb->getNamedObjectsDictionaryId(), s.records.front().line());
  // The existing object a file object merges with, through its dictionary.
  std::function<OdDbObjectId(OdUInt64, int)> existing = [&](OdUInt64 handle, int depth) -> OdDbObjectId {
    const OdDbObjectId known = idOf(handle);
    if (!known.isNull())
      return known;
    auto e = entryOf.find(handle);
    if (e == entryOf.end() || depth > kMaxDepth)
      return OdDbObjectId();
    const OdDbObjectId dict = existing(e->second.first, depth + 1);
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(dict.openObject());
    return pDict.isNull() ? OdDbObjectId() : pDict->getAt(e->second.second);
  };
  for (const Record& r : s.records)
  {
    const OdUInt64 handle = handleOf(r);
    OdDbObjectId id = existing(handle, 0);
    const bool merged = !id.isNull();
    if (merged)
    {
      if (idOf(handle).isNull())
        map(handle, id, r.line());
      // Only the dictionaries merge their items, and a layout takes the
      // file's (its block among them: the file's active layout may be another);
      // other objects the drawing has stay as they are.
      OdDbObjectPtr pHad = id.openObject();
      if (OdDbDictionary::cast(pHad).get())
        m_pending.push_back(Pending(r, id, 1, true));
      else if (OdDbLayout::cast(pHad).get())
        m_pending.push_back(Pending(r, id, 3, true));
      else
        m_unreadOwners.emplace_back(r, id);
      continue;
    }
    id = reserve(handle);
    map(handle, id, r.line());
    // Read after the entities, in the file's order; what the named
    // dictionary holds itself (the filing stamp among them) and the merged
    // dictionaries come before them.
    const Tag* ownerTag = r.owner();
    const bool underRoot = ownerTag && parseHex(ownerTag->value()) == root;
    m_pending.push_back(Pending(r, id, underRoot ? 1 : 3));
    m_pending.back().reserved = true;
  }
}
} // namespace OdDbDxfReading
