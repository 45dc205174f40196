// "dimension_apply"'s walks over a model space of 10^6 light entities that
// holds 10^4 dimensions of four classes, 10^3 of them selected: the recount
// (dimensions by class with the selected ones), "Select all" of one class
// and the apply step over the selection, each next to a plain loop of the
// same work (one walk reading each entity's class; the same appends;
// setDimensionStyle and setLayer on the same dimensions).
#include "kvnDimensionApplyPanel.h"
#include "kvnSelectionAlgos.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

namespace {

using namespace kvn::drafttools::dimensions;

const int kEntities = 1000000, kDimensions = 10000, kSelectedEvery = 10;
// The selected dimensions and the radial ones among the others: every tenth
// dimension is selected, every fourth radial (the third of each four), so the
// selected radial ones are those whose index is 10 k and 4 m + 2.
const long long kSelectedAndRadial = kDimensions / kSelectedEvery + kDimensions / 4 - kDimensions / 20;

struct Fixture : kvnBenchPlainDrawing
{
  OdDbSelectionSetPtr selected;
  OdDbObjectIdArray dimensionIds;
  OdDbObjectId style;

  Fixture()
  {
    selected = OdDbSelectionSet::createObject(pDb);
    {
      OdDbDimStyleTablePtr styles = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
      OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
      record->setName(OD_T("Garden"));
      style = styles->add(record);
      OdDbLayerTablePtr layers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(OD_T("Dims"));
      layers->add(layer);
    }
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const int every = kEntities / kDimensions;
    for (int i = 0; i < kEntities; ++i)
    {
      OdDbEntityPtr entity;
      if (i % every == 0)
      {
        switch ((i / every) % 4)
        {
        case 0: entity = OdDbRotatedDimension::createObject(); break;
        case 1: entity = OdDbAlignedDimension::createObject(); break;
        case 2: entity = OdDbRadialDimension::createObject(); break;
        default: entity = OdDbDiametricDimension::createObject(); break;
        }
      }
      else
        entity = OdDbLine::createObject();
      entity->setDatabaseDefaults(pDb);
      const OdDbObjectId id = space->appendOdDbEntity(entity);
      if (i % every == 0)
      {
        if ((i / every) % kSelectedEvery == 0)
          selected->append(id);
        dimensionIds.append(id);
      }
    }
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

void BM_Recount(benchmark::State& state)
{
  Fixture& f = fixture();
  kvn::utils::db::DimensionClassCounts counts;
  for (auto _ : state)
  {
    counts = kvn::utils::db::countDimensionsByClass(f.pDb, f.selected);
    benchmark::DoNotOptimize(counts.rows.size());
  }
  // Four classes of a quarter each, a tenth of each selected.
  long long total = 0, selected = 0;
  for (const auto& row : counts.rows)
  {
    total += row.count;
    selected += row.selected;
  }
  kvnBenchCheck(state, counts.completed && counts.rows.size() == 4, "the recount did not walk every class");
  kvnBenchExpect(state, "dimensions counted", total, kDimensions);
  kvnBenchExpect(state, "selected dimensions counted", selected, kDimensions / kSelectedEvery);
}

void BM_RecountPlainWalk(benchmark::State& state)
{
  Fixture& f = fixture();
  std::size_t dims = 0;
  for (auto _ : state)
  {
    OdDbBlockTableRecordPtr space = f.pDb->getModelSpaceId().safeOpenObject();
    dims = 0;
    for (const OdDbObjectId& id : space->entityIds())
    {
      OdDbObjectPtr object = id.openObject();
      if (!object.isNull() && object->isKindOf(OdDbDimension::desc()))
        ++dims;
    }
    benchmark::DoNotOptimize(dims);
  }
  kvnBenchExpect(state, "dimensions walked", (long long)dims, kDimensions);
}

void BM_SelectAllOfAClass(benchmark::State& state)
{
  Fixture& f = fixture();
  const std::vector<OdRxClass*> classes{OdDbRadialDimension::desc()};
  long long selected = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(f.pDb);
    set->append(f.selected);
    kvn::utils::db::selectDimensionsOfClasses(f.pDb, classes, set);
    benchmark::DoNotOptimize(selected = set->numEntities());
  }
  // The selection, and the radial quarter of the dimensions that it did not hold.
  kvnBenchExpect(state, "selected", selected, kSelectedAndRadial);
}

void BM_SelectAllPlainAppends(benchmark::State& state)
{
  Fixture& f = fixture();
  long long selected = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(f.pDb);
    set->append(f.selected);
    OdDbBlockTableRecordPtr space = f.pDb->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
    {
      OdDbObjectPtr object = id.openObject();
      if (!object.isNull() && object->isKindOf(OdDbRadialDimension::desc()) && !set->isMember(id))
        set->append(id);
    }
    benchmark::DoNotOptimize(selected = set->numEntities());
  }
  kvnBenchExpect(state, "selected", selected, kSelectedAndRadial);
}

// Every selected dimension has the style and the layer; a dimension not
// selected has neither.
void appliedChecked(benchmark::State& state, Fixture& f)
{
  bool applied = true;
  for (const OdDbObjectId& id : f.selected->objectIdArray())
  {
    OdDbDimensionPtr dim = id.safeOpenObject();
    applied = applied && dim->dimensionStyle() == f.style && dim->layer() == OD_T("Dims");
  }
  OdDbDimensionPtr other = f.dimensionIds[1].safeOpenObject();
  applied = applied && other->dimensionStyle() != f.style && other->layer() != OD_T("Dims");
  kvnBenchCheck(state, applied, "the selected dimensions do not have the style and the layer");
}

void BM_ApplyStep(benchmark::State& state)
{
  Fixture& f = fixture();
  const std::unordered_set<OdRxClass*> kinds{OdDbRotatedDimension::desc(), OdDbAlignedDimension::desc(),
                                            OdDbRadialDimension::desc(), OdDbDiametricDimension::desc()};
  ChosenStyle style;
  style.id = f.style;
  for (auto _ : state)
    applyStyleToDimensions(f.pDb, f.selected, kinds, style, OD_T("Dims"));
  appliedChecked(state, f);
}

void BM_ApplyPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
    for (const OdDbObjectId& id : f.selected->objectIdArray())
    {
      OdDbDimensionPtr dim = id.safeOpenObject(OdDb::kForWrite);
      dim->setDimensionStyle(f.style);
      dim->setLayer(OD_T("Dims"), true, false);
    }
  appliedChecked(state, f);
}

} // namespace

BENCHMARK(BM_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecountPlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllOfAClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllPlainAppends)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
