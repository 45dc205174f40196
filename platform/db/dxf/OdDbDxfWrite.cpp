// Writing a drawing as ASCII DXF.
//
// Every object goes through its own dxfOutFields; the writer adds what the
// file keeps around an object: its record name (group 0), handle (5, 105 for
// dimension styles), persistent reactors and extension dictionary (102
// groups), owner (330) and extended data (1001...). The sections come in the
// order of the format: HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS,
// THUMBNAILIMAGE (when the drawing has a BMP preview).
// What the drawing does not keep as objects (the BLOCK and ENDBLK of each
// block, a polyline's vertices, the SEQEND after them and after attributes)
// takes handles above the drawing's own, and $HANDSEED lies past them all.
#include "OdDbDxfFile.h"
#include "OdDbDxfWriter.h"
#include "OdDbDxfCodePage.h"

#include "OdDbDxfFeatureEdges.h"
#include "OdDbDxfFiledFields.h"
#include "OdDbDxfModellerWrite.h"
#include "OdDbDxfThumbnail.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDrawingFormat.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectImpl.h"
#include "OdDbObjectIterator.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdGiFaceListScan.h"
#include "OdGiRecorder.h"
#include "OdGiTessellation.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "entities/OdDb2dPolyline.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbDimension.h"
#include "entities/OdDbPolyFaceMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace
{
using OdDbDxfWriting::kRadToDeg;
using OdDbDxfWriting::ProxyGraphics;
using OdDbDxfWriting::TextFiler;
using OdDbDxfWriting::TextOut;
const double kZero = 0.0;

using OdDbDxfFile::isBuiltInRecord;

struct ClassUse
{
  OdString dxfName;
  OdString className;
  OdString appName;
  OdUInt32 proxyFlags = 0;
  bool isEntity = false;
  OdUInt32 count = 0;
};

class DxfWriter
{
public:
  DxfWriter(OdDbDatabase* pDb, OdDb::DwgVersion version, const OdDbDxfFile::WriteOptions& options)
    : m_pDb(pDb), m_pImpl(pDb->impl()), m_ac1015(version <= OdDb::kDHL_1800),
      m_modeller(m_pImpl, m_ac1015), m_options(options)
  {
    m_pFiler = OdRxObjectImpl<TextFiler>::createObject();
    m_pFiler->setUp(pDb, m_ac1015, &m_body[0]);
    m_nextHandle = m_pImpl->m_handseed;
  }

  // The file's text, given to put piece by piece in order.
  template <class Put>
  void write(Put&& put)
  {
    tables();
    blocks();
    entities();
    objects();
    m_modeller.writeSection(f());
    OdDbDxfThumbnail::write(f(), m_pImpl->m_thumbnail);
    m_pFiler->code(0);
    m_pFiler->line("EOF", 3);
    // Header and classes come first but are known last ($HANDSEED, counts).
    TextOut head;
    m_pFiler->setOut(&head);
    header();
    classes();
    // The blocks made for dimensions go after the drawing's, their records
    // after its records.
    for (const TextOut* pPart : {&head, &m_body[0], &m_madeRecords, &m_body[1], &m_madeBlocks, &m_body[2]})
      pPart->forEachPiece(put);
    m_modeller.warnUnconverted(m_pDb);
  }

private:
  TextFiler& f() { return *m_pFiler; }

  void record(const char* name)
  {
    f().code(0);
    f().line(name, std::strlen(name));
  }
  OdUInt64 newHandle() { return m_nextHandle++; }
  static OdUInt64 handleOf(const OdDbObject* pObj) { return pObj->objectId().getHandle().value(); }

  // The record name of the object's class, counted for CLASSES when the
  // format does not know it. Two classes of one DXF name would be taken for
  // one when read: the second goes under its class name.
  const OdString& nameOf(const OdDbObject* pObj, bool count = true)
  {
    if (const OdDbProxyData* pData = dxfProxyData(pObj))
      return proxyNameOf(*pData, pObj->isKindOf(OdDbEntity::desc()), count);
    const OdRxClass* pClass = pObj->isA();
    auto it = m_names.find(pClass);
    if (it == m_names.end())
    {
      OdString name = OdDbDxfFile::recordNameOf(pObj);
      ClassUse use;
      const OdDbProxyObject* pProxyObj = pObj->isAProxy() ? dynamic_cast<const OdDbProxyObject*>(pObj) : nullptr;
      const OdDbProxyEntity* pProxyEnt = pObj->isAProxy() ? dynamic_cast<const OdDbProxyEntity*>(pObj) : nullptr;
      if (pProxyObj || pProxyEnt)
      {
        const OdDbProxyData& d = pProxyObj ? pProxyObj->proxyData() : pProxyEnt->proxyData();
        name = pProxyObj ? OdString(L"ACAD_PROXY_OBJECT") : OdString(L"ACAD_PROXY_ENTITY");
        (void)d;
      }
      else if (!isBuiltInRecord(name))
      {
        if (m_takenNames.count(name.c_str()))
        {
          name = pClass->name();
          name.makeUpper();
        }
        use.dxfName = name;
        use.className = pClass->name();
        use.appName = pClass->appName();
        if (use.appName.isEmpty())
          use.appName = ODDB_STANDARD_APP_NAME;
        use.proxyFlags = const_cast<OdRxClass*>(pClass)->proxyFlags();
        use.isEntity = pObj->isKindOf(OdDbEntity::desc());
        m_takenNames.insert(name.c_str());
      }
      it = m_names.emplace(pClass, Named{name, m_classes.size()}).first;
      if (!use.dxfName.isEmpty())
        m_classes.push_back(use);
      else
        it->second.classIndex = static_cast<size_t>(-1);
    }
    if (count && it->second.classIndex != static_cast<size_t>(-1))
      ++m_classes[it->second.classIndex].count;
    return it->second.name;
  }

  // A proxy read from DXF: what it kept of its record.
  static const OdDbProxyData* dxfProxyData(const OdDbObject* pObj)
  {
    if (!pObj->isAProxy())
      return nullptr;
    const OdDbProxyData* pData = nullptr;
    if (const OdDbProxyObject* pProxyObj = dynamic_cast<const OdDbProxyObject*>(pObj))
      pData = &pProxyObj->proxyData();
    else if (const OdDbProxyEntity* pProxyEnt = dynamic_cast<const OdDbProxyEntity*>(pObj))
      pData = &pProxyEnt->proxyData();
    return pData && pData->fromDxf && !pData->originalDxfName.isEmpty() ? pData : nullptr;
  }

  // Such a proxy goes under the DXF name and class it was read with.
  const OdString& proxyNameOf(const OdDbProxyData& d, bool entity, bool count)
  {
    auto it = m_proxyNames.find(d.originalDxfName.c_str());
    if (it == m_proxyNames.end() && isBuiltInRecord(d.originalDxfName))
      it = m_proxyNames.emplace(d.originalDxfName.c_str(), Named{d.originalDxfName, static_cast<size_t>(-1)}).first;
    if (it == m_proxyNames.end())
    {
      ClassUse use;
      use.dxfName = d.originalDxfName;
      use.className = d.originalClassName;
      use.appName = d.applicationDescription.isEmpty() ? OdString(ODDB_STANDARD_APP_NAME) : d.applicationDescription;
      use.proxyFlags = d.dxfProxyFlags;
      use.isEntity = entity;
      m_takenNames.insert(d.originalDxfName.c_str());
      it = m_proxyNames.emplace(d.originalDxfName.c_str(), Named{d.originalDxfName, m_classes.size()}).first;
      m_classes.push_back(use);
    }
    if (count && it->second.classIndex != static_cast<size_t>(-1))
      ++m_classes[it->second.classIndex].count;
    return it->second.name;
  }

  // The part every object shares: record name, handle, reactors, extension
  // dictionary, owner.
  void objectHead(const OdDbObject* pObj, OdUInt64 owner, int handleCode = 5)
  {
    objectHead(pObj, nameOf(pObj), owner, handleCode);
  }
  void objectHead(const OdDbObject* pObj, const OdString& name, OdUInt64 owner, int handleCode = 5)
  {
    f().text(0, name);
    f().hex(handleCode, handleOf(pObj));
    links(pObj);
    f().hex(330, owner);
  }
  // An object's reactors and extension dictionary (102 groups).
  void links(const OdDbObject* pObj)
  {
    const OdDbObjectIdArray reactors = pObj->getPersistentReactors();
    bool any = false;
    for (const OdDbObjectId& id : reactors)
      if (!id.isNull() && !id.isErased())
      {
        if (!any)
          f().text(102, L"{ACAD_REACTORS");
        any = true;
        f().hex(330, id.getHandle().value());
      }
    if (any)
      f().text(102, L"}");
    const OdDbObjectId xDict = pObj->extensionDictionary();
    if (!xDict.isNull() && !xDict.isErased())
    {
      f().text(102, L"{ACAD_XDICTIONARY");
      f().hex(360, xDict.getHandle().value());
      f().text(102, L"}");
    }
  }

  void xdata(const OdDbObject* pObj)
  {
    OdResBufPtr pXData = pObj->xData();
    for (const OdResBuf* p = pXData.get(); p; p = p->nextPtr())
      f().wrItem(p);
  }

  // One object with its fields; written objects are remembered so that
  // OBJECTS takes only the rest.
  void object(const OdDbObject* pObj, OdUInt64 owner, int handleCode = 5)
  {
    OdDbObjectOpener::ReadScope scope(const_cast<OdDbObject*>(pObj));
    objectHead(pObj, owner, handleCode);
    pObj->dxfOutFields(m_pFiler.get());
    m_pFiler->flushGraphics();
    // What other programs do not know carries its own fields, for this one;
    // a proxy read from DXF its items as they were.
    if (const OdDbProxyData* pData = dxfProxyData(pObj))
    {
      OdDbDxfModeller::Items converted;
      for (const auto& item : m_modeller.convert(pObj, *pData, converted) ? converted : pData->dxfItems)
        f().spelled(item.first, keptReference(item.first, item.second));
    }
    else if (m_names.at(pObj->isA()).classIndex != static_cast<size_t>(-1) && !OdDbDxfFile::isPlatformClass(pObj->isA()))
      OdDbDxfFiledFields::write(pObj, m_pFiler.get());
    xdata(pObj);
    m_written[OdDbObjectOpener::stub(pObj)->m_index] = 1;
  }

  // A kept item's value; a reference to an object erased since names none.
  const std::string& keptReference(int code, const std::string& value) const
  {
    static const std::string kNone = "0";
    if (!odDbKeptReferenceKind(code))
      return value;
    const OdUInt64 handle = odDbKeptHandle(value);
    if (!handle)
      return value;
    const OdDbStub* pStub = m_pImpl->findStub(handle);
    return pStub && !pStub->isErased() ? value : kNone;
  }

  // The saved form's: the entities' own extents. The exported form's are
  // summed as model space is written (addWrittenExtents).
  bool modelSpaceExtents(OdGeExtents3d& extents)
  {
    if (m_options.drawnForOtherPrograms)
    {
      extents = m_writtenExtents;
      return extents.isValidExtents();
    }
    OdDbBlockTableRecordPtr pModel = OdDbBlockTableRecord::cast(m_pDb->getModelSpaceId().openObject());
    return !pModel.isNull() && pModel->getGeomExtents(extents) == eOk && extents.isValidExtents();
  }

  // The exported form's extents of an entity, into all: those of what it
  // draws (drawn, when the entity is written as that, else recorded here
  // for a block reference, by the extents of the drawing the export
  // writes for it), else its own.
  void addWrittenExtents(OdGeExtents3d& all, const OdDbEntity* pEnt, const OdGeExtents3d* pDrawn = nullptr)
  {
    OdGeExtents3d own;
    if (pDrawn)
      own = *pDrawn;
    else if (kindOf(pEnt) & kReference)
    {
      OdDbObjectOpener::ReadScope scope(const_cast<OdDbEntity*>(pEnt));
      own = odgiRecordDrawable(pEnt, nullptr).extents();
    }
    if (!own.isValidExtents() && (pEnt->getGeomExtents(own) != eOk || !own.isValidExtents()))
      return;
    all.addExt(own);
  }

  // ---- HEADER ----
  void header()
  {
    f().beginSection("HEADER");
    auto var = [this](const char* name) {
      f().code(9);
      f().out().push_back('$');
      f().line(name, std::strlen(name));
    };
    var("ACADVER");
    f().text(1, m_ac1015 ? L"AC1015" : L"AC1027");
    var("ACADMAINTVER");
    f().integer(70, m_ac1015 ? 6 : 105);
    var("DWGCODEPAGE");
    f().text(3, OdString(OdDbDxfCodePage::nameOf(m_pImpl->m_dxfCodePage)));
    var("HANDSEED");
    f().hex(5, m_nextHandle);
    OdDbHeaderVarValues h = m_pImpl->m_header;
    // The model space's extents as they are (other programs zoom to them).
    OdGeExtents3d extents;
    if (modelSpaceExtents(extents))
    {
      h.EXTMIN = extents.minPoint();
      h.EXTMAX = extents.maxPoint();
    }
    auto nameOfId = [](const OdDbObjectId& id) { return id.isNull() ? OdString() : OdDbSymbolTable::recordName(id); };
#define ODDB_DXF_HEADER_OUT(NAME, CType, Kind, defE, defM)                                                       \
  if (std::strcmp(#Kind, "Id") && std::strcmp(#Kind, "Tr") && std::strcmp(#NAME, "CPLOTSTYLE"))                \
  {                                                                                                               \
    var(#NAME);                                                                                                   \
    out##Kind(h.NAME, 40, 70);                                                                                    \
  }
    ODDB_HEADERVAR_LIST(ODDB_DXF_HEADER_OUT)
#undef ODDB_DXF_HEADER_OUT
    if (m_pImpl->m_hasPaperLimits)
    {
      var("PLIMMAX");
      outPt2(m_pImpl->m_paperLimits[1], 40, 70);
      var("PLIMMIN");
      outPt2(m_pImpl->m_paperLimits[0], 40, 70);
    }
    // The records the header names.
    var("CLAYER");
    f().text(8, h.CLAYER.isNull() ? OdString(L"0") : nameOfId(h.CLAYER));
    if (!h.CELTYPE.isNull())
    {
      var("CELTYPE");
      f().text(6, nameOfId(h.CELTYPE));
    }
    if (!h.TEXTSTYLE.isNull())
    {
      var("TEXTSTYLE");
      f().text(7, nameOfId(h.TEXTSTYLE));
    }
    if (!h.DIMSTYLE.isNull())
    {
      var("DIMSTYLE");
      f().text(2, nameOfId(h.DIMSTYLE));
    }
    if (!m_pImpl->m_dxfCmlStyle.isEmpty())
    {
      var("CMLSTYLE");
      f().text(2, m_pImpl->m_dxfCmlStyle);
    }
    // The dimension variables.
    const OdDbDimVarValues& d = m_pImpl->m_dimVars;
#define ODDB_DXF_DIMVAR_OUT(UPPER, lower, Cap, CType, Kind, code, defE, defM)                                     \
  if (std::strcmp(#Kind, "Id"))                                                                                   \
  {                                                                                                               \
    var("DIM" #UPPER);                                                                                            \
    out##Kind(d.lower, 40, 70);                                                                                   \
  }
    ODDB_DIMVAR_LIST(ODDB_DXF_DIMVAR_OUT)
#undef ODDB_DXF_DIMVAR_OUT
    // Those naming records, by name: an arrow's default block as an empty name.
    const struct
    {
      const char* name;
      const OdDbObjectId& id;
      int code;
      bool since2007;
    } named[] = {{"DIMTXSTY", d.txsty, 7, false}, {"DIMBLK", d.blk, 1, false},        {"DIMBLK1", d.blk1, 1, false},
                 {"DIMBLK2", d.blk2, 1, false},   {"DIMLDRBLK", d.ldrblk, 1, false}, {"DIMLTYPE", d.ltype, 6, true},
                 {"DIMLTEX1", d.ltex1, 6, true},  {"DIMLTEX2", d.ltex2, 6, true}};
    for (const auto& n : named)
      if ((!n.since2007 || !m_ac1015) && (n.code == 1 || !n.id.isNull()))
      {
        var(n.name);
        f().text(n.code, nameOfId(n.id));
      }
    f().endSection();
  }
  // Header values by kind: reals under 40, integers under 70.
  void outDbl(double v, int real, int) { f().real(real, v); }
  void outI16(int v, int, int integer) { f().integer(integer, v); }
  void outBool(bool v, int, int integer) { f().integer(integer, v ? 1 : 0); }
  void outStr(const OdString& v, int, int) { f().text(1, v); }
  void outPt3(const OdGePoint3d& v, int, int) { f().point(10, v.x, v.y, &v.z); }
  void outPt2(const OdGePoint2d& v, int, int) { f().point(10, v.x, v.y, nullptr); }
  void outVec3(const OdGeVector3d& v, int, int) { f().point(10, v.x, v.y, &v.z); }
  void outClr(const OdCmColor& v, int, int integer) { f().integer(integer, v.colorIndex()); }
  void outLw(int v, int, int integer) { f().integer(integer, v); }
  void outTr(const OdCmTransparency&, int, int) {}
  void outId(const OdDbObjectId&, int, int) {}

  // ---- CLASSES ----
  void classes()
  {
    f().beginSection("CLASSES");
    for (const ClassUse& c : m_classes)
    {
      record("CLASS");
      f().text(1, c.dxfName);
      f().text(2, c.className);
      f().text(3, c.appName);
      f().integer(90, c.proxyFlags);
      if (!m_ac1015)
        f().integer(91, c.count);
      f().integer(280, 0);
      f().integer(281, c.isEntity ? 1 : 0);
    }
    f().endSection();
  }

  // ---- TABLES ----
  void tables()
  {
    m_written.assign(m_pImpl->numStubs(), 0);
    f().beginSection("TABLES");
    struct Table
    {
      OdDbObjectId id;
      const char* name;
    };
    const Table order[] = {{m_pDb->getViewportTableId(), "VPORT"}, {m_pDb->getLinetypeTableId(), "LTYPE"},
                           {m_pDb->getLayerTableId(), "LAYER"},    {m_pDb->getTextStyleTableId(), "STYLE"},
                           {m_pDb->getViewTableId(), "VIEW"},      {m_pDb->getUCSTableId(), "UCS"},
                           {m_pDb->getRegAppTableId(), "APPID"},   {m_pDb->getDimStyleTableId(), "DIMSTYLE"},
                           {m_pDb->getBlockTableId(), "BLOCK_RECORD"}};
    for (const Table& t : order)
    {
      OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(t.id.openObject());
      if (pTable.isNull())
        throw OdError(eInvalidDrawing, OdString().format(L"the drawing has no %hs table; it was not saved", t.name));
      const bool dimStyles = std::strcmp(t.name, "DIMSTYLE") == 0;
      f().code(0);
      f().line("TABLE", 5);
      f().code(2);
      f().line(t.name, std::strlen(t.name));
      f().hex(5, handleOf(pTable));
      links(pTable);
      f().hex(330, 0);
      pTable->dxfOutFields(m_pFiler.get());
      if (dimStyles)
      {
        f().text(100, L"AcDbDimStyleTable");
        f().integer(71, 0);
      }
      xdata(pTable);
      m_written[OdDbObjectOpener::stub(pTable)->m_index] = 1;
      for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
      {
        OdDbSymbolTableRecordPtr pRec = it->getRecord();
        if (pRec.isNull())
          continue;
        object(pRec, handleOf(pTable), dimStyles ? 105 : 5);
      }
      if (std::strcmp(t.name, "BLOCK_RECORD") == 0)
      {
        m_blockTable = handleOf(pTable);
        f().setOut(&m_body[1]);
      }
      f().code(0);
      f().line("ENDTAB", 6);
    }
    f().endSection();
  }

  // ---- BLOCKS and ENTITIES ----
  void blocks()
  {
    f().beginSection("BLOCKS");
    OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(m_pDb->getBlockTableId().openObject());
    const OdDbObjectId modelSpace = m_pDb->getModelSpaceId(), paperSpace = entitiesPaperSpace();
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(it->getRecord());
      if (pBlock.isNull())
        continue;
      const bool inEntities = pBlock->objectId() == modelSpace || pBlock->objectId() == paperSpace;
      // The entities of every paper layout are paper space entities.
      const bool paper = pBlock->objectId() != modelSpace && pBlock->isLayout();
      const OdUInt64 blockHandle = handleOf(pBlock);
      record("BLOCK");
      f().hex(5, newHandle());
      f().hex(330, blockHandle);
      f().text(100, L"AcDbEntity");
      if (paper)
        f().integer(67, 1);
      f().text(8, L"0");
      f().text(100, L"AcDbBlockBegin");
      f().text(2, pBlock->getName());
      f().integer(70, (pBlock->isAnonymous() ? 1 : 0) | (pBlock->hasAttributeDefinitions() ? 2 : 0) |
                        (pBlock->isFromExternalReference() ? 4 : 0));
      const OdGePoint3d origin = pBlock->origin();
      f().point(10, origin.x, origin.y, &origin.z);
      f().text(3, pBlock->getName());
      f().text(1, pBlock->pathName());
      if (!inEntities)
        blockEntities(pBlock, paper);
      record("ENDBLK");
      f().hex(5, newHandle());
      f().hex(330, blockHandle);
      f().text(100, L"AcDbEntity");
      if (paper)
        f().integer(67, 1);
      f().text(8, L"0");
      f().text(100, L"AcDbBlockEnd");
    }
    f().setOut(&m_body[2]);
    f().endSection();
  }

  // A block made for the file, not the drawing's: its record goes after the
  // drawing's records, its BLOCK ... ENDBLK after the drawing's blocks. What
  // is written between beginMadeBlock and endMadeBlock goes into the block.
  struct MadeBlock
  {
    OdString name;
    OdUInt64 owner = 0;
    TextOut* pResume = nullptr;
  };
  MadeBlock beginMadeBlock(const OdString& name)
  {
    MadeBlock block;
    block.name = name;
    block.owner = newHandle();
    block.pResume = &f().out();
    f().setOut(&m_madeRecords);
    record("BLOCK_RECORD");
    f().hex(5, block.owner);
    f().hex(330, m_blockTable);
    f().text(100, L"AcDbSymbolTableRecord");
    f().text(100, L"AcDbBlockTableRecord");
    f().text(2, name);
    f().hex(340, 0);
    f().integer(70, 0);
    f().integer(280, 1);
    f().integer(281, 0);
    f().setOut(&m_madeBlocks);
    record("BLOCK");
    f().hex(5, newHandle());
    f().hex(330, block.owner);
    f().text(100, L"AcDbEntity");
    f().text(8, L"0");
    f().text(100, L"AcDbBlockBegin");
    f().text(2, name);
    f().integer(70, name.left(1) == L"*" ? 1 : 0);
    f().point(10, 0.0, 0.0, &kZero);
    f().text(3, name);
    f().text(1, OdString());
    return block;
  }
  void endMadeBlock(const MadeBlock& block)
  {
    record("ENDBLK");
    f().hex(5, newHandle());
    f().hex(330, block.owner);
    f().text(100, L"AcDbEntity");
    f().text(8, L"0");
    f().text(100, L"AcDbBlockEnd");
    f().setOut(block.pResume);
  }
  // A name no block of the drawing or of the file has yet: the base itself,
  // else the base with a number.
  OdString unusedBlockName(const OdString& base)
  {
    OdString name = base;
    for (OdUInt32 n = 1; blockNameTaken(name); ++n)
      name.format(L"%ls_%u", base.c_str(), n);
    m_madeNames.insert(name.c_str());
    return name;
  }
  bool blockNameTaken(const OdString& name)
  {
    if (m_pBlocks.isNull())
      m_pBlocks = OdDbSymbolTable::cast(m_pDb->getBlockTableId().openObject());
    return m_madeNames.count(name.c_str()) || (!m_pBlocks.isNull() && m_pBlocks->has(name));
  }

  // A dimension without its block: other programs show (and keep) a
  // dimension only through its block, so the file gets one holding what the
  // dimension draws: lines, filled arrowheads as solids, texts.
  OdString madeDimensionBlock(const OdDbDimension* pDim)
  {
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pDim, nullptr);
    OdString name;
    do
      name.format(L"*D%u", ++m_madeBlockCount);
    while (blockNameTaken(name));
    m_madeNames.insert(name.c_str());
    const MadeBlock block = beginMadeBlock(name);
    const OdUInt64 owner = block.owner;
    // What the dimension draws is placed at its block position.
    const OdGeVector3d offset = -pDim->dimBlockPosition().asVector();
    auto head = [&](const char* kind, OdInt32 color, const char* marker) {
      record(kind);
      f().hex(5, newHandle());
      f().hex(330, owner);
      f().text(100, L"AcDbEntity");
      f().text(8, L"0");
      if (color != 256)
        f().integer(62, color);
      f().text(100, OdString(marker));
    };
    auto at = [&](int code, const OdGePoint3d& p) {
      const OdGePoint3d q = p + offset;
      f().point(code, q.x, q.y, &q.z);
    };
    for (const OdGiRecord r : rec.records())
    {
      if (r.deviceCoords)
        continue;
      const OdInt32 color = rec.traitsOf(r).colorIndex();
      const OdUInt32 n = r.points.size();
      if (r.kind == OdGiRecord::kText && r.text)
      {
        const OdGiRecordedText& t = *r.text;
        head("TEXT", color, "AcDbText");
        at(10, t.position);
        f().real(40, t.height);
        f().text(1, t.text);
        f().real(50, std::atan2(t.direction.y, t.direction.x) * kRadToDeg, 15);
        f().text(100, L"AcDbText");
      }
      else if (r.kind == OdGiRecord::kPolygon && r.filled && (n == 3 || n == 4))
      {
        // A solid's corners go round as 1, 2, 4, 3.
        head("SOLID", color, "AcDbTrace");
        at(10, r.points[0]);
        at(11, r.points[1]);
        at(12, r.points[n == 4 ? 3 : 2]);
        at(13, r.points[2]);
      }
      else if (r.kind != OdGiRecord::kText && r.kind != OdGiRecord::kShape && r.kind != OdGiRecord::kImage &&
               r.kind != OdGiRecord::kShell && r.kind != OdGiRecord::kMesh && n >= 2)
      {
        const bool closed = r.kind == OdGiRecord::kPolygon;
        for (OdUInt32 i = 0; i + 1 < n + (closed ? 1 : 0); ++i)
        {
          head("LINE", color, "AcDbLine");
          at(10, r.points[i]);
          at(11, r.points[(i + 1) % n]);
        }
      }
    }
    endMadeBlock(block);
    return name;
  }

  // ---- objects of classes other programs do not know, as what they draw ----

  // Whether other programs know the entity's class; proxies read from DXF
  // stand for a class of the program that wrote them.
  bool knownToOthers(const OdDbEntity* pEnt)
  {
    if (pEnt->isAProxy())
      return dxfProxyData(pEnt) != nullptr;
    const OdRxClass* pClass = pEnt->isA();
    auto it = m_known.find(pClass);
    if (it == m_known.end())
      it = m_known.emplace(pClass, isBuiltInRecord(OdDbDxfFile::recordNameOf(pEnt)) ||
                                     OdDbDxfFile::isPlatformClass(pClass)).first;
    return it->second;
  }

  // The entity as a block reference (under the entity's handle, on its layer,
  // in its colour, linetype and lineweight) to a block of its own that holds
  // what it draws, in the entity's coordinates: faces as polyface meshes
  // with their feature edges as lines, curves as polylines, texts as texts. Parts drawn on the entity's layer and in its
  // colour go on layer 0 and by block, so they follow the reference.
  void drawnEntity(const OdDbEntity* pEnt, OdUInt64 owner, bool paperSpace, OdGeExtents3d* pExtents)
  {
    OdDbObjectOpener::ReadScope scope(const_cast<OdDbEntity*>(pEnt));
    OdString kind = pEnt->isA()->name();
    if (const OdDbProxyEntity* pProxy = dynamic_cast<const OdDbProxyEntity*>(pEnt))
      kind = pProxy->originalClassName();
    OdString base;
    base.format(L"%ls_%llX", blockNamePart(kind).c_str(), static_cast<unsigned long long>(handleOf(pEnt)));
    const MadeBlock block = beginMadeBlock(unusedBlockName(base));
    drawnParts(pEnt, block.owner, pExtents);
    endMadeBlock(block);

    objectHead(pEnt, OdString(L"INSERT"), owner);
    f().text(100, L"AcDbEntity");
    if (paperSpace)
      f().integer(67, 1);
    f().text(8, pEnt->layer());
    const OdDbObjectId linetype = pEnt->linetypeId();
    if (!linetype.isNull() && linetype != m_pDb->getLinetypeByLayerId())
      f().text(6, OdDbSymbolTable::recordName(linetype));
    colorItems(pEnt->color());
    if (pEnt->lineWeight() != OdDb::kLnWtByLayer)
      f().integer(370, pEnt->lineWeight());
    if (pEnt->visibility() == OdDb::kInvisible)
      f().integer(60, 1);
    f().text(100, L"AcDbBlockReference");
    f().text(2, block.name);
    f().point(10, 0.0, 0.0, &kZero);
    xdata(pEnt);
    m_written[OdDbObjectOpener::stub(pEnt)->m_index] = 1;
  }

  // What may stand in a block name of a class name.
  static OdString blockNamePart(const OdString& name)
  {
    OdString part;
    for (int i = 0; i < name.getLength(); ++i)
    {
      const OdChar c = name[i];
      const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
      part += plain ? c : OdChar('_');
    }
    return part.isEmpty() ? OdString(L"OBJECT") : part;
  }

  // 62 (and 420 for a true colour); nothing for by layer.
  void colorItems(const OdCmColor& color)
  {
    if (color.isByLayer())
      return;
    if (color.isByBlock())
    {
      f().integer(62, 0);
      return;
    }
    const OdInt16 index = color.isForeground() ? OdInt16(7) : color.colorIndex();
    f().integer(62, index < 1 || index > 255 ? 7 : index);
    if (color.isByColor())
      f().integer(420, static_cast<OdInt64>(color.color() & 0xFFFFFF));
  }

  // The common part of an entity of a made block, with the traits it was drawn with.
  // Returns the handle it gave the entity.
  OdUInt64 partHead(const char* kind, const char* marker, OdUInt64 owner, const OdGiTraitsData& traits,
                    const OdDbEntity* pEnt)
  {
    record(kind);
    const OdUInt64 handle = newHandle();
    f().hex(5, handle);
    f().hex(330, owner);
    f().text(100, L"AcDbEntity");
    f().text(8, partLayer(traits, pEnt));
    const OdDbStub* linetype = traits.lineType;
    if (linetype && linetype == pEnt->linetypeId() && linetype != m_pDb->getLinetypeByLayerId())
      f().text(6, L"BYBLOCK");
    else if (linetype && linetype != m_pDb->getLinetypeByLayerId() && linetype != pEnt->linetypeId())
      f().text(6, OdDbSymbolTable::recordName(OdDbObjectId(const_cast<OdDbStub*>(linetype))));
    if (traits.trueColor == pEnt->entityColor() && !traits.trueColor.isByLayer())
      f().integer(62, 0);
    else
      colorItems(traits.trueColor);
    if (traits.lineWeight == pEnt->lineWeight() && traits.lineWeight != OdDb::kLnWtByLayer)
      f().integer(370, OdDb::kLnWtByBlock);
    else if (traits.lineWeight != OdDb::kLnWtByLayer)
      f().integer(370, traits.lineWeight);
    f().text(100, OdString(marker));
    return handle;
  }
  static OdString partLayer(const OdGiTraitsData& traits, const OdDbEntity* pEnt)
  {
    OdDbStub* layer = traits.layer;
    return !layer || layer == pEnt->layerId() ? OdString(L"0") : OdDbSymbolTable::recordName(OdDbObjectId(layer));
  }

  void drawnParts(const OdDbEntity* pEnt, OdUInt64 owner, OdGeExtents3d* pExtents)
  {
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pEnt, nullptr);
    if (pExtents)
    {
      const OdGeExtents3d drawn = rec.extents();
      addWrittenExtents(*pExtents, pEnt, &drawn);
    }
    // The faces of every shell and grid first: edges between them are told by all.
    OdDbDxfFeatureEdges features;
    for (const OdGiRecord r : rec.records())
      if (!r.deviceCoords && (r.kind == OdGiRecord::kShell || r.kind == OdGiRecord::kMesh) && r.mesh)
      {
        const OdGiRecordedMesh& m = *r.mesh;
        const OdInt32 nv = static_cast<OdInt32>(m.vertices.size());
        if (m.isMesh())
          features.addGrid(m.vertices.getPtr(), nv, m.rows, m.columns);
        else
          features.addShell(m.vertices.getPtr(), nv, m.faceList.getPtr(), static_cast<OdInt32>(m.faceList.size()),
                            m.faceVisibility.isEmpty() ? nullptr : m.faceVisibility.getPtr(), m.faceVisibility.size());
      }
    for (const OdGiRecord r : rec.records())
    {
      if (r.deviceCoords)
        continue;
      const OdGiTraitsData& traits = rec.traitsOf(r);
      const OdUInt32 n = r.points.size();
      switch (r.kind)
      {
      case OdGiRecord::kText:
        if (r.text && !r.text->text.isEmpty())
          drawnText(*r.text, owner, traits, pEnt);
        break;
      case OdGiRecord::kShell:
      case OdGiRecord::kMesh:
        if (r.mesh)
          drawnFaces(*r.mesh, owner, traits, pEnt, features);
        break;
      case OdGiRecord::kPolygon:
        if (r.filled && (n == 3 || n == 4))
        {
          const OdGePoint3d* p = r.points.getPtr();
          face(owner, traits, pEnt, p[0], p[1], p[2], n == 4 ? p[3] : p[2], 0);
        }
        else if (n >= 2)
          polyline(r.points.getPtr(), n, true, owner, traits, pEnt);
        break;
      case OdGiRecord::kPolyline:
      case OdGiRecord::kCircle:
      case OdGiRecord::kCircularArc:
      case OdGiRecord::kEllipArc:
      case OdGiRecord::kNurbs:
        if (n >= 2)
        {
          // A polyline that ends where it starts is closed.
          const bool closed = n > 2 && r.points.first() == r.points.last();
          polyline(r.points.getPtr(), closed ? n - 1 : n, closed, owner, traits, pEnt);
        }
        break;
      case OdGiRecord::kXline:
      case OdGiRecord::kRay:
        if (n >= 2 && r.points[0] != r.points[1])
        {
          const bool ray = r.kind == OdGiRecord::kRay;
          partHead(ray ? "RAY" : "XLINE", ray ? "AcDbRay" : "AcDbXline", owner, traits, pEnt);
          const OdGePoint3d& p = r.points[0];
          const OdGeVector3d d = (r.points[1] - p).normal();
          f().point(10, p.x, p.y, &p.z);
          f().point(11, d.x, d.y, &d.z);
        }
        break;
      default:
        break;
      }
    }
  }

  // A polyline of points: a light-weight one where they lie in one plane
  // parallel to XY, else a 3D polyline.
  void polyline(const OdGePoint3d* p, OdUInt32 n, bool closed, OdUInt64 owner, const OdGiTraitsData& traits,
                const OdDbEntity* pEnt)
  {
    bool flat = true;
    for (OdUInt32 i = 1; i < n && flat; ++i)
      flat = p[i].z == p[0].z;
    if (flat)
    {
      partHead("LWPOLYLINE", "AcDbPolyline", owner, traits, pEnt);
      f().integer(90, n);
      f().integer(70, closed ? 1 : 0);
      if (p[0].z != 0.0)
        f().real(38, p[0].z);
      for (OdUInt32 i = 0; i < n; ++i)
        f().point(10, p[i].x, p[i].y, nullptr);
      return;
    }
    const OdUInt64 handle = partHead("POLYLINE", "AcDb3dPolyline", owner, traits, pEnt);
    f().integer(66, 1);
    f().point(10, 0.0, 0.0, &kZero);
    f().integer(70, 8 | (closed ? 1 : 0));
    const OdString layer = partLayer(traits, pEnt);
    for (OdUInt32 i = 0; i < n; ++i)
    {
      record("VERTEX");
      f().hex(5, newHandle());
      f().hex(330, handle);
      f().text(100, L"AcDbEntity");
      f().text(8, layer);
      f().text(100, L"AcDbVertex");
      f().text(100, L"AcDb3dPolylineVertex");
      f().point(10, p[i].x, p[i].y, &p[i].z);
      f().integer(70, 32);
    }
    record("SEQEND");
    f().hex(5, newHandle());
    f().hex(330, handle);
    f().text(100, L"AcDbEntity");
    f().text(8, layer);
  }

  // A 3D face of three or four corners (the fourth repeating the third for
  // three), flags the edges that are not drawn (1, 2, 4, 8).
  void face(OdUInt64 owner, const OdGiTraitsData& traits, const OdDbEntity* pEnt, const OdGePoint3d& a,
            const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d, int hiddenEdges)
  {
    partHead("3DFACE", "AcDbFace", owner, traits, pEnt);
    f().point(10, a.x, a.y, &a.z);
    f().point(11, b.x, b.y, &b.z);
    f().point(12, c.x, c.y, &c.z);
    f().point(13, d.x, d.y, &d.z);
    if (hiddenEdges)
      f().integer(70, hiddenEdges);
  }

  // A shell's faces (the visible ones) or a mesh's quadrilaterals as
  // polyface meshes; faces of more corners, or with holes, as triangles whose
  // inner edges are not drawn. Edges the shell hides stay hidden, and so do
  // those that are no feature edge (OdDbDxfFeatureEdges).
  void drawnFaces(const OdGiRecordedMesh& m, OdUInt64 owner, const OdGiTraitsData& traits, const OdDbEntity* pEnt,
                  OdDbDxfFeatureEdges& features)
  {
    const OdGePoint3d* v = m.vertices.getPtr();
    const OdInt32 nv = static_cast<OdInt32>(m.vertices.size());
    if (m.isMesh())
    {
      Faces out;
      for (OdInt32 i = 0; i + 1 < m.rows; ++i)
        for (OdInt32 j = 0; j + 1 < m.columns; ++j)
        {
          const OdInt32 k = i * m.columns + j;
          const OdInt32 q[4] = {k, k + 1, k + m.columns + 1, k + m.columns};
          if (q[2] >= nv)
            continue;
          int flags = 0;
          for (int e = 0; e < 4; ++e)
            flags |= features.shows(v[q[e]], v[q[(e + 1) % 4]]) ? 0 : 1 << e;
          out.add(v, q, 4, flags);
        }
      polyfaces(out, owner, traits, pEnt, features);
      return;
    }
    const OdUInt8* edgeVisible = m.edgeVisibility.isEmpty() ? nullptr : m.edgeVisibility.getPtr();
    const OdUInt32 edges = m.edgeVisibility.size();
    const OdUInt8* faceVisible = m.faceVisibility.isEmpty() ? nullptr : m.faceVisibility.getPtr();
    const OdUInt32 faces = m.faceVisibility.size();
    Faces out;
    OdUInt32 edge = 0;
    auto hidden = [&](OdUInt32 e) { return edgeVisible && e < edges && edgeVisible[e] == kOdGiInvisible; };
    auto inRange = [&](const OdInt32* loop, OdInt32 count) {
      for (OdInt32 i = 0; i < count; ++i)
        if (loop[i] < 0 || loop[i] >= nv)
          return false;
      return true;
    };
    std::vector<std::vector<OdInt32>> loops;
    std::vector<OdInt32> triangles;
    odgiForEachShellFace(static_cast<OdInt32>(m.faceList.size()), m.faceList.getPtr(),
                         [&](OdInt32 index, const OdInt32* p, OdInt32 size) {
      const OdUInt32 firstEdge = edge;
      for (OdInt32 i = 0; i < size; i += std::abs(p[i]) + 1)
        edge += static_cast<OdUInt32>(std::abs(p[i]));
      if (faceVisible && static_cast<OdUInt32>(index) < faces && faceVisible[index] == kOdGiInvisible)
        return;
      const OdInt32 count = p[0];
      if (size == count + 1 && (count == 3 || count == 4) && inRange(p + 1, count))
      {
        int flags = 0;
        for (int i = 0; i < count; ++i)
          if (hidden(firstEdge + i) || !features.shows(v[p[1 + i]], v[p[1 + (i + 1) % count]]))
            flags |= 1 << i;
        out.add(v, p + 1, count, flags);
        return;
      }
      loops.clear();
      for (OdInt32 i = 0; i < size; i += std::abs(p[i]) + 1)
      {
        const OdInt32 k = std::abs(p[i]);
        if (i + 1 + k > size)
          break;
        if (!inRange(p + i + 1, k))
          return;
        loops.emplace_back(p + i + 1, p + i + 1 + k);
      }
      if (loops.empty() || loops[0].size() < 3)
        return;
      const OdGeVector3d normal = odgiLoopNormal(v, loops[0].data(), static_cast<int>(loops[0].size()));
      if (normal.isZeroLength())
        return;
      triangles.clear();
      odgiTriangulateFace(v, loops, normal, triangles);
      // The edges of the face's loops, to tell them from the inner ones.
      std::unordered_set<OdUInt64> outline;
      for (const std::vector<OdInt32>& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i)
        {
          const OdUInt32 a = static_cast<OdUInt32>(loop[i]), b = static_cast<OdUInt32>(loop[(i + 1) % loop.size()]);
          outline.insert((static_cast<OdUInt64>(std::min(a, b)) << 32) | std::max(a, b));
        }
      for (size_t t = 0; t + 2 < triangles.size(); t += 3)
      {
        const OdInt32* c = triangles.data() + t;
        int flags = 0;
        for (int i = 0; i < 3; ++i)
        {
          const OdUInt32 a = static_cast<OdUInt32>(c[i]), b = static_cast<OdUInt32>(c[(i + 1) % 3]);
          if (!outline.count((static_cast<OdUInt64>(std::min(a, b)) << 32) | std::max(a, b)) ||
              !features.shows(v[c[i]], v[c[(i + 1) % 3]]))
            flags |= 1 << i;
        }
        out.add(v, c, 3, flags);
      }
    });
    polyfaces(out, owner, traits, pEnt, features);
  }

  // Faces of three or four corners, each with the edges it hides (bit i:
  // from corner i to the next).
  struct Faces
  {
    std::vector<OdGePoint3d> corners;  // four a face, the fourth unused for a triangle
    std::vector<int> counts, hidden;
    void add(const OdGePoint3d* v, const OdInt32* at, int count, int flags)
    {
      for (int i = 0; i < 4; ++i)
        corners.push_back(v[at[std::min(i, count - 1)]]);
      counts.push_back(count);
      hidden.push_back(flags);
    }
  };

  // Faces as polyface meshes (no more than a mesh's counts can hold each),
  // every edge hidden (a negative corner number); the edges that show as
  // lines, once each, which the readers that draw no polyface mesh show too.
  // No edge is drawn twice, by the mesh and by a line.
  void polyfaces(const Faces& faces, OdUInt64 owner, const OdGiTraitsData& traits, const OdDbEntity* pEnt,
                 OdDbDxfFeatureEdges& features)
  {
    const size_t n = faces.counts.size();
    const OdString layer = partLayer(traits, pEnt);
    std::unordered_map<OdGePoint3d, int, OdDbDxfFeatureEdges::PointHash, OdDbDxfFeatureEdges::PointEqual> number;
    std::vector<const OdGePoint3d*> vertices;
    std::vector<int> corners;  // four a face
    for (size_t first = 0; first < n;)
    {
      number.clear();
      vertices.clear();
      corners.clear();
      size_t end = first;
      for (; end < n && vertices.size() + 4 <= 32767 && end - first < 32767; ++end)
        for (int i = 0; i < 4; ++i)
        {
          const OdGePoint3d& p = faces.corners[end * 4 + size_t(i)];
          const auto placed = number.emplace(p, int(vertices.size()) + 1);
          if (placed.second)
            vertices.push_back(&p);
          corners.push_back(placed.first->second);
        }
      const OdUInt64 handle = partHead("POLYLINE", "AcDbPolyFaceMesh", owner, traits, pEnt);
      f().integer(66, 1);
      f().point(10, 0.0, 0.0, &kZero);
      f().integer(70, 64);
      f().integer(71, static_cast<OdInt32>(vertices.size()));
      f().integer(72, static_cast<OdInt32>(end - first));
      for (const OdGePoint3d* p : vertices)
      {
        meshVertexHead(handle, layer, false, L"AcDbPolyFaceMeshVertex");
        f().point(10, p->x, p->y, &p->z);
        f().integer(70, 192);
      }
      for (size_t k = first; k < end; ++k)
      {
        meshVertexHead(handle, layer, false, nullptr);
        f().point(10, 0.0, 0.0, &kZero);
        f().integer(70, 128);
        for (int i = 0; i < faces.counts[k]; ++i)
        {
          const int corner = corners[(k - first) * 4 + size_t(i)];
          const bool line = faces.corners[k * 4 + size_t(i)] !=
                            faces.corners[k * 4 + size_t((i + 1) % faces.counts[k])];
          f().integer(71 + i, faces.hidden[k] & (1 << i) || line ? -corner : corner);
        }
      }
      record("SEQEND");
      f().hex(5, newHandle());
      f().hex(330, handle);
      f().text(100, L"AcDbEntity");
      f().text(8, layer);
      first = end;
    }
    for (size_t k = 0; k < n; ++k)
      for (int i = 0; i < faces.counts[k]; ++i)
      {
        const OdGePoint3d& a = faces.corners[k * 4 + size_t(i)];
        const OdGePoint3d& b = faces.corners[k * 4 + size_t((i + 1) % faces.counts[k])];
        if (!(faces.hidden[k] & (1 << i)) && a != b && features.claim(a, b))
        {
          partHead("LINE", "AcDbLine", owner, traits, pEnt);
          f().point(10, a.x, a.y, &a.z);
          f().point(11, b.x, b.y, &b.z);
        }
      }
  }

  // A text in its plane: position and rotation in the plane's coordinates
  // (the arbitrary axes of its normal), with its height, width and slant.
  void drawnText(const OdGiRecordedText& t, OdUInt64 owner, const OdGiTraitsData& traits, const OdDbEntity* pEnt)
  {
    if (!(t.height > 0.0))
      return;
    partHead("TEXT", "AcDbText", owner, traits, pEnt);
    const OdGeVector3d normal = t.normal.isZeroLength() ? OdGeVector3d::kZAxis : t.normal;
    const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(normal);
    const OdGePoint3d at = t.position;
    OdGePoint3d p = at;
    OdGeVector3d d = t.direction;
    const bool upright = normal.isParallelTo(OdGeVector3d::kZAxis) && normal.z > 0;
    if (!upright)
    {
      p.transformBy(toPlane);
      d.transformBy(toPlane);
    }
    f().point(10, p.x, p.y, &p.z);
    f().real(40, t.height);
    f().text(1, t.text);
    const double rotation = std::atan2(d.y, d.x) * kRadToDeg;
    if (rotation != 0.0)
      f().real(50, rotation, 15);
    if (t.widthFactor > 0.0 && t.widthFactor != 1.0)
      f().real(41, t.widthFactor);
    if (t.oblique != 0.0)
      f().real(51, t.oblique * kRadToDeg, 15);
    if (!upright)
      f().point(210, normal.x, normal.y, &normal.z);
    f().text(100, L"AcDbText");
  }

  void entities()
  {
    f().beginSection("ENTITIES");
    OdDbBlockTableRecordPtr pModel = OdDbBlockTableRecord::cast(m_pDb->getModelSpaceId().openObject());
    if (!pModel.isNull())
      blockEntities(pModel, false, m_options.drawnForOtherPrograms ? &m_writtenExtents : nullptr);
    OdDbBlockTableRecordPtr pPaper = OdDbBlockTableRecord::cast(entitiesPaperSpace().openObject());
    if (!pPaper.isNull())
      blockEntities(pPaper, true);
    f().endSection();
  }

  // The paper space whose entities go into ENTITIES: readers take those for
  // the block named "*Paper_Space" (the other layouts' go in their blocks),
  // whichever layout is current.
  OdDbObjectId entitiesPaperSpace() const
  {
    OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(m_pDb->getBlockTableId().openObject());
    const OdDbObjectId named = pTable.isNull() ? OdDbObjectId() : pTable->getAt(ODDB_PAPER_SPACE);
    return named.isNull() ? m_pDb->getPaperSpaceId() : named;
  }

  // With pExtents, those of what is written are summed there.
  void blockEntities(const OdDbBlockTableRecord* pBlock, bool paperSpace, OdGeExtents3d* pExtents = nullptr)
  {
    const OdUInt64 owner = handleOf(pBlock);
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (pEnt.isNull())
        continue;
      m_pFiler->setPaperSpace(paperSpace);
      entity(pEnt, owner, paperSpace, pExtents);
    }
    m_pFiler->setPaperSpace(false);
  }

  // What an entity is of those that name a block or are followed by more
  // records, by its type: objects of one type give the same answers.
  enum Kind : unsigned
  {
    kReference = 1,
    kDimension = 2,
    kPolyline = 4,
    kFaceMesh = 8,
    kGridMesh = 16
  };
  unsigned kindOf(const OdDbEntity* pEnt)
  {
    const std::type_info* pType = &typeid(*pEnt);
    if (pType == m_lastType)
      return m_lastKind;
    auto it = m_kinds.find(pType);
    if (it == m_kinds.end())
    {
      unsigned kind = 0;
      if (dynamic_cast<const OdDbBlockReference*>(pEnt))
        kind |= kReference;
      if (dynamic_cast<const OdDbDimension*>(pEnt))
        kind |= kDimension;
      if (dynamic_cast<const OdDb2dPolyline*>(pEnt) || dynamic_cast<const OdDb3dPolyline*>(pEnt))
        kind |= kPolyline;
      if (dynamic_cast<const OdDbPolyFaceMesh*>(pEnt))
        kind |= kFaceMesh;
      if (dynamic_cast<const OdDbPolygonMesh*>(pEnt))
        kind |= kGridMesh;
      it = m_kinds.emplace(pType, kind).first;
    }
    m_lastType = pType;
    m_lastKind = it->second;
    return m_lastKind;
  }

  void entity(const OdDbEntity* pEnt, OdUInt64 owner, bool paperSpace, OdGeExtents3d* pExtents = nullptr)
  {
    // What other programs do not know comes with what it draws, or as that alone.
    if (!knownToOthers(pEnt) && m_options.drawnForOtherPrograms)
    {
      drawnEntity(pEnt, owner, paperSpace, pExtents);
      return;
    }
    if (pExtents)
      addWrittenExtents(*pExtents, pEnt);
    if (!pEnt->isAProxy() && !knownToOthers(pEnt))
    {
      m_proxyGraphics.make(pEnt, m_graphics);
      m_pFiler->setGraphics(&m_graphics);
    }
    else if (!pEnt->isAProxy() && !m_pImpl->m_keptProxyGraphics.empty())
    {
      // Those the file gave it, while it is as it was read (a proxy keeps them in its items).
      auto kept = m_pImpl->m_keptProxyGraphics.find(OdDbObjectOpener::stub(pEnt));
      if (kept != m_pImpl->m_keptProxyGraphics.end())
      {
        m_graphics = kept->second;
        m_pFiler->setGraphics(&m_graphics);
      }
    }
    const unsigned kind = kindOf(pEnt);
    const OdDbBlockReference* pRef = kind & kReference ? dynamic_cast<const OdDbBlockReference*>(pEnt) : nullptr;
    // A block reference names its block: one whose block is gone has no
    // name to be written under, and no reader takes it.
    if (pRef)
    {
      const OdDbObjectId block = pRef->blockTableRecord();
      if (block.isNull() || block.isErased() || OdDbBlockTableRecord::cast(block.openObject()).isNull())
        return;
    }
    if (const OdDbDimension* pDim = kind & kDimension ? dynamic_cast<const OdDbDimension*>(pEnt) : nullptr)
    {
      const OdDbObjectId block = pDim->dimBlockId();
      if (block.isNull() || block.isErased() || OdDbBlockTableRecord::cast(block.openObject()).isNull())
        m_pFiler->setNextBlockName(madeDimensionBlock(pDim));
    }
    object(pEnt, owner);
    const OdUInt64 handle = handleOf(pEnt);
    // What follows the entity: attributes, vertices, and their SEQEND.
    bool sequence = false;
    if (pRef)
    {
      for (const OdDbObjectId& id : pRef->attributeIds())
      {
        OdDbEntityPtr pAttr = OdDbEntity::cast(id.openObject());
        if (pAttr.isNull())
          continue;
        m_pFiler->setPaperSpace(paperSpace);
        object(pAttr, handle);
        sequence = true;
      }
    }
    else if (kind & kPolyline)
    {
      const OdDb2dPolyline* p2d = dynamic_cast<const OdDb2dPolyline*>(pEnt);
      OdDbObjectIteratorPtr it = p2d ? p2d->vertexIterator() : static_cast<const OdDb3dPolyline*>(pEnt)->vertexIterator();
      for (; !it->done(); it->step())
      {
        OdDbEntityPtr pVertex = it->entity();
        if (pVertex.isNull())
          continue;
        f().text(0, L"VERTEX");
        f().hex(5, newHandle());
        f().hex(330, handle);
        m_pFiler->setPaperSpace(paperSpace);
        pVertex->dxfOutFields(m_pFiler.get());
      }
      sequence = true;
    }
    else if (const OdDbPolyFaceMesh* pFaces = kind & kFaceMesh ? dynamic_cast<const OdDbPolyFaceMesh*>(pEnt) : nullptr)
    {
      const OdString layer = pEnt->layer();
      for (OdInt32 i = 0; i < pFaces->numVertices(); ++i)
      {
        OdGePoint3d p;
        pFaces->getVertexAt(i, p);
        meshVertexHead(handle, layer, paperSpace, L"AcDbPolyFaceMeshVertex");
        f().point(10, p.x, p.y, &p.z);
        f().integer(70, 192);
      }
      for (OdInt32 i = 0; i < pFaces->numFaces(); ++i)
      {
        OdInt16 index[4];
        pFaces->getFaceAt(i, index);
        meshVertexHead(handle, layer, paperSpace, nullptr, pFaces->faceColorIndex(i));
        f().point(10, 0.0, 0.0, &kZero);
        f().integer(70, 128);
        for (int k = 0; k < 4; ++k)
          if (k < 3 || index[k] != 0)
            f().integer(71 + k, index[k]);
      }
      sequence = true;
    }
    else if (const OdDbPolygonMesh* pGrid = kind & kGridMesh ? dynamic_cast<const OdDbPolygonMesh*>(pEnt) : nullptr)
    {
      const OdString layer = pEnt->layer();
      for (OdInt16 m = 0; m < pGrid->mSize(); ++m)
        for (OdInt16 n = 0; n < pGrid->nSize(); ++n)
        {
          OdGePoint3d p;
          pGrid->getVertexAt(m, n, p);
          meshVertexHead(handle, layer, paperSpace, L"AcDbPolygonMeshVertex");
          f().point(10, p.x, p.y, &p.z);
          f().integer(70, 64);
        }
      sequence = true;
    }
    m_pFiler->setPaperSpace(false);
    if (sequence)
    {
      record("SEQEND");
      f().hex(5, newHandle());
      f().hex(330, handle);
      f().text(100, L"AcDbEntity");
      if (paperSpace)
        f().integer(67, 1);
      f().text(8, pEnt->layer());
    }
  }

  // A VERTEX of a mesh up to its own data: a vertex (its kind of vertex
  // named) or a face record (none named).
  void meshVertexHead(OdUInt64 mesh, const OdString& layer, bool paperSpace, const OdChar* vertexKind,
                      OdInt16 colorIndex = 256)
  {
    record("VERTEX");
    f().hex(5, newHandle());
    f().hex(330, mesh);
    f().text(100, L"AcDbEntity");
    if (paperSpace)
      f().integer(67, 1);
    f().text(8, layer);
    if (colorIndex != 256)
      f().integer(62, colorIndex);
    if (vertexKind)
    {
      f().text(100, L"AcDbVertex");
      f().text(100, vertexKind);
    }
    else
      f().text(100, L"AcDbFaceRecord");
  }

  // ---- OBJECTS ----
  void objects()
  {
    f().beginSection("OBJECTS");
    OdDbObjectPtr pNod = m_pDb->getNamedObjectsDictionaryId().openObject();
    if (pNod.isNull())
      throw OdError(eInvalidDrawing, L"the drawing has no named object dictionary; it was not saved");
    object(pNod, 0);
    OdDbDrawingFormat::OwnedObjects owned(m_pImpl);
    for (OdUInt32 i = 0; i < m_pImpl->numStubs(); ++i)
    {
      OdDbStub* pStub = m_pImpl->stubAt(i);
      OdDbObject* pObj = pStub->m_pObject;
      if (!pObj || pStub->isErased() || i >= m_written.size() || m_written[i] || !owned.kept(pStub))
        continue;
      if (pObj->isKindOf(OdDbEntity::desc()) || pObj->isKindOf(OdDbSymbolTable::desc()) ||
          pObj->isKindOf(OdDbSymbolTableRecord::desc()))
        continue;
      const OdDbStub* pOwner = OdDbObjectOpener::ownerStub(pObj);
      object(pObj, pOwner ? pOwner->m_handle.value() : 0);
    }
    f().endSection();
  }

  struct Named
  {
    OdString name;
    size_t classIndex;
  };

  OdDbDatabase* m_pDb;
  OdDbDatabaseImpl* m_pImpl;
  bool m_ac1015;
  OdDbDxfWriting::ModellerData m_modeller;
  OdDbDxfFile::WriteOptions m_options;
  OdSmartPtr<TextFiler> m_pFiler;
  // The text from TABLES on: up to the end of the block records, up to the
  // end of the blocks, the rest.
  TextOut m_body[3];
  OdUInt64 m_nextHandle = 1;
  std::vector<OdUInt8> m_written;
  std::unordered_map<const OdRxClass*, Named> m_names;
  std::unordered_map<std::wstring, Named> m_proxyNames;
  std::unordered_set<std::wstring> m_takenNames;
  std::vector<ClassUse> m_classes;
  ProxyGraphics m_proxyGraphics;
  std::vector<OdUInt8> m_graphics;
  // Blocks made for dimensions without one, and their records.
  TextOut m_madeBlocks, m_madeRecords;
  OdUInt64 m_blockTable = 0;
  OdUInt32 m_madeBlockCount = 0;
  std::unordered_set<std::wstring> m_madeNames;
  OdDbSymbolTablePtr m_pBlocks;
  std::unordered_map<const OdRxClass*, bool> m_known;
  OdGeExtents3d m_writtenExtents;  // of model space as exported
  std::unordered_map<const std::type_info*, unsigned> m_kinds;
  const std::type_info* m_lastType = nullptr;
  unsigned m_lastKind = 0;
};
} // namespace

namespace OdDbDxfFile
{
OdString recordNameOf(const OdDbObject* pObj)
{
  for (OdRxClass* pClass = pObj->isA(); pClass; pClass = pClass->myParent())
  {
    const OdString name = pClass->dxfName();
    if (!name.isEmpty())
      return name;
  }
  OdString name = pObj->isA() ? pObj->isA()->name() : OdString(OD_T("OBJECT"));
  if (name.left(4) == OD_T("OdDb") || name.left(4) == OD_T("AcDb"))
    name = name.mid(4);
  return name.makeUpper();
}

namespace
{
// The generation a file of the 2013 one is written as: the 2000 one
// (text) when modeller text of the older generations does not convert to
// the binary form, so that every reader finds the data; told once.
OdDb::DwgVersion generationFor(OdDbDatabase* pDb, OdDb::DwgVersion version)
{
  OdString why;
  if (version <= OdDb::kDHL_1800 || OdDbDxfWriting::ModellerData::textConverts(pDb, why))
    return version;
  if (pDb->appServices())
    pDb->appServices()->warning(
      L"DXF: written as R2000 (AC1015), the generation whose text form the drawing's modeller data has (" + why +
      L")");
  return OdDb::kDHL_1015;
}
} // namespace

void write(OdDbDatabase* pDb, std::string& out, OdDb::DwgVersion version, const WriteOptions& options)
{
  std::string text;
  DxfWriter writer(pDb, generationFor(pDb, version), options);
  writer.write([&text](const char* p, size_t n) { text.append(p, n); });
  out.swap(text);
}

void write(OdDbDatabase* pDb, const std::function<void(const char*, size_t)>& put, OdDb::DwgVersion version,
           const WriteOptions& options)
{
  DxfWriter writer(pDb, generationFor(pDb, version), options);
  writer.write(put);
}

bool isBuiltInRecord(const OdString& name)
{
  static const std::unordered_set<std::wstring> names = {
    L"LINE",      L"POINT",       L"CIRCLE",      L"ARC",        L"TEXT",      L"SHAPE",      L"BLOCK",
    L"ENDBLK",    L"INSERT",      L"ATTDEF",      L"ATTRIB",     L"SEQEND",    L"POLYLINE",   L"VERTEX",
    L"3DFACE",    L"SOLID",       L"TRACE",       L"DIMENSION",  L"VIEWPORT",  L"ELLIPSE",    L"SPLINE",
    L"REGION",    L"3DSOLID",     L"BODY",        L"RAY",        L"XLINE",     L"MTEXT",      L"LEADER",
    L"TOLERANCE", L"MLINE",       L"LWPOLYLINE",  L"HATCH",      L"DICTIONARY", L"XRECORD",   L"GROUP",
    L"MLINESTYLE", L"BLOCK_RECORD", L"LAYER",     L"LTYPE",      L"STYLE",     L"VIEW",       L"UCS",
    L"VPORT",     L"APPID",       L"DIMSTYLE",    L"TABLE",      L"ACAD_PROXY_ENTITY", L"ACAD_PROXY_OBJECT",
    L"OLEFRAME",  L"OLE2FRAME",   L"LAYOUT",      L"PLOTSETTINGS"};
  return names.count(name.c_str()) != 0;
}

bool isPlatformClass(const OdRxClass* pClass)
{
  const OdString prefix = pClass->name().left(4);
  return prefix == OD_T("OdDb") || prefix == OD_T("AcDb");
}
} // namespace OdDbDxfFile
