// The DXF export for other programs against the saved DXF form of the same
// drawing, in one run: 20000 site objects of a class other programs do not
// know (each written as what it draws, a shell of a 9 x 9 grid) and 5000
// block references. The export draws each object once, for its block and the
// header's extents both. After the timed loop the text is checked: an INSERT
// per object and reference, and $EXTMIN/$EXTMAX those of all they draw.
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFile.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const int kObjects = 20000;
const int kReferences = 5000;
const int kRow = 200;       // objects a row
const double kPitch = 10.0;  // between objects
const int kGrid = 9;        // vertices a side of an object's shell

// A site object: a grid of kGrid x kGrid vertices over 8 x 8, raised to 1 at its middle.
class kvnBenchSiteObject : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnBenchSiteObject);
  OdGePoint3d origin;

protected:
  kvnBenchSiteObject() = default;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    std::vector<OdGePoint3d> points;
    for (int r = 0; r < kGrid; ++r)
      for (int c = 0; c < kGrid; ++c)
        points.push_back(origin + OdGeVector3d(c, r, r == kGrid / 2 && c == kGrid / 2 ? 1.0 : 0.0));
    std::vector<OdInt32> faces;
    for (int r = 0; r + 1 < kGrid; ++r)
      for (int c = 0; c + 1 < kGrid; ++c)
      {
        const OdInt32 a = r * kGrid + c;
        faces.insert(faces.end(), {4, a, a + 1, a + kGrid + 1, a + kGrid});
      }
    pWd->geometry().shell(OdInt32(points.size()), points.data(), OdInt32(faces.size()), faces.data());
    return true;
  }
};
ODRX_DEFINE_MEMBERS_EX(kvnBenchSiteObject, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNBENCHSITEOBJECT"), OD_T("kvnBench"))

struct Fixture
{
  OdStaticRxObject<ExSystemServices> services;
  OdDbDatabasePtr pDb;

  Fixture()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    odDbInitClass<kvnBenchSiteObject>();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kObjects; ++i)
    {
      OdSmartPtr<kvnBenchSiteObject> pObject = kvnBenchSiteObject::createObject();
      pObject->origin = OdGePoint3d(i % kRow * kPitch, i / kRow * kPitch, 0.0);
      pSpace->appendOdDbEntity(pObject);
    }
    // References of a block of one line, below and left of the objects.
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OD_T("Post"));
    const OdDbObjectId blockId =
      OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(0.0, 0.0, 2.0));
    pBlock->appendOdDbEntity(pLine);
    for (int i = 0; i < kReferences; ++i)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(blockId);
      pInsert->setPosition(OdGePoint3d(-5.0 - i % 100, -5.0 - i / 100, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
  }
  ~Fixture()
  {
    pDb.release();
    odDbUninitClass<kvnBenchSiteObject>();
    odDbRootUninitialize();
    odrxUninitialize();
  }
};

Fixture& fixture()
{
  static Fixture f;
  return f;
}

// The point of a header variable: the three values after its name.
bool headerPoint(const std::string& text, const char* name, double xyz[3])
{
  const size_t at = text.find(std::string("$") + name + "\n");
  if (at == std::string::npos)
    return false;
  std::istringstream in(text.substr(at, 200));
  std::string line;
  std::getline(in, line);
  for (int k = 0; k < 3; ++k)
  {
    std::string code, value;
    if (!std::getline(in, code) || !std::getline(in, value) || std::atoi(code.c_str()) != 10 * (k + 1))
      return false;
    xyz[k] = std::atof(value.c_str());
  }
  return true;
}

size_t countOf(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

void write(benchmark::State& state, bool drawn)
{
  Fixture& f = fixture();
  OdDbDxfFile::WriteOptions options;
  options.drawnForOtherPrograms = drawn;
  std::string text;
  for (auto _ : state)
  {
    text.clear();
    OdDbDxfFile::write(f.pDb, text, OdDb::kDHL_CURRENT, options);
  }
  const size_t inserts = countOf(text, "\nINSERT\n");
  const size_t expectedInserts = kReferences + (drawn ? kObjects : 0);
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  const double rows = (kObjects + kRow - 1) / kRow;
  const double expectedLow[3] = {-5.0 - 99.0, -5.0 - (kReferences - 1) / 100, 0.0};
  const double expectedHigh[3] = {(kRow - 1) * kPitch + kGrid - 1, (rows - 1) * kPitch + kGrid - 1, 2.0};
  bool extentsRight = headerPoint(text, "EXTMIN", low) && headerPoint(text, "EXTMAX", high);
  for (int k = 0; k < 3 && extentsRight; ++k)
    extentsRight = std::abs(low[k] - expectedLow[k]) < 1e-6 && std::abs(high[k] - expectedHigh[k]) < 1e-6;
  if (inserts != expectedInserts)
    state.SkipWithError(("the text holds " + std::to_string(inserts) + " INSERTs").c_str());
  else if (drawn && !extentsRight)
    state.SkipWithError("the header's extents are not those of what the objects and references draw");
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_SaveDxf(benchmark::State& state) { write(state, false); }
void BM_ExportDxfForOtherPrograms(benchmark::State& state) { write(state, true); }

} // namespace

BENCHMARK(BM_SaveDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDxfForOtherPrograms)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
