// Reading a DXF file: the CLASSES section, and the class each record is made of.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
void DxfReader::classes(const Section& s)
{
  for (const Record& r : s.records)
  {
    if (r.name() != "CLASS")
      continue;
    try
    {
      const OdString dxfName = name(r, 1), cpp = name(r, 2);
      const Tag* entity = r.find(281, true);
      const Tag* flags = r.find(90, true);
      m_classes[std::string(dxfName.toUtf8())] =
        FileClass{cpp, entity && integer(*entity) != 0, name(r, 3), flags ? OdUInt32(integer(*flags)) : 0};
    }
    catch (const OdError& e)
    {
      // Its records are read by the registered class of their name, or kept as proxies.
      repaired(r.line(), "CLASS records skipped", faultOf(e));
    }
  }
}

// The class of a record: the file's CLASSES, else the registered class of that DXF name.
OdRxClass* DxfReader::classOf(const Record& r, bool& proxyEntity)
{
  const std::string recordName(trimmed(r.name()));
  proxyEntity = false;
  auto fc = m_classes.find(recordName);
  if (fc != m_classes.end())
  {
    proxyEntity = fc->second.isEntity;
    OdRxClass* pClass = OdRxClass::cast(odrxClassDictionary()->getAt(fc->second.cppName)).get();
    if (pClass && pClass->isDerivedFrom(OdDbObject::desc()))
      return pClass;
  }
  if (recordName == "DIMENSION")
    return byName(dimensionClassOf(r));
  if (recordName == "INSERT")
    return byName(isGridReference(r) ? L"OdDbMInsertBlock" : L"OdDbBlockReference");
  if (recordName == "POLYLINE")
  {
    const Tag* flags = r.find(70, true);
    const OdInt64 f = flags ? integer(*flags) : 0;
    return byName((f & 64) ? L"OdDbPolyFaceMesh" : (f & 16) ? L"OdDbPolygonMesh" : (f & 8) ? L"OdDb3dPolyline"
                                                                                          : L"OdDb2dPolyline");
  }
  auto it = byDxfName().find(recordName);
  return it == byDxfName().end() ? nullptr : it->second;
}

// classOf, remembered by record name where the name alone decides.
OdRxClass* DxfReader::classOfRecord(const Record& r, bool& proxyEntity)
{
  const std::string_view name = trimmed(r.name());
  if (name == "DIMENSION" || name == "POLYLINE")
    return classOf(r, proxyEntity);
  if (name == "INSERT")
  {
    // A reference, or one in rows and columns: each class found once.
    const int grid = isGridReference(r) ? 1 : 0;
    if (!m_referenceClass[grid])
      m_referenceClass[grid] = classOf(r, m_referenceProxy[grid]);
    proxyEntity = m_referenceProxy[grid];
    return m_referenceClass[grid];
  }
  auto it = m_classOfName.find(std::string(name));
  if (it != m_classOfName.end())
  {
    auto fc = m_classes.find(it->first);
    proxyEntity = fc != m_classes.end() && fc->second.isEntity;
    return it->second;
  }
  OdRxClass* pClass = classOf(r, proxyEntity);
  m_classOfName.emplace(std::string(name), pClass);
  return pClass;
}

// The kind of a dimension: its last subclass after the common one, else
// (files without subclasses) its type.
const OdChar* DxfReader::dimensionClassOf(const Record& r) const
{
  static const OdChar* const kinds[] = {L"OdDbRotatedDimension",     L"OdDbAlignedDimension",
                                        L"OdDb2LineAngularDimension", L"OdDbDiametricDimension",
                                        L"OdDbRadialDimension",       L"OdDb3PointAngularDimension",
                                        L"OdDbOrdinateDimension"};
  const Tag* last = nullptr;
  int markers = 0;
  for (const Tag* t = r.begin + 1; t < r.end && t->code() != 1001; ++t)
    if (t->code() == 100)
    {
      ++markers;
      last = t;
    }
  if (markers >= 3)
  {
    const std::string_view marker = trimmed(last->value());
    for (const OdChar* kind : kinds)
      if (marker.substr(0, 4) == "AcDb" && OdString(kind).mid(4).toUtf8() == marker.substr(4))
        return kind;
  }
  const Tag* type = r.find(70, true);
  const OdInt64 kind = type ? (integer(*type) & 15) : 0;
  return kind >= 0 && kind <= 6 ? kinds[kind] : kinds[0];
}

OdRxClass* DxfReader::byName(const OdString& name)
{
  return OdRxClass::cast(odrxClassDictionary()->getAt(name)).get();
}

// The registered database classes by DXF name; the platform's own class
// where several share one.
const std::unordered_map<std::string, OdRxClass*>& DxfReader::byDxfName()
{
  if (m_byDxfName.empty())
  {
    for (OdRxDictionaryIteratorPtr it = odrxClassDictionary()->newIterator(); !it->done(); it->next())
    {
      OdRxClass* pClass = OdRxClass::cast(it->object()).get();
      if (!pClass || !pClass->isDerivedFrom(OdDbObject::desc()) || pClass->dxfName().isEmpty())
        continue;
      const std::string dxf = pClass->dxfName().toUtf8();
      auto found = m_byDxfName.find(dxf);
      const bool platform = pClass->name().left(4) == OD_T("OdDb");
      if (found == m_byDxfName.end() || (platform && found->second->name().left(4) != OD_T("OdDb")))
        m_byDxfName[dxf] = pClass;
    }
  }
  return m_byDxfName;
}

OdDbObjectPtr DxfReader::create(const Record& r, bool wantEntity)
{
  bool proxyEntity = false;
  OdRxClass* pClass = classOfRecord(r, proxyEntity);
  OdDbObjectPtr pObj;
  if (pClass)
    pObj = OdDbObject::cast(pClass->create());
  if (pObj.isNull() || (wantEntity != pObj->isKindOf(OdDbEntity::desc())))
    makeProxy(r, wantEntity, pObj);
  return pObj;
}

OdDbProxyData& DxfReader::makeProxy(const Record& r, bool entity, OdDbObjectPtr& pObj)
{
  // Kept as a proxy of what it stands for.
  const OdString dxfName(std::string(trimmed(r.name())).c_str());
  auto fc = m_classes.find(std::string(trimmed(r.name())));
  OdDbProxyData* pData = &odDbNewProxy(entity, pObj);
  pData->originalDxfName = dxfName;
  pData->originalClassName = fc != m_classes.end() ? fc->second.cppName : dxfName;
  if (fc != m_classes.end())
  {
    pData->applicationDescription = fc->second.appName;
    pData->dxfProxyFlags = fc->second.proxyFlags;
  }
  return *pData;
}
// A reference placed in rows and columns: its AcDbMInsertBlock section, or
// (files without markers, and other writers that put the grid in the
// reference's own section) more than one row or column.
bool DxfReader::isGridReference(const Record& r) const
{
  // One pass: the marker before the extended data, the first 70 and 71 anywhere.
  const Tag* counts[2] = {nullptr, nullptr};
  bool extended = false;
  for (const Tag* t = r.begin + 1; t < r.end; ++t)
  {
    const int code = t->code();
    if (code == 1001)
      extended = true;
    else if (code == 100 && !extended && trimmed(t->value()) == "AcDbMInsertBlock")
      return true;
    else if ((code == 70 || code == 71) && !counts[code - 70])
      counts[code - 70] = t;
  }
  double count = 0.0;
  for (const Tag* t : counts)
    if (t && realOf(*t, count) && count > 1.0)
      return true;
  return false;
}
} // namespace OdDbDxfReading
