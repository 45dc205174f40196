// kvnDbPolyMesh: face materials, by-block placements and the default material.
#include "kvnDbPolyMeshData.h"
#include "IkvnDrawingMaterials.h"

using namespace kvn::polymesh;

// ---------------------------------------------------------------- materials

namespace {

// The walk both material listings share: plain materials in order of first
// use; each by-block face reports the application's substitute once.
template <class OnSubstitute>
void listMaterials(const kvnDbPolyMesh& mesh, const OdArray<Face>& faces, OdDbObjectId current, OdUInt8 mode,
                   OdArray<OdDbObjectId>& materials, OnSubstitute onSubstitute)
{
  // The list is emptied before the mode is looked at, so a mode other than single, unset or
  // per-face gives an empty list instead of the caller's old entries.
  materials.clear();
  if (mode == kvnDbPolyMesh::kSingleMaterial)
  {
    materials.append(current);
    return;
  }
  if (mode != kvnDbPolyMesh::kUnset && mode != kvnDbPolyMesh::kPerFaceMaterials)
    return;
  const OdDbObjectId byBlock = mesh.database()->byBlockMaterialId();
  // When no such service is found, a by-block face fails the first test in the loop and takes the
  // plain branch, so the by-block id itself is listed like an ordinary material.
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
  std::set<OdDbStub*> substitutes;
  // Shortcut for runs of equal faces, shared by both branches; the set and the search below are
  // what rule out duplicates. For faces A, A, B, A the second A stops at this check and the fourth
  // is found by the search, giving A, B.
  OdDbObjectId last;
  for (const Face& f : faces)
  {
    const OdDbObjectId m(f.materialId());
    if (m == byBlock && app)
    {
      const OdDbObjectId s = app->byBlockMaterialOverride();
      // With the service present but no valid substitute, a by-block face is reported nowhere: not
      // through the callback and not in the plain list.
      if (s.isValid() && s != last && substitutes.insert(s.stub()).second)
      {
        onSubstitute(byBlock, s);
        last = s;
      }
    }
    else if (m.isValid() && m != last)
    {
      bool listed = false;
      for (const OdDbObjectId& known : materials)
        listed = listed || known == m;
      if (!listed)
        materials.append(m);
      last = m;
    }
  }
}

} // namespace

// Without a database both arrays stay as the caller passed them. Otherwise materials is rebuilt,
// while byBlockPairs is only appended to, so entries already in it survive.
void kvnDbPolyMesh::getUsedMaterials(OdArray<OdDbObjectId>& materials,
                                     OdArray<std::pair<OdDbObjectId, OdDbObjectId>>& byBlockPairs) const
{
  assertReadEnabled();
  if (!database())
    return;
  listMaterials(*this, m_d->faces, m_d->currentMaterial, m_d->materialMode, materials,
                [&](const OdDbObjectId& b, const OdDbObjectId& s) { byBlockPairs.append(std::make_pair(b, s)); });
}

// The flag is set only when a valid substitute is reported. In single-material mode the walk ends
// before it reaches the faces, so the flag stays false even if the current material is the
// by-block one.
void kvnDbPolyMesh::getUsedMaterials(OdArray<OdDbObjectId>& materials, bool& hasByBlock) const
{
  assertReadEnabled();
  hasByBlock = false;
  if (!database())
    return;
  listMaterials(*this, m_d->faces, m_d->currentMaterial, m_d->materialMode, materials,
                [&](const OdDbObjectId&, const OdDbObjectId&) { hasByBlock = true; });
}

// Switches the mesh to single-material mode when the listing comes down to one plain material and
// no by-block substitute. Faces A, A, A make A the current material; faces A, B, or A with a
// substituted by-block face, leave mode and current material alone.
void kvnDbPolyMesh::autodetectMaterialMode()
{
  assertWriteEnabled();
  OdArray<OdDbObjectId> materials;
  OdArray<std::pair<OdDbObjectId, OdDbObjectId>> pairs;
  getUsedMaterials(materials, pairs);
  // A mesh whose only entry is a by-block pair keeps its mode (an ordinary case, not an error).
  if (materials.size() == 1 && pairs.isEmpty())
  {
    m_d->currentMaterial = materials[0];
    m_d->materialMode = kSingleMaterial;
  }
}

// Looks at the ids stored on the faces, not at the material mode or the drawn list. A caller has
// to check the status before the value, since a mesh without a database reports eNoDatabase.
kvn::polymesh::Result<bool> kvnDbPolyMesh::didUseFacesMaterialByBlock() const
{
  assertReadEnabled();
  kvn::polymesh::Result<bool> result;
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
  {
    result.status = eNoDatabase;
    return result;
  }
  OdDbStub* const byBlock = pDb->byBlockMaterialId().stub();
  const Face* f = m_d->faces.asArrayPtr();
  const long n = static_cast<long>(m_d->faces.size());
  // The flag only ever goes from false to true and guards no other data, so relaxed access is
  // enough. Once it is set, the remaining iterations still run but skip the comparison.
  std::atomic<bool> found(false);
  odParallelFor(0L, n, [&](long i) {
    if (!found.load(std::memory_order_relaxed) && f[i].materialId() == byBlock)
      found.store(true, std::memory_order_relaxed);
  }, kParallelItems + 1);
  result.value = found.load();
  return result;
}

// Face markers are consecutive from startMarker. With startMarker 100 and 6 faces, 100 to 105 are
// accepted and 99 and 106 are refused. The 64-bit signed difference lets a marker below the start
// come out negative instead of wrapping.
bool kvnDbPolyMesh::supportGsMarkerMaterial(OdGsMarker marker) const
{
  assertReadEnabled();
  const OdInt64 i = static_cast<OdInt64>(marker) - m_d->startMarker;
  return i >= 0 && i < static_cast<OdInt64>(m_d->faces.size());
}

// Answers with the material the face is drawn with, which comes from the drawing data and not from
// the face record. An unknown marker, or a face without a drawn entry, gives a null id.
OdDbObjectId kvnDbPolyMesh::getGsMarkerMaterial(OdGsMarker marker) const
{
  if (!supportGsMarkerMaterial(marker))
    return OdDbObjectId();
  const OdInt64 i = static_cast<OdInt64>(marker) - m_d->startMarker;
  OdDbStub** drawn = m_d->main.faceDescriptor.materials();
  if (!drawn || i >= static_cast<OdInt64>(m_d->main.faceData.materials.size()))
    return OdDbObjectId();
  return OdDbObjectId(drawn[i]);
}

// Assigns a material to the marked face or, when that face belongs to a surface, to the faces of
// that whole surface. The marker and the drawn list are checked first, so an error return leaves
// the mesh unchanged.
OdResult kvnDbPolyMesh::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  if (!supportGsMarkerMaterial(marker))
    return eInvalidInput;
  assertWriteEnabled();
  Data& d = *m_d;
  const OdUInt32 n = d.faces.size();
  OdArray<OdDbStub*>& drawn = d.main.faceData.materials;
  if (!d.main.faceDescriptor.materials() || drawn.size() < n)
    return eNotApplicable;
  const Id f = static_cast<Id>(static_cast<OdInt64>(marker) - d.startMarker);
  std::vector<Id> changed;
  // A face index beyond the table counts as having no surface, so the face is then changed alone.
  const OdUInt32 surface = f < d.faceToSurface.size() ? d.faceToSurface[f] : kNoSurface;
  if (surface != kNoSurface && surface < d.surfaces.size())
    changed.assign(d.surfaces[surface].facesIds().begin(), d.surfaces[surface].facesIds().end());
  else
    changed.push_back(f);
  for (Id g : changed)
  {
    if (g >= n)
      continue;
    d.faces[g].setMaterialId(materialId.stub());
    drawn[g] = materialId.stub();
    // Back faces follow the n front faces in the drawn list, in the same order: with n = 6, face 2
    // has its back at index 8. The size test covers a list that holds front faces only.
    if (d.doubleFaces && n + g < drawn.size())
      drawn[n + g] = materialId.stub();
  }
  // The descriptor holds a raw pointer into the array, and writing to the array can move its
  // storage when that was shared, so the pointer is set again after the writes.
  d.main.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : drawn.asArrayPtr());
  d.materialMode = kPerFaceMaterials;
  d.materials.insert(materialId);
  return eOk;
}

void kvnDbPolyMesh::resetDrawnFacesToCurrentMaterial(VisualizationData& data)
{
  Data& d = *m_d;
  const long n = static_cast<long>(d.faces.size());
  OdArray<OdDbStub*>& drawn = data.faceData.materials;
  // The main record needs no back entries of its own when its back half is derived; another record
  // of a double-faced mesh does. With 4 faces the list must then hold 8 entries, otherwise 4.
  const bool backs = d.doubleFaces && !(&data == &d.main && d.backHalfDerived);
  const long needed = backs ? 2 * n : n;
  // Checked before the first write, because the loops below write through a raw pointer with no
  // bounds check.
  if (static_cast<long>(drawn.size()) < needed)
    throw OdError_InvalidIndex();
  OdDbStub* const m = d.currentMaterial.stub();
  // Own storage first: no copy-on-write inside the loops.
  OdDbStub** p = drawn.asArrayPtr();
  odParallelFor(0L, n, [&](long i) {
    p[i] = m;
  }, kParallelItems + 1);
  if (backs)
  {
    odParallelFor(n, 2 * n, [&](long i) {
      p[i] = m;
    }, kParallelItems + 1);
  }
  data.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : p);
}

namespace {

// The drawn faces' material pointer after their list changed.
void refreshDrawnMaterials(VisualizationData& data)
{
  // Has to run after any change that may move the list's storage; an empty list is passed on as a
  // null pointer.
  OdArray<OdDbStub*>& drawn = data.faceData.materials;
  data.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : drawn.asArrayPtr());
}

} // namespace

// Finds the material by name or creates it in mid grey, then hands over to the overload that takes
// an id. The grey plays no part when the name already exists.
OdResult kvnDbPolyMesh::setMaterial(const OdString& materialName, bool doSubents)
{
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
    return eNullPtr;
  const OdDbObjectId id = kvn::polymesh::findOrCreateMaterial(materialName, pDb, OdCmEntityColor(128, 128, 128));
  if (!id.isValid())
    return eNullObjectId;
  return setMaterial(id, doSubents);
}

// Brings faces, main drawn list, current material, mode and the set of used materials to the same
// single id, so that readers of any of them agree.
OdResult kvnDbPolyMesh::setMaterial(OdDbObjectId materialId, bool)
{
  assertWriteEnabled();
  Data& d = *m_d;
  OdDbStub* const m = materialId.stub();
  // Fetching the pointer before the loop makes the array take its own storage on this thread;
  // doing so inside the loop could copy shared storage from several threads at once.
  Face* faces = d.faces.asArrayPtr();
  const long n = static_cast<long>(d.faces.size());
  odParallelFor(0L, n, [&](long i) {
    faces[i].setMaterialId(m);
  }, kParallelItems + 1);
  for (OdDbStub*& drawn : d.main.faceData.materials)
    drawn = m;
  refreshDrawnMaterials(d.main);
  d.currentMaterial = materialId;
  d.materialMode = kSingleMaterial;
  d.materials.clear();
  d.materials.insert(materialId);
  return eOk;
}

OdResult kvnDbPolyMesh::replaceMaterial(OdDbObjectId from, OdDbObjectId to, bool)
{
  assertWriteEnabled();
  Data& d = *m_d;
  if (d.materialMode == kSingleMaterial)
  {
    // In this mode the material is held by the mesh, so the face records are not visited.
    d.currentMaterial = to;
    d.materials.clear();
  }
  else
  {
    Face* faces = d.faces.asArrayPtr();
    const long n = static_cast<long>(d.faces.size());
    odParallelFor(0L, n, [&](long i) {
      if (faces[i].materialId() == from.stub())
        faces[i].setMaterialId(to.stub());
    }, kParallelItems + 1);
  }
  d.materials.insert(to);
  for (OdDbStub*& drawn : d.main.faceData.materials)
    if (drawn == from.stub())
      drawn = to.stub();
  refreshDrawnMaterials(d.main);
  return eOk;
}

// The by-block material is an ordinary id in the drawing, so replacing it is a plain
// replaceMaterial call with that id as the one to look for.
OdResult kvnDbPolyMesh::replaceByBlockMaterial(OdDbObjectId material, bool doSubents)
{
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
    return eNoDatabase;
  return replaceMaterial(pDb->byBlockMaterialId(), material, doSubents);
}

OdResult kvnDbPolyMesh::replaceByBlockMaterialPerFace(OdDbStub* material, OdDbStub* replaced)
{
  if (!material)
    return eNullObjectPointer;
  Data& d = *m_d;
  // A null second argument means the by-block material, which is the only case that needs a
  // database.
  if (!replaced)
  {
    OdDbDatabasePtr pDb(database());
    if (pDb.isNull())
      return eNoDatabase;
    replaced = pDb->byBlockMaterialId().stub();
  }
  const OdUInt32 n = d.faces.size();
  OdArray<OdDbStub*>& drawn = d.main.faceData.materials;
  // The drawn list is updated along with the faces only if it has been built and covers at least
  // the front faces; otherwise just the face records change.
  const bool withDrawing = d.visualizationBuilt && drawn.size() >= n;
  OdDbStub** drawnFaces = withDrawing ? drawn.asArrayPtr() : nullptr;
  const bool backs = withDrawing && d.doubleFaces && drawn.size() >= 2 * n;
  Face* faces = d.faces.asArrayPtr();
  odParallelFor(0L, static_cast<long>(n), [&](long i) {
    // The face record decides for its drawn entries too. Each iteration writes only its own face
    // and the entries i and n + i, so iterations never touch the same element.
    if (faces[i].materialId() == replaced)
    {
      faces[i].setMaterialId(material);
      if (drawnFaces)
        drawnFaces[i] = material;
      if (backs)
        drawnFaces[n + i] = material;
    }
  }, kParallelItems + 1);
  if (withDrawing)
    refreshDrawnMaterials(d.main);
  return eOk;
}

OdResult kvnDbPolyMesh::resetAllFacesToCurrentMaterial()
{
  assertWriteEnabled();
  Data& d = *m_d;
  // A null current material is refused before any face is touched, so the faces keep their ids.
  if (d.currentMaterial.isNull())
    return eNullObjectId;
  OdDbStub* const m = d.currentMaterial.stub();
  for (Face& f : d.faces)
    f.setMaterialId(m);
  if (d.visualizationBuilt)
    resetDrawnFacesToCurrentMaterial(d.main);
  return eOk;
}

// ---------------------------------------------------------------- placements

namespace {

// The first block reference along the mesh's instance path whose material is
// not the drawing's by-block material.
OdDbObjectId byBlockCarrier(OdDbDatabase* database, OdDbStub* mesh)
{
  const std::shared_ptr<const kvnInstancePath> path = kvnInstancePath::of(mesh);
  if (!database || !path)
    return OdDbObjectId();
  const OdDbObjectId byBlock = database->byBlockMaterialId();
  // Bounds the walk, so a path that is very long or leads back to itself still ends; skipped nodes
  // count towards the limit as well.
  const int kMaxNodes = 64;
  int depth = 0;
  for (const kvnInstancePath::Node* node = path->firstNode().get(); node && depth < kMaxNodes;
       node = node->next.get(), ++depth)
  {
    OdDbObjectPtr object = node->id.openObject(OdDb::kForRead);
    if (object.isNull())
      continue;  // erased since the path was made
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity);
    // Nodes that are entities but not block references are passed over, as are references that are
    // by-block themselves, since those leave the choice to a later node.
    if (!reference.isNull() && reference->materialId() != byBlock)
      return node->id;
  }
  return OdDbObjectId();
}

} // namespace

OdDbObjectId kvnDbPolyMesh::byBlockMaterialCarrier(OdDbDatabase* database, OdDbStub* mesh)
{
  return byBlockCarrier(database, mesh);
}

// Resolves what by-block means for one placement: the carrier's material if it is valid and not
// erased, otherwise the drawing's global material. Only a null database gives a null id.
OdDbObjectId kvnDbPolyMesh::byBlockMaterialOfPath(OdDbDatabase* database, OdDbStub* mesh)
{
  if (!database)
    return OdDbObjectId();
  const OdDbObjectId carrier = byBlockCarrier(database, mesh);
  if (!carrier.isNull())
  {
    OdDbEntityPtr reference = carrier.safeOpenObject();
    const OdDbObjectId material = reference->materialId();
    if (material.isValid() && !material.isErased())
      return material;
  }
  return database->globalMaterialId();
}

// Gives one entry for each way the mesh reaches model space: its transform and the material that
// by-block faces take there. A chain that ends elsewhere adds nothing, so an empty result with a
// good status is possible.
kvn::polymesh::Result<std::vector<std::pair<OdGeMatrix3d, OdDbStub*>>> kvnDbPolyMesh::getInstances() const
{
  assertReadEnabled();
  kvn::polymesh::Result<std::vector<std::pair<OdGeMatrix3d, OdDbStub*>>> result;
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
  {
    result.status = eNoDatabase;
    return result;
  }
  if (ownerId() == pDb->getModelSpaceId())
  {
    // A mesh placed directly in model space has no block reference to take a material from, hence
    // the null.
    result.value.emplace_back(OdGeMatrix3d::kIdentity, nullptr);
    return result;
  }
  OdDbBlockTableRecordPtr pOwner = OdDbBlockTableRecord::cast(ownerId().safeOpenObject());
  if (pOwner.isNull())
    throw OdError_NotThatKindOfClass(ownerId().safeOpenObject()->isA(), OdDbBlockTableRecord::desc());
  OdDbObjectIdArray refs;
  // Only direct references are asked for, because the walk climbs the nesting itself; nested ones
  // here would be placed twice.
  pOwner->getBlockReferenceIds(refs, true, false);
  if (refs.isEmpty())
    return result;
  const OdDbObjectId byBlock = pDb->byBlockMaterialId();
  const kvn::polymesh::Result<bool> used = didUseFacesMaterialByBlock();
  const bool byBlockFaces = used.status == eOk && used.value;
  result.value.reserve(refs.size());
  const OdDbObjectId modelSpace = pDb->getModelSpaceId();
  // The chains to model space, as a drawing places the mesh: none through a
  // block already on the chain (a block inside itself), nesting bounded, and
  // the copies inside other blocks counted against the view's budget.
  const OdDbNestedDrawBudget budget(pOwner.get());
  const OdDbBlockExpansion ownExpansion(pOwner);
  if (!ownExpansion.entered())
    return result;
  // A named std::function lets the lambda call itself. Here flag means that the faces and all
  // references passed so far are by-block, and inherited is the material already settled further
  // in.
  std::function<void(bool, const OdGeMatrix3d&, const OdDbObjectId&, OdDbStub*)> walk =
    [&](bool flag, const OdGeMatrix3d& parent, const OdDbObjectId& refId, OdDbStub* inherited) {
      OdDbObjectPtr pObj = refId.safeOpenObject();
      OdDbBlockReferencePtr pRef = OdDbBlockReference::cast(pObj);
      if (pRef.isNull())
        throw OdError_NotThatKindOfClass(pObj->isA(), OdDbBlockReference::desc());
      // The outer transform goes on the left, so the inner one acts first. If the inner reference
      // moves by 1 in x and the outer one scales by 2, the origin lands at x = 2.
      const OdGeMatrix3d M = pRef->blockTransform() * parent;
      const OdDbObjectId mR = pRef->materialId();
      if (pRef->ownerId() == modelSpace)
      {
        result.value.emplace_back(M, flag ? mR.stub() : inherited);
        return;
      }
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pRef->ownerId().openObject());
      if (pBlock.isNull())
        return;
      const OdDbBlockExpansion expansion(pBlock);
      if (!expansion.entered())
        return;
      OdDbObjectIdArray outer;
      pBlock->getBlockReferenceIds(outer, true, false);
      for (const OdDbObjectId& next : outer)
      {
        if (!OdDbNestedDrawBudget::take())
          break;
        const bool flag2 = flag && mR == byBlock;
        // The innermost reference that is not by-block wins. For by-block faces, a by-block inner
        // reference inside a red outer one gives red; a red inner one inside a blue outer one
        // settles on red, and the blue is ignored.
        OdDbStub* inherited2 = flag2 ? inherited : (inherited ? inherited : mR.stub());
        walk(flag2, M, next, inherited2);
      }
    };
  for (const OdDbObjectId& ref : refs)
    walk(byBlockFaces, OdGeMatrix3d::kIdentity, ref, nullptr);
  return result;
}

// ---------------------------------------------------------------- default material

OdString kvn::polymesh::checkerPicturePath()
{
  // Falls back to the application's own templates folder both when there is no project manager and
  // when it returns an empty path. Whether the picture exists is not checked here.
  if (IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>())
  {
    const QString templates = projects->projectPathForKind(10, QString(), true);
    if (!templates.isEmpty())
      return OdString::fromQString(templates + QStringLiteral("/uvChecker.png"));
  }
  return OdString::fromQString(QCoreApplication::applicationDirPath() + QStringLiteral("/templates/uvChecker.png"));
}

// An entry that already has this name is returned as it stands, whatever its colour or map;
// diffuseColor counts only on creation. An empty name stands for kvnDefaultMaterial, so such calls
// share one material.
OdDbObjectId kvn::polymesh::findOrCreateMaterial(const OdString& name, OdDbDatabasePtr database,
                                                 const OdCmEntityColor& diffuseColor)
{
  if (database.isNull())
    return OdDbObjectId();
  const OdString materialName = name.isEmpty() ? OdString(OD_T("kvnDefaultMaterial")) : name;
  OdDbDictionaryPtr pDict = database->getMaterialDictionaryId(true).safeOpenObject();
  const OdDbObjectId found = pDict->getAt(materialName);
  if (!found.isNull())
    return found;
  // The dictionary is opened for reading and upgraded only when an entry must be added, so a plain
  // lookup does not need write access.
  pDict->upgradeOpen();
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(materialName);
  pMaterial->setTwoSided(true);
  OdDbMaterialColor colour(diffuseColor);
  colour.setMethod(OdDbMaterialColor::kOverride);
  colour.setFactor(1.0);
  OdDbMaterialMapper mapper;
  mapper.setProjection(OdDbMaterialMapper::kPlanar);
  mapper.setUTiling(OdDbMaterialMapper::kTile);
  mapper.setVTiling(OdDbMaterialMapper::kTile);
  mapper.setAutoTransform(OdDbMaterialMapper::kNone);
  mapper.setTransform(OdGeMatrix3d::kIdentity);
  OdDbMaterialMap map;
  map.setSource(OdDbMaterialMap::kFile);
  map.setBlendFactor(1.0);
  map.setMapper(mapper);
  map.setSourceFileName(checkerPicturePath());
  pMaterial->setDiffuse(colour, map);
  return pDict->setAt(materialName, pMaterial);
}

// Makes sure each material the clone refers to has a counterpart in the destination drawing, and
// records the pairs in the mapping. It works by name: a destination material of the same name is
// used instead of a copy.
void kvnDbPolyMesh::wblockCloneMaterialsHelper(OdDbIdMapping& mapping, bool ownerTranslated, kvnDbPolyMesh* clone)
{
  OdDbDatabase* dest = mapping.destDb();
  if (!clone || !dest)
    return;
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(dest->getMaterialDictionaryId(true).openObject(OdDb::kForWrite));
  if (dictionary.isNull())
    return;
  Data& d = *clone->m_d;
  // Remembers resolved ids, so a thousand faces sharing one material cause one lookup and one
  // mapping entry.
  std::map<OdDbStub*, OdDbStub*> targets;
  const auto target = [&](OdDbStub* stub) -> OdDbStub* {
    const OdDbObjectId id(stub);
    // Null and erased ids have nothing to copy, and ids already in the destination need no
    // translation.
    if (id.isNull() || id.isErased() || id.database() == dest)
      return stub;
    const auto known = targets.find(stub);
    if (known != targets.end())
      return known->second;
    OdDbObjectId result = id;
    OdDbMaterialPtr source = OdDbMaterial::cast(id.openObject());
    if (!source.isNull())
    {
      const OdString name = source->name();
      result = dictionary->getAt(name);
      if (result.isNull() || result.isErased())
      {
        OdDbObjectPtr copy = OdDbObject::cast(source->isA()->create());
        if (copy.isNull())
          return stub;
        // The copy joins the destination before it is filled, so it belongs to that database when
        // its data is read in.
        dest->addOdDbObject(copy);
        OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&mapping);
        source->dwgOut(filer);
        // The filer is written and then read from the same buffer, so it has to be rewound in
        // between.
        filer->seek(0, OdDb::kSeekFromStart);
        copy->dwgIn(filer);
        result = dictionary->setAt(name, copy);
        // The data just read still carries ids of the source drawing; this marks them as awaiting
        // translation.
        copy->setOdDbObjectIdsInFlux();
        filer->defaultProcessReferences();
      }
      mapping.assign(OdDbIdPair(id, result, true, true, ownerTranslated));
    }
    targets[stub] = result.stub();
    return result.stub();
  };
  // The pairs are what the copy's id translation maps its references by;
  // the mesh's own ids stay until that pass reads them back.
  for (const Face& face : d.faces)
    target(face.materialId());
  // The drawn lists are walked as well as the faces, since they store ids of their own that can
  // differ from those on the faces.
  const VisualizationData* const records[] = {&d.main, &d.hiddenLine.get()};
  for (const VisualizationData* data : records)
    for (OdDbStub* material : data->faceData.materials)
      target(material);
  target(d.currentMaterial.stub());
  for (const OdDbObjectId& material : d.materials)
    target(material.stub());
}
