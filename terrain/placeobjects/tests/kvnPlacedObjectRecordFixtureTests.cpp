// The placed object's record as it has been filed at every version: each
// field set apart, the record of a version composed field by field from the
// fixture below, read, and written back as the current record with what the
// older one gives; the current record written by the object is the fixture's.
#include "kvnPlaceObjectsTestFixture.h"

#include "kvnRecordingFiler.h"

#include "IkvnDrawingUnits.h"
#include "kvnDbVersion.h"

#include <QStringList>

#include <vector>

namespace {

// One field after the version word: its text as kvnFieldText gives it, the
// versions that file it, and what an older record gives in today's record
// (null: nothing, the field is gone). "unit" stands for the drawing's unit;
// a field of the IFC layout only is left out of the frozen layout.
struct Field
{
  const char* text;
  int since;
  int until;
  const char* older;
  bool ifcOnly;
};

constexpr int kNow = 8;

const Field kFields[] = {
  {"Double 2", 1, kNow, nullptr, false},              // elevation
  {"Double 0.5", 1, kNow, nullptr, false},            // deepness
  {"Double 1.5", 1, 6, nullptr, false},               // the one scale of older records
  {"Double 1.25", 7, kNow, "Double 1.5", false},      // scale x
  {"Double 1.75", 7, kNow, "Double 1.5", false},      // scale y
  {"Double 2.25", 7, kNow, "Double 1.5", false},      // scale z
  {"Double 4", 1, kNow, nullptr, false},              // insert point
  {"Double 5", 1, kNow, nullptr, false},
  {"Double 6", 1, kNow, nullptr, false},
  {"Bool false", 1, kNow, nullptr, false},            // oriented
  {"Bool true", 1, kNow, nullptr, false},             // linked
  {"Bool false", 2, kNow, "Bool true", false},        // constrained
  {"Double 0", 2, kNow, "Double 0", false},           // reserved
  {"Vector3d 0.25,0.5,1", 1, kNow, nullptr, false},   // normal
  {"Double 0.125", 1, kNow, nullptr, false},          // extra angles
  {"Double 0.375", 1, kNow, nullptr, false},
  {"Double 0.625", 1, kNow, nullptr, false},
  {"Int32 1", 1, kNow, nullptr, false},               // values an owner keeps
  {"Int32 2", 1, kNow, nullptr, false},
  {"Int32 3", 1, kNow, nullptr, false},
  {"Double 10", 1, kNow, nullptr, false},
  {"Double 20", 1, kNow, nullptr, false},
  {"Double 30", 1, kNow, nullptr, false},
  {"String Bench", 1, kNow, nullptr, false},          // block name
  {"String dropped", 5, 5, nullptr, true},
  {"SoftPointerId 0", 1, kNow, nullptr, false},       // block record
  {"SoftPointerId 0", 1, kNow, nullptr, false},       // owner
  {"Int64 7", 1, kNow, nullptr, false},               // owner's marker
  {"Int32 0", 3, kNow, "Int32 0", false},             // unit transform
  {"Double 1", 3, kNow, "Double 1", false},
  {"Double 1", 3, kNow, "Double 1", false},
  {"Double 1", 3, kNow, "Double 1", false},
  {"Double 1", 3, kNow, "Double 1", false},
  {"Double 1", 3, kNow, "Double 1", false},
  {"Int32 unit", 3, kNow, "Int32 unit", false},
  {"Double 0.875", 4, kNow, "Double 0", false},       // extra deepness
};

// The texts a record of the version files (withIfc: the stamped layout), or
// with older, today's record read from it, all but its IFC record.
QStringList fieldsOf(int version, bool withIfc, bool older, OdDbDatabase* db)
{
  QStringList texts{QStringLiteral("Int32 %1").arg(older ? kNow : version)};
  for (const Field& f : kFields)
  {
    const bool filed = version >= f.since && version <= f.until && (withIfc || !f.ifcOnly);
    const char* text = f.text;
    if (older && (f.until < kNow || !filed))
      text = f.until < kNow ? nullptr : f.older;
    if (!older && !filed)
      text = nullptr;
    if (text)
      texts.append(QString::fromLatin1(text).replace(QStringLiteral("unit"),
                                                    QString::number(int(kvnDrawingUnit(db)))));
  }
  return texts;
}

// The field of the text written to the filer.
void write(OdDbDwgFiler* f, const QString& text)
{
  const QString kind = text.section(QLatin1Char(' '), 0, 0);
  const QString value = text.section(QLatin1Char(' '), 1);
  if (kind == QLatin1String("Double"))
    f->wrDouble(value.toDouble());
  else if (kind == QLatin1String("Bool"))
    f->wrBool(value == QLatin1String("true"));
  else if (kind == QLatin1String("Int32"))
    f->wrInt32(value.toInt());
  else if (kind == QLatin1String("Int64"))
    f->wrInt64(value.toLongLong());
  else if (kind == QLatin1String("String"))
    f->wrString(OdString::fromQString(value));
  else if (kind == QLatin1String("SoftPointerId"))
    f->wrSoftPointerId(OdDbObjectId());
  else if (kind == QLatin1String("Vector3d"))
  {
    const QStringList xyz = value.split(QLatin1Char(','));
    f->wrVector3d(OdGeVector3d(xyz[0].toDouble(), xyz[1].toDouble(), xyz[2].toDouble()));
  }
  else
    ADD_FAILURE() << "no writer for " << text.toStdString();
}

std::vector<OdUInt8> bytesOf(OdDbTaggedFiler& filer, OdUInt64 from, OdUInt64 to)
{
  return std::vector<OdUInt8>(filer.data() + from, filer.data() + to);
}

// The texts of the filer's fields from the offset on, as far as they list.
QStringList listed(OdDbTaggedFiler& filer, OdUInt64 from, int count)
{
  QStringList texts;
  for (const kvnFiledField& f : kvnFiledFields(filer, from))
    if (texts.size() < count && f.value != QLatin1String("?"))
      texts.append(kvnFieldText(f));
  return texts;
}

class PlacedObjectRecordTest : public PlaceObjectsTest
{
protected:
  void SetUp() override
  {
    PlaceObjectsTest::SetUp();
    m_pDb = newDrawing();
    stampKvnDbVersion(m_pDb);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    m_pDb.release();
    PlaceObjectsTest::TearDown();
  }

  // The fields of the texts as one filer holds them.
  OdSmartPtr<OdDbTaggedFiler> composed(const QStringList& texts)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    for (const QString& t : texts)
      write(f, t);
    return f;
  }

  // What the object writes past its block reference's fields against the
  // record expected: the fields as far as they list, then the bytes.
  void expectWritten(const kvnDbPlaceObjectOnSurface* o, const QStringList& expected)
  {
    OdSmartPtr<OdDbTaggedFiler> base = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    o->OdDbBlockReference::dwgOutFields(base);
    OdSmartPtr<OdDbTaggedFiler> written = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    o->dwgOutFields(written);
    OdSmartPtr<OdDbTaggedFiler> want = composed(expected);
    const QStringList wantTexts = listed(*want, 0, int(expected.size()));
    EXPECT_EQ(listed(*written, base->tell(), wantTexts.size()).join(QLatin1Char('\n')).toStdString(),
              wantTexts.join(QLatin1Char('\n')).toStdString());
    ASSERT_GE(written->length(), base->tell() + want->length());
    EXPECT_EQ(bytesOf(*written, base->tell(), base->tell() + want->length()), bytesOf(*want, 0, want->length()))
      << "the same bytes";
  }

  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(PlacedObjectRecordTest, TodaysRecordFilesEveryFieldWhereItHasAlwaysBeen)
{
  const OdDbObjectId id = addPlaced(m_pDb, OdGePoint3d(0, 0, 0));
  kvnDbPlaceObjectOnSurfacePtr o = placed(id);
  o->setElevation(2.0, 0.5, false);
  o->setParams(OdGeScale3d(1.25, 1.75, 2.25), OD_T("Bench"), false, true, false, 0.125, 0.375, 0.625, false);
  o->setInsertPoint(tagT_POINT3D{4, 5, 6}, OdGeVector3d(0.25, 0.5, 1), OdInt64(7), false);
  for (int n = 1; n <= 3; ++n)
  {
    o->setUserInt(n, n);
    o->setUserDouble(n, n * 10.0);
  }
  o->setExtraDeepness(0.875, false);
  o->resetUnits(m_pDb);
  expectWritten(o, fieldsOf(kNow, true, false, m_pDb));
  EXPECT_EQ(kvnReadBackFault(o, kvnDbPlaceObjectOnSurface::createObject(), m_pDb).toStdString(), "");
}

// Every version in the stamped layout and in the frozen one of drawings
// without the stamp (the version word before the block reference's fields,
// no IFC record): read whole, written back as today's record, and that read
// and written back the same.
TEST_F(PlacedObjectRecordTest, EveryVersionReadsAndWritesBackAsTodaysRecord)
{
  OdDbDatabasePtr unstamped = newDrawing();
  unstamped->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbPlaceObjectOnSurfacePtr source = kvnDbPlaceObjectOnSurface::createObject();
  for (bool withIfc : {true, false})
    for (int version = 1; version <= kNow; ++version)
    {
      SCOPED_TRACE(testing::Message() << "version " << version << (withIfc ? "" : " frozen"));
      OdDbDatabase* db = withIfc ? m_pDb.get() : unstamped.get();
      OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
      QStringList fields = fieldsOf(version, withIfc, false, db);
      if (!withIfc)
        write(f, fields.takeFirst());
      source->OdDbBlockReference::dwgOutFields(f);
      for (const QString& t : fields)
        write(f, t);
      if (withIfc && version >= 8)
        kvnSiteEntityIfcData(OD_T("Name"), OD_T("Type"), OD_T("TAG")).dwgOutFields(f);
      const OdUInt64 end = f->tell();
      f->rewind();
      kvnDbPlaceObjectOnSurfacePtr read = kvnDbPlaceObjectOnSurface::createObject();
      ASSERT_EQ(read->dwgInFields(f), eOk);
      EXPECT_EQ(f->tell(), end) << "read whole";
      expectWritten(read, fieldsOf(version, withIfc, true, db));
      EXPECT_EQ(kvnReadBackFault(read, kvnDbPlaceObjectOnSurface::createObject(), m_pDb).toStdString(), "");
    }
}
