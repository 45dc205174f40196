// The IFC attribute readers on a building model of about 50 MB that the
// bench writes (walls with layered materials and openings filled by doors
// and windows, slabs, two property sets of ten values and one quantity set
// per element, a type object per hundred elements):
//  - ModelTree: collectModelElements of the model (nodes and bytes per node as counters);
//  - ProductReaders: for every product getAttributes, getProductAttributes,
//    the set readers of its sets, getMaterialAttrsIfAny and both
//    getElementInversesAttrs;
//  - DataTrees: getDataTree of every element;
//  - PlainLoop: the same instances reached through the same relations and the
//    same attributes read into local texts, without rows or nodes;
//  - FullRead: the stand-in's read of the file with every attribute parsed;
//  - WebIfc: web-ifc opening the file and walking every element's line, its
//    sets through their relation lines and its material association
//    (tools/ifccheck, its own times as counters).
//   build/bench/ifcAttributeReadersBench
#include "kvnIfcAttribReaders.h"
#include "kvnIfcAttribTrees.h"
#include "kvnIfcMaterialReaders.h"
#include "kvnIfcModelLookups.h"
#include "kvnIfcServices.h"
#include "kvnIfcUnits.h"

#include "OdDAIModel.h"
#include "OdIfcFile.h"

#include "kvnBenchIfcCheck.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>

#include "kvnBenchCheck.h"

namespace
{
using namespace kvn::ifc;

const int kWalls = 9500;

std::string guid(int n)
{
  const std::string digits = std::to_string(n);
  return "'" + std::string(22 - digits.size(), '0') + digits + "'";
}

std::string ref(int n) { return "#" + std::to_string(n); }

// The building's STEP text.
std::string buildingText()
{
  std::string out = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('b','',(''),(''),'','','');\n"
                    "FILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n";
  out.reserve(60u << 20);
  int n = 0;
  auto add = [&](const std::string& line) {
    out += "#" + std::to_string(++n) + "=" + line + ";\n";
    return n;
  };
  const int person = add("IFCPERSON($,'Doe','Jane',$,$,$,$,$)");
  const int org = add("IFCORGANIZATION($,'Studio',$,$,$)");
  const int user = add("IFCPERSONANDORGANIZATION(" + ref(person) + "," + ref(org) + ",$)");
  const int app = add("IFCAPPLICATION(" + ref(org) + ",'1.0','Quill','Q')");
  const int history = add("IFCOWNERHISTORY(" + ref(user) + "," + ref(app) + ",$,.ADDED.,$,$,$,0)");
  const int origin = add("IFCCARTESIANPOINT((0.,0.,0.))");
  const int axis = add("IFCAXIS2PLACEMENT3D(" + ref(origin) + ",$,$)");
  const int storeyPlace = add("IFCLOCALPLACEMENT($," + ref(axis) + ")");
  const int brick = add("IFCMATERIAL('Brick',$,'Masonry')");
  const int insulation = add("IFCMATERIAL('Mineral wool',$,'Insulation')");
  const int outer = add("IFCMATERIALLAYER(" + ref(brick) + ",0.115,.F.,'Outer',$,'Masonry',1)");
  const int core = add("IFCMATERIALLAYER(" + ref(insulation) + ",0.1,.F.,'Core',$,$,2)");
  const int inner = add("IFCMATERIALLAYER(" + ref(brick) + ",0.175,.F.,'Inner',$,'Masonry',3)");
  const int layers = add("IFCMATERIALLAYERSET((" + ref(outer) + "," + ref(core) + "," + ref(inner) + "),'Cavity',$)");
  const int concrete = add("IFCMATERIAL('Concrete',$,'Concrete')");
  int type = 0;
  int element = 0;
  auto placement = [&]() {
    const int p = add("IFCCARTESIANPOINT((" + std::to_string(element) + ".,0.,0.))");
    const int a = add("IFCAXIS2PLACEMENT3D(" + ref(p) + ",$,$)");
    return add("IFCLOCALPLACEMENT(" + ref(storeyPlace) + "," + ref(a) + ")");
  };
  // Two property sets of ten values and a quantity set.
  auto sets = [&](int product) {
    for (int s = 0; s < 2; ++s)
    {
      std::string members;
      for (int v = 0; v < 10; ++v)
        members += (v ? "," : "") +
                   ref(add("IFCPROPERTYSINGLEVALUE('P" + std::to_string(v) + "',$," +
                           (v % 2 ? "IFCLABEL('value " + std::to_string(v) + "')" : "IFCLENGTHMEASURE(" + std::to_string(v) + ".25)") +
                           ",$)"));
      const int set = add("IFCPROPERTYSET(" + guid(++element) + "," + ref(history) + ",'Pset_" + std::to_string(s) +
                          "',$,(" + members + "))");
      add("IFCRELDEFINESBYPROPERTIES(" + guid(++element) + ",$,$,$,(" + ref(product) + ")," + ref(set) + ")");
    }
    const int length = add("IFCQUANTITYLENGTH('Length',$,$,5.,$)");
    const int area = add("IFCQUANTITYAREA('Area',$,$,12.5,$)");
    const int volume = add("IFCQUANTITYVOLUME('Volume',$,$,4.2,$)");
    const int qset = add("IFCELEMENTQUANTITY(" + guid(++element) + ",$,'Qto',$,'gross',(" + ref(length) + "," +
                         ref(area) + "," + ref(volume) + "))");
    add("IFCRELDEFINESBYPROPERTIES(" + guid(++element) + ",$,$,$,(" + ref(product) + ")," + ref(qset) + ")");
  };
  std::string typed;
  for (int w = 0; w < kWalls; ++w)
  {
    if (w % 100 == 0)
    {
      if (type)
        add("IFCRELDEFINESBYTYPE(" + guid(++element) + ",$,$,$,(" + typed + ")," + ref(type) + ")");
      type = add("IFCWALLTYPE(" + guid(++element) + ",$,'Type " + std::to_string(w / 100) +
                 "',$,$,$,$,$,$,.SOLIDWALL.)");
      typed.clear();
    }
    const int wall = add("IFCWALL(" + guid(++element) + "," + ref(history) + ",'Wall " + std::to_string(w) + "',$,$," +
                         ref(placement()) + ",$,'W" + std::to_string(w) + "',.SOLIDWALL.)");
    typed += (typed.empty() ? "" : ",") + ref(wall);
    const int usage = add("IFCMATERIALLAYERSETUSAGE(" + ref(layers) + ",.AXIS2.,.POSITIVE.,-0.195,$)");
    add("IFCRELASSOCIATESMATERIAL(" + guid(++element) + ",$,$,$,(" + ref(wall) + ")," + ref(usage) + ")");
    sets(wall);
    const int opening = add("IFCOPENINGELEMENT(" + guid(++element) + ",$,'Opening',$,$," + ref(placement()) +
                            ",$,$,.OPENING.)");
    add("IFCRELVOIDSELEMENT(" + guid(++element) + ",$,$,$," + ref(wall) + "," + ref(opening) + ")");
    const int filling =
        w % 2 ? add("IFCDOOR(" + guid(++element) + ",$,'Door',$,$," + ref(placement()) + ",$,'D',2.1,0.9,.DOOR.,$,$)")
              : add("IFCWINDOW(" + guid(++element) + ",$,'Window',$,$," + ref(placement()) + ",$,'WI',1.2,1.,.WINDOW.,$,$)");
    add("IFCRELFILLSELEMENT(" + guid(++element) + ",$,$,$," + ref(opening) + "," + ref(filling) + ")");
    sets(filling);
    if (w % 4 == 0)
    {
      const int slab =
          add("IFCSLAB(" + guid(++element) + "," + ref(history) + ",'Slab',$,$," + ref(placement()) + ",$,$,.FLOOR.)");
      add("IFCRELASSOCIATESMATERIAL(" + guid(++element) + ",$,$,$,(" + ref(slab) + ")," + ref(concrete) + ")");
      sets(slab);
    }
  }
  add("IFCRELDEFINESBYTYPE(" + guid(++element) + ",$,$,$,(" + typed + ")," + ref(type) + ")");
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  return out;
}

struct Scene
{
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<ServicesManager> services;
  OdIfcFilePtr file;
  OdDAI::ModelPtr model;
  OdDAIObjectIds products, elements;
};

Scene& scene()
{
  static Scene* s = [] {
    auto* made = new Scene;
    made->path = made->dir.filePath(QStringLiteral("building.ifc"));
    const std::string text = buildingText();
    std::ofstream(made->path.toStdString(), std::ios::binary).write(text.data(), std::streamsize(text.size()));
    made->services.reset(new ServicesManager);
    made->file = (*made->services)->createDatabase(OdIfcHostAppServices::kNoSchema);
    if (made->file->readFile(OdString::fromQString(made->path)) == eOk)
      made->model = made->file->getModel();
    if (!made->model.isNull())
    {
      made->products = made->model->getEntityExtent("IfcProduct");
      made->elements = made->model->getEntityExtent("IfcElement");
      // Parse everything once so that every reader starts from the same state.
      for (const OdDAIObjectId& id : made->model->getInstances())
        for (const OdDAI::Attribute* a : id.openObject()->getInstanceType()->explicitAttributes())
          benchmark::DoNotOptimize(id.openObject()->getAttr(a->lowerName().c_str()));
    }
    return made;
  }();
  return *s;
}

// The building's products: its walls, their openings and the doors and
// windows in them, and a slab each fourth wall; all of them elements.
const long long kProducts = 3LL * kWalls + kWalls / 4;
// The rows of a product's sets: two property sets of ten values and three
// quantities, on every product but the openings.
const long long kSetRows = (2LL * kWalls + kWalls / 4) * 23;

bool ready(benchmark::State& state)
{
  if (scene().model.isNull())
  {
    state.SkipWithError("the building does not read");
    return false;
  }
  if (!kvnBenchExpect(state, "products", (long long)scene().products.size(), kProducts)
      || !kvnBenchExpect(state, "elements", (long long)scene().elements.size(), kProducts))
    return false;
  state.counters["fileMB"] = double(QFileInfo(scene().path).size()) / (1 << 20);
  state.counters["elements"] = double(scene().elements.size());
  return true;
}

std::size_t nodeBytes(const AttribDataNode& n)
{
  return sizeof(AttribDataNode) + 2 * sizeof(void*) * 2 /* control blocks */ +
         std::size_t(n.getName().capacity() + n.getValue().capacity() + n.getType().capacity()) * 2 +
         n.getChildren()->capacity() * sizeof(std::shared_ptr<AttribDataNode>);
}

void count(const std::shared_ptr<AttribDataNode>& node, std::size_t& nodes, std::size_t& bytes)
{
  ++nodes;
  bytes += nodeBytes(*node);
  for (const auto& child : *node->getChildren())
    count(child, nodes, bytes);
}

void BM_ModelTree(benchmark::State& state)
{
  if (!ready(state))
    return;
  std::size_t nodes = 0, bytes = 0;
  for (auto _ : state)
  {
    auto root = AttribDataNode::create(kVersionUnknown);
    collectModelElements(scene().model, root);
    state.PauseTiming();
    nodes = bytes = 0;
    count(root, nodes, bytes);
    root.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(nodes);
  state.counters["bytesPerNode"] = double(bytes) / double(nodes ? nodes : 1);
  // A node for each element and each of its sets' values at least.
  kvnBenchCheck(state, nodes > std::size_t(kProducts + kSetRows), "the tree has " + std::to_string(nodes) + " nodes");
}
BENCHMARK(BM_ModelTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProductReaders(benchmark::State& state)
{
  if (!ready(state))
    return;
  auto lists = std::make_shared<ElementInversesData::Lists>();
  for (auto& l : *lists)
    l = std::make_shared<DisplayRows>();
  std::size_t rowsSeen = 0;
  for (auto _ : state)
  {
    rowsSeen = 0;
    for (const OdDAIObjectId& id : scene().products)
    {
      DisplayRows attributes, history, placement, units, rows;
      getAttributes(id, attributes, history, placement, units);
      rowsSeen += attributes.size() + history.size() + placement.size() + getProductAttributes(id)->size();
      OdDAI::ApplicationInstancePtr product = id.openObject();
      for (const OdDAIObjectId& relId : referencedIds(product->getInverseAttr("isdefinedby")))
      {
        OdDAI::ApplicationInstancePtr rel = relId.openObject();
        if (!rel->isKindOf("IfcRelDefinesByProperties"))
          continue;
        const OdDAIObjectId set = referencedId(rel->getAttr("relatingpropertydefinition"));
        if (!getPSetProperty(set, rows))
          getQSetProperty(set, rows);
      }
      getMaterialAttrsIfAny(id, rows);
      std::vector<ElementInversesAttrData> records;
      getElementInversesAttrs(id, records);
      ElementInversesData all(lists, true);
      for (auto& l : *lists)
        l->clear();
      getElementInversesAttrs(id, all);
      rowsSeen += rows.size() + records.size();
    }
    benchmark::DoNotOptimize(rowsSeen);
  }
  state.counters["rows"] = double(rowsSeen);
  // The sets' rows, and 25 rows of attributes, history, placement, material
  // and relations for each product of this building.
  kvnBenchExpect(state, "rows", (long long)rowsSeen, kSetRows + 25 * kProducts);
}
BENCHMARK(BM_ProductReaders)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataTrees(benchmark::State& state)
{
  if (!ready(state))
    return;
  std::size_t nodes = 0, bytes = 0;
  for (auto _ : state)
  {
    nodes = bytes = 0;
    for (const OdDAIObjectId& id : scene().elements)
    {
      const auto tree = AttribDataNode::getDataTree(id);
      benchmark::DoNotOptimize(tree);
      state.PauseTiming();
      if (tree)
        count(tree, nodes, bytes);
      state.ResumeTiming();
    }
  }
  // A node for each element and each of its sets' values at least.
  kvnBenchCheck(state, nodes > std::size_t(kProducts + kSetRows), "the trees have " + std::to_string(nodes) + " nodes");
}
BENCHMARK(BM_DataTrees)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts of an instance's set explicit attributes, references followed
// one level, into a local text.
std::size_t readAttributes(const OdDAI::ApplicationInstance* instance, int depth)
{
  std::size_t n = 0;
  for (const OdDAI::Attribute* a : instance->getInstanceType()->explicitAttributes())
  {
    const OdRxValue v = instance->getAttr(a->lowerName().c_str());
    if (const OdDAIObjectId* id = v.get<OdDAIObjectId>())
    {
      if (depth < 4 && !id->isNull())
        n += readAttributes(id->openObject(), depth + 1);
      continue;
    }
    if (const OdDAI::Aggregate* list = v.get<OdDAI::Aggregate>())
    {
      for (const OdDAIObjectId& id : referencedIds(v))
        if (depth < 4)
          n += readAttributes(id.openObject(), depth + 1);
      if (list->getMemberCount() && referencedIds(v).isEmpty())
        n += std::size_t(attributeText(v).size());
      continue;
    }
    n += std::size_t(attributeText(v).size());
  }
  return n;
}

void BM_PlainLoop(benchmark::State& state)
{
  if (!ready(state))
    return;
  std::size_t n = 0;
  for (auto _ : state)
  {
    n = 0;
    for (const OdDAIObjectId& id : scene().products)
    {
      OdDAI::ApplicationInstancePtr product = id.openObject();
      n += readAttributes(product, 0);
      for (const OdDAIObjectId& relId : referencedIds(product->getInverseAttr("isdefinedby")))
      {
        OdDAI::ApplicationInstancePtr rel = relId.openObject();
        OdDAI::ApplicationInstancePtr set = referencedId(rel->getAttr("relatingpropertydefinition")).openObject();
        if (set.isNull())
          continue;
        n += attributeText(set->getAttr("name")).size();
        for (const char* list : {"hasproperties", "quantities"})
          for (const OdDAIObjectId& member : referencedIds(set->getAttr(list)))
            n += std::size_t(readAttributes(member.openObject(), 4));
      }
      for (const OdDAIObjectId& relId : referencedIds(product->getInverseAttr("hasassociations")))
      {
        const OdDAIObjectId material = referencedId(relId.openObject()->getAttr("relatingmaterial"));
        if (!material.isNull())
          n += readAttributes(material.openObject(), 0);
      }
      if (product->getInverseAttr("hasassociations").isEmpty())
        for (const OdDAIObjectId& relId : referencedIds(product->getInverseAttr("istypedby")))
          n += readAttributes(relId.openObject(), 3);
      // The relations of an element, each relation and the object at its other end.
      for (const char* inverse : elementInverseNames(false))
        for (const OdDAIObjectId& relId : referencedIds(product->getInverseAttr(inverse)))
          n += readAttributes(relId.openObject(), 3);
    }
    benchmark::DoNotOptimize(n);
  }
  // At least a character for each value of the sets.
  kvnBenchCheck(state, n > std::size_t(kSetRows), "the plain loop read " + std::to_string(n) + " characters");
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRead(benchmark::State& state)
{
  if (!ready(state))
    return;
  std::size_t n = 0, instances = 0;
  for (auto _ : state)
  {
    OdIfcFilePtr file = (*scene().services)->createDatabase(OdIfcHostAppServices::kNoSchema);
    file->readFile(OdString::fromQString(scene().path));
    OdDAI::ModelPtr model = file->getModel();
    n = 0;
    instances = model.isNull() ? 0 : model->getInstances().size();
    for (const OdDAIObjectId& id : model->getInstances())
    {
      OdDAI::ApplicationInstancePtr instance = id.openObject();
      for (const OdDAI::Attribute* a : instance->getInstanceType()->explicitAttributes())
        n += instance->testAttr(a->lowerName().c_str());
    }
    benchmark::DoNotOptimize(n);
  }
  // Every instance of the file read again, as many as the scene's read holds.
  kvnBenchExpect(state, "instances read", (long long)instances, (long long)scene().model->getInstances().size());
  kvnBenchCheck(state, n > 2 * instances, "too few attributes are set");
}
BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WebIfc(benchmark::State& state)
{
  const kvnBenchIfcCheck check;
  if (!check.ready(state))
    return;
  if (!ready(state))
    return;
  QJsonObject last;
  for (auto _ : state)
  {
    const QJsonObject o = check.run({scene().path, "--no-meshes", "--no-schema", "--no-lines", "--walk"});
    state.counters["openMs"] = o["openMs"].toDouble();
    state.counters["walkMs"] = o["walkMs"].toDouble();
    state.counters["openAndWalkMs"] = o["openMs"].toDouble() + o["walkMs"].toDouble();
    last = o;
  }
  // web-ifc walked every element and the values of their sets.
  const QJsonObject walked = last["walked"].toObject();
  kvnBenchExpect(state, "elements walked by web-ifc", walked["elements"].toInt(), kProducts);
  kvnBenchExpect(state, "values walked by web-ifc", walked["values"].toInt(), kSetRows);
}
BENCHMARK(BM_WebIfc)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
