// Dimensions, annotation objects, data objects and data-holder entities:
// filing through the drawing file, undo and clone; DXF data; geometry.
#include "../../tests/OdDbServicesTestUtils.h"
#include "OdDb3dSolid.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbChainTestUtils.h"
#include "OdDbEntityTestFixture.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbOsnapPointRef.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbDxfFiler.h"
#include "OdDbFace.h"
#include "OdDbField.h"
#include "OdDbGeometricEntities.h"
#include "OdDbGroup.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbMaterial.h"
#include "OdDbPlaceHolder.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSection.h"
#include "OdDbSortentsTable.h"
#include "OdDbSubDMesh.h"
#include "OdDbTable.h"
#include "OdDbVisualStyle.h"
#include "OdError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const double kPi = 3.141592653589793;
const double kTol = 1e-9;

// A filer that writes every field as text (references as handles).
class FieldDumpFiler : public OdDbDwgFiler
{
public:
  std::ostringstream out;
  OdDbDatabase* pDb = nullptr;

  OdDb::FilerType filerType() const override { return OdDb::kFileFiler; }
  OdDbDatabase* database() const override { return pDb; }
  void seek(OdInt64, OdDb::FilerSeekType) override {}
  OdUInt64 tell() const override { return 0; }

  [[noreturn]] static void noRead() { throw OdError(eNotApplicable); }
  bool rdBool() override { noRead(); }
  OdInt8 rdInt8() override { noRead(); }
  OdUInt8 rdUInt8() override { noRead(); }
  OdInt16 rdInt16() override { noRead(); }
  OdUInt16 rdUInt16() override { noRead(); }
  OdInt32 rdInt32() override { noRead(); }
  OdUInt32 rdUInt32() override { noRead(); }
  OdInt64 rdInt64() override { noRead(); }
  OdUInt64 rdUInt64() override { noRead(); }
  double rdDouble() override { noRead(); }
  OdString rdString() override { noRead(); }
  void rdBytes(void*, OdUInt32) override { noRead(); }
  void* rdAddress() override { noRead(); }
  OdGePoint2d rdPoint2d() override { noRead(); }
  OdGePoint3d rdPoint3d() override { noRead(); }
  OdGeVector2d rdVector2d() override { noRead(); }
  OdGeVector3d rdVector3d() override { noRead(); }
  OdGeScale3d rdScale3d() override { noRead(); }
  double rdThickness() override { noRead(); }
  OdGeVector3d rdExtrusion() override { noRead(); }
  OdDbHandle rdDbHandle() override { noRead(); }
  OdDbObjectId rdSoftOwnershipId() override { noRead(); }
  OdDbObjectId rdHardOwnershipId() override { noRead(); }
  OdDbObjectId rdSoftPointerId() override { noRead(); }
  OdDbObjectId rdHardPointerId() override { noRead(); }

  void wrBool(bool v) override { out << "b" << v << ' '; }
  void wrInt8(OdInt8 v) override { out << "i" << int(v) << ' '; }
  void wrUInt8(OdUInt8 v) override { out << "u" << int(v) << ' '; }
  void wrInt16(OdInt16 v) override { out << "i" << v << ' '; }
  void wrUInt16(OdUInt16 v) override { out << "u" << v << ' '; }
  void wrInt32(OdInt32 v) override { out << "i" << v << ' '; }
  void wrUInt32(OdUInt32 v) override { out << "u" << v << ' '; }
  void wrInt64(OdInt64 v) override { out << "i" << v << ' '; }
  void wrUInt64(OdUInt64 v) override { out << "u" << v << ' '; }
  void wrDouble(double v) override { out << "d" << v << ' '; }
  void wrString(const OdString& v) override { out << '"' << v.toUtf8() << "\" "; }
  void wrBytes(const void* p, OdUInt32 n) override
  {
    out << "x";
    for (OdUInt32 i = 0; i < n; ++i)
      out << std::hex << int(static_cast<const OdUInt8*>(p)[i]) << std::dec;
    out << ' ';
  }
  void wrAddress(const void*) override { out << "a "; }
  void wrPoint2d(const OdGePoint2d& v) override { out << "p" << v.x << "," << v.y << ' '; }
  void wrPoint3d(const OdGePoint3d& v) override { out << "p" << v.x << "," << v.y << "," << v.z << ' '; }
  void wrVector2d(const OdGeVector2d& v) override { out << "v" << v.x << "," << v.y << ' '; }
  void wrVector3d(const OdGeVector3d& v) override { out << "v" << v.x << "," << v.y << "," << v.z << ' '; }
  void wrScale3d(const OdGeScale3d& v) override { out << "s" << v.sx << "," << v.sy << "," << v.sz << ' '; }
  void wrThickness(double v) override { wrDouble(v); }
  void wrExtrusion(const OdGeVector3d& v) override { wrVector3d(v); }
  void wrDbHandle(const OdDbHandle& v) override { out << "h" << v.ascii().toUtf8() << ' '; }
  void wrSoftOwnershipId(const OdDbObjectId& id) override { wrDbHandle(id.getHandle()); }
  void wrHardOwnershipId(const OdDbObjectId& id) override { wrDbHandle(id.getHandle()); }
  void wrSoftPointerId(const OdDbObjectId& id) override { wrDbHandle(id.getHandle()); }
  void wrHardPointerId(const OdDbObjectId& id) override { wrDbHandle(id.getHandle()); }
};

// Every filed field of the object.
std::string fieldsOf(const OdDbObject* pObj)
{
  OdStaticRxObject<FieldDumpFiler> filer;
  filer.pDb = pObj->database();
  pObj->dwgOutFields(&filer);
  return std::string(pObj->isA()->name().toUtf8()) + ": " + filer.out.str();
}

std::vector<std::string> markersOf(const OdResBuf* pChain)
{
  std::vector<std::string> markers;
  for (const OdResBuf* p = pChain; p; p = p->nextPtr())
    if (p->restype() == 100)
      markers.push_back(p->getString().toUtf8());
  return markers;
}

class AnnotationAndDataTest : public ::testing::Test
{
public:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    odDbRegisterAnnotationAndDataClasses();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("Walls"));
    m_walls = pLayers->add(pLayer);
  }
  void TearDown() override
  {
    m_pDb.release();
    odDbUnregisterAnnotationAndDataClasses();
    odDbUnregisterGeometricEntities();
    m_runtime.reset();
  }

  OdDbObjectId addEntity(OdDbEntity* pEnt)
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pEnt);
  }
  OdDbObjectId addObject(OdDbObject* pObj, const OdString& key)
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    return pNod->setAt(key, pObj);
  }
  OdString tempFile(const char* name) const { return OdString::fromQString(m_dir.filePath(name)); }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_walls;
  QTemporaryDir m_dir;
};

// One class of the set: how to make a populated object, where it lives,
// what its DXF data holds and how to change it.
struct ClassCase
{
  const char* name;
  bool isEntity;
  std::function<OdDbObjectPtr(AnnotationAndDataTest&)> make;
  std::function<std::string(const OdDbObject*)> keyFields;
  std::function<void(OdDbObject*)> modify;
  std::vector<std::string> markers;  // after "AcDbEntity" or the object's first marker
  const OdChar* ownMarker;           // the section of the own field edited through DXF data
  int ownCode;
  std::function<OdResBufPtr()> ownValue;
  std::function<bool(const OdDbObject*)> ownLanded;
};

template <class T> const T* as(const OdDbObject* p) { return static_cast<const T*>(p); }
template <class T> T* as(OdDbObject* p) { return static_cast<T*>(p); }

std::string pt(const OdGePoint3d& p)
{
  std::ostringstream out;
  out << p.x << "," << p.y << "," << p.z;
  return out.str();
}

OdBinaryData bytesOf(const char* text)
{
  OdBinaryData data;
  for (const char* p = text; *p; ++p)
    data.append(static_cast<OdUInt8>(*p));
  return data;
}

std::vector<ClassCase> classCases()
{
  std::vector<ClassCase> cases;
  auto dimBase = [](OdDbDimension* p, AnnotationAndDataTest& t) {
    p->setDimensionStyle(t.m_pDb->getDimStyleStandardId());
    p->setDimensionText(OD_T("<> mm"));
    p->setTextPosition(OdGePoint3d(1, 6, 0));
    p->setTextRotation(0.25);
    p->setElevation(2.0);
  };
  cases.push_back({"aligned dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbAlignedDimensionPtr p = OdDbAlignedDimension::createObject();
                     dimBase(p, t);
                     p->setXLine1Point(OdGePoint3d(0, 0, 0));
                     p->setXLine2Point(OdGePoint3d(3, 4, 0));
                     p->setDimLinePoint(OdGePoint3d(0, 5, 0));
                     p->setOblique(0.1);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbAlignedDimension>(o);
                     return pt(p->xLine1Point()) + pt(p->xLine2Point()) + pt(p->dimLinePoint()) +
                            std::to_string(p->measurement()) + p->dimensionText().toUtf8();
                   },
                   [](OdDbObject* o) { as<OdDbAlignedDimension>(o)->setXLine2Point(OdGePoint3d(9, 9, 9)); },
                   {"AcDbDimension", "AcDbAlignedDimension"}, OD_T("AcDbAlignedDimension"), 13,
                   [] { return OdResBuf::newRb(13, OdGePoint3d(6, 8, 0)); },
                   [](const OdDbObject* o) {
                     return as<OdDbAlignedDimension>(o)->xLine1Point() == OdGePoint3d(6, 8, 0);
                   }});
  cases.push_back({"rotated dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
                     dimBase(p, t);
                     p->setXLine1Point(OdGePoint3d(0, 0, 0));
                     p->setXLine2Point(OdGePoint3d(3, 4, 0));
                     p->setDimLinePoint(OdGePoint3d(0, 6, 0));
                     p->setRotation(0.0);
                     p->setJogSymbolPosition(OdGePoint3d(1.5, 6, 0.25));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbRotatedDimension>(o);
                     return std::to_string(p->rotation()) + std::to_string(p->measurement()) +
                            pt(p->jogSymbolPosition());
                   },
                   [](OdDbObject* o) { as<OdDbRotatedDimension>(o)->setRotation(1.0); },
                   {"AcDbDimension", "AcDbAlignedDimension", "AcDbRotatedDimension"}, OD_T("AcDbAlignedDimension"),
                   50, [] { return OdResBuf::newRb(50, kPi / 2); },
                   [](const OdDbObject* o) {
                     return std::fabs(as<OdDbRotatedDimension>(o)->measurement() - 4.0) < kTol;
                   }});
  cases.push_back({"three-point angular dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDb3PointAngularDimensionPtr p = OdDb3PointAngularDimension::createObject();
                     dimBase(p, t);
                     p->setCenterPoint(OdGePoint3d(0, 0, 0));
                     p->setXLine1Point(OdGePoint3d(1, 0, 0));
                     p->setXLine2Point(OdGePoint3d(0, 1, 0));
                     p->setArcPoint(OdGePoint3d(1, 1, 0));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDb3PointAngularDimension>(o);
                     return pt(p->centerPoint()) + pt(p->arcPoint()) + std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDb3PointAngularDimension>(o)->setArcPoint(OdGePoint3d(-1, -1, 0)); },
                   {"AcDbDimension", "AcDb3PointAngularDimension"}, OD_T("AcDb3PointAngularDimension"), 15,
                   [] { return OdResBuf::newRb(15, OdGePoint3d(0, 0, 1)); },
                   [](const OdDbObject* o) {
                     return as<OdDb3PointAngularDimension>(o)->centerPoint() == OdGePoint3d(0, 0, 1);
                   }});
  cases.push_back({"two-line angular dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDb2LineAngularDimensionPtr p = OdDb2LineAngularDimension::createObject();
                     dimBase(p, t);
                     p->setXLine1Start(OdGePoint3d(0, 0, 0));
                     p->setXLine1End(OdGePoint3d(2, 0, 0));
                     p->setXLine2Start(OdGePoint3d(0, 0, 0));
                     p->setXLine2End(OdGePoint3d(1, std::sqrt(3.0), 0));
                     p->setArcPoint(OdGePoint3d(1, 0.5, 0));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDb2LineAngularDimension>(o);
                     return pt(p->xLine1End()) + pt(p->xLine2End()) + std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDb2LineAngularDimension>(o)->setArcPoint(OdGePoint3d(-1, 1, 0)); },
                   {"AcDbDimension", "AcDb2LineAngularDimension"}, OD_T("AcDb2LineAngularDimension"), 16,
                   [] { return OdResBuf::newRb(16, OdGePoint3d(-1, 1, 0)); },
                   [](const OdDbObject* o) {
                     return std::fabs(as<OdDb2LineAngularDimension>(o)->measurement() - 2 * kPi / 3) < kTol;
                   }});
  cases.push_back({"arc dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbArcDimensionPtr p = OdDbArcDimension::createObject();
                     dimBase(p, t);
                     p->setCenterPoint(OdGePoint3d(0, 0, 0));
                     p->setXLine1Point(OdGePoint3d(2, 0, 0));
                     p->setXLine2Point(OdGePoint3d(0, 2, 0));
                     p->setArcPoint(OdGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0));
                     p->setArcStartParam(0.0);
                     p->setArcEndParam(kPi / 2);
                     p->setHasLeader(true);
                     p->setLeader1Point(OdGePoint3d(3, 3, 0));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbArcDimension>(o);
                     return std::to_string(p->arcEndParam()) + std::to_string(p->hasLeader()) +
                            std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDbArcDimension>(o)->setArcEndParam(3.0); },
                   {"AcDbDimension", "AcDbArcDimension"}, OD_T("AcDbArcDimension"), 40,
                   [] { return OdResBuf::newRb(40, 0.5); },
                   [](const OdDbObject* o) { return as<OdDbArcDimension>(o)->arcStartParam() == 0.5; }});
  cases.push_back({"diametric dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbDiametricDimensionPtr p = OdDbDiametricDimension::createObject();
                     dimBase(p, t);
                     p->setChordPoint(OdGePoint3d(1, 0, 0));
                     p->setFarChordPoint(OdGePoint3d(-1, 0, 0));
                     p->setLeaderLength(0.5);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbDiametricDimension>(o);
                     return std::to_string(p->leaderLength()) + std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDbDiametricDimension>(o)->setLeaderLength(7.0); },
                   {"AcDbDimension", "AcDbDiametricDimension"}, OD_T("AcDbDiametricDimension"), 40,
                   [] { return OdResBuf::newRb(40, 1.25); },
                   [](const OdDbObject* o) { return as<OdDbDiametricDimension>(o)->leaderLength() == 1.25; }});
  cases.push_back({"radial dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbRadialDimensionPtr p = OdDbRadialDimension::createObject();
                     dimBase(p, t);
                     p->setCenter(OdGePoint3d(0, 0, 0));
                     p->setChordPoint(OdGePoint3d(0, 3, 0));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) { return std::to_string(as<OdDbRadialDimension>(o)->measurement()); },
                   [](OdDbObject* o) { as<OdDbRadialDimension>(o)->setChordPoint(OdGePoint3d(5, 0, 0)); },
                   {"AcDbDimension", "AcDbRadialDimension"}, OD_T("AcDbRadialDimension"), 15,
                   [] { return OdResBuf::newRb(15, OdGePoint3d(0, 7, 0)); },
                   [](const OdDbObject* o) {
                     return std::fabs(as<OdDbRadialDimension>(o)->measurement() - 7.0) < kTol;
                   }});
  cases.push_back({"jogged radial dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbRadialDimensionLargePtr p = OdDbRadialDimensionLarge::createObject();
                     dimBase(p, t);
                     p->setCenter(OdGePoint3d(0, 0, 0));
                     p->setChordPoint(OdGePoint3d(4, 0, 0));
                     p->setOverrideCenter(OdGePoint3d(2, -2, 0));
                     p->setJogPoint(OdGePoint3d(3, -1, 0));
                     p->setJogAngle(0.5);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbRadialDimensionLarge>(o);
                     return pt(p->jogPoint()) + std::to_string(p->jogAngle()) + std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDbRadialDimensionLarge>(o)->setJogAngle(1.0); },
                   {"AcDbDimension", "AcDbRadialDimensionLarge"}, OD_T("AcDbRadialDimensionLarge"), 40,
                   [] { return OdResBuf::newRb(40, 0.75); },
                   [](const OdDbObject* o) { return as<OdDbRadialDimensionLarge>(o)->jogAngle() == 0.75; }});
  cases.push_back({"ordinate dimension", true,
                   [=](AnnotationAndDataTest& t) {
                     OdDbOrdinateDimensionPtr p = OdDbOrdinateDimension::createObject();
                     dimBase(p, t);
                     p->setOrigin(OdGePoint3d(1, 1, 0));
                     p->setDefiningPoint(OdGePoint3d(5, 7, 0));
                     p->setLeaderEndPoint(OdGePoint3d(5, 9, 0));
                     p->useXAxis();
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbOrdinateDimension>(o);
                     return std::to_string(p->isUsingXAxis()) + std::to_string(p->measurement());
                   },
                   [](OdDbObject* o) { as<OdDbOrdinateDimension>(o)->useYAxis(); },
                   {"AcDbDimension", "AcDbOrdinateDimension"}, OD_T("AcDbDimension"), 70,
                   [] { return OdResBuf::newRb(70, static_cast<OdInt16>(6)); },
                   [](const OdDbObject* o) {
                     return std::fabs(as<OdDbOrdinateDimension>(o)->measurement() - 6.0) < kTol;
                   }});
  cases.push_back({"multileader", true,
                   [](AnnotationAndDataTest&) {
                     OdDbMLeaderPtr p = OdDbMLeader::createObject();
                     p->setContents(OD_T("\\fArial;Hello"));
                     p->setTextLocation(OdGePoint3d(5, 5, 0));
                     int line = -1;
                     p->addLeaderLine(OdGePoint3d(0, 0, 0), line);
                     p->addLastVertex(line, OdGePoint3d(4, 5, 0));
                     p->setArrowSize(0.3);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbMLeader>(o);
                     OdGePoint3d last;
                     p->getLastVertex(0, last);
                     return p->contents().toUtf8() + pt(last) + std::to_string(p->arrowSize());
                   },
                   [](OdDbObject* o) { as<OdDbMLeader>(o)->setVertex(0, 0, OdGePoint3d(-1, -1, 0)); },
                   {"AcDbMLeader"}, OD_T("AcDbMLeader"), 40, [] { return OdResBuf::newRb(40, 2.5); },
                   [](const OdDbObject* o) { return as<OdDbMLeader>(o)->scale() == 2.5; }});
  cases.push_back({"table", true,
                   [](AnnotationAndDataTest&) {
                     OdDbTablePtr p = OdDbTable::createObject();
                     p->setSize(2, 3);
                     p->setTextString(0, 0, OD_T("Title"));
                     p->setTextString(1, 2, OD_T("x"));
                     p->setValue(1, 2, OD_T("42"));
                     p->setColumnWidth(1, 4.0);
                     p->setPosition(OdGePoint3d(10, 10, 0));
                     // The cells' styles, margins and scaling, names, grid lines, a merge.
                     p->setCellStyle(0, 0, OD_T("_TITLE"));
                     p->setAutoScale(1, 2, true);
                     p->setMargin(1, 2, OdDb::kCellMarginLeft | OdDb::kCellMarginRight, 0.4);
                     p->setColumnName(2, OD_T("Qty"));
                     p->setGridVisibility(OdDb::kInnerGridLineTypes, OdDbTableTypes::kTitleRow, OdDb::kInvisible);
                     p->mergeCells(0, 0, 0, 2);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbTable>(o);
                     OdDbTableMergeRange m;
                     return p->textString(0, 0).toUtf8() + p->value(1, 2).toUtf8() + std::to_string(p->width()) +
                            p->cellStyle(0, 0).toUtf8() + p->getColumnName(2).toUtf8() +
                            std::to_string(p->margin(1, 2, OdDb::kCellMarginRight)) +
                            (p->isAutoScale(1, 2) ? "a" : "-") +
                            (p->gridVisibility(OdDb::kVertInside, OdDbTableTypes::kTitleRow) == OdDb::kInvisible ? "h" : "v") +
                            (p->isMergedCell(0, 1, &m) ? std::to_string(m.maxColumn) : std::string("-"));
                   },
                   [](OdDbObject* o) { as<OdDbTable>(o)->insertRows(1, 0.7); },
                   {"AcDbTable"}, OD_T("AcDbTable"), 1, [] { return OdResBuf::newRb(1, OD_T("Renamed")); },
                   [](const OdDbObject* o) { return as<OdDbTable>(o)->textString(0, 0) == OD_T("Renamed"); }});
  cases.push_back({"section", true,
                   [](AnnotationAndDataTest&) {
                     OdDbSectionPtr p = OdDbSection::createObject();
                     OdGePoint3dArray v = points3d({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
                     p->setVertices(v);
                     p->setName(OD_T("A-A"));
                     p->setTopPlane(3.0);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbSection>(o);
                     return p->getName().toUtf8() + std::to_string(p->topPlane());
                   },
                   [](OdDbObject* o) { as<OdDbSection>(o)->setName(OD_T("B-B")); },
                   {"AcDbSection"}, OD_T("AcDbSection"), 1, [] { return OdResBuf::newRb(1, OD_T("C-C")); },
                   [](const OdDbObject* o) { return as<OdDbSection>(o)->getName() == OD_T("C-C"); }});
  cases.push_back({"subdivision mesh", true,
                   [](AnnotationAndDataTest&) {
                     OdDbSubDMeshPtr p = OdDbSubDMesh::createObject();
                     p->setBox(2, 2, 2);
                     p->setCrease(0.5);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     OdInt32 v = 0, f = 0, e = 0;
                     auto p = as<OdDbSubDMesh>(o);
                     p->numOfVertices(v);
                     p->numOfFaces(f);
                     p->numOfEdges(e);
                     return std::to_string(v) + "/" + std::to_string(f) + "/" + std::to_string(e);
                   },
                   [](OdDbObject* o) { as<OdDbSubDMesh>(o)->setSubdLevel(3); },
                   {"AcDbSubDMesh"}, OD_T("AcDbSubDMesh"), 91,
                   [] { return OdResBuf::newRb(91, static_cast<OdInt32>(2)); },
                   [](const OdDbObject* o) { return as<OdDbSubDMesh>(o)->subdLevel() == 2; }});
  cases.push_back({"polyface mesh", true,
                   [](AnnotationAndDataTest&) {
                     OdDbPolyFaceMeshPtr p = OdDbPolyFaceMesh::createObject();
                     p->appendVertex(OdGePoint3d(0, 0, 0));
                     p->appendVertex(OdGePoint3d(1, 0, 0));
                     p->appendVertex(OdGePoint3d(1, 1, 0));
                     p->appendVertex(OdGePoint3d(0, 1, 1));
                     p->appendFace(1, 2, 3);
                     p->appendFace(1, 3, -4);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbPolyFaceMesh>(o);
                     return std::to_string(p->numVertices()) + "/" + std::to_string(p->numFaces());
                   },
                   [](OdDbObject* o) { as<OdDbPolyFaceMesh>(o)->setVertexAt(0, OdGePoint3d(5, 5, 5)); },
                   // The first point of its DXF data is one of no meaning: a face's vertex is edited.
                   {"AcDbPolyFaceMesh"}, OD_T("AcDbPolyFaceMesh"), 171,
                   [] { return OdResBuf::newRb(171, static_cast<OdInt16>(4)); },
                   [](const OdDbObject* o) {
                     OdInt16 face[4];
                     as<OdDbPolyFaceMesh>(o)->getFaceAt(0, face);
                     return face[0] == 4;
                   }});
  cases.push_back({"polygon mesh", true,
                   [](AnnotationAndDataTest&) {
                     OdDbPolygonMeshPtr p = OdDbPolygonMesh::createObject();
                     OdGePoint3dArray v;
                     for (int i = 0; i < 3; ++i)
                       for (int j = 0; j < 3; ++j)
                         v.append(OdGePoint3d(i, j, (i + j) * 0.5));
                     p->setMesh(3, 3, v);
                     p->makeNClosed();
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbPolygonMesh>(o);
                     return std::to_string(p->mSize()) + std::to_string(p->isNClosed());
                   },
                   [](OdDbObject* o) { as<OdDbPolygonMesh>(o)->makeMClosed(); },
                   {"AcDbPolygonMesh"}, OD_T("AcDbPolygonMesh"), 73,
                   [] { return OdResBuf::newRb(73, static_cast<OdInt16>(12)); },
                   [](const OdDbObject* o) { return as<OdDbPolygonMesh>(o)->mSurfaceDensity() == 12; }});
  auto modelerCase = [&](const char* name, std::function<OdDbEntityPtr()> create,
                         std::vector<std::string> markers) {
    cases.push_back({name, true,
                     [=](AnnotationAndDataTest&) {
                       OdDbEntityPtr p = create();
                       OdGeExtents3d box;
                       box.set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
                       // 300 bytes: more than two DXF chunks.
                       std::string bytes(300, 'm');
                       OdDbObject* pObj = p.get();
                       if (OdDb3dSolid::cast(pObj).get())
                         OdDb3dSolid::cast(pObj)->setModelerData(bytesOf(bytes.c_str()), box);
                       else if (OdDbRegion::cast(pObj).get())
                         OdDbRegion::cast(pObj)->setModelerData(bytesOf(bytes.c_str()), box);
                       else if (OdDbBody::cast(pObj).get())
                         OdDbBody::cast(pObj)->setModelerData(bytesOf(bytes.c_str()), box);
                       else
                         OdDbSurface::cast(pObj)->setModelerData(bytesOf(bytes.c_str()), box);
                       p->setColorIndex(2);
                       return OdDbObjectPtr(p);
                     },
                     [](const OdDbObject* o) { return std::to_string(as<OdDbEntity>(o)->colorIndex()); },
                     [](OdDbObject* o) {
                       as<OdDbEntity>(o)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 1)));
                     },
                     markers, OD_T("AcDbModelerGeometry"), 310,
                     [] { return OdResBuf::newRb(310, bytesOf("new data")); },
                     [](const OdDbObject* o) {
                       OdGeExtents3d ext;
                       // New data: the same box survives, the bytes are the new ones.
                       return as<OdDbEntity>(o)->getGeomExtents(ext) == eOk;
                     }});
  };
  modelerCase("3d solid", [] { return OdDbEntityPtr(OdDb3dSolid::createObject()); },
              {"AcDbModelerGeometry", "AcDb3dSolid"});
  modelerCase("region", [] { return OdDbEntityPtr(OdDbRegion::createObject()); },
              {"AcDbModelerGeometry", "AcDbRegion"});
  modelerCase("body", [] { return OdDbEntityPtr(OdDbBody::createObject()); }, {"AcDbModelerGeometry", "AcDbBody"});
  modelerCase("surface", [] { return OdDbEntityPtr(OdDbSurface::createObject()); },
              {"AcDbModelerGeometry", "AcDbSurface"});
  modelerCase("swept surface", [] { return OdDbEntityPtr(OdDbSweptSurface::createObject()); },
              {"AcDbModelerGeometry", "AcDbSurface", "AcDbSweptSurface"});
  modelerCase("nurbs surface", [] { return OdDbEntityPtr(OdDbNurbSurface::createObject()); },
              {"AcDbModelerGeometry", "AcDbSurface", "AcDbNurbSurface"});

  // ---- objects ----
  cases.push_back({"material", false,
                   [](AnnotationAndDataTest&) {
                     OdDbMaterialPtr p = OdDbMaterial::createObject();
                     p->setName(OD_T("Brick"));
                     p->setDescription(OD_T("red brick"));
                     OdDbMaterialColor c(OdCmEntityColor(99, 170, 191));
                     c.setFactor(0.8);
                     OdDbMaterialMap map;
                     map.setSourceFileName(OD_T("brick.png"));
                     map.setBlendFactor(0.5);
                     map.mapper().setUTiling(OdDbMaterialMapper::kMirror);
                     p->setDiffuse(c, map);
                     p->setOpacity(0.5, OdDbMaterialMap());
                     p->setSpecular(c, OdDbMaterialMap(), 0.7);
                     p->setSelfIllumination(0.25);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbMaterial>(o);
                     OdDbMaterialColor c;
                     OdDbMaterialMap m;
                     p->diffuse(c, m);
                     return p->name().toUtf8() + m.sourceFileName().toUtf8() + std::to_string(c.factor()) +
                            std::to_string(m.mapper().uTiling());
                   },
                   [](OdDbObject* o) { as<OdDbMaterial>(o)->setTranslucence(0.9); },
                   {"AcDbMaterial"}, OD_T("AcDbMaterial"), 1, [] { return OdResBuf::newRb(1, OD_T("Stone")); },
                   [](const OdDbObject* o) { return as<OdDbMaterial>(o)->name() == OD_T("Stone"); }});
  cases.push_back({"field", false,
                   [](AnnotationAndDataTest&) {
                     OdDbFieldPtr p = OdDbField::createObject();
                     p->setFieldCode(OD_T("0"), OdDbField::kTextField);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbField>(o);
                     return p->getFieldCode(OdDbField::kTextField).toUtf8() + p->getValue().toUtf8();
                   },
                   [](OdDbObject* o) { as<OdDbField>(o)->setFieldCode(OD_T("7"), OdDbField::kTextField); },
                   {"AcDbField"}, OD_T("AcDbField"), 2, [] { return OdResBuf::newRb(2, OD_T("12")); },
                   [](const OdDbObject* o) { return as<OdDbField>(o)->getFieldCode() == OD_T("12"); }});
  cases.push_back({"group", false,
                   [](AnnotationAndDataTest& t) {
                     OdDb3dSolidPtr a = OdDb3dSolid::createObject(), b = OdDb3dSolid::createObject();
                     const OdDbObjectId ia = t.addEntity(a), ib = t.addEntity(b);
                     OdDbGroupPtr p = OdDbGroup::createObject();
                     p->setDescription(OD_T("two solids"));
                     p->append(ia);
                     p->append(ib);
                     p->setSelectable(false);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbGroup>(o);
                     OdDbObjectIdArray ids;
                     p->allEntityIds(ids);
                     std::string s = p->description().toUtf8() + std::to_string(p->isSelectable());
                     for (const auto& id : ids)
                       s += " " + id.getHandle().ascii().toUtf8();
                     return s;
                   },
                   [](OdDbObject* o) { as<OdDbGroup>(o)->reverse(); },
                   {"AcDbGroup"}, OD_T("AcDbGroup"), 300, [] { return OdResBuf::newRb(300, OD_T("changed")); },
                   [](const OdDbObject* o) { return as<OdDbGroup>(o)->description() == OD_T("changed"); }});
  cases.push_back({"plot settings", false,
                   [](AnnotationAndDataTest&) {
                     OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
                     p->setPlotSettingsName(OD_T("A3 setup"));
                     p->setPlotCfgName(OD_T("PDF.pc3"));
                     p->setCanonicalMediaName(OD_T("ISO_A3"));
                     p->setPlotPaperSize(420, 297);
                     p->setPlotPaperMargins(5, 6, 7, 8);
                     p->setPlotRotation(OdDbPlotSettings::k90degrees);
                     p->setPlotCentered(true);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbPlotSettings>(o);
                     return p->getCanonicalMediaName().toUtf8() + std::to_string(p->getLeftMargin()) +
                            std::to_string(p->getTopMargin()) + std::to_string(p->plotCentered());
                   },
                   [](OdDbObject* o) { as<OdDbPlotSettings>(o)->setPlotType(OdDbPlotSettings::kExtents); },
                   {"AcDbPlotSettings"}, OD_T("AcDbPlotSettings"), 40, [] { return OdResBuf::newRb(40, 12.5); },
                   [](const OdDbObject* o) { return as<OdDbPlotSettings>(o)->getLeftMargin() == 12.5; }});
  cases.push_back({"layout", false,
                   [](AnnotationAndDataTest& t) {
                     OdDbLayoutPtr p = OdDbLayout::createObject();
                     p->setLayoutName(OD_T("Sheet"));
                     p->setTabOrder(4);
                     p->setBlockTableRecordId(t.m_pDb->getPaperSpaceId());
                     p->setLimits(OdGePoint2d(0, 0), OdGePoint2d(420, 297));
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbLayout>(o);
                     return p->getLayoutName().toUtf8() + std::to_string(p->getTabOrder()) +
                            p->getBlockTableRecordId().getHandle().ascii().toUtf8();
                   },
                   [](OdDbObject* o) { as<OdDbLayout>(o)->setTabOrder(9); },
                   {"AcDbPlotSettings", "AcDbLayout"}, OD_T("AcDbLayout"), 71,
                   [] { return OdResBuf::newRb(71, static_cast<OdInt16>(3)); },
                   [](const OdDbObject* o) { return as<OdDbLayout>(o)->getTabOrder() == 3; }});
  cases.push_back({"dictionary variable", false,
                   [](AnnotationAndDataTest&) {
                     OdDbDictionaryVarPtr p = OdDbDictionaryVar::createObject();
                     p->setValue(42);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) { return as<OdDbDictionaryVar>(o)->value().toUtf8(); },
                   [](OdDbObject* o) { as<OdDbDictionaryVar>(o)->setValue(OD_T("x")); },
                   {"DictionaryVariables"}, OD_T("DictionaryVariables"), 1,
                   [] { return OdResBuf::newRb(1, OD_T("2.5")); },
                   [](const OdDbObject* o) { return as<OdDbDictionaryVar>(o)->valueAsDouble() == 2.5; }});
  cases.push_back({"visual style", false,
                   [](AnnotationAndDataTest&) {
                     OdDbVisualStylePtr p = OdDbVisualStyle::createVisualStyle(OdDbVisualStyle::kConceptual);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbVisualStyle>(o);
                     return p->description().toUtf8() + std::to_string(p->type()) +
                            std::to_string(p->faceStyle().lightingModel);
                   },
                   [](OdDbObject* o) { as<OdDbVisualStyle>(o)->setType(OdDbVisualStyle::kHidden); },
                   {"AcDbVisualStyle"}, OD_T("AcDbVisualStyle"), 2, [] { return OdResBuf::newRb(2, OD_T("Mine")); },
                   [](const OdDbObject* o) { return as<OdDbVisualStyle>(o)->description() == OD_T("Mine"); }});
  cases.push_back({"multileader style", false,
                   [](AnnotationAndDataTest&) {
                     OdDbMLeaderStylePtr p = OdDbMLeaderStyle::createObject();
                     p->setName(OD_T("Notes"));
                     p->setArrowSize(0.4);
                     p->setEnableDogleg(false);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbMLeaderStyle>(o);
                     return p->getName().toUtf8() + std::to_string(p->arrowSize()) + std::to_string(p->enableDogleg());
                   },
                   [](OdDbObject* o) { as<OdDbMLeaderStyle>(o)->setArrowSize(1.0); },
                   {"AcDbMLeaderStyle"}, OD_T("AcDbMLeaderStyle"), 3, [] { return OdResBuf::newRb(3, OD_T("d")); },
                   [](const OdDbObject* o) { return as<OdDbMLeaderStyle>(o)->description() == OD_T("d"); }});
  cases.push_back({"table style", false,
                   [](AnnotationAndDataTest&) {
                     OdDbTableStylePtr p = OdDbTableStyle::createObject();
                     p->setName(OD_T("Schedule"));
                     OdDbTableStyleRow row;
                     row.textHeight = 0.35;
                     p->setRowStyle(OdDbTableTypes::kHeaderRow, row);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbTableStyle>(o);
                     return p->getName().toUtf8() + std::to_string(p->textHeight(OdDbTableTypes::kHeaderRow));
                   },
                   [](OdDbObject* o) { as<OdDbTableStyle>(o)->setHorzCellMargin(1.0); },
                   {"AcDbTableStyle"}, OD_T("AcDbTableStyle"), 3, [] { return OdResBuf::newRb(3, OD_T("d")); },
                   [](const OdDbObject* o) { return as<OdDbTableStyle>(o)->description() == OD_T("d"); }});
  cases.push_back({"dimension association", false,
                   [](AnnotationAndDataTest& t) {
                     OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
                     const OdDbObjectId dimId = t.addEntity(pDim);
                     OdDbDimAssocPtr p = OdDbDimAssoc::createObject();
                     p->setDimObjId(dimId);
                     OdDbDimAssocPointRef ref;
                     ref.path.append(dimId);
                     ref.osnapType = OdDb::kOsModeEnd;
                     ref.point = OdGePoint3d(1, 2, 3);
                     p->setPointRef(OdDbDimAssoc::kXline2Point, ref);
                     return OdDbObjectPtr(p);
                   },
                   [](const OdDbObject* o) {
                     auto p = as<OdDbDimAssoc>(o);
                     OdDbDimAssocPointRef ref;
                     p->pointRef(1, ref);
                     return std::to_string(p->assocFlag()) + pt(ref.point) +
                            p->dimObjId().getHandle().ascii().toUtf8();
                   },
                   [](OdDbObject* o) { as<OdDbDimAssoc>(o)->setRotatedDimType(2); },
                   {"AcDbDimAssoc"}, OD_T("AcDbDimAssoc"), 71,
                   [] { return OdResBuf::newRb(71, static_cast<OdInt16>(1)); },
                   [](const OdDbObject* o) { return as<OdDbDimAssoc>(o)->rotatedDimType() == 1; }});
  cases.push_back({"placeholder", false, [](AnnotationAndDataTest&) { return OdDbObjectPtr(OdDbPlaceHolder::createObject()); },
                   [](const OdDbObject*) { return std::string(); }, [](OdDbObject* o) { o->assertWriteEnabled(); },
                   {}, nullptr, 0, nullptr, nullptr});
  return cases;
}

std::string describe(const ClassCase& c, const OdDbObject* pObj)
{
  return c.keyFields(pObj) + " | " + fieldsOf(pObj);
}
} // namespace

TEST_F(AnnotationAndDataTest, EveryClassRoundTripsThroughFileUndoAndClone)
{
  for (const ClassCase& c : classCases())
  {
    SCOPED_TRACE(c.name);
    OdDbObjectPtr pNew = c.make(*this);
    const OdDbObjectId id = c.isEntity ? addEntity(OdDbEntity::cast(pNew)) : addObject(pNew, OD_T("TEST_OBJECT"));
    pNew.release();
    const std::string expected = describe(c, id.safeOpenObject());
    const OdDbHandle handle = id.getHandle();

    // (a) the drawing file
    const OdString path = tempFile("roundtrip.dwg");
    m_pDb->writeFile(path);
    {
      OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
      OdDbObjectPtr pObj = pRead->getOdDbObjectId(handle).safeOpenObject();
      EXPECT_EQ(pObj->isA(), id.safeOpenObject()->isA());
      EXPECT_EQ(describe(c, pObj), expected);
    }
    // (b) undo
    m_pDb->startUndoRecord();
    c.modify(id.safeOpenObject(OdDb::kForWrite));
    if (c.ownMarker)
    {
      EXPECT_NE(describe(c, id.safeOpenObject()), expected);
    }
    m_pDb->undo();
    EXPECT_EQ(describe(c, id.safeOpenObject()), expected);
    // (c) the copy filer
    OdDbObjectPtr pClone = OdDbObject::cast(id.safeOpenObject()->clone());
    ASSERT_FALSE(pClone.isNull());
    EXPECT_EQ(describe(c, pClone), expected);

    id.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

TEST_F(AnnotationAndDataTest, EveryClassGivesAndTakesItsDxfData)
{
  for (const ClassCase& c : classCases())
  {
    if (!c.ownMarker)
      continue;
    SCOPED_TRACE(c.name);
    OdDbObjectPtr pNew = c.make(*this);
    const OdDbObjectId id = c.isEntity ? addEntity(OdDbEntity::cast(pNew)) : addObject(pNew, OD_T("TEST_OBJECT"));
    pNew.release();

    OdResBufPtr pChain = oddbEntGet(id);
    ASSERT_FALSE(pChain.isNull());
    std::vector<std::string> markers = markersOf(pChain);
    std::vector<std::string> expected = c.markers;
    if (c.isEntity)
      expected.insert(expected.begin(), "AcDbEntity");
    EXPECT_EQ(markers, expected);

    // A value of the wrong kind is refused and changes nothing.
    const std::string before = describe(c, id.safeOpenObject());
    {
      OdResBufPtr pBad = OdResBuf::copyChain(pChain);
      if (c.isEntity)
        findInSection(pBad, OD_T("AcDbEntity"), 8)->setString(OD_T("Walls"));
      OdResBuf* pOwn = findInSection(pBad, c.ownMarker, c.ownCode);
      ASSERT_NE(pOwn, nullptr);
      if (pOwn->dataKind() == OdResBuf::kStringValue || pOwn->dataKind() == OdResBuf::kBinaryValue)
        pOwn->setPoint3d(OdGePoint3d(1, 2, 3));
      else
        pOwn->setString(OD_T("not a value"));
      EXPECT_NE(oddbEntMod(id, pBad), eOk);
      EXPECT_EQ(describe(c, id.safeOpenObject()), before);
    }

    // A changed layer, colour and own field land.
    if (c.isEntity)
    {
      findInSection(pChain, OD_T("AcDbEntity"), 8)->setString(OD_T("Walls"));
      OdResBuf* pColor = findInSection(pChain, OD_T("AcDbEntity"), 62);
      if (pColor)
        pColor->setInt16(3);
      else
        pChain->last()->setNext(OdResBuf::newRb(62, static_cast<OdInt16>(3)));
    }
    OdResBuf* pOwn = findInSection(pChain, c.ownMarker, c.ownCode);
    ASSERT_NE(pOwn, nullptr);
    OdResBufPtr pValue = c.ownValue();
    pValue->setNext(pOwn->next());
    // Replace the item in place: copy the new value into it.
    OdResBuf* pPrev = pChain;
    while (pPrev->nextPtr() != pOwn)
      pPrev = pPrev->nextPtr();
    pPrev->setNext(pValue);
    ASSERT_EQ(oddbEntMod(id, pChain), eOk);
    OdDbObjectPtr pObj = id.safeOpenObject();
    EXPECT_TRUE(c.ownLanded(pObj));
    if (c.isEntity)
    {
      OdDbEntityPtr pEnt = OdDbEntity::cast(pObj);
      EXPECT_EQ(pEnt->layerId(), m_walls);
      EXPECT_EQ(pEnt->colorIndex(), 3);
    }
    pObj.release();
    id.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

// ---- dimensions ----------------------------------------------------------------

// An association posted into the dimension's extension dictionary, replaced
// or kept, and its points set from object-snap references and cleared.
TEST_F(AnnotationAndDataTest, ADimensionAssociationIsPostedIntoItsDimension)
{
  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
  OdDbDimAssocPtr pLoose = OdDbDimAssoc::createObject();
  OdDbObjectId loose;
  EXPECT_EQ(pLoose->post(OdDbObjectId(), loose, true), eNullPtr);
  const OdDbObjectId dimId = addEntity(pDim);
  pDim.release();
  OdDbDimAssocPtr pFirst = OdDbDimAssoc::createObject();
  OdDbObjectId first;
  ASSERT_EQ(pFirst->post(dimId, first, true), eOk);
  pFirst.release();
  OdDbObjectPtr pDimObject = dimId.safeOpenObject();
  OdDbDictionaryPtr pDict = pDimObject->extensionDictionary().safeOpenObject();
  EXPECT_EQ(pDict->getAt(OD_T("ACAD_DIMASSOC")), first);
  pDict.release();
  pDimObject.release();
  OdDbDimAssocPtr pKept = OdDbDimAssoc::createObject();
  OdDbObjectId kept;
  EXPECT_EQ(pKept->post(dimId, kept, false), eAlreadyInDb);
  OdDbDimAssocPtr pSecond = OdDbDimAssoc::createObject();
  OdDbObjectId second;
  ASSERT_EQ(pSecond->post(dimId, second, true), eOk);
  EXPECT_TRUE(first.isErased()) << "the old association goes";

  OdDbOsnapPointRefPtr pRef = OdDbOsnapPointRef::createObject();
  pRef->setOsnapType(OdDb::kOsModeMid);
  pRef->setNearPointParam(0.5);
  OdDbObjectIdArray path;
  path.append(dimId);
  pRef->setMainEntity(OdDbFullSubentPath(path, OdDbSubentId(OdDb::kEdgeSubentType, 0)));
  ASSERT_EQ(pSecond->setPointRef(1, pRef.get()), eOk);
  EXPECT_EQ(pSecond->assocFlag(), 2);
  OdDbDimAssocPointRef read;
  pSecond->pointRef(1, read);
  EXPECT_EQ(read.osnapType, OdInt16(OdDb::kOsModeMid));
  EXPECT_EQ(read.param, 0.5);
  EXPECT_EQ(pSecond->setPointRef(1, static_cast<const OdDbOsnapPointRef*>(nullptr)), eOk);
  EXPECT_EQ(pSecond->assocFlag(), 0);
  EXPECT_EQ(pSecond->setPointRef(4, pRef.get()), eInvalidIndex);
}

TEST_F(AnnotationAndDataTest, DimensionMeasurementsFollowTheDefiningPoints)
{
  struct Case
  {
    const char* name;
    std::function<double()> measure;
    double expected;
  };
  auto aligned = [](OdGePoint3d a, OdGePoint3d b) {
    OdDbAlignedDimensionPtr p = OdDbAlignedDimension::createObject();
    p->setXLine1Point(a);
    p->setXLine2Point(b);
    return p->measurement();
  };
  auto rotated = [](double rotation) {
    OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
    p->setXLine1Point(OdGePoint3d(0, 0, 0));
    p->setXLine2Point(OdGePoint3d(3, 4, 0));
    p->setRotation(rotation);
    return p->measurement();
  };
  auto threePoint = [](OdGePoint3d arc) {
    OdDb3PointAngularDimensionPtr p = OdDb3PointAngularDimension::createObject();
    p->setCenterPoint(OdGePoint3d(1, 1, 0));
    p->setXLine1Point(OdGePoint3d(2, 1, 0));
    p->setXLine2Point(OdGePoint3d(1, 2, 0));
    p->setArcPoint(arc);
    return p->measurement();
  };
  auto twoLine = [](OdGePoint3d arc) {
    // Lines crossing at (1,0): the x axis and a line at 60 degrees.
    OdDb2LineAngularDimensionPtr p = OdDb2LineAngularDimension::createObject();
    p->setXLine1Start(OdGePoint3d(-3, 0, 0));
    p->setXLine1End(OdGePoint3d(-2, 0, 0));
    p->setXLine2Start(OdGePoint3d(1, 0, 0));
    p->setXLine2End(OdGePoint3d(2, std::sqrt(3.0), 0));
    p->setArcPoint(arc);
    return p->measurement();
  };
  auto ordinate = [](bool xAxis) {
    OdDbOrdinateDimensionPtr p = OdDbOrdinateDimension::createObject();
    p->setOrigin(OdGePoint3d(1, 1, 0));
    p->setDefiningPoint(OdGePoint3d(-4, 7, 0));
    p->setUsingXAxis(xAxis);
    return p->measurement();
  };
  const Case cases[] = {
    {"aligned 3-4-5", [&] { return aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0)); }, 5.0},
    {"aligned off its plane, measured in it", [&] { return aligned(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 3, 3)); },
     std::sqrt(5.0)},
    {"rotated horizontal", [&] { return rotated(0.0); }, 3.0},
    {"rotated vertical", [&] { return rotated(kPi / 2); }, 4.0},
    {"rotated 45 degrees", [&] { return rotated(kPi / 4); }, 7.0 / std::sqrt(2.0)},
    {"3-point, arc inside", [&] { return threePoint(OdGePoint3d(2, 2, 0)); }, kPi / 2},
    {"3-point, arc outside", [&] { return threePoint(OdGePoint3d(0, 0, 0)); }, 3 * kPi / 2},
    {"2-line, first quadrant", [&] { return twoLine(OdGePoint3d(3, 0.5, 0)); }, kPi / 3},
    {"2-line, second quadrant", [&] { return twoLine(OdGePoint3d(0, 0.5, 0)); }, 2 * kPi / 3},
    {"2-line, below", [&] { return twoLine(OdGePoint3d(1, -1, 0)); }, 2 * kPi / 3},
    {"ordinate x", [&] { return ordinate(true); }, 5.0},
    {"ordinate y", [&] { return ordinate(false); }, 6.0},
    // The other kinds measure in the plane too: a point off it counts at its foot.
    {"rotated, a point off its plane",
     [] {
       OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
       p->setXLine1Point(OdGePoint3d(0, 0, -2));
       p->setXLine2Point(OdGePoint3d(3, 4, 7));
       return p->measurement();
     },
     3.0},
    {"3-point, points off its plane",
     [] {
       OdDb3PointAngularDimensionPtr p = OdDb3PointAngularDimension::createObject();
       p->setCenterPoint(OdGePoint3d(1, 1, 0));
       p->setXLine1Point(OdGePoint3d(2, 1, 5));
       p->setXLine2Point(OdGePoint3d(1, 2, -3));
       p->setArcPoint(OdGePoint3d(2, 2, 1));
       return p->measurement();
     },
     kPi / 2},
    {"ordinate, a point off its plane",
     [] {
       OdDbOrdinateDimensionPtr p = OdDbOrdinateDimension::createObject();
       p->setOrigin(OdGePoint3d(1, 1, 0));
       p->setDefiningPoint(OdGePoint3d(-4, 7, 9));
       p->setUsingXAxis(true);
       return p->measurement();
     },
     5.0},
    {"arc length quarter of radius 2",
     [] {
       OdDbArcDimensionPtr p = OdDbArcDimension::createObject();
       p->setCenterPoint(OdGePoint3d(0, 0, 0));
       p->setXLine1Point(OdGePoint3d(2, 0, 0));
       p->setXLine2Point(OdGePoint3d(0, 2, 0));
       p->setArcPoint(OdGePoint3d(1, 1, 0));
       return p->measurement();
     },
     kPi},
    {"diameter",
     [] {
       OdDbDiametricDimensionPtr p = OdDbDiametricDimension::createObject();
       p->setChordPoint(OdGePoint3d(1, 1, 0));
       p->setFarChordPoint(OdGePoint3d(-2, -3, 0));
       return p->measurement();
     },
     5.0},
    {"jogged radius",
     [] {
       OdDbRadialDimensionLargePtr p = OdDbRadialDimensionLarge::createObject();
       p->setCenter(OdGePoint3d(0, 0, 0));
       p->setChordPoint(OdGePoint3d(0, 0, 9));
       return p->measurement();
     },
     9.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.measure(), c.expected, kTol);
  }
}

TEST_F(AnnotationAndDataTest, DimensionTransformsMoveThePointsAndKeepTheMeasuringDirection)
{
  OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
  p->setXLine1Point(OdGePoint3d(0, 0, 0));
  p->setXLine2Point(OdGePoint3d(3, 4, 0));
  p->setDimLinePoint(OdGePoint3d(0, 6, 0));
  p->setRotation(0.0);
  // Turned by 90 degrees about the origin and scaled by 2: still along the (turned) x side.
  OdGeMatrix3d xform = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(2.0);
  ASSERT_EQ(p->transformBy(xform), eOk);
  EXPECT_TRUE(p->xLine2Point().isEqualTo(OdGePoint3d(-8, 6, 0)));
  EXPECT_NEAR(p->rotation(), kPi / 2, kTol);
  EXPECT_NEAR(p->measurement(), 6.0, kTol);

  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(-12, 0, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(0, 6, 0)));

  // Circle-based kinds refuse a non-uniform scaling and stay as they were.
  OdDbRadialDimensionPtr pRadial = OdDbRadialDimension::createObject();
  pRadial->setChordPoint(OdGePoint3d(1, 0, 0));
  pRadial->setLeaderLength(1.0);
  EXPECT_EQ(pRadial->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), eCannotScaleNonUniformly);
  EXPECT_EQ(pRadial->chordPoint(), OdGePoint3d(1, 0, 0));
  ASSERT_EQ(pRadial->transformBy(OdGeMatrix3d::scaling(3.0)), eOk);
  EXPECT_NEAR(pRadial->leaderLength(), 3.0, kTol);
  EXPECT_NEAR(pRadial->measurement(), 3.0, kTol);
}

TEST_F(AnnotationAndDataTest, DimensionVariableSettersWriteTheOverrideListTheSystemReads)
{
  OdDbAlignedDimensionPtr pNew = OdDbAlignedDimension::createObject();
  pNew->setDimensionStyle(m_pDb->getDimStyleStandardId());
  const OdDbObjectId id = addEntity(pNew);
  pNew.release();
  OdDbAlignedDimensionPtr p = id.safeOpenObject(OdDb::kForWrite);
  const double styleAsz = p->dimasz();
  EXPECT_EQ(styleAsz, 2.5);  // metric style
  EXPECT_TRUE(oddbGetDimStyleOverrides(p).isEmpty());

  p->setDimasz(4.0);
  p->setDIMTAD(3);
  OdCmColor red;
  red.setColorIndex(1);
  p->setDimclrd(red);
  p->setDimpost(OD_T("<> m"));
  p->setDIMTALN(true);

  EXPECT_EQ(p->dimasz(), 4.0);
  EXPECT_EQ(p->getDIMTAD(), 3);
  EXPECT_EQ(p->dimclrd().colorIndex(), 1);
  EXPECT_EQ(p->dimpost(), OD_T("<> m"));
  EXPECT_TRUE(p->getDIMTALN());
  // Not overridden: the style's value.
  EXPECT_EQ(p->dimtxt(), 2.5);

  // The "ACAD" list: 1000 DSTYLE, 1002 {, code/value pairs, 1002 }.
  OdResBufPtr pAcad = p->xData(OD_T("ACAD"));
  ASSERT_FALSE(pAcad.isNull());
  std::vector<std::pair<int, std::string>> items;
  for (OdResBuf* q = pAcad; q; q = q->nextPtr())
    items.emplace_back(q->restype(), q->valueText().toUtf8());
  const std::vector<std::pair<int, std::string>> expected = {
    {1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "41"}, {1040, "4"}, {1070, "77"}, {1070, "3"},
    {1070, "176"}, {1070, "1"}, {1070, "3"}, {1000, "<> m"}, {1002, "}"}};
  EXPECT_EQ(items, expected);
  // DIMTALN under its own application.
  OdResBufPtr pTaln = p->xData(OD_T("ACAD_DSTYLE_DIMTALN"));
  ASSERT_FALSE(pTaln.isNull());
  EXPECT_EQ(pTaln->restype(), 1001);

  // The overrides survive the file.
  p.release();
  const OdString path = tempFile("overrides.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  OdDbAlignedDimensionPtr pReadDim = pRead->getOdDbObjectId(id.getHandle()).safeOpenObject();
  EXPECT_EQ(pReadDim->dimasz(), 4.0);
  EXPECT_TRUE(pReadDim->getDIMTALN());
  EXPECT_EQ(pReadDim->dimtxt(), 2.5);

  // Removing them brings the style's values back.
  OdDbAlignedDimensionPtr pw = id.safeOpenObject(OdDb::kForWrite);
  pw->removeAllOverrides();
  EXPECT_EQ(pw->dimasz(), styleAsz);
  EXPECT_FALSE(pw->getDIMTALN());
  EXPECT_TRUE(oddbGetDimStyleOverrides(pw).isEmpty());
}

TEST_F(AnnotationAndDataTest, DimensionStyleDataWritesOnlyTheDifferences)
{
  OdDbRotatedDimensionPtr pNew = OdDbRotatedDimension::createObject();
  pNew->setDimensionStyle(m_pDb->getDimStyleStandardId());
  const OdDbObjectId id = addEntity(pNew);
  pNew.release();
  OdDbRotatedDimensionPtr p = id.safeOpenObject(OdDb::kForWrite);
  OdDbDimStyleTableRecordPtr pRecord = OdDbDimStyleTableRecord::createObject();
  p->getDimstyleData(pRecord);
  pRecord->setDimgap(1.5);
  p->setDimstyleData(pRecord);
  const OdDbDimStyleOverrideArray overrides = oddbGetDimStyleOverrides(p);
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides[0].groupCode, 147);
  EXPECT_EQ(p->dimgap(), 1.5);
}

// ---- data objects ---------------------------------------------------------------

TEST_F(AnnotationAndDataTest, NewDrawingHasTheDefaultLayoutsMaterialsAndStyles)
{
  OdDbDictionaryPtr pLayouts = m_pDb->getLayoutDictionaryId().safeOpenObject();
  OdDbLayoutPtr pModel = pLayouts->getAt(OD_T("Model"), OdDb::kForRead);
  OdDbLayoutPtr pLayout1 = pLayouts->getAt(OD_T("Layout1"), OdDb::kForRead);
  ASSERT_FALSE(pModel.isNull());
  ASSERT_FALSE(pLayout1.isNull());
  EXPECT_EQ(pModel->getBlockTableRecordId(), m_pDb->getModelSpaceId());
  EXPECT_EQ(pLayout1->getBlockTableRecordId(), m_pDb->getPaperSpaceId());
  EXPECT_EQ(pModel->getLayoutName(), OD_T("Model"));
  EXPECT_EQ(pLayout1->getTabOrder(), 1);

  OdDbDictionaryPtr pMaterials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  for (const OdChar* name : {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("Global")})
  {
    OdDbMaterialPtr pMat = pMaterials->getAt(name, OdDb::kForRead);
    ASSERT_FALSE(pMat.isNull());
    EXPECT_EQ(pMat->name(), OdString(name));
  }
  EXPECT_FALSE(m_pDb->globalMaterialId().isNull());

  OdDbDictionaryPtr pStyles = m_pDb->getPlotStyleNameDictionaryId().safeOpenObject();
  EXPECT_TRUE(OdDbPlaceHolder::cast(pStyles->getAt(OD_T("Normal"), OdDb::kForRead)).get() != nullptr);

  OdDbDictionaryPtr pVisual = m_pDb->getVisualStyleDictionaryId().safeOpenObject();
  for (const OdChar* name : {OD_T("2dWireframe"), OD_T("Realistic"), OD_T("Conceptual"), OD_T("Shaded")})
    EXPECT_TRUE(pVisual->has(name)) << OdString(name).toUtf8();

  // A second run adds nothing.
  const OdUInt32 before = pVisual->numEntries();
  pVisual.release();
  odDbCreateDefaultObjects(m_pDb);
  EXPECT_EQ(OdDbDictionaryPtr(m_pDb->getVisualStyleDictionaryId().safeOpenObject())->numEntries(), before);
}

TEST_F(AnnotationAndDataTest, GroupKeepsItsEntitiesThroughFileAndClone)
{
  OdDb3dSolidPtr a = OdDb3dSolid::createObject(), b = OdDb3dSolid::createObject(), c = OdDb3dSolid::createObject();
  const OdDbObjectId ia = addEntity(a), ib = addEntity(b), ic = addEntity(c);
  a.release();
  b.release();
  c.release();
  OdDbGroupPtr pGroup = OdDbGroup::createObject();
  EXPECT_EQ(pGroup->append(ia), eOk);
  EXPECT_EQ(pGroup->append(ib), eOk);
  EXPECT_EQ(pGroup->append(ic), eOk);
  EXPECT_EQ(pGroup->append(ia), eDuplicateKey);
  EXPECT_EQ(pGroup->append(OdDbObjectId()), eNullObjectId);
  OdDbDictionaryPtr pGroups = m_pDb->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId groupId = pGroups->setAt(OD_T("G1"), pGroup);
  pGroups.release();
  EXPECT_EQ(pGroup->name(), OD_T("G1"));
  // Moving the first entry behind the last.
  EXPECT_EQ(pGroup->transfer(0, 2, 1), eOk);
  OdDbObjectIdArray ids;
  pGroup->allEntityIds(ids);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], ib);
  EXPECT_EQ(ids[2], ia);
  EXPECT_EQ(pGroup->transfer(2, 0, 2), eInvalidIndex);
  EXPECT_EQ(pGroup->setName(OD_T("G2")), eOk);
  pGroup.release();

  // An erased entity drops out of the answers.
  OdDbObjectPtr(ic.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_EQ(OdDbGroupPtr(groupId.safeOpenObject())->numEntities(), 2u);

  const OdString path = tempFile("group.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  OdDbDictionaryPtr pReadGroups = pRead->getGroupDictionaryId().safeOpenObject();
  OdDbGroupPtr pReadGroup = pReadGroups->getAt(OD_T("G2"), OdDb::kForRead);
  ASSERT_FALSE(pReadGroup.isNull());
  pReadGroup->allEntityIds(ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].getHandle(), ib.getHandle());
  EXPECT_EQ(ids[0].database(), pRead.get());
}

// A group stored in a drawing is a persistent reactor of its entities for as
// long as they are its members and it is not erased.
TEST_F(AnnotationAndDataTest, AStoredGroupIsAReactorOfItsEntities)
{
  OdDb3dSolidPtr a = OdDb3dSolid::createObject(), b = OdDb3dSolid::createObject(), c = OdDb3dSolid::createObject();
  const OdDbObjectId ia = addEntity(a), ib = addEntity(b), ic = addEntity(c);
  a.release();
  b.release();
  c.release();
  OdDbGroupPtr pGroup = OdDbGroup::createObject();
  OdDbDictionaryPtr pGroups = m_pDb->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId groupId = pGroups->setAt(OD_T("Beds"), pGroup);
  pGroups.release();
  auto reacts = [&](const OdDbObjectId& id) { return OdDbObjectPtr(id.safeOpenObject())->hasPersistentReactor(groupId); };
  OdDbObjectIdArray two;
  two.append(ia);
  two.append(ib);
  EXPECT_EQ(pGroup->append(two), eOk);
  EXPECT_EQ(pGroup->append(ic), eOk);
  EXPECT_EQ(pGroup->append(two), eDuplicateKey);
  EXPECT_EQ(pGroup->numEntities(), 3u);
  EXPECT_TRUE(reacts(ia) && reacts(ib) && reacts(ic));
  EXPECT_EQ(pGroup->remove(two), eOk);
  EXPECT_FALSE(reacts(ia) || reacts(ib));
  EXPECT_TRUE(reacts(ic));
  EXPECT_EQ(pGroup->append(ia), eOk);
  pGroup->clear();
  EXPECT_FALSE(reacts(ia) || reacts(ic));
  EXPECT_EQ(pGroup->append(ib), eOk);
  pGroup.release();
  OdDbObjectPtr(groupId.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_FALSE(reacts(ib)) << "an erased group is no reactor";
  OdDbObjectPtr(groupId.openObject(OdDb::kForWrite, true))->erase(false);
  EXPECT_TRUE(reacts(ib));
}

TEST_F(AnnotationAndDataTest, SortentsTableOrdersTheBlocksEntities)
{
  OdDbObjectId e[4];
  for (auto& id : e)
  {
    OdDb3dSolidPtr p = OdDb3dSolid::createObject();
    id = addEntity(p);
  }
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbSortentsTablePtr pTable = OdDbSortentsTable::cast(pSpace->getSortentsTable(true));
  ASSERT_FALSE(pTable.isNull());
  EXPECT_EQ(pTable->blockId(), m_pDb->getModelSpaceId());
  auto order = [&] {
    OdDbObjectIdArray ids;
    pTable->getFullDrawOrder(ids);
    std::string s;
    for (const auto& id : ids)
      for (int i = 0; i < 4; ++i)
        if (id == e[i])
          s += char('a' + i);
    return s;
  };
  EXPECT_EQ(order(), "abcd");
  OdDbObjectIdArray one;
  one.append(e[0]);
  EXPECT_EQ(pTable->moveToTop(one), eOk);
  EXPECT_EQ(order(), "bcda");
  EXPECT_EQ(pTable->moveBelow(one, e[2]), eOk);
  EXPECT_EQ(order(), "bacd");
  OdDbObjectIdArray two;
  two.append(e[3]);
  two.append(e[1]);
  EXPECT_EQ(pTable->moveToBottom(two), eOk);
  EXPECT_EQ(order(), "bdac");  // relative order kept: b before d
  EXPECT_EQ(pTable->moveAbove(one, e[2]), eOk);
  EXPECT_EQ(order(), "bdca");
  EXPECT_EQ(pTable->swapOrder(e[1], e[0]), eOk);
  EXPECT_EQ(order(), "adcb");
  EXPECT_EQ(pTable->moveAbove(one, e[0]), eInvalidInput);
  OdDbObjectIdArray foreign;
  foreign.append(m_pDb->getLayerZeroId());
  EXPECT_EQ(pTable->moveToTop(foreign), eInvalidInput);
  EXPECT_EQ(order(), "adcb");
  OdDbObjectIdArray relative;
  relative.append(e[1]);
  relative.append(e[0]);
  EXPECT_EQ(pTable->getRelativeDrawOrder(relative), eOk);
  EXPECT_EQ(relative[0], e[0]);

  // A later entity is drawn on top.
  pTable.release();
  pSpace.release();
  OdDb3dSolidPtr pLate = OdDb3dSolid::createObject();
  const OdDbObjectId late = addEntity(pLate);
  pLate.release();
  OdDbBlockTableRecordPtr pSpace2 = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pTable = OdDbSortentsTable::cast(pSpace2->getSortentsTable(false));
  OdDbObjectIdArray all;
  pTable->getFullDrawOrder(all);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.last(), late);
}

TEST_F(AnnotationAndDataTest, FieldEvaluatesPlainTextAndLeavesExpressionsToTheEvaluator)
{
  OdDbFieldPtr p = OdDbField::createObject();
  p->setFieldCode(OD_T("25"), OdDbField::kTextField);
  EXPECT_TRUE(p->isTextField());
  EXPECT_EQ(p->getFieldCode(OdDbField::kEvaluatedText), OD_T("25"));
  EXPECT_EQ(p->evaluationStatus(), OdDbField::kSuccess);

  p->setFieldCode(OD_T("%<\\AcVar Filename>%"));
  EXPECT_FALSE(p->isTextField());
  EXPECT_EQ(p->evaluate(), eNotApplicable);
  EXPECT_EQ(p->evaluationStatus(), OdDbField::kEvaluatorNotFound);
  EXPECT_EQ(p->getValue(), OD_T("25"));  // the last value stays
}

TEST_F(AnnotationAndDataTest, MaterialNamesAndLayoutNamesAreChecked)
{
  OdDbMaterialPtr p = OdDbMaterial::createObject();
  EXPECT_EQ(p->setName(OD_T("Good")), eOk);
  for (const OdChar* bad : {OD_T(""), OD_T("a|b"), OD_T("a*"), OD_T("<x>")})
  {
    EXPECT_EQ(p->setName(bad), eInvalidInput);
    EXPECT_EQ(p->name(), OD_T("Good"));
  }
  OdDbLayoutPtr pLayout = OdDbLayout::createObject();
  EXPECT_EQ(pLayout->setLayoutName(OD_T("?")), eInvalidInput);
}

// ---- data-holder entities -----------------------------------------------------------

TEST_F(AnnotationAndDataTest, MeshesRefuseBrokenFacesAndExplodeIntoFaces)
{
  OdDbSubDMeshPtr pMesh = OdDbSubDMesh::createObject();
  OdGePoint3dArray v = points3d({OdGePoint3d(0, 0, 0),
                                 OdGePoint3d(1, 0, 0),
                                 OdGePoint3d(1, 1, 0),
                                 OdGePoint3d(0, 1, 0),
                                 OdGePoint3d(0.5, 0.5, 1)});
  OdInt32Array faces;
  for (OdInt32 i : {4, 0, 1, 2, 3, 3, 0, 1, 4, 5, 0, 1, 2, 3, 4})
    faces.append(i);
  ASSERT_EQ(pMesh->setSubDMesh(v, faces, 0), eOk);
  OdInt32 numEdges = 0;
  pMesh->numOfEdges(numEdges);
  EXPECT_EQ(numEdges, 7);  // the square, two to the apex, and (3,4),(4,0)... minus shared ones

  struct Bad
  {
    const char* name;
    std::vector<OdInt32> faces;
  };
  const Bad bad[] = {{"two-sided face", {2, 0, 1}}, {"index out of range", {3, 0, 1, 9}},
                     {"short list", {4, 0, 1, 2}}, {"negative index", {3, 0, -1, 2}}};
  for (const Bad& b : bad)
  {
    SCOPED_TRACE(b.name);
    OdInt32Array f;
    for (OdInt32 i : b.faces)
      f.append(i);
    EXPECT_EQ(pMesh->setSubDMesh(v, f, 0), eInvalidInput);
    OdInt32Array kept;
    pMesh->getFaceArray(kept);
    EXPECT_EQ(kept.size(), faces.size());
  }
  OdGeVector3dArray normals;
  normals.append(OdGeVector3d::kZAxis);
  EXPECT_EQ(pMesh->setVertexNormalArray(normals), eInvalidInput);

  // Quad stays whole, triangle is one face, the pentagon a fan of three.
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(pMesh->explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 5u);
  OdDbFacePtr pQuad = OdDbFace::cast(pieces[0]);
  ASSERT_FALSE(pQuad.isNull());
  OdGePoint3d corner;
  pQuad->getVertexAt(3, corner);
  EXPECT_EQ(corner, OdGePoint3d(0, 1, 0));

  OdGeExtents3d ext;
  ASSERT_EQ(pMesh->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 3, 4))), eOk);
  ASSERT_EQ(pMesh->getGeomExtents(ext), eOk);
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(2, 3, 4));

  OdDbPolygonMeshPtr pGrid = OdDbPolygonMesh::createObject();
  OdGePoint3dArray g;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      g.append(OdGePoint3d(i, j, 0));
  EXPECT_EQ(pGrid->setMesh(3, 3, g), eInvalidInput);
  ASSERT_EQ(pGrid->setMesh(3, 4, g), eOk);
  pieces.clear();
  ASSERT_EQ(pGrid->explode(pieces), eOk);
  EXPECT_EQ(pieces.size(), 6u);
  pGrid->makeNClosed();
  pieces.clear();
  pGrid->explode(pieces);
  EXPECT_EQ(pieces.size(), 8u);

  OdDbPolyFaceMeshPtr pFaces = OdDbPolyFaceMesh::createObject();
  pFaces->appendVertex(OdGePoint3d(0, 0, 0));
  pFaces->appendVertex(OdGePoint3d(1, 0, 0));
  pFaces->appendVertex(OdGePoint3d(0, 1, 0));
  EXPECT_EQ(pFaces->appendFace(1, 2, 4), eInvalidInput);
  ASSERT_EQ(pFaces->appendFace(1, -2, 3), eOk);
  pieces.clear();
  ASSERT_EQ(pFaces->explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  bool visible = true;
  OdDbFace::cast(pieces[0])->isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
}

TEST_F(AnnotationAndDataTest, SolidsKeepTheirDataAndTransformTheirBox)
{
  OdDb3dSolidPtr p = OdDb3dSolid::createObject();
  EXPECT_EQ(p->createBox(2, 0.1, 2), eOk);
  EXPECT_EQ(p->createBox(0, 1, 1), eInvalidInput);
  double volume = 0.0;
  ASSERT_EQ(p->getVolume(volume), eOk);
  EXPECT_NEAR(volume, 0.4, kTol);
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) * OdGeMatrix3d::scaling(2.0)), eOk);
  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(8, -0.1, -2)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(12, 0.1, 2)));
  ASSERT_EQ(p->getVolume(volume), eOk);
  EXPECT_NEAR(volume, 3.2, kTol);
  EXPECT_EQ(p->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1))), eCannotScaleNonUniformly);

  ASSERT_EQ(p->createFrustum(0.15, 0.04, 0.04, 0.0), eOk);
  ASSERT_EQ(p->getVolume(volume), eOk);
  EXPECT_NEAR(volume, kPi * 0.04 * 0.04 * 0.15 / 3, kTol);

  // A square pyramid of circumradius 0.1 has a base of side 0.1 * sqrt(2).
  ASSERT_EQ(p->createPyramid(0.1, 4, 0.1), eOk);
  ASSERT_EQ(p->getVolume(volume), eOk);
  EXPECT_NEAR(volume, 0.1 / 3 * 0.02, kTol);
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(0.1, 0.1, 0.05)));
  EXPECT_EQ(p->createPyramid(0.1, 2, 0.1), eInvalidInput);
  EXPECT_EQ(p->createPyramid(0.1, 5000, 0.1), eInvalidInput);

  OdDbRegionPtr pRegion = OdDbRegion::createObject();
  EXPECT_TRUE(pRegion->isNull());
  EXPECT_EQ(pRegion->getGeomExtents(ext), eInvalidExtents);
  pRegion->setModelerData(bytesOf("opaque"));
  EXPECT_FALSE(pRegion->isNull());
  EXPECT_EQ(pRegion->modelerData(), bytesOf("opaque"));
}

TEST_F(AnnotationAndDataTest, MLeaderAndTableGeometry)
{
  OdDbMLeaderPtr p = OdDbMLeader::createObject();
  p->setContents(OD_T("{\\fArial|b1;Note}"));
  EXPECT_EQ(p->text(), OD_T("Note"));
  int line = -1;
  p->addLeaderLine(OdGePoint3d(0, 0, 0), line);
  p->addLastVertex(line, OdGePoint3d(2, 2, 0));
  p->setTextLocation(OdGePoint3d(3, 2, 0));
  p->setArrowSize(0.5);
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  OdGePoint3d last;
  p->getLastVertex(line, last);
  EXPECT_EQ(last, OdGePoint3d(4, 4, 0));
  EXPECT_NEAR(p->arrowSize(), 1.0, kTol);
  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(6, 4, 0));
  EXPECT_EQ(p->removeLeaderLine(line + 1), eInvalidIndex);
  OdDbMTextPtr pText = p->mtext();
  ASSERT_FALSE(pText.isNull());
  EXPECT_EQ(pText->location(), OdGePoint3d(6, 4, 0));

  OdDbTablePtr t = OdDbTable::createObject();
  ASSERT_EQ(t->setSize(2, 2), eOk);
  t->setTextString(1, 1, OD_T("keep"));
  t->setColumnWidth(0, 3.0);
  t->setPosition(OdGePoint3d(1, 1, 0));
  ASSERT_EQ(t->insertColumns(0, 1.0), eOk);
  EXPECT_EQ(t->textString(1, 2), OD_T("keep"));
  EXPECT_EQ(t->deleteRows(0, 2), eInvalidInput);
  ASSERT_EQ(t->getGeomExtents(ext), eOk);
  // Width 1 + 3 + 2.5, height 2 * 0.5, running down from the position.
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(7.5, 1, 0)));
  EXPECT_EQ(t->rowType(0), OdDbTableTypes::kTitleRow);
  EXPECT_EQ(t->rowType(1), OdDbTableTypes::kHeaderRow);
}

#include "OdDbSun.h"
#include "OdDbViewportTable.h"

namespace
{
// The active viewport's sun: none at first, filed on request in the
// viewport's extension dictionary, kept through the drawing file and replaced
// by a second one.
TEST_F(AnnotationAndDataTest, TheViewportsSunLivesInItsExtensionDictionary)
{
  OdDbViewportTableRecordPtr pVport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  EXPECT_TRUE(pVport->sunId().isNull());
  OdDbSunPtr pSun = OdDbSun::createObject();
  EXPECT_TRUE(pSun->setDateTime(2024, 6, 21, 14, 30, 5, 250));
  EXPECT_FALSE(pSun->setDateTime(2024, 2, 30, 14, 30, 5, 0));
  pSun->setAzimuth(135.5);
  pSun->setAltitude(42.25);
  pSun->setOn(false);
  const OdDbObjectId sunId = pVport->setSun(pSun);
  ASSERT_FALSE(sunId.isNull());
  EXPECT_EQ(pVport->sunId(), sunId);
  EXPECT_EQ(pVport->setSun(pSun), sunId);
  EXPECT_THROW(pVport->setSun(OdDbMaterial::createObject()), OdError);
  pSun.release();
  pVport.release();

  const OdString path = tempFile("sun.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  OdDbViewportTableRecordPtr pReadVport = pRead->activeViewportId().safeOpenObject();
  OdDbSunPtr pReadSun = OdDbSun::cast(pReadVport->sunId().openObject());
  ASSERT_FALSE(pReadSun.isNull());
  int y, mo, d, h, mi, s, ms;
  pReadSun->getDateTime(y, mo, d, h, mi, s, ms);
  EXPECT_EQ(QString("%1-%2-%3 %4:%5:%6.%7").arg(y).arg(mo).arg(d).arg(h).arg(mi).arg(s).arg(ms),
            QString("2024-6-21 14:30:5.250"));
  EXPECT_DOUBLE_EQ(pReadSun->azimuth(), 135.5);
  EXPECT_DOUBLE_EQ(pReadSun->altitude(), 42.25);
  EXPECT_FALSE(pReadSun->isOn());

  // A second sun takes the first one's place; the first is erased.
  pVport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  OdDbSunPtr pNext = OdDbSun::createObject();
  const OdDbObjectId nextId = pVport->setSun(pNext);
  EXPECT_NE(nextId, sunId);
  EXPECT_TRUE(sunId.isErased());
  EXPECT_EQ(pVport->sunId(), nextId);
}
} // namespace

// A rotated dimension is a kind of aligned dimension: a test of the aligned
// kind also takes rotated ones, so kind tests ask for the rotated kind first
// (or compare exact classes).
TEST_F(AnnotationAndDataTest, ARotatedDimensionIsAKindOfAlignedDimension)
{
  OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::createObject();
  OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::createObject();
  EXPECT_FALSE(OdDbAlignedDimension::cast(rotated).isNull());
  EXPECT_TRUE(rotated->isKindOf(OdDbAlignedDimension::desc()));
  EXPECT_NE(rotated->isA(), OdDbAlignedDimension::desc());
  EXPECT_TRUE(OdDbRotatedDimension::cast(aligned).isNull());
  EXPECT_FALSE(aligned->isKindOf(OdDbRotatedDimension::desc()));
}
