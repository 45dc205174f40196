// The dimension property source over a drawing of 10^4 rotated dimensions in
// five styles, half of them with ten overrides each: (a) the description of
// every dimension, next to a plain loop that reads each dimension's
// effective values once and writes as many elements of the same types
// through the same writer; (b) one revert on every dimension, next to a
// plain loop that removes the same override with the platform's call.
#include "kvnDimPropCatalogue.h"
#include "kvnDimensionProp.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdPropContext.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "OdRxObjectImpl.h"

#include <QDomDocument>

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

namespace {

using namespace kvn::drafttools::dimensions;

const int kDimensions = 10000, kStyles = 5;

struct Fixture : kvnBenchPlainDrawing
{
  std::vector<OdDbObjectId> dimensions;
  std::vector<OdDbObjectId> overridden;
  // The elements of one description, in order: type (empty for
  // categories), path, name and depth.
  struct Element
  {
    OdString type, path, name;
    int depth;
  };
  std::vector<Element> elements;

  Fixture()
  {
    pDb->newRegApp(OD_T("ACAD"));
    std::vector<OdDbObjectId> styles;
    {
      OdDbDimStyleTablePtr table = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < kStyles; ++i)
      {
        OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
        record->setName(OdString::fromQString(QStringLiteral("Style %1").arg(i)));
        record->setDimtxt(1.0 + i);
        styles.push_back(table->add(record));
      }
    }
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kDimensions; ++i)
    {
      OdDbRotatedDimensionPtr d = OdDbRotatedDimension::createObject();
      d->setDatabaseDefaults(pDb);
      d->setDimensionStyle(styles[i % kStyles]);
      d->setXLine1Point(OdGePoint3d(i, 0, 0));
      d->setXLine2Point(OdGePoint3d(i + 1, 0, 0));
      d->setDimLinePoint(OdGePoint3d(i, 1, 0));
      if (i % 2 == 0)
      {
        d->setDimclrd(OdCmColor(OdCmEntityColor::kByLayer));
        d->setDimtxt(2.5);
        d->setDimasz(0.3);
        d->setDimexe(1.1);
        d->setDimexo(0.4);
        d->setDimtad(1);
        d->setDimdec(3);
        d->setDimsd1(true);
        d->setDimgap(0.2);
        d->setDimpost(OD_T("<> m"));
      }
      const OdDbObjectId id = space->appendOdDbEntity(d);
      dimensions.push_back(id);
      if (i % 2 == 0)
        overridden.push_back(id);
    }
    space.release();
    DimPropCatalogue::build();
    OdPropBasePtr source = kvnDimensionProp::create();
    source->setObjectStub(overridden.front());
    OdString xml;
    source->getPropertyValuesXml(xml);
    QDomDocument doc;
    doc.setContent(wrapDescription(xml).toQString());
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      const QString type = e.attribute(QStringLiteral("Type"));
      const QString path = e.attribute(QStringLiteral("Path"));
      elements.push_back({type == QLatin1String("category") ? OdString() : OdString::fromQString(type),
                          OdString::fromQString(path), OdString::fromQString(e.attribute(QStringLiteral("Name"))),
                          2 * (path.count(QLatin1Char('/')) + 1)});
    }
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// The description of the last overridden dimension has the elements of the
// first one's.
void descriptionChecked(benchmark::State& state, const OdString& xml)
{
  QDomDocument doc;
  const bool parsed = doc.setContent(wrapDescription(xml).toQString());
  kvnBenchCheck(state, parsed, "the last description does not parse");
  kvnBenchExpect(state, "elements described", doc.elementsByTagName(QStringLiteral("Property")).size(),
                 (long long)fixture().elements.size());
  kvnBenchCheck(state, fixture().elements.size() > 10, "the description has too few elements");
}

// A source that describes nothing: the plain loop's writer.
class PlainSource : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext&) const override { return true; }
};

void BM_DescriptionOfEveryDimension(benchmark::State& state)
{
  Fixture& f = fixture();
  OdString last;
  for (auto _ : state)
    for (const OdDbObjectId& id : f.dimensions)
    {
      OdPropBasePtr source = kvnDimensionProp::create();
      source->setObjectStub(id);
      OdString xml;
      source->getPropertyValuesXml(xml);
      benchmark::DoNotOptimize(xml);
      if (&id == &f.dimensions[kDimensions - 2])
        last = xml;
    }
  state.counters["elements"] = double(f.elements.size());
  descriptionChecked(state, last);
}

// The same elements (paths, names, depths, types) written one after the
// other, the values from the effective values read once.
void BM_DescriptionPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  const OdString distance(OD_T("distance")), flag(OD_T("bool")), real(OD_T("double"));
  OdString last;
  for (auto _ : state)
    for (const OdDbObjectId& id : f.dimensions)
    {
      OdSmartPtr<PlainSource> source = OdRxObjectImpl<PlainSource, OdPropBase>::createObject();
      source->setObjectStub(id);
      OdPropContext::Buffer buffer(new OdString());
      OdDbDimensionPtr d = id.safeOpenObject();
      const OdDbDimVarValues v = d->effectiveDimVars();
      for (const Fixture::Element& e : f.elements)
      {
        OdPropContext element(buffer, source.get(), e.path, e.name, e.depth, OD_T("Property"));
        if (e.type.isEmpty())
        {
          element.attr(OD_T("Type"), OD_T("category"));
          element.setVisibleName(e.name).setExpandable(false);
          continue;
        }
        const OdString value = e.type == flag ? OdPropContext::valueToString(source.get(), OdVariant(v.sd1), flag)
                                              : OdPropContext::valueToString(source.get(), OdVariant(v.dle),
                                                                             e.type == distance ? distance : real);
        element.attr(OD_T("Value"), value);
        element.attr(OD_T("Type"), e.type);
        element.setVisibleName(e.name).setEnabled(true);
      }
      benchmark::DoNotOptimize(*buffer);
      if (&id == &f.dimensions[kDimensions - 2])
        last = *buffer;
    }
  descriptionChecked(state, last);
}

// An override of the extension beyond ticks set on every dimension untimed,
// then `revert` timed on each.
template <class Revert>
void revertEveryDimension(benchmark::State& state, Revert revert)
{
  Fixture& f = fixture();
  for (auto _ : state)
  {
    state.PauseTiming();
    for (const OdDbObjectId& id : f.dimensions)
      OdDbDimensionPtr(id.safeOpenObject(OdDb::kForWrite))->setDimdle(0.5);
    state.ResumeTiming();
    for (const OdDbObjectId& id : f.dimensions)
      revert(id);
  }
  // No dimension keeps the override of the extension beyond ticks (46).
  long long kept = 0;
  for (const OdDbObjectId& id : f.dimensions)
    kept += !oddbGetDimStyleOverride(OdDbDimensionPtr(id.safeOpenObject()), 46).isNull();
  kvnBenchExpect(state, "dimensions that keep the override", kept, 0);
  OdDbDimensionPtr first = f.dimensions.front().safeOpenObject();
  kvnBenchCheck(state, first->dimdle() != 0.5 && !oddbGetDimStyleOverride(first, 140).isNull(),
                "the revert took the extension away, or more than it");
}

void BM_RevertOnEveryDimension(benchmark::State& state)
{
  const OdString path = dimensionPropKeyPrefix() + OD_T("dimension_lines_extend_beyond_ticks_revert");
  revertEveryDimension(state, [&path](const OdDbObjectId& id) {
    OdPropBasePtr source = kvnDimensionProp::create();
    source->setObjectStub(id);
    OdPropSource::Action_t action = 0;
    source->setPropertyValue(path, OdString(), action);
  });
}

void BM_RevertPlainLoop(benchmark::State& state)
{
  revertEveryDimension(state, [](const OdDbObjectId& id) {
    OdDbDimensionPtr d = id.safeOpenObject(OdDb::kForWrite);
    oddbRemoveDimStyleOverride(d, 46);
  });
}

} // namespace

BENCHMARK(BM_DescriptionOfEveryDimension)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevertOnEveryDimension)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevertPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
