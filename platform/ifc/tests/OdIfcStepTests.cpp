/*
 * Checks a STEP reader, writer and data model for IFC files from the outside, through whole files
 * in text form and through models built in memory. Most tests wrap a few records in a fixed
 * header, read them into a database object, and compare values, inverse lists, warnings or the
 * text written back. SmallProject builds a complete little model through late-bound attribute
 * puts, for the tests of writing, editing and lookup. Where work is split into parts for threads,
 * an unsplit run of the same text supplies the expected result. Some tests also hand the written
 * file to an outside reader and compare its counts, attributes and meshes, after the checks that
 * need only the library.
 */
#include "OdIfcFile.h"
#include "OdStepSyntax.h"
#include "kvnIfcCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <limits>
#include <map>

namespace
{
using OdDAI::Model;

std::string fileText(const char* data)
{
  // The schema name here is searched for and replaced by some tests, which count on its length of
  // 11 characters. The author, time stamp, preprocessor and implementation level are likewise read
  // back by name, so a change here has to be followed in those tests.
  return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                     "FILE_NAME('t.ifc','2026-01-01T00:00:00',('a'),('o'),'p','s','');\n"
                     "FILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n") +
         data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Reads a text into a new database and hands the database back even when the read fails, since the
// caller may want its error message. A refused text leaves a file whose getModel() is null, so
// callers test that before they use at(). The optional res receives the result code.
OdIfcFilePtr readText(const std::string& text, OdResult* res = nullptr)
{
  // Static, so that the services outlive the databases returned to the callers.
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(0);
  // The length is passed along with the pointer, so a text with a NUL byte inside reaches the
  // reader whole.
  const OdResult r = file->readBuffer(text.data(), text.size());
  if (res)
    *res = r;
  return file;
}

// Opens instance number n for reading. It does no check of its own: the file must have a model,
// and callers use numbers they know the model to hold.
OdDAI::ApplicationInstancePtr at(const OdIfcFilePtr& file, std::uint64_t n) { return file->getModel()->getInstance(n).openObject(); }

// Creates an instance and appends it to the model, which is what gives it the number that other
// instances refer to. The checks are EXPECT and not ASSERT because a fatal assertion returns
// without a value, which a function with a result cannot do. The same holds for the other helpers
// with results and for the constructor of SmallProject.
OdDAI::ApplicationInstancePtr make(Model* model, const char* entity)
{
  OdDAI::ApplicationInstancePtr inst = model->createEntityInstance(entity);
  EXPECT_FALSE(inst.isNull()) << entity;
  EXPECT_FALSE(model->appendEntityInstance(inst).isNull()) << entity;
  return inst;
}

// Makes a three-dimensional point and returns its id, ready to be put as a reference.
OdDAIObjectId point(Model* model, double x, double y, double z)
{
  OdDAI::ApplicationInstancePtr p = make(model, "ifccartesianpoint");
  OdDoubleArray c;
  c.append(x);
  c.append(y);
  c.append(z);
  EXPECT_TRUE(p->putAttr("coordinates", OdRxValue(c)));
  return p->id();
}

// A project with units, a site, a building with two storeys, a wall of a face-based surface
// model (a box of six faces), a proxy and a property set.
struct SmallProject
{
  // The order of these members matters. The file is created from services, and model is taken from
  // file, so they are initialised in this order and destroyed in the reverse one. model is a plain
  // pointer, good for as long as file keeps its model.
  OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(4);
  Model* model = file->getModel(Model::kReadWrite).get();
  OdDAIObjectId project, site, building, storeys[2], wall, proxy, context;

  // Makes an instance of a kind that carries a global id and a name, which covers relations and
  // property sets as well as products. Relations pass an empty name.
  OdDAI::ApplicationInstancePtr root(const char* entity, const wchar_t* name)
  {
    OdDAI::ApplicationInstancePtr inst = make(model, entity);
    EXPECT_TRUE(OdIfc::Utils::assignGlobalId(inst));
    EXPECT_TRUE(inst->putAttr("name", OdRxValue(OdString(name))));
    return inst;
  }
  // Makes a fresh placement at the origin for each call, with no placement it is relative to.
  // Products therefore share none, and a test can delete the placement of the site without
  // touching the wall or the proxy.
  OdDAIObjectId placement()
  {
    OdDAI::ApplicationInstancePtr axis = make(model, "ifcaxis2placement3d");
    EXPECT_TRUE(axis->putAttr("location", OdRxValue(point(model, 0, 0, 0))));
    OdDAI::ApplicationInstancePtr local = make(model, "ifclocalplacement");
    EXPECT_TRUE(local->putAttr("relativeplacement", OdRxValue(axis->id())));
    return local->id();
  }
  // Builds a box from (x0, y0, 0) to (x1, y1, h) bottom up: eight shared points, six polygon loops
  // with their bounds and faces, one face set, one surface model, and the representation around
  // it. It refers to context, so the constructor has to set that member before the first call.
  OdDAIObjectId boxShape(double x0, double y0, double x1, double y1, double h)
  {
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {0, h};
    OdDAIObjectId corner[8];
    // The bits of the index choose the corner: bit 0 the x, bit 1 the y, bit 2 the z. Corner 5 is
    // binary 101, so it lies at (x1, y0, h).
    for (int i = 0; i < 8; ++i)
      corner[i] = point(model, xs[i & 1], ys[(i >> 1) & 1], zs[i >> 2]);
    // Each row walks round one face so that its normal points out of the box. The first row goes
    // 0, 2, 3, 1, which is along +y and then +x, and that gives a normal down along -z for the
    // bottom. Reordering a row turns its face inside out.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    OdDAIObjectIds faceIds;
    for (const auto& f : faces)
    {
      OdDAI::ApplicationInstancePtr loop = make(model, "ifcpolyloop");
      OdDAIObjectIds poly;
      for (int k : f)
        poly.append(corner[k]);
      EXPECT_TRUE(loop->putAttr("polygon", OdRxValue(poly)));
      OdDAI::ApplicationInstancePtr bound = make(model, "ifcfaceouterbound");
      EXPECT_TRUE(bound->putAttr("bound", OdRxValue(loop->id())));
      EXPECT_TRUE(bound->putAttr("orientation", OdRxValue(true)));
      OdDAI::ApplicationInstancePtr face = make(model, "ifcface");
      OdDAIObjectIds bounds;
      bounds.append(bound->id());
      EXPECT_TRUE(face->putAttr("bounds", OdRxValue(bounds)));
      faceIds.append(face->id());
    }
    OdDAI::ApplicationInstancePtr set = make(model, "ifcconnectedfaceset");
    EXPECT_TRUE(set->putAttr("cfsfaces", OdRxValue(faceIds)));
    OdDAI::ApplicationInstancePtr fbsm = make(model, "ifcfacebasedsurfacemodel");
    OdDAIObjectIds sets;
    sets.append(set->id());
    EXPECT_TRUE(fbsm->putAttr("fbsmfaces", OdRxValue(sets)));
    OdDAI::ApplicationInstancePtr rep = make(model, "ifcshaperepresentation");
    EXPECT_TRUE(rep->putAttr("contextofitems", OdRxValue(context)));
    EXPECT_TRUE(rep->putAttr("representationidentifier", OdRxValue(OdString(L"Body"))));
    EXPECT_TRUE(rep->putAttr("representationtype", OdRxValue(OdString(L"SurfaceModel"))));
    OdDAIObjectIds items;
    items.append(fbsm->id());
    EXPECT_TRUE(rep->putAttr("items", OdRxValue(items)));
    OdDAI::ApplicationInstancePtr shape = make(model, "ifcproductdefinitionshape");
    OdDAIObjectIds reps;
    reps.append(rep->id());
    EXPECT_TRUE(shape->putAttr("representations", OdRxValue(reps)));
    return shape->id();
  }
  // Adds one IfcRelAggregates from the parent to its children. The constructor calls it three
  // times, and the extent test counts on exactly that number.
  void aggregate(OdDAIObjectId parent, const OdDAIObjectIds& children)
  {
    OdDAI::ApplicationInstancePtr rel = root("ifcrelaggregates", L"");
    EXPECT_TRUE(rel->putAttr("relatingobject", OdRxValue(parent)));
    EXPECT_TRUE(rel->putAttr("relatedobjects", OdRxValue(children)));
  }

  // Builds from the referred to the referring: contexts and units before the project, shapes
  // before the products, products before the relations. A reference needs the id of an appended
  // instance, so the steps cannot be moved freely. The model ends up with two elements, four
  // spatial elements and two boxes, and later tests expect those numbers.
  SmallProject()
  {
    OdDAI::ApplicationInstancePtr ctx = make(model, "ifcgeometricrepresentationcontext");
    EXPECT_TRUE(ctx->putAttr("contexttype", OdRxValue(OdString(L"Model"))));
    EXPECT_TRUE(ctx->putAttr("coordinatespacedimension", OdRxValue(3)));
    EXPECT_TRUE(ctx->putAttr("precision", OdRxValue(1e-5)));
    OdDAI::ApplicationInstancePtr wcs = make(model, "ifcaxis2placement3d");
    EXPECT_TRUE(wcs->putAttr("location", OdRxValue(point(model, 0, 0, 0))));
    EXPECT_TRUE(ctx->putAttr("worldcoordinatesystem", OdRxValue(wcs->id())));
    // Set here because boxShape() reads it for the representations of the wall and the proxy
    // further down.
    context = ctx->id();
    OdDAI::ApplicationInstancePtr body = make(model, "ifcgeometricrepresentationsubcontext");
    EXPECT_TRUE(body->putAttr("contextidentifier", OdRxValue(OdString(L"Body"))));
    EXPECT_TRUE(body->putAttr("contexttype", OdRxValue(OdString(L"Model"))));
    EXPECT_TRUE(body->putAttr("parentcontext", OdRxValue(context)));
    EXPECT_TRUE(body->putAttr("targetview", OdRxValue("MODEL_VIEW")));

    OdDAI::ApplicationInstancePtr metre = make(model, "ifcsiunit");
    EXPECT_TRUE(metre->putAttr("unittype", OdRxValue("LENGTHUNIT")));
    EXPECT_TRUE(metre->putAttr("name", OdRxValue("METRE")));
    OdDAI::ApplicationInstancePtr units = make(model, "ifcunitassignment");
    OdDAIObjectIds unitIds;
    unitIds.append(metre->id());
    EXPECT_TRUE(units->putAttr("units", OdRxValue(unitIds)));

    // The accents and the quotes are there on purpose: the name has to pass through the string
    // escapes of the writer and come out of the outside reader unchanged.
    OdDAI::ApplicationInstancePtr p = root("ifcproject", L"Garden \u00e9t\u00e9 'one'");
    EXPECT_TRUE(p->putAttr("unitsincontext", OdRxValue(units->id())));
    OdDAIObjectIds contexts;
    contexts.append(context);
    EXPECT_TRUE(p->putAttr("representationcontexts", OdRxValue(contexts)));
    project = p->id();
    OdDAI::ApplicationInstancePtr s = root("ifcsite", L"Site");
    EXPECT_TRUE(s->putAttr("objectplacement", OdRxValue(placement())));
    EXPECT_TRUE(s->putAttr("compositiontype", OdRxValue("ELEMENT")));
    site = s->id();
    building = root("ifcbuilding", L"House")->id();
    // The ground storey gets elevation 0 and the upper one 3. Only storeys[0] contains elements;
    // storeys[1] is there for the aggregation and its inverse.
    for (int i = 0; i < 2; ++i)
    {
      OdDAI::ApplicationInstancePtr st = root("ifcbuildingstorey", i ? L"Upper" : L"Ground");
      EXPECT_TRUE(st->putAttr("elevation", OdRxValue(3.0 * i)));
      storeys[i] = st->id();
    }
    OdDAI::ApplicationInstancePtr w = root("ifcwall", L"Garden wall");
    EXPECT_TRUE(w->putAttr("objectplacement", OdRxValue(placement())));
    // The three extents of the wall, 4 by 0.25 by 1.2, all differ, so the mesh check can tell them
    // apart after sorting.
    EXPECT_TRUE(w->putAttr("representation", OdRxValue(boxShape(0, 0, 4, 0.25, 1.2))));
    wall = w->id();
    OdDAI::ApplicationInstancePtr x = root("ifcbuildingelementproxy", L"Bench");
    EXPECT_TRUE(x->putAttr("objectplacement", OdRxValue(placement())));
    EXPECT_TRUE(x->putAttr("representation", OdRxValue(boxShape(5, 5, 6, 5.5, 0.45))));
    proxy = x->id();

    aggregate(project, OdDAIObjectIds{site});
    aggregate(site, OdDAIObjectIds{building});
    OdDAIObjectIds both;
    both.append(storeys[0]);
    both.append(storeys[1]);
    aggregate(building, both);
    OdDAI::ApplicationInstancePtr contained = root("ifcrelcontainedinspatialstructure", L"");
    OdDAIObjectIds elements;
    elements.append(wall);
    elements.append(proxy);
    EXPECT_TRUE(contained->putAttr("relatedelements", OdRxValue(elements)));
    EXPECT_TRUE(contained->putAttr("relatingstructure", OdRxValue(storeys[0])));

    OdDAI::ApplicationInstancePtr prop = make(model, "ifcpropertysinglevalue");
    EXPECT_TRUE(prop->putAttr("name", OdRxValue(OdString(L"Height"))));
    const OdDAI::Entity* e = prop->getInstanceType();
    // The attribute is declared as a select, so its named type can be cast to SelectType. A select
    // value has to say which of its types it holds, and Select::make takes that name together with
    // the value.
    const OdDAI::SelectType* valueSelect =
      static_cast<const OdDAI::SelectType*>(e->findAttribute("nominalvalue")->domain()->named);
    // The value is given as the text "1.2" for a measure of real kind, so this put goes through
    // the conversion from text as well.
    EXPECT_TRUE(prop->putAttr("nominalvalue", OdRxValue(OdDAI::Select::make(valueSelect, "IfcLengthMeasure", OdRxValue("1.2")))));
    OdDAI::ApplicationInstancePtr pset = root("ifcpropertyset", L"Pset_WallCommon");
    EXPECT_TRUE(pset->putAttr("hasproperties", OdRxValue(OdDAIObjectIds{prop->id()})));
    OdDAI::ApplicationInstancePtr defines = root("ifcreldefinesbyproperties", L"");
    EXPECT_TRUE(defines->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{wall})));
    EXPECT_TRUE(defines->putAttr("relatingpropertydefinition", OdRxValue(pset->id())));
  }
};

QString tempPath(QTemporaryDir& dir, const char* name) { return dir.filePath(QString::fromLatin1(name)); }
} // namespace

// Looks into the schema tables directly, without a file. It fixes what differs between the three
// schemas, such as IfcBuildingElement being in IFC2X3 and IFC4 but not in IFC4X3, where a wall is
// an IfcBuiltElement instead.
TEST(IfcSchemaTables, SupertypeChainsAndKindsFollowEachSchema)
{
  struct Case { const OdDAI::Schema* schema; const char* entity; const char* kind; bool is; };
  const OdDAI::Schema* x3 = OdDAI::Schema::ifc4x3();
  const OdDAI::Schema* i4 = OdDAI::Schema::ifc4();
  const OdDAI::Schema* i2 = OdDAI::Schema::ifc2x3();
  const Case cases[] = {
    {x3, "IfcWall", "IfcBuiltElement", true},         {x3, "IfcWall", "IfcElement", true},
    {x3, "IfcWall", "IfcProduct", true},              {x3, "IfcBuilding", "IfcFacility", true},
    {x3, "IfcBuilding", "IfcSpatialStructureElement", true}, {x3, "IfcSite", "IfcFacility", false},
    {i4, "IfcWall", "IfcBuildingElement", true},      {i2, "IfcWall", "IfcBuildingElement", true},
    {i2, "IfcBuilding", "IfcSpatialStructureElement", true}, {x3, "IfcOpeningElement", "IfcFeatureElementSubtraction", true},
  };
  for (const Case& c : cases)
  {
    // Asserted before use, because the next line calls through the pointer. The row of IfcSite and
    // IfcFacility is the one that expects false, so isKindOf() cannot pass by answering yes to
    // everything.
    const OdDAI::Entity* e = c.schema->findEntity(c.entity);
    ASSERT_TRUE(e) << c.entity;
    EXPECT_EQ(e->isKindOf(c.schema->findEntity(c.kind)), c.is) << c.entity << " " << c.kind;
  }
  EXPECT_FALSE(x3->findEntity("IfcBuildingElement"));
  EXPECT_TRUE(i4->findEntity("IfcBuildingElement"));
  // The lower-case spelling finds the same entity: names are looked up without regard to case.
  EXPECT_TRUE(i2->findEntity("ifcbuildingelement"));
  EXPECT_TRUE(x3->findEntity("IfcRoot")->isAbstract());
  EXPECT_EQ(x3->name(), OdAnsiString("IFC4X3_ADD2"));
  // Names of other stages of IFC4X3 share the one table, which the comparison of pointers shows. A
  // name outside the known ones gives null, and that is how a file of an unknown schema can be
  // refused.
  EXPECT_EQ(OdDAI::Schema::forName("IFC4X3_RC2"), x3);
  EXPECT_EQ(OdDAI::Schema::forName("IFC4X3_ADD1"), x3);
  EXPECT_EQ(OdDAI::Schema::forName("IFC5"), nullptr);

  // Explicit attributes inherited first, in definition order; derived redeclarations.
  const OdDAI::Entity* wall = x3->findEntity("IfcWall");
  const char* wallAttrs[] = {"GlobalId", "OwnerHistory", "Name", "Description", "ObjectType", "ObjectPlacement",
                             "Representation", "Tag", "PredefinedType"};
  // The count is asserted first so that the loop cannot index past the end of the attribute list.
  ASSERT_EQ(wall->attributeCount(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(wall->explicitAttributes()[size_t(i)]->name(), OdAnsiString(wallAttrs[i]));
  const OdDAI::Entity* si = x3->findEntity("IfcSIUnit");
  // A derived redeclaration keeps its place in the record, where '*' stands for it. That is why
  // derivation is asked by position, and why IfcSIUnit records in the texts of these tests begin
  // with '*'.
  EXPECT_TRUE(si->isDerived(si->findAttribute("dimensions")->position()));
  // IFC4X3 has a fourth attribute here that IFC4 lacks. A record with three values is thus short
  // by one under IFC4X3, which the tests of tolerated faults make use of.
  EXPECT_EQ(x3->findEntity("IfcDerivedUnit")->attributeCount(), 4);
  EXPECT_EQ(i4->findEntity("IfcDerivedUnit")->attributeCount(), 3);
  EXPECT_TRUE(x3->findEntity("IfcObject")->findInverse("istypedby"));
  EXPECT_FALSE(i2->findEntity("IfcObject")->findInverse("istypedby"));

  struct Ordinal { const char* type; const char* item; int ordinal; };
  // The ordinal is the place of an item in its declared list, counted from 0: EXA opens the
  // prefixes with 0, MILLI is 10 and ATTO is 15. Enum::getIntValue() gives the same number, so a
  // reordered table would change what callers see.
  const Ordinal ordinals[] = {{"IfcUnitEnum", "LENGTHUNIT", 15}, {"IfcSIUnitName", "METRE", 15}, {"IfcSIPrefix", "MILLI", 10},
                              {"IfcSIPrefix", "EXA", 0}, {"IfcSIPrefix", "ATTO", 15}, {"IfcGeometricProjectionEnum", "MODEL_VIEW", 2}};
  for (const Ordinal& o : ordinals)
  {
    const auto* e = static_cast<const OdDAI::EnumerationType*>(x3->find(o.type));
    // The kind is checked before find() is called, since the cast above it is unchecked and holds
    // only for an enumeration.
    ASSERT_TRUE(e && e->namedKind() == OdDAI::NamedType::kEnumeration) << o.type;
    EXPECT_EQ(e->find(o.item), o.ordinal) << o.item;
  }
}

// One record per form of value, read through the getters and conversions a caller would use. #5
// refers to #6 further down, so references forward in the file are covered too.
TEST(IfcStepReader, ValueFormsReadAsTheirValues)
{
  const OdIfcFilePtr file = readText(fileText(
    "#1=IFCCARTESIANPOINT((0.,1.E-05,-2.5E+3));\n"
    "#2=IFCPERSON('It''s','a\\\\b \\X\\E9 \\X2\\00E9D83DDE00\\X0\\ \\X4\\0001F600\\X0\\ \\S\\i',$,$,$,$,$,$);\n"
    "#3=IFCPROPERTYSINGLEVALUE('Angle',$,IFCPLANEANGLEMEASURE(0.0174532925199433),$);\n"
    "/* a comment */ #4=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
    "#5=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#6,#6);\n"
    "#6=IFCPOLYLOOP((#1,#1,#1));\n"
    "#7=IFCPROPERTYSINGLEVALUE('Flag',$,IFCLOGICAL(.U.),$);\n"
    "#8=IFCPIXELTEXTURE(.T.,.F.,$,$,$,1,1,1,(\"0FF\",\"3A\"));\n"
    "#9=IFCCOMPLEXPROPERTY('c',$,'u',(#3,#7));\n"));
  ASSERT_FALSE(file->getModel().isNull()) << file->errorMessage().toQString().toStdString();

  // Exact comparison is meant here: 1.E-05 has to give the same double as the literal 1e-05, and
  // -2.5E+3 gives -2500.
  OdDoubleArray c;
  ASSERT_TRUE(at(file, 1)->getAttr("coordinates") >> c);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 1e-05);
  EXPECT_EQ(c[2], -2500.0);

  OdString id, family;
  EXPECT_TRUE(at(file, 2)->getAttr("identification").toString(id));
  EXPECT_EQ(id, OdString(L"It's"));
  EXPECT_TRUE(at(file, 2)->getAttr("familyname").toString(family));
  EXPECT_EQ(family, OdString(L"a\\b \u00e9 \u00e9\U0001F600 \U0001F600 \u00e9"));
  // A '$' in the record reads as an unset attribute, which testAttr() tells apart from an empty
  // text.
  EXPECT_FALSE(at(file, 2)->testAttr("givenname"));

  // The value is kept in a local for as long as the pointer taken from it with get() is in use.
  // The other pairs of value and pointer in these tests follow the same pattern.
  const OdRxValue angleValue = at(file, 3)->getAttr("nominalvalue");
  const OdDAI::Select* angle = angleValue.get<OdDAI::Select>();
  ASSERT_TRUE(angle);
  EXPECT_EQ(angle->kind(), tkReal);
  // A typed value in a select keeps both its kind, here real, and the type name as the record
  // spells it, so a writer can put the type back.
  EXPECT_STREQ(angle->underlyingTypeName(), "IFCPLANEANGLEMEASURE");
  double radians = 0;
  EXPECT_TRUE(angle->getDouble(radians));
  EXPECT_EQ(radians, 0.0174532925199433);

  const OdDAI::ApplicationInstancePtr unit = at(file, 4);
  // The '*' of a derived attribute reads as unset, just as '$' does.
  EXPECT_FALSE(unit->testAttr("dimensions"));
  const OdRxValue prefixValue = unit->getAttr("prefix");
  const OdDAI::Enum* prefix = prefixValue.get<OdDAI::Enum>();
  ASSERT_TRUE(prefix);
  EXPECT_EQ(prefix->getIntValue(), 10);
  EXPECT_STREQ(prefix->getTextValue(), "MILLI");
  OdString text;
  EXPECT_TRUE(unit->getAttr("name").toString(text));
  EXPECT_EQ(text, OdString(L"METRE"));

  // An entity in a select is written as a bare reference, without a type name around it. It still
  // arrives as a Select, and getHandle() takes out the id.
  const OdRxValue firstValue = at(file, 5)->getAttr("firstoperand");
  const OdDAI::Select* first = firstValue.get<OdDAI::Select>();
  ASSERT_TRUE(first);
  OdDAIObjectId loop;
  EXPECT_TRUE(first->getHandle(loop));
  EXPECT_EQ(loop.getHandle(), 6u);
  EXPECT_TRUE(OdRxValue(loop).toString(text));
  EXPECT_EQ(text, OdString(L"#6"));

  const OdRxValue flagValue = at(file, 7)->getAttr("nominalvalue");
  const OdDAI::Select* flag = flagValue.get<OdDAI::Select>();
  ASSERT_TRUE(flag);
  // Logical is a kind apart from boolean because of its third value: .U. becomes the text UNKNOWN.
  EXPECT_EQ(flag->kind(), tkLogical);
  EXPECT_TRUE(flag->value().toString(text));
  EXPECT_EQ(text, OdString(L"UNKNOWN"));

  const OdRxValue pixelValue = at(file, 8)->getAttr("pixel");
  const OdDAI::Aggregate* pixels = pixelValue.get<OdDAI::Aggregate>();
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->getMemberCount(), 2);
  // The hexadecimal digits are kept as written, including the leading one, and are not turned into
  // bytes.
  EXPECT_EQ(pixels->getValue(0).get<OdDAI::Binary>()->digits, "0FF");
  EXPECT_EQ(*at(file, 8)->getAttr("repeats").get<bool>(), true);

  OdDAIObjectIds parts;
  EXPECT_TRUE(at(file, 9)->getAttr("hasproperties") >> parts);
  EXPECT_EQ(parts.size(), 2u);
  // All records above parse without a complaint. This comes after the reads because some warnings
  // arise only when values are parsed.
  EXPECT_TRUE(file->warnings().empty());
  EXPECT_EQ(file->getHeaderSection()->fileName()->author[0], OdAnsiString("a"));
  EXPECT_EQ(file->getHeaderSection()->fileDescription()->implementationLevel, OdAnsiString("2;1"));
}


// An inverse lists each instance that refers once, by number, whatever the file's order.
TEST(IfcStepReader, InversesListEachReferrerOnceByNumber)
{
  // Relation #9 stands before #5 and lists #2 twice. The inverse of #2 must still be #5, #9:
  // sorted by number and with the repeated reference counted once.
  const OdIfcFilePtr file = readText(fileText(
    "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,$,$);\n"
    "#2=IFCSITE('1YvctVUKr0kugbFTf53O9L',$,'S',$,$,$,$,$,$,$,$,$,$,$);\n"
    "#9=IFCRELAGGREGATES('2YvctVUKr0kugbFTf53O9L',$,$,$,#1,(#2,#2));\n"
    "#5=IFCRELAGGREGATES('3YvctVUKr0kugbFTf53O9L',$,$,$,#1,(#2));\n"));
  ASSERT_FALSE(file->getModel().isNull()) << file->errorMessage().toQString().toStdString();
  OdDAIObjectIds rels;
  ASSERT_TRUE(at(file, 2)->getInverseAttr("decomposes") >> rels);
  ASSERT_EQ(rels.size(), 2u);
  EXPECT_EQ(rels[0].getHandle(), 5u);
  EXPECT_EQ(rels[1].getHandle(), 9u);
  // The same array is filled again. Extraction replaces the earlier content, so the size is 2 and
  // not 4.
  ASSERT_TRUE(at(file, 1)->getInverseAttr("isdecomposedby") >> rels);
  EXPECT_EQ(rels.size(), 2u);
}

// The total is computed on request from the layers: 0.115 + 0.05 = 0.165. The air layer has no
// material but counts all the same, and a set without layers gives 0, not an empty value.
TEST(IfcStepReader, TotalThicknessIsDerivedFromTheLayers)
{
  const OdIfcFilePtr file = readText(fileText(
    "#1=IFCMATERIAL('Brick',$,$);\n"
    "#2=IFCMATERIALLAYER(#1,0.115,.F.,'Outer',$,$,$);\n"
    "#3=IFCMATERIALLAYER($,0.05,.T.,'Air',$,$,$);\n"
    "#4=IFCMATERIALLAYERSET((#2,#3),'Cavity wall',$);\n"
    "#5=IFCMATERIALLAYERSET((),'Empty',$);\n"));
  ASSERT_FALSE(file->getModel().isNull()) << file->errorMessage().toQString().toStdString();
  double total = 0;
  ASSERT_TRUE(at(file, 4)->getDerivedAttr("totalthickness").toReal(total));
  EXPECT_DOUBLE_EQ(total, 0.165);
  // The attribute is asked for in mixed case here and in lower case above; both find it.
  ASSERT_TRUE(at(file, 5)->getDerivedAttr("TotalThickness").toReal(total));
  EXPECT_DOUBLE_EQ(total, 0.0);
  // Reals asked of members of another kind are refused, not reinterpreted.
  const OdIfcFilePtr damaged = readText(fileText("#1=IFCMATERIALLAYERWITHOFFSETS($,0.1,$,$,$,$,$,.AXIS3.,('a',0.2));\n"));
  ASSERT_FALSE(damaged->getModel().isNull());
  // The list holds a text and a real where two reals are declared. The file still opens and the
  // list can be fetched; the fault shows only when its members are asked for as doubles.
  const OdRxValue offsets = at(damaged, 1)->getAttr("offsetvalues");
  ASSERT_NE(offsets.get<OdDAI::Aggregate>(), nullptr);
  EXPECT_THROW(offsets.get<OdDAI::Aggregate>()->getDoubles(), OdDAI::DaiException);
  // Other derived attributes, and entities without this one, answer empty.
  EXPECT_TRUE(at(file, 4)->getDerivedAttr("layersetname").isEmpty());
  EXPECT_TRUE(at(file, 2)->getDerivedAttr("totalthickness").isEmpty());
}

// Instances parsed on threads for the first inverse query: the values, warnings and
// inverse lists of one thread, with referrers out of number order and references to no instance.
TEST(IfcStepReader, InversesParsedOnThreadsMatchOneThread)
{
  // Builds 600 sites and 600 relations. Relation 9000 - i decomposes site i into site i + 1, so
  // the referrers run against the order of the file. When i is a multiple of 7 the relation also
  // names #99999, which no record defines.
  std::string data;
  for (int i = 1000; i < 1600; ++i)
  {
    const std::string n = std::to_string(i);
    data += "#" + n + "=IFCSITE('1YvctVUKr0kugbFTf5" + n + "',$,'S',$,$,$,$,$,$,$,$,$,$,$);\n";
    // Relations numbered downwards, some with a reference to no instance.
    const std::string related = i % 7 == 0 ? "#" + std::to_string(i + 1) + ",#99999" : "#" + std::to_string(i + 1);
    data += "#" + std::to_string(9000 - i) + "=IFCRELAGGREGATES('2YvctVUKr0kugbFTf5" + n + "',$,$,$,#" + n + ",(" + related +
            "));\n";
  }
  const std::string text = fileText(data.c_str());
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  // Joins the two inverse lists of all the sites into one text, a line for each site, so that two
  // runs can be compared in one step. Calling it also brings about the parsing of the records that
  // refer to them.
  auto inversesOf = [](const OdIfcFilePtr& file) {
    std::string all;
    for (int i = 1000; i < 1600; ++i)
    {
      const OdDAI::ApplicationInstancePtr site = at(file, std::uint64_t(i));
      OdString down, up;
      site->getInverseAttr("isdecomposedby").toString(down);
      site->getInverseAttr("decomposes").toString(up);
      all += down.toQString().toStdString() + " " + up.toQString().toStdString() + "\n";
    }
    return all;
  };
  OdIfcFilePtr one = services.createDatabase(0);
  // With 0 the parsing is not split. This run gives the expected lists, warnings and written text
  // for the split runs below.
  one->setParseParts(0);
  ASSERT_EQ(one->readBuffer(text.data(), text.size()), eOk) << one->errorMessage().toQString().toStdString();
  const std::string expected = inversesOf(one);
  // The line of site 1001: it is decomposed by #7999, which is 9000 - 1001, and is itself a part
  // in #8000, made for site 1000. A fixed line is checked so that the runs cannot agree on lists
  // that are all empty.
  EXPECT_NE(expected.find("\n(#7999) (#8000)\n"), std::string::npos) << expected;
  // Gathered after the inverses were asked for, since a reference to a missing instance is found
  // when the values are parsed. The two relations looked for are the first and the last with
  // #99999: 9000 - 1001 = 7999 and 9000 - 1596 = 7404.
  std::string warnings;
  for (const std::string& w : one->warnings())
    warnings += w + "\n";
  EXPECT_NE(warnings.find("#7999: a reference to an instance the file does not hold"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("#7404: a reference"), std::string::npos) << warnings;
  // The sizes run from one record per part to 100, out of 1200 records, so the borders between
  // parts fall in different places. Lists, warnings and their order have to come out as in the
  // unsplit run.
  for (std::size_t records : {1, 7, 100})
  {
    OdIfcFilePtr split = services.createDatabase(0);
    split->setParseParts(records, 4);
    ASSERT_EQ(split->readBuffer(text.data(), text.size()), eOk);
    EXPECT_EQ(inversesOf(split), expected) << records;
    EXPECT_EQ(split->warnings(), one->warnings()) << records;
    EXPECT_EQ(split->writeText(false), one->writeText(false)) << records;
  }
}

// Values read from a model keep their lists and texts after the model is gone.
TEST(IfcStepReader, ValuesReadOutliveTheirModel)
{
  // Enough points that the values kept come from the beginning, the middle and the end of what the
  // model stores. A complex property with a text is added so that a string is kept as well as
  // lists.
  std::string data;
  for (int i = 1; i <= 2000; ++i)
    data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((" + std::to_string(i) + ".,2.5,-1.));\n";
  data += "#2001=IFCCOMPLEXPROPERTY('c',$,'u',(#1,#2));\n";
  OdIfcFilePtr file = readText(fileText(data.c_str()));
  ASSERT_FALSE(file->getModel().isNull());
  std::vector<OdRxValue> kept;
  for (std::uint64_t n : {1u, 1000u, 2000u})
    kept.push_back(at(file, n)->getAttr("coordinates"));
  const OdRxValue name = at(file, 2001)->getAttr("name");
  // Drops the last reference to the file, and its model with it. The values in kept and name must
  // not depend on storage that went with the model, or the reads below would touch freed memory.
  file = nullptr;

  int i = 0;
  for (double x : {1.0, 1000.0, 2000.0})
  {
    OdDoubleArray c;
    ASSERT_TRUE(kept[std::size_t(i++)] >> c);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], x);
    EXPECT_EQ(c[1], 2.5);
    EXPECT_EQ(c[2], -1.0);
  }
  OdString text;
  EXPECT_TRUE(name.toString(text));
  EXPECT_EQ(text, OdString(L"c"));
}
// The texts here leave no instance that could be read, so the whole file is refused, with a code
// and a message giving the place of the first fault. A file in which some instance can be read
// opens instead, as the next test shows.
TEST(IfcStepReader, DamagedFilesAreRefusedAtTheirFirstFault)
{
  struct Case { std::string text; OdResult code; const char* where; };
  const std::string good = fileText("#1=IFCCARTESIANPOINT((0.,0.,0.));\n");
  const Case cases[] = {
    {"", eBadFileFormat, "line 1, column 1"},
    {"PK\x03\x04", eBadFileFormat, "line 1, column 1"},
    {good.substr(0, good.size() / 2), eBadFileFormat, "line"},
    {good.substr(0, good.find("DATA;")), eBadFileFormat, "\"DATA;\" expected"},
    {fileText("#1=IFCCARTESIANPOINT((0.,0.,0.))\n"), eBadFileFormat, "line 9, column 1: ';' expected"},
    {fileText("#1=IFCPERSON('open,$,$,$,$,$,$,$);\n"), eBadFileFormat, "line 8, column 14: unterminated string"},
    {fileText("/* open #1=IFCCARTESIANPOINT((0.,0.,0.));\n"), eBadFileFormat, "unterminated comment"},
    {fileText("#1=IFCPERSON('a\\T(b',$,$,$,$,$,$,$);\n"), eBadFileFormat, "line 8, column 14: malformed string directive"},
    {fileText("#1=IFCPERSON('\\X2\\00E',$,$,$,$,$,$,$);\n"), eBadFileFormat, "line 8, column 14: malformed string directive"},
    {fileText("#1=IFCCARTESIANPOINT((0.,1.E,0.));\n"), eBadFileFormat, "line 8, column 26: malformed number"},
    {fileText("#1=IFCSIUNIT(*,.LENGTHUNIT,$,.METRE.);\n"), eBadFileFormat, "line 8, column 16: malformed enumeration"},
    {fileText("#1=IFCCARTESIANPOINT((0.,1.E400,0.));\n"), eBadFileFormat, "line 8, column 26: number out of range"},
    {fileText("#1=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,245658503997324565850399732);\n"), eBadFileFormat,
     "line 8, column 40: number out of range"},
    {good.substr(0, good.find("#1=")), eBadFileFormat, "the file ends in the data section"},
    {fileText(("#1=IFCCARTESIANPOINT(" + std::string(70, '(') + std::string(70, ')') + ");\n").c_str()), eBadFileFormat, "deeper than 64"},
    {std::string(good).replace(good.find("IFC4X3_ADD2"), 11, "IFC9"), eInvalidFileVersion, "IFC9"},
  };
  for (const Case& c : cases)
  {
    OdResult res = eOk;
    const OdIfcFilePtr file = readText(c.text, &res);
    EXPECT_EQ(res, c.code) << c.text;
    // A refused text leaves no partly filled model behind.
    EXPECT_TRUE(file->getModel().isNull());
    const std::string message = file->errorMessage().toQString().toStdString();
    EXPECT_NE(message.find(c.where), std::string::npos) << message;
  }
  OdStaticRxObject<OdExIfcHostAppServices> services;
  // A file that cannot be opened has its own code, apart from that of a file with bad content.
  EXPECT_EQ(services.createDatabase(0)->readFile(OdString(L"/nonexistent/x.ifc")), eFileReadError);
}

// A file with some instances that cannot be read opens with the others and says once
// what it left out (also the last of its warnings); a save holds what was read.
TEST(IfcStepReader, AFileWithSomeUnreadableInstancesOpensWithTheRestAndSaysWhatItLeftOut)
{
  const std::string two = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.,0.));\n";
  const std::string good = fileText(two.c_str());
  std::string nul = fileText((two + "#3= @IFCCARTESIANPOINT((3.,0.,0.));\n#4=IFCCARTESIANPOINT((4.,0.,0.));\n").c_str());
  // The text goes through a plain C string in fileText(), which would end at a NUL. A placeholder
  // character is therefore swapped for the NUL afterwards. It is the fifth character of "#3= @",
  // hence column 5 in the expected message.
  nul[nul.find('@')] = '\0';
  struct Case
  {
    const char* name;
    std::string text;
    // The numbers that must survive. Both their count and their presence are checked, so an
    // instance kept by mistake fails the test too.
    std::vector<std::uint64_t> kept;
    const char* said; // in what was left out, empty for nothing
  } cases[] = {
    {"whole", good, {1, 2}, ""},
    {"a number used twice: the first kept",
     fileText((two + "#1=IFCCARTESIANPOINT((1.,0.,0.));\n").c_str()), {1, 2},
     "1 instance that could not be read (at line 10, column 1: instance number #1 used twice)"},
    {"a garbled instance between two",
     fileText(("#1=IFCCARTESIANPOINT((0.,0.,0.));\n#3=IFCWALL('x',#41,,,);\n" + two.substr(two.find("#2="))).c_str()),
     {1, 2}, "1 instance that could not be read (at line 9, column"},
    {"a NUL byte before an entity name",
     nul, {1, 2, 4}, "(at line 10, column 5: an entity name expected)"},
    {"two unreadable ones", fileText((two + "#3=IFCX(;\n#4=IFCX(1,);\n").c_str()), {1, 2},
     "2 instances that could not be read (the first at line 10"},
    {"cut inside the second instance", good.substr(0, good.find("(2.")), {1},
     "1 instance that could not be read (at line 9, column 22: the file ends inside an instance); the rest of the data "
     "section (the file ends before it does)"},
    {"cut after an instance", good.substr(0, good.find("#2=")), {1},
     "the rest of the data section (the file ends before it does)"},
    {"text after the end", good + "#9=IFCCARTESIANPOINT((9.,0.,0.));\n", {1, 2},
     "the text after \"END-ISO-10303-21;\" (from line 12, column 1)"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Starts as an error, so eOk can only come from the read itself.
    OdResult res = eBadFileFormat;
    const OdIfcFilePtr file = readText(c.text, &res);
    ASSERT_EQ(res, eOk) << file->errorMessage().toQString().toStdString();
    const std::string leftOut = file->leftOutOnRead().toQString().toStdString();
    if (*c.said)
    {
      // The summary of what was left out is also the last warning, so a caller who shows only the
      // warnings still passes it on.
      EXPECT_NE(leftOut.find(c.said), std::string::npos) << leftOut;
      ASSERT_FALSE(file->warnings().empty());
      EXPECT_EQ(file->warnings().back(), leftOut);
    }
    else
      EXPECT_EQ(leftOut, "");
    EXPECT_EQ(file->getModel()->getInstances().size(), c.kept.size());
    for (std::uint64_t n : c.kept)
      ASSERT_FALSE(file->getModel()->getInstance(n).isNull()) << n;
    OdDoubleArray first;
    // The first x must be 0. In the case of the number used twice the later record has x = 1, so
    // this proves that the earlier one won.
    ASSERT_TRUE(at(file, 1)->getAttr("coordinates") >> first);
    EXPECT_EQ(first[0], 0.0);
    // What was read is written whole, and reads back with nothing left out.
    const OdIfcFilePtr again = readText(file->writeText(false), &res);
    ASSERT_EQ(res, eOk);
    EXPECT_EQ(again->leftOutOnRead(), OdString());
    EXPECT_EQ(again->getModel()->getInstances().size(), c.kept.size());
  }
}

// These faults do not cost an instance: a record short of an attribute, a reference to a number
// the file does not define, and an entity the schema does not know. Each leaves a warning that
// names its instance.
TEST(IfcStepReader, ToleratedFaultsReadWithWarnings)
{
  const std::string text = fileText("#1=IFCDERIVEDUNIT((#2),.AREAUNIT.,$);\n"
                                    "#2=IFCDERIVEDUNITELEMENT(#9,2);\n"
                                    "#3=IFCFUTUREENTITY('x',(1,2),#2);\n");
  const OdIfcFilePtr file = readText(text);
  ASSERT_FALSE(file->getModel().isNull()) << file->errorMessage().toQString().toStdString();
  EXPECT_FALSE(at(file, 1)->testAttr("name"));
  // A reference to a missing instance still reads as an id, but a null one. Callers therefore have
  // to test isNull() and not only whether get() returned something.
  const OdRxValue unitValue = at(file, 2)->getAttr("unit");
  const OdDAIObjectId* unit = unitValue.get<OdDAIObjectId>();
  ASSERT_TRUE(unit);
  EXPECT_TRUE(unit->isNull());
  // An entity outside the schema keeps its name, in lower case, but has no type to ask, so
  // getInstanceType() must be checked for null before use.
  EXPECT_EQ(at(file, 3)->typeName(), OdAnsiString("ifcfutureentity"));
  EXPECT_EQ(at(file, 3)->getInstanceType(), nullptr);
  // Collected after the reads above, because the missing reference of #2 is noticed when its
  // attributes are parsed.
  std::string all;
  for (const std::string& w : file->warnings())
    all += w + "\n";
  EXPECT_NE(all.find("#1: 3 of the 4 attributes"), std::string::npos) << all;
  EXPECT_NE(all.find("#3: entity IFCFUTUREENTITY"), std::string::npos) << all;
  EXPECT_NE(all.find("#2: a reference to an instance the file does not hold"), std::string::npos) << all;
  // Each file's own warnings, whatever another file holds.
  EXPECT_NE(file->warnings(), readText(fileText("#1=IFCCARTESIANPOINT((0.,0.));\n"))->warnings());
  // The unknown entity is written as it was read, with its values. The short record is filled up
  // with '$' for the fourth attribute.
  const std::string written = file->writeText(false);
  EXPECT_NE(written.find("#3=IFCFUTUREENTITY('x',(1,2),#2);"), std::string::npos) << written;
  EXPECT_NE(written.find("#1=IFCDERIVEDUNIT((#2),.AREAUNIT.,$,$);"), std::string::npos) << written;
}

// The index pass split over threads at guessed instance starts: guesses inside strings and
// comments, numbers used twice across parts, faults and warnings in later parts, all as on one thread.
TEST(IfcStepReader, AnIndexSplitOverThreadsReadsAsOnOne)
{
  // Mixes lines meant to mislead a guess at where an instance starts. With i = 7 a string contains
  // a line beginning "#1007=IFCX(", and with i = 11 a comment contains one beginning
  // "#2011=IFCY(". Multiples of 5 are short records and those of 11 unknown entities, which
  // spreads warnings over the parts. The tests run in this order, so 35 counts as a multiple of 7.
  std::string many;
  for (int i = 1; i <= 300; ++i)
  {
    const std::string n = std::to_string(i);
    if (i % 7 == 0)
      many += "#" + n + "=IFCPERSON('a;\n#" + std::to_string(i + 1000) + "=IFCX(;',$,$,$,$,$,$,$);\n";
    else if (i % 11 == 0)
      many += "/* ;\n#" + std::to_string(i + 2000) + "=IFCY( */ #" + n + "=IFCFUTURE" + n + "(" + n + ");\n";
    else if (i % 5 == 0)
      many += "#" + n + "=IFCDERIVEDUNIT((#" + std::to_string(i - 1) + "),.AREAUNIT.,$);\n";
    else
      many += "#" + n + "=IFCCARTESIANPOINT((" + n + ".,0.,1.E-05));\n";
  }
  auto with = [&](const std::string& tail) { return fileText((many + tail).c_str()); };
  // Sites spread over the parts, each decomposed by a relation at the end: inverses go by ordinal.
  std::string related;
  // Walks over the records of many and puts in a site before going on after records 0, 40, 80 and
  // so on, which makes eight sites, #700 to #707. The relations are held back and added at the
  // end, far from the sites they refer to.
  std::string relations;
  for (std::size_t from = 0, line = 0, site = 700; from < many.size(); ++line)
  {
    // The records in many end with ");" and a line break, and that sequence occurs nowhere inside
    // their strings or comments. Adding 3 steps past it, so a site is put between whole records.
    const std::size_t next = many.find(");\n", from) + 3;
    related += many.substr(from, next - from);
    from = next;
    if (line % 40 != 0)
      continue;
    const std::string guid = "'1YvctVUKr0kugbFTf5" + std::to_string(site) + "L'";
    related += "#" + std::to_string(site) + "=IFCSITE(" + guid + ",$,$,$,$,$,$,$,$,$,$,$,$,$);\n";
    // Relation site + 100 decomposes site into the next one, so the expected inverse of #703, for
    // example, is "(#803)".
    relations += "#" + std::to_string(site + 100) + "=IFCRELAGGREGATES(" + guid + ",$,$,$,#" + std::to_string(site) + ",(#" +
                 std::to_string(site + 1) + "));\n";
    ++site;
  }
  related += relations;
  // Besides the sound texts, these place faults where splitting could change the outcome: numbers
  // repeated from the beginning, the same number twice near the end, a malformed value before or
  // after a repeated number, an open string or comment that swallows the rest, and texts cut
  // short.
  const std::string cases[] = {
    with(""),
    fileText(related.c_str()),
    with("#3=IFCCARTESIANPOINT((0.,0.));\n"),
    with("#301=IFCCARTESIANPOINT((0.,0.));\n#301=IFCCARTESIANPOINT((0.,0.));\n#302=IFCCARTESIANPOINT((0.,1.E));\n"),
    with("#302=IFCCARTESIANPOINT((0.,1.E));\n#5=IFCCARTESIANPOINT((0.,0.));\n"),
    fileText(("#1=IFCCARTESIANPOINT((0.,0.));\n#1=IFCCARTESIANPOINT((0.,0.));\n" + many.substr(many.find("#3="))).c_str()),
    with("#400=IFCPERSON('open,$,$,$,$,$,$,$);\n"),
    with("/* open\n"),
    with("").substr(0, with("").size() / 2),
    with("").substr(0, with("").find("ENDSEC;\nEND")),
    with("ENDSEC;\n#500=IFCCARTESIANPOINT((0.,0.));\n"),
    // A number used before, on an instance whose text is at fault: one thread finds the number first.
    fileText(("#1=IFCCARTESIANPOINT((0.,0.));\n#1=IFCUNITASSIGNMENT((#1IFCX));\n" + many.substr(many.find("#3="))).c_str()),
    with("#5=IFCUNITASSIGNMENT((#1IFCX));\n"),
  };
  for (const std::string& text : cases)
  {
    static OdStaticRxObject<OdExIfcHostAppServices> services;
    OdIfcFilePtr one = services.createDatabase(0);
    // Without parts the text is indexed in one piece, and this gives the result, the message and
    // the warnings the split runs have to repeat.
    one->setIndexParts(0);
    const OdResult expected = one->readBuffer(text.data(), text.size());
    const std::vector<std::string> readWarnings = one->warnings(); // before any value is parsed
    // Different sizes move the guessed borders, so they land inside strings, comments and records
    // at one size or another. A failure names the size, which makes it possible to repeat the case
    // alone.
    for (std::size_t part : {1, 9, 64, 700})
    {
      OdIfcFilePtr split = services.createDatabase(0);
      split->setIndexParts(part, 4);
      ASSERT_EQ(split->readBuffer(text.data(), text.size()), expected) << part << "\n" << text;
      EXPECT_EQ(split->errorMessage(), one->errorMessage()) << part;
      EXPECT_EQ(split->warnings(), readWarnings) << part;
      // A refused text has no model, so the code, the message and the warnings are all there is to
      // compare.
      if (expected != eOk)
        continue;
      EXPECT_EQ(split->getModel()->getInstances().size(), one->getModel()->getInstances().size());
      EXPECT_EQ(split->writeText(false), one->writeText(false)) << part;
      for (std::uint64_t site = 700; site < 710; ++site)
      {
        // Only the second text has these sites, and it has #700 to #707. The other numbers give a
        // null id and are passed over.
        const OdDAIObjectId id = split->getModel()->getInstance(site);
        if (id.isNull())
          continue;
        OdString inverse, expectedInverse;
        id.openObject()->getInverseAttr("isdecomposedby").toString(inverse);
        one->getModel()->getInstance(site).openObject()->getInverseAttr("isdecomposedby").toString(expectedInverse);
        EXPECT_EQ(inverse, expectedInverse) << site;
        // Compared with a fixed value as well as with the unsplit run, so that a fault common to
        // both would still show.
        EXPECT_EQ(inverse, OdString(L"(#") + OdString(std::to_string(site + 100).c_str()) + L")") << site;
      }
    }
  }
}

// A model of some megabytes: its arenas take chunks allocated ahead and parts indexed on threads.
TEST(IfcStepReader, ALargeModelReadsEveryValueBack)
{
  // The values are multiples of 0.25 and 1.5, which a double holds exactly, and are put through
  // the formatting function of the library. The data section is thus already in the form the
  // writer gives it.
  std::string data;
  const int points = 60000;
  for (int i = 1; i <= points; ++i)
  {
    data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((";
    OdDAI::detail::formatReal(i * 0.25, data);
    data += ",";
    OdDAI::detail::formatReal(-i * 1.5, data);
    data += ",1.E-05));\n";
  }
  const std::string text = fileText(data.c_str());
  for (int threads : {1, 4})
  {
    static OdStaticRxObject<OdExIfcHostAppServices> services;
    OdIfcFilePtr file = services.createDatabase(0);
    // The same part size is used with one thread and with four, so the results must not depend on
    // how the parts are shared out.
    file->setIndexParts(std::size_t(1) << 18, threads);
    ASSERT_EQ(file->readBuffer(text.data(), text.size()), eOk) << file->errorMessage().toQString().toStdString();
    const OdDAIObjectIds ids = file->getModel()->getInstances();
    ASSERT_EQ(ids.size(), unsigned(points));
    for (int i = 1; i <= points; ++i)
    {
      OdDoubleArray c;
      // The ids come in the order of the instance numbers, so ids[i - 1] is instance #i.
      ASSERT_TRUE(ids[unsigned(i - 1)].openObject()->getAttr("coordinates") >> c) << i;
      ASSERT_EQ(c.size(), 3u);
      EXPECT_EQ(c[0], i * 0.25);
      EXPECT_EQ(c[1], -i * 1.5);
    }
    const std::string written = file->writeText(false);
    // The whole data text has to appear in one piece. This checks the order, the numbering and the
    // spelling of all 60000 points at once.
    EXPECT_NE(written.find(data), std::string::npos) << threads;
  }
}

// Several of these names share one schema table, yet the model reports the name that stood in the
// file. A model that comes from reading is read-only until it is asked for or promoted otherwise.
TEST(IfcStepReader, EverySchemaReadsWithItsName)
{
  for (const char* name : {"IFC2X3", "IFC4", "IFC4X3", "IFC4X3_RC4", "IFC4X3_ADD2"})
  {
    std::string text = fileText("#1=IFCCARTESIANPOINT((1.,2.));\n");
    // 11 is the length of the schema name in the header of fileText().
    text.replace(text.find("IFC4X3_ADD2"), 11, name);
    const OdIfcFilePtr file = readText(text);
    ASSERT_FALSE(file->getModel().isNull()) << name;
    EXPECT_EQ(file->getModel()->underlyingSchemaName(), OdAnsiString(name));
    EXPECT_EQ(file->getModel()->mode(), Model::kReadOnly);
    EXPECT_TRUE(at(file, 1)->isKindOf("IfcPoint")) << name;
  }
}

// Adds hard numbers and a hard text to the small project, writes it, reads it into another
// database, and compares the two models. The outside reader then looks at the same file, so an
// error made alike in writing and reading does not go unseen.
TEST(IfcStepWriter, RoundTripsKeepInstancesValuesAndTexts)
{
  QTemporaryDir dir;
  SmallProject p;
  // Picks values that a careless conversion to decimal text would alter: 0.1 and a third, the
  // smallest positive double 5e-324, and the largest one. Each is stored together with its
  // negative as one row of the point list.
  const double awkward[] = {0.1, 1.0 / 3.0, -1e-300, 6.02214076e23, 5e-324, std::numeric_limits<double>::max(), 0.0};
  OdDoubleArray reals;
  std::vector<OdRxValue> rows;
  for (double d : awkward)
  {
    reals.append(d);
    rows.push_back(OdRxValue(OdDoubleArray{d, -d}));
  }
  OdDAI::ApplicationInstancePtr pts = make(p.model, "ifccartesianpointlist2d");
  ASSERT_TRUE(pts->putAttr("coordlist", OdRxValue(rows)));
  // Needs the escapes of STEP strings: a quote, a backslash, an accented letter, and characters
  // both inside and outside the 16-bit range.
  const OdString odd(L"It's a\\b caf\u00e9 \U0001F332 \u4e2d");
  OdDAI::ApplicationInstancePtr named = make(p.model, "ifcperson");
  ASSERT_TRUE(named->putAttr("familyname", OdRxValue(odd)));

  const QString path = tempPath(dir, "project.ifc");
  ASSERT_EQ(p.file->writeFile(OdString::fromQString(path), true), eOk);
  OdIfcFilePtr back = p.services.createDatabase(0);
  ASSERT_EQ(back->readFile(OdString::fromQString(path)), eOk) << back->errorMessage().toQString().toStdString();
  EXPECT_EQ(back->getModel()->underlyingSchemaName(), OdAnsiString("IFC4X3_ADD2"));

  // Same numbers, same types, same values: the written texts of both models agree.
  const std::string first = p.file->writeText(false), second = back->writeText(false);
  // Compared from DATA; onwards, so that differences in the header do not count. Equal texts mean
  // the same instance numbers, in the same order, with the same spelling of the values.
  EXPECT_EQ(first.substr(first.find("DATA;")), second.substr(second.find("DATA;")));
  const OdDAIObjectIds a = p.model->getInstances(), b = back->getModel()->getInstances();
  // Asserted, since the loop indexes b with the size of a.
  ASSERT_EQ(a.size(), b.size());
  for (unsigned i = 0; i < a.size(); ++i)
  {
    EXPECT_EQ(a[i].getHandle(), b[i].getHandle());
    EXPECT_EQ(a[i].openObject()->typeName(), b[i].openObject()->typeName());
  }
  const OdRxValue listValue = back->getModel()->getInstance(pts->id().getHandle()).openObject()->getAttr("coordlist");
  const OdDAI::Aggregate* list = listValue.get<OdDAI::Aggregate>();
  ASSERT_TRUE(list);
  const std::vector<OdDAI::Aggregate> rowsBack = list->getAggregates();
  ASSERT_EQ(rowsBack.size(), size_t(reals.size()));
  for (unsigned i = 0; i < reals.size(); ++i)
  {
    EXPECT_EQ(rowsBack[i].getDoubles()[0], reals[i]) << i;
    // The comparison takes 0.0 and -0.0 as equal, so the sign of a zero is not what this line
    // checks.
    EXPECT_EQ(rowsBack[i].getDoubles()[1], -reals[i]) << i;
  }
  OdString text;
  back->getModel()->getInstance(named->id().getHandle()).openObject()->getAttr("familyname").toString(text);
  EXPECT_EQ(text, odd);
  // The name in the header is that of the file alone, without its folder.
  EXPECT_EQ(back->getHeaderSection()->fileName()->name, OdAnsiString("project.ifc"));
  EXPECT_EQ(back->getHeaderSection()->fileSchema()->schemaIdentifiers[0], OdAnsiString("IFC4X3_ADD2"));

  // The outside reader sees the same content: counts, names, and each product's box.
  const kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path, {"--ids", QString::number(p.project.getHandle())});
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(check.json["schema"].toString(), "IFC4X3_ADD2");
  const QJsonObject counts = check.json["counts"].toObject();
  EXPECT_EQ(counts["IfcBuildingStorey"].toInt(), 2);
  EXPECT_EQ(counts["IfcWall"].toInt(), 1);
  // Two boxes of six faces each.
  EXPECT_EQ(counts["IfcFace"].toInt(), 12);
  // The counts by entity add up to the number of instances, so each instance is counted under one
  // entity only and not again under its supertypes.
  int total = 0;
  for (const QString& k : counts.keys())
    total += counts[k].toInt();
  EXPECT_EQ(total, int(a.size()));
  const QJsonObject projectJson = check.json["instances"].toObject()[QString::number(p.project.getHandle())].toObject();
  EXPECT_EQ(projectJson["attributes"].toObject()["Name"].toString(), QString::fromUtf8("Garden \u00e9t\u00e9 'one'"));
  const QJsonObject meshes = check.json["meshes"].toObject();
  const QJsonObject wallMesh = meshes[QString::number(p.wall.getHandle())].toObject();
  // Six faces of four corners, cut into two triangles each.
  EXPECT_EQ(wallMesh["triangles"].toInt(), 12);
  // The reader turns the axes its own way: the box's spans, smallest first.
  std::vector<double> spans;
  for (int k = 0; k < 3; ++k)
    spans.push_back(std::fabs(wallMesh["max"].toArray()[k].toDouble() - wallMesh["min"].toArray()[k].toDouble()));
  std::sort(spans.begin(), spans.end());
  EXPECT_NEAR(spans[0], 0.25, 1e-6);
  EXPECT_NEAR(spans[1], 1.2, 1e-6);
  EXPECT_NEAR(spans[2], 4.0, 1e-6);
  EXPECT_EQ(meshes[QString::number(p.proxy.getHandle())].toObject()["triangles"].toInt(), 12);
}

// Tries three ways for a write to fail: a folder that does not exist, a folder and file without
// write permission, and a size limit that stops the write part way. In the last two an older file
// is in place and must keep its content.
TEST(IfcStepWriter, AFailedWriteLeavesTheOldFile)
{
  QTemporaryDir dir;
  SmallProject p;
  EXPECT_EQ(p.file->writeFile(OdString::fromQString(dir.filePath("missing/folder/x.ifc")), true), eFileWriteError);
  const QString path = tempPath(dir, "kept.ifc");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  QFile(path).setPermissions(QFileDevice::ReadOwner);
  QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Permissions do not hold back a superuser. The result of this write is therefore only judged
  // when the folder is really closed to the user running the test.
  const bool canStillWrite = QFileInfo(dir.path()).isWritable();
  const OdResult res = p.file->writeFile(OdString::fromQString(path), true);
  // Write permission goes back on before any assertion can leave the test, so the temporary folder
  // can be emptied when dir is destroyed.
  QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!canStillWrite)
  {
    EXPECT_EQ(res, eFileWriteError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
  }

  // A write that fails part way, for any user (the file size limit): the old file stays.
  QFile::remove(path);
  {
    // Made anew, because the earlier file was read-only and may have been replaced by the write
    // above.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again below.
  // 64 bytes leave room for the three bytes of the old file but not for the project.
  small.rlim_cur = 64;
  // By default SIGXFSZ ends the process. Ignored, it lets the write call fail with an error that
  // the library can report. It has to be set before the limit takes effect.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const OdResult partial = p.file->writeFile(OdString::fromQString(path), true);
  // The limit is lifted first and the signal handler put back after it, and both before the next
  // check, so that a report written by the test framework is not cut off by the limit.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(partial, eFileWriteError);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// Works on the model in memory and checks that extents, inverses and the lookup by global id
// follow each change at once, without a step to rebuild them.
TEST(IfcDataModel, CreateAppendDeleteExtentsAndInverses)
{
  SmallProject p;
  Model* m = p.model;
  // An extent includes the subtypes: the wall and the proxy for IfcElement, and the site, the
  // building and two storeys for IfcSpatialStructureElement. A name the schema does not have gives
  // an empty extent.
  EXPECT_EQ(m->getEntityExtent("IfcElement").size(), 2u);
  EXPECT_EQ(m->getEntityExtent("ifcbuiltelement").size(), 2u);
  EXPECT_EQ(m->getEntityExtent("IFCWALL").size(), 1u);
  EXPECT_EQ(m->getEntityExtent("IfcRelAggregates").size(), 3u);
  EXPECT_EQ(m->getEntityExtent("IfcSpatialStructureElement").size(), 4u);
  EXPECT_TRUE(m->getEntityExtent("IfcBuildingElement").isEmpty());
  // An abstract entity and an unknown one both give null, so the result has to be checked before
  // it is appended.
  EXPECT_TRUE(m->createEntityInstance("ifcroot").isNull());
  EXPECT_TRUE(m->createEntityInstance("ifcnothing").isNull());

  // Inverses before and after writes.
  OdDAIObjectIds decomposed;
  ASSERT_TRUE(p.building.openObject()->getInverseAttr("isdecomposedby") >> decomposed);
  ASSERT_EQ(decomposed.size(), 1u);
  OdDAIObjectIds storeys;
  decomposed[0].openObject()->getAttr("relatedobjects") >> storeys;
  EXPECT_EQ(storeys.size(), 2u);
  OdDAIObjectIds parentRel;
  ASSERT_TRUE(p.storeys[1].openObject()->getInverseAttr("decomposes") >> parentRel);
  EXPECT_EQ(parentRel, OdDAIObjectIds{decomposed[0]});
  // Taking the upper storey out of the list also takes the relation out of the inverse of that
  // storey, which was asked for just before. An inverse kept from the earlier query would fail
  // here.
  ASSERT_TRUE(decomposed[0].openObject()->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{p.storeys[0]})));
  ASSERT_TRUE(p.storeys[1].openObject()->getInverseAttr("decomposes") >> parentRel);
  EXPECT_TRUE(parentRel.isEmpty());
  EXPECT_TRUE(p.storeys[1].openObject()->getInverseAttr("nosuchinverse").isEmpty());

  // GUID lookup after writes.
  OdString guid;
  p.wall.openObject()->getAttr("globalid").toString(guid);
  OdDAI::CompressedGUID g;
  g = OdAnsiString(guid.toQString().toLatin1().constData());
  EXPECT_EQ(p.file->getEntityId(g), p.wall);
  // Gives the wall a new global id. The lookup must forget the old id and find the wall under the
  // new one.
  ASSERT_TRUE(OdIfc::Utils::assignGlobalId(p.wall.openObject()));
  EXPECT_TRUE(p.file->getEntityId(g).isNull());
  p.wall.openObject()->getAttr("globalid").toString(guid);
  g = OdAnsiString(guid.toQString().toLatin1().constData());
  EXPECT_EQ(p.file->getEntityId(g), p.wall);
  EXPECT_EQ(p.file->getProjectId(), p.project);

  // Append takes the next number; delete makes references read as null.
  const std::uint64_t before = m->getInstances()[m->getInstances().size() - 1].getHandle();
  const OdDAIObjectId extra = point(m, 1, 2, 3);
  EXPECT_EQ(extra.getHandle(), before + 1);
  OdDAI::ApplicationInstancePtr site = p.site.openObject();
  // The id is copied out before the delete, as it is still needed to ask whether the instance is
  // erased and to look for its number in the text.
  const OdDAIObjectId placement = *site->getAttr("objectplacement").get<OdDAIObjectId>();
  ASSERT_TRUE(m->deleteInstance(placement));
  EXPECT_TRUE(placement.isErased());
  EXPECT_FALSE(placement.isValid());
  // The attribute is not cleared in the sense of being empty: it still gives an id, but a null
  // one.
  const OdRxValue placementValue = site->getAttr("objectplacement");
  ASSERT_TRUE(placementValue.get<OdDAIObjectId>());
  EXPECT_TRUE(placementValue.get<OdDAIObjectId>()->isNull());
  EXPECT_EQ(m->recalcInverseAttributes(), 0);
  EXPECT_EQ(p.file->writeText().find("#" + std::to_string(placement.getHandle()) + "="), std::string::npos);
  // A deleted member of a list reads as null and is left out of the written list.
  OdDAI::ApplicationInstancePtr rel = m->getEntityExtent("IfcRelContainedInSpatialStructure")[0].openObject();
  // A list keeps its length after a member is deleted, with a null id in its place, so callers who
  // walk such a list must expect nulls. The writer drops these, so the list has one member when
  // the text is read again.
  ASSERT_TRUE(m->deleteInstance(p.proxy));
  OdDAIObjectIds elements;
  ASSERT_TRUE(rel->getAttr("relatedelements") >> elements);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_TRUE(elements[1].isNull());
  OdIfcFilePtr again = readText(p.file->writeText(false));
  ASSERT_FALSE(again->getModel().isNull()) << again->errorMessage().toQString().toStdString();
  again->getModel()->getInstance(rel->id().getHandle()).openObject()->getAttr("relatedelements") >> elements;
  EXPECT_EQ(elements.size(), 1u);
}

// A put either converts the value to the declared type or returns false. When it refuses, the
// model has to stay as it was, which is checked by comparing the full text before and after.
TEST(IfcDataModel, PutsConvertOrRefuseByTheDeclaredType)
{
  SmallProject p;
  OdDAI::ApplicationInstancePtr storey = p.storeys[0].openObject();
  OdDAI::ApplicationInstancePtr prop = p.model->getEntityExtent("IfcPropertySingleValue")[0].openObject();
  const OdDAI::SelectType* valueSelect =
    static_cast<const OdDAI::SelectType*>(prop->getInstanceType()->findAttribute("nominalvalue")->domain()->named);
  // text is what the attribute reads as after an accepted put. For example, "12.5" becomes a real
  // and reads as 12.5, "partial" becomes the item PARTIAL, and a text such as "#3" is not taken
  // for a reference.
  struct Case { OdDAI::ApplicationInstance* inst; const char* attr; OdRxValue value; bool accepted; const char* text; };
  const Case cases[] = {
    {storey, "elevation", OdRxValue("12.5"), true, "12.5"},
    {storey, "elevation", OdRxValue(7), true, "7"},
    {storey, "elevation", OdRxValue("tall"), false, ""},
    {storey, "compositiontype", OdRxValue("partial"), true, "PARTIAL"},
    {storey, "compositiontype", OdRxValue("SIDEWAYS"), false, ""},
    {storey, "name", OdRxValue(OdString(L"Roof")), true, "Roof"},
    {storey, "objectplacement", OdRxValue(OdString(L"#3")), false, ""},
    {storey, "objectplacement", OdRxValue(p.wall), false, ""},
    {storey, "nosuchattribute", OdRxValue(1), false, ""},
    {prop, "nominalvalue", OdRxValue(OdDAI::Select::make(valueSelect, "IfcLengthMeasure", OdRxValue("2.5"))), true, "2.5"},
    {prop, "nominalvalue", OdRxValue(OdDAI::Select::make(valueSelect, "IfcLabel", OdRxValue(OdString(L"x")))), true, "x"},
    {prop, "nominalvalue", OdRxValue(2.5), false, ""},
  };
  for (const Case& c : cases)
  {
    // Taken anew for each row, since accepted rows change the model and the next refused one must
    // be compared with that state.
    const std::string before = p.file->writeText(false);
    EXPECT_EQ(c.inst->putAttr(c.attr, c.value), c.accepted) << c.attr << " " << c.text;
    if (c.accepted)
    {
      OdString text;
      EXPECT_TRUE(c.inst->getAttr(c.attr).toString(text));
      EXPECT_EQ(text, OdString(c.text));
    }
    else
      EXPECT_EQ(p.file->writeText(false), before) << c.attr;
  }
  OdDAIObjectIds wrong;
  wrong.append(p.wall);
  OdDAI::ApplicationInstancePtr point = p.model->getEntityExtent("IfcCartesianPoint")[0].openObject();
  EXPECT_FALSE(point->putAttr("coordinates", OdRxValue(wrong)));
  OdDAI::ApplicationInstancePtr loop = p.model->getEntityExtent("IfcPolyLoop")[0].openObject();
  OdDAIObjectIds ids;
  // The ids come out of this list, but asking the same list for reals throws. Reading with the
  // wrong array type is an error for an aggregate, not a plain false, and callers that do not know
  // the type have to be ready for it.
  EXPECT_TRUE(loop->getAttr("polygon") >> ids);
  OdDoubleArray reals;
  try
  {
    loop->getAttr("polygon") >> reals;
    FAIL() << "no exception";
  }
  catch (const OdDAI::DaiException& e)
  {
    EXPECT_EQ(e.code(), 380);
    EXPECT_STREQ(e.text(), "Aggregate instance does not exist.");
  }

  // Read-only until promoted.
  Model* m = p.file->getModel(Model::kReadOnly).get();
  EXPECT_FALSE(storey->putAttr("name", OdRxValue(OdString(L"No"))));
  EXPECT_TRUE(m->createEntityInstance("ifcwall").isNull());
  EXPECT_FALSE(m->deleteInstance(p.wall));
  EXPECT_TRUE(m->promoteModelToReadWrite());
  EXPECT_TRUE(storey->putAttr("name", OdRxValue(OdString(L"Yes"))));
}

// Covers the classes that stand for single entities. They work on the same instances as the
// late-bound calls, so what a setter stores is read back with getAttr() as well as with the
// accessor.
TEST(IfcEarlyBound, ClassesAreCreatedInTheModelWithTheirAccessors)
{
  OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(4);
  Model* m = file->getModel(Model::kReadWrite).get();
  using namespace OdIfc4x3_rc4;
  // createObject() both creates and appends, so the id is already valid. Opening that id must give
  // the very same object, not a second one for the same instance. An ASSERT in here leaves only
  // the lambda, and the remaining calls still run.
  auto check = [&](auto ptr, const char* lower) {
    ASSERT_FALSE(ptr.isNull()) << lower;
    EXPECT_TRUE(ptr->id().isValid()) << lower;
    EXPECT_EQ(ptr->typeName(), OdAnsiString(lower));
    EXPECT_EQ(ptr->id().openObject().get(), ptr.get());
  };
  check(IfcApplication::createObject(m), "ifcapplication");
  check(IfcAxis2Placement3D::createObject(m), "ifcaxis2placement3d");
  check(IfcBuilding::createObject(m), "ifcbuilding");
  check(IfcBuildingStorey::createObject(m), "ifcbuildingstorey");
  check(IfcGeometricRepresentationContext::createObject(m), "ifcgeometricrepresentationcontext");
  check(IfcGeometricRepresentationSubContext::createObject(m), "ifcgeometricrepresentationsubcontext");
  check(IfcOrganization::createObject(m), "ifcorganization");
  check(IfcOwnerHistory::createObject(m), "ifcownerhistory");
  check(IfcPerson::createObject(m), "ifcperson");
  check(IfcPersonAndOrganization::createObject(m), "ifcpersonandorganization");
  check(IfcPostalAddress::createObject(m), "ifcpostaladdress");
  check(IfcProductDefinitionShape::createObject(m), "ifcproductdefinitionshape");
  check(IfcProject::createObject(m), "ifcproject");
  check(IfcRelAggregates::createObject(m), "ifcrelaggregates");
  check(IfcRelContainedInSpatialStructure::createObject(m), "ifcrelcontainedinspatialstructure");
  check(IfcShapeRepresentation::createObject(m), "ifcshaperepresentation");
  check(IfcSite::createObject(m), "ifcsite");
  check(IfcWall::createObject(m), "ifcwall");
  check(IfcClosedShell::createObject(m), "ifcclosedshell");
  check(IfcConnectedFaceSet::createObject(m), "ifcconnectedfaceset");
  check(IfcFace::createObject(m), "ifcface");
  check(IfcFaceBound::createObject(m), "ifcfacebound");
  check(IfcFaceOuterBound::createObject(m), "ifcfaceouterbound");
  check(IfcFacetedBrep::createObject(m), "ifcfacetedbrep");
  check(IfcFaceBasedSurfaceModel::createObject(m), "ifcfacebasedsurfacemodel");
  EXPECT_TRUE(IfcManifoldSolidBrep::createObject(m).isNull()); // abstract in IFC 4.3
  // Two calls give two instances, even when nothing sets them apart yet.
  EXPECT_NE(IfcWall::createObject(m).get(), IfcWall::createObject(m).get());

  IfcCartesianPointPtr pt = IfcCartesianPoint::createObject(m);
  OdDoubleArray xyz;
  xyz.append(1);
  xyz.append(2);
  xyz.append(3);
  ASSERT_TRUE(pt->setCoordinates(xyz));
  EXPECT_EQ(pt->coordinates(), xyz);
  IfcPolyLoopPtr loop = IfcPolyLoop::createObject(m);
  ASSERT_TRUE(loop->setPolygon(OdDAIObjectIds{pt->id(), pt->id(), pt->id()}));
  // Read through the attribute name and compared with the typed accessor, to show that both see
  // one value.
  OdDAIObjectIds late;
  loop->getAttr("polygon") >> late;
  EXPECT_EQ(loop->polygon(), late);
  IfcFaceOuterBoundPtr bound = IfcFaceOuterBound::createObject(m);
  ASSERT_TRUE(bound->setBound(loop->id()));
  ASSERT_TRUE(bound->setOrientation(false));
  EXPECT_EQ(bound->bound(), loop->id());
  EXPECT_EQ(*bound->getAttr("orientation").get<bool>(), false);
  IfcFacePtr face = IfcFace::createObject(m);
  ASSERT_TRUE(face->setBounds(OdDAIObjectIds{bound->id()}));
  EXPECT_EQ(face->bounds(), OdDAIObjectIds{bound->id()});
  IfcClosedShellPtr shell = IfcClosedShell::createObject(m);
  ASSERT_TRUE(shell->setCfsFaces(OdDAIObjectIds{face->id()}));
  EXPECT_EQ(shell->cfsFaces(), OdDAIObjectIds{face->id()});
  IfcFacetedBrepPtr brep = IfcFacetedBrep::createObject(m);
  ASSERT_TRUE(brep->setOuter(shell->id()));
  EXPECT_EQ(brep->outer(), shell->id());
  IfcFaceBasedSurfaceModelPtr fbsm = IfcFaceBasedSurfaceModel::createObject(m);
  // Setters check the kind of what is referred to: a face is not a face set, so the put is
  // refused.
  EXPECT_FALSE(fbsm->setFbsmFaces(OdDAIObjectIds{face->id()}));
  EXPECT_TRUE(IfcWall::cast(face.get()).isNull());
  // Instances of other entities are of the class of their nearest early-bound supertype.
  OdDAI::ApplicationInstancePtr standard = m->createEntityInstance("ifcwallstandardcase");
  EXPECT_FALSE(IfcWall::cast(standard.get()).isNull());
  EXPECT_FALSE(IfcRoot::cast(standard.get()).isNull());
  EXPECT_TRUE(IfcRoot::cast(pt.get()).isNull());
  EXPECT_FALSE(IfcConnectedFaceSet::cast(shell.get()).isNull());
  IfcWallPtr named = IfcWall::createObject(m);
  ASSERT_TRUE(named->setName(OdString(L"Garden wall")));
  ASSERT_TRUE(named->setPredefinedType("SOLIDWALL"));
  OdString text;
  named->getAttr("name").toString(text);
  EXPECT_EQ(text, OdString(L"Garden wall"));
  EXPECT_FALSE(named->setPredefinedType("NOSUCHTYPE"));
  // Without a model there is nothing to create in, and the result is null.
  EXPECT_TRUE(IfcWall::createObject(nullptr).isNull());
}

// The number passed to createDatabase() chooses the schema: 4 gives IFC4X3_ADD2 and 1 gives
// IFC2X3. With 0 the database has no model until something is read, and 3 gives no database at
// all.
TEST(IfcHostServices, DatabasesByScheduleAndNestedRunTime)
{
  OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr none = services.createDatabase(0);
  ASSERT_FALSE(none.isNull());
  EXPECT_TRUE(none->getModel().isNull());
  EXPECT_EQ(services.createDatabase(4)->getModel()->underlyingSchemaName(), OdAnsiString("IFC4X3_ADD2"));
  EXPECT_EQ(services.createDatabase(1)->getModel()->underlyingSchemaName(), OdAnsiString("IFC2X3"));
  EXPECT_TRUE(services.createDatabase(3).isNull());
  EXPECT_TRUE(services.findFile(OdString(L"/nonexistent/file.ifc")).isEmpty());
  EXPECT_EQ(services.findFile(OdString(L"/")), OdString(L"/"));
  EXPECT_TRUE(services.newProgressMeter());

  // Initialisation nests: after two calls the first release leaves the run time up and the second
  // takes it down. A release too many changes nothing, so it does not leave a debt for a later
  // initialisation.
  odIfcInitialize(false, true, 0);
  odIfcInitialize(false, true, 0);
  odIfcUninitialize();
  EXPECT_TRUE(odIfcIsInitialized());
  odIfcUninitialize();
  EXPECT_FALSE(odIfcIsInitialized());
  odIfcUninitialize();
  EXPECT_FALSE(odIfcIsInitialized());
}

// The form is fixed: a decimal point even for whole numbers, an exponent of at least two digits,
// and no more digits than are needed to read the same double back. Other tests compare written
// texts character by character and rest on this.
TEST(IfcStepSyntax, RealsFormatCanonicallyAndReadBackExactly)
{
  struct Case { double v; const char* text; };
  const Case cases[] = {{0.0, "0."}, {1.0, "1."}, {-2.5, "-2.5"}, {1e-05, "1.E-05"}, {1.5e20, "1.5E+20"}, {0.1, "0.1"},
                        {5e-324, "5.E-324"}, {1.7976931348623157e308, "1.7976931348623157E+308"}};
  for (const Case& c : cases)
  {
    std::string out;
    OdDAI::detail::formatReal(c.v, out);
    EXPECT_EQ(out, c.text);
    double back = 0;
    ASSERT_TRUE(OdDAI::detail::parseReal(out.data(), out.data() + out.size(), back));
    EXPECT_EQ(back, c.v);
  }
  // Beyond the range: too small reads as zero, too large is refused.
  double v = 1;
  const std::string tiny = "-1.E-433", huge = "1.E+400";
  EXPECT_TRUE(OdDAI::detail::parseReal(tiny.data(), tiny.data() + tiny.size(), v));
  EXPECT_EQ(v, 0.0);
  // Looked at separately, because -0.0 compares equal to 0.0. The sign of a number too small for a
  // double is kept.
  EXPECT_TRUE(std::signbit(v));
  EXPECT_FALSE(OdDAI::detail::parseReal(huge.data(), huge.data() + huge.size(), v));
  // The same rule seen through a file: a value below the range is accepted as 0, while one beyond
  // the upper end makes the reader refuse the number.
  const OdIfcFilePtr file = readText(fileText("#1=IFCCARTESIANPOINT((1.E-433,0.,0.));\n"));
  ASSERT_FALSE(file->getModel().isNull());
  OdDoubleArray c;
  EXPECT_TRUE(at(file, 1)->getAttr("coordinates") >> c);
  EXPECT_EQ(c[0], 0.0);
}

namespace
{
// A value of the declared type, for the every-entity check: the first item of
// enumerations and selects, one member per aggregate (its lower bound when larger),
// references to a bare instance of the first concrete kind.
class SampleValues
{
public:
  // Holds on to the model without owning it, because of() adds instances to it whenever a
  // reference is needed.
  SampleValues(Model* model) : m_model(model) {}

  // Follows the declared type down to something that can be stored: through aggregates to their
  // element, and through defined types to what lies under them. The depth is raised with each
  // recursive call, and past 8 an empty value ends the descent.
  OdRxValue of(const OdDAI::TypeSpec* spec, int depth = 0)
  {
    if (depth > 8)
      return OdRxValue();
    if (spec->aggr != OdDAI::TypeSpec::kNone)
    {
      std::vector<OdRxValue> items;
      // A list with a lower bound of 3 gets three members, and one with a bound of 0 still gets
      // one, so that its element type is tried as well. References in one list may all be to the
      // same instance.
      const int n = std::max(1, spec->lower);
      for (int i = 0; i < n; ++i)
        items.push_back(of(spec->element, depth + 1));
      return OdRxValue(items);
    }
    switch (spec->base)
    {
    case OdDAI::TypeSpec::kInteger: return OdRxValue(1);
    case OdDAI::TypeSpec::kReal:
    case OdDAI::TypeSpec::kNumber: return OdRxValue(0.5);
    case OdDAI::TypeSpec::kBoolean: return OdRxValue(true);
    case OdDAI::TypeSpec::kLogical: return OdRxValue(OdDAI::Logical(OdDAI::Logical::kTrue));
    case OdDAI::TypeSpec::kString: return OdRxValue(OdString(L"x"));
    case OdDAI::TypeSpec::kBinary: return OdRxValue(OdDAI::Binary{"0F"});
    case OdDAI::TypeSpec::kNamed: break;
    }
    const OdDAI::NamedType* t = spec->named;
    switch (t->namedKind())
    {
    case OdDAI::NamedType::kDefined: return of(static_cast<const OdDAI::DefinedType*>(t)->underlying(), depth + 1);
    case OdDAI::NamedType::kEnumeration: return OdRxValue(static_cast<const OdDAI::EnumerationType*>(t)->items().front().c_str());
    case OdDAI::NamedType::kEntity: return OdRxValue(bare(static_cast<const OdDAI::Entity*>(t)));
    case OdDAI::NamedType::kSelect:
    {
      const OdDAI::SelectType* s = static_cast<const OdDAI::SelectType*>(t);
      // Follows the first item down as long as it is a select itself. The value is nevertheless
      // made for s, the select the attribute declares, with the name of the item found at the
      // bottom. This local hides the helper function at().
      const OdDAI::SelectType* at = s;
      while (at->items().front()->namedKind() == OdDAI::NamedType::kSelect)
        at = static_cast<const OdDAI::SelectType*>(at->items().front());
      for (const OdDAI::NamedType* item : at->items())
      {
        if (item->namedKind() == OdDAI::NamedType::kSelect)
          continue;
        if (item->namedKind() == OdDAI::NamedType::kEntity)
          return OdRxValue(OdDAI::Select::make(s, item->name().c_str(), OdRxValue(bare(static_cast<const OdDAI::Entity*>(item)))));
        // Only the named type is filled in. This rests on a new TypeSpec being by default a named
        // type and no aggregate, so that of() goes straight to the switch on the kind.
        OdDAI::TypeSpec named;
        named.named = item;
        return OdRxValue(OdDAI::Select::make(s, item->name().c_str(), of(&named, depth + 1)));
      }
      return OdRxValue();
    }
    }
    return OdRxValue();
  }

private:
  // Finds the first entity that can be instantiated, beginning with e itself and going down
  // through the subtypes, and returns the id of its one instance. The instance is left without
  // attributes, so entities that refer to each other cannot send this round in circles.
  OdDAIObjectId bare(const OdDAI::Entity* e)
  {
    std::vector<const OdDAI::Entity*> stack{e};
    while (!stack.empty())
    {
      const OdDAI::Entity* x = stack.back();
      stack.pop_back();
      if (!x->isAbstract())
      {
        auto it = m_bare.find(x);
        // An instance made earlier for the same entity is used again, which keeps the model small
        // however many attributes refer to that entity.
        if (it != m_bare.end())
          return it->second;
        OdDAI::ApplicationInstancePtr inst = m_model->createEntityInstance(x->name().c_str());
        return m_bare[x] = m_model->appendEntityInstance(inst);
      }
      // Put on the stack in reverse, so that the subtype declared first is taken off first and
      // followed to its end before the next one.
      stack.insert(stack.end(), x->subtypes().rbegin(), x->subtypes().rend());
    }
    // Reached only when neither e nor any subtype below it is concrete; the reference is then
    // null.
    return OdDAIObjectId();
  }
  Model* m_model;
  std::map<const OdDAI::Entity*, OdDAIObjectId> m_bare;
};
} // namespace

// Writes one filled instance of each concrete IFC4X3 entity and has the outside reader list the
// attribute names in order. This tests the schema tables against another source, since a swapped
// or missing attribute in them would not show in a round trip of the library alone.
TEST(IfcSchemaTables, EveryEntityMatchesTheOutsideReaderByAttributeNameAndOrder)
{
  QTemporaryDir dir;
  OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(4);
  Model* m = file->getModel(Model::kReadWrite).get();
  SampleValues samples(m);
  // Keeps only the filled instances by number. The bare ones that SampleValues adds for references
  // stand between them in the file and are not compared.
  std::map<std::uint64_t, const OdDAI::Entity*> full;
  for (const OdDAI::Entity* e : OdDAI::Schema::ifc4x3()->entities())
  {
    if (e->isAbstract())
      continue;
    OdDAI::ApplicationInstancePtr inst = m->createEntityInstance(e->name().c_str());
    ASSERT_FALSE(inst.isNull()) << e->name().c_str();
    for (const OdDAI::Attribute* a : e->explicitAttributes())
    {
      // A derived attribute takes no value, so no put is tried for it.
      if (!e->isDerived(a->position()))
      {
        EXPECT_TRUE(inst->putAttr(a->lowerName().c_str(), samples.of(a->domain()))) << e->name().c_str() << "." << a->name().c_str();
      }
    }
    // Appended after it is filled, so the instances its attributes refer to have lower numbers.
    full[m->appendEntityInstance(inst).getHandle()] = e;
  }
  const QString path = tempPath(dir, "every.ifc");
  ASSERT_EQ(file->writeFile(OdString::fromQString(path), true), eOk);
  OdIfcFilePtr back = services.createDatabase(0);
  ASSERT_EQ(back->readFile(OdString::fromQString(path)), eOk) << back->errorMessage().toQString().toStdString();

  QStringList ids;
  for (const auto& f : full)
    ids << QString::number(f.first);
  const kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path, {"--no-meshes", "--ids", ids.join(',')});
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject instances = check.json["instances"].toObject();
  int mismatches = 0;
  QStringList unknownThere;
  for (const auto& f : full)
  {
    const QJsonObject inst = instances[QString::number(f.first)].toObject();
    // An instance the outside reader reports an error for is collected and fails the test at the
    // end, all names in one message.
    if (inst.contains("error"))
    {
      unknownThere << f.second->name().c_str();
      continue;
    }
    const QJsonArray order = inst["order"].toArray();
    QStringList theirs, ours;
    // Put into lower case to match lowerName(), so only names and their order are compared, not
    // spelling in capitals.
    for (const QJsonValue& v : order)
      theirs << v.toString().toLower();
    for (const OdDAI::Attribute* a : f.second->explicitAttributes())
      ours << QString::fromStdString(a->lowerName());
    if (inst.isEmpty())
      continue; // an entity the outside reader does not know
    // The counter goes up only when the lists differ. The first 40 differences are printed, but
    // all are counted for the check after the loop.
    if (theirs != ours && ++mismatches <= 40)
      ADD_FAILURE() << f.second->name().c_str() << ": ours " << ours.join(',').toStdString() << " theirs "
                    << theirs.join(',').toStdString();
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(unknownThere.isEmpty()) << unknownThere.join(' ').toStdString();
}

// The second argument of writeFile() decides over the header. With false the fields that were read
// are kept, apart from the name, which becomes that of the new file. With true the time stamp and
// the fields for the producing programs are renewed too, while the author stays.
TEST(IfcStepWriter, TheHeaderIsFilledOrKeptAsAsked)
{
  QTemporaryDir dir;
  const OdIfcFilePtr read = readText(fileText("#1=IFCCARTESIANPOINT((0.,0.,0.));\n"));
  ASSERT_FALSE(read->getModel().isNull());
  const QString kept = tempPath(dir, "kept.ifc"), filled = tempPath(dir, "filled.ifc");
  ASSERT_EQ(read->writeFile(OdString::fromQString(kept), false), eOk);
  QFile k(kept);
  ASSERT_TRUE(k.open(QIODevice::ReadOnly));
  OdIfcFilePtr back = readText(k.readAll().toStdString());
  // A plain pointer into the header of back. It is no longer good once back is given another file,
  // which is why it is fetched again after the second read.
  const OdDAI::FileName* n = back->getHeaderSection()->fileName().get();
  EXPECT_EQ(n->name, OdAnsiString("kept.ifc"));
  EXPECT_EQ(n->timeStamp, OdAnsiString("2026-01-01T00:00:00"));
  EXPECT_EQ(n->author[0], OdAnsiString("a"));
  EXPECT_EQ(n->preprocessorVersion, OdAnsiString("p"));

  ASSERT_EQ(read->writeFile(OdString::fromQString(filled), true), eOk);
  QFile f(filled);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  back = readText(f.readAll().toStdString());
  n = back->getHeaderSection()->fileName().get();
  EXPECT_EQ(n->name, OdAnsiString("filled.ifc"));
  EXPECT_NE(n->timeStamp, OdAnsiString("2026-01-01T00:00:00"));
  EXPECT_EQ(n->author[0], OdAnsiString("a"));
  // Taken from the services that the database was created with, so the expected texts follow the
  // host application and are not spelled out here.
  EXPECT_EQ(OdString(n->preprocessorVersion), read->hostAppServices()->product());
  EXPECT_EQ(OdString(n->originatingSystem), read->hostAppServices()->program());
  EXPECT_EQ(back->getHeaderSection()->fileDescription()->implementationLevel, OdAnsiString("2;1"));
  EXPECT_TRUE(back->getHeaderSection()->getEntityByType(3).isNull());
  EXPECT_EQ(back->getHeaderSection()->getEntityByType(1)->type(), 1);
}

namespace
{
// The default project template of the system (its derived units with the fourth attribute as '$').
const char* const kTemplate =
  "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
  "FILE_NAME('Default_4.3','2023-05-09T09:26:44',(''),(''),'KVN BIM KIT : 9 May 2023','KVN BIM KIT EXPORT','');\n"
  "FILE_SCHEMA(('IFC4X3'));\nENDSEC;\nDATA;\n"
  "#1=IFCORGANIZATION($,'Brovane International',$,$,$);\n"
  "#5=IFCAPPLICATION(#1,'2023','KVN BIM KIT','QUILLON ORBIS');\n"
  "#6=IFCCARTESIANPOINT((0.,0.,0.));\n#9=IFCCARTESIANPOINT((0.,0.));\n"
  "#11=IFCDIRECTION((1.,0.,0.));\n#13=IFCDIRECTION((-1.,0.,0.));\n#15=IFCDIRECTION((0.,1.,0.));\n"
  "#17=IFCDIRECTION((0.,-1.,0.));\n#19=IFCDIRECTION((0.,0.,1.));\n#21=IFCDIRECTION((0.,0.,-1.));\n"
  "#23=IFCDIRECTION((1.,0.));\n#25=IFCDIRECTION((-1.,0.));\n#27=IFCDIRECTION((0.,1.));\n#29=IFCDIRECTION((0.,-1.));\n"
  "#31=IFCAXIS2PLACEMENT3D(#6,$,$);\n#32=IFCLOCALPLACEMENT(#276,#31);\n"
  "#35=IFCPERSON($,'','BIM IT Dept',$,$,$,$,$);\n#37=IFCORGANIZATION($,'','',$,$);\n"
  "#38=IFCPERSONANDORGANIZATION(#35,#37,$);\n#41=IFCOWNERHISTORY(#38,#5,$,.NOCHANGE.,$,$,$,0);\n"
  "#42=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#43=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
  "#44=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n#45=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
  "#46=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n#47=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
  "#48=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.0174532925199433),#46);\n"
  "#49=IFCCONVERSIONBASEDUNIT(#47,.PLANEANGLEUNIT.,'DEGREE',#48);\n"
  "#50=IFCSIUNIT(*,.MASSUNIT.,.KILO.,.GRAM.);\n#51=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
  "#52=IFCSIUNIT(*,.FREQUENCYUNIT.,$,.HERTZ.);\n#53=IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.KELVIN.);\n"
  "#54=IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.);\n"
  "#55=IFCDERIVEDUNITELEMENT(#50,1);\n#56=IFCDERIVEDUNITELEMENT(#53,-1);\n#57=IFCDERIVEDUNITELEMENT(#51,-3);\n"
  "#58=IFCDERIVEDUNIT((#55,#56,#57),.THERMALTRANSMITTANCEUNIT.,$,$);\n"
  "#60=IFCDERIVEDUNITELEMENT(#43,3);\n#61=IFCDERIVEDUNITELEMENT(#51,-1);\n"
  "#62=IFCDERIVEDUNIT((#60,#61),.VOLUMETRICFLOWRATEUNIT.,$,$);\n"
  "#64=IFCSIUNIT(*,.ELECTRICCURRENTUNIT.,$,.AMPERE.);\n#65=IFCSIUNIT(*,.ELECTRICVOLTAGEUNIT.,$,.VOLT.);\n"
  "#66=IFCSIUNIT(*,.POWERUNIT.,$,.WATT.);\n#67=IFCSIUNIT(*,.FORCEUNIT.,.KILO.,.NEWTON.);\n"
  "#68=IFCSIUNIT(*,.ILLUMINANCEUNIT.,$,.LUX.);\n#69=IFCSIUNIT(*,.LUMINOUSFLUXUNIT.,$,.LUMEN.);\n"
  "#70=IFCSIUNIT(*,.LUMINOUSINTENSITYUNIT.,$,.CANDELA.);\n"
  "#71=IFCDERIVEDUNITELEMENT(#50,-1);\n#72=IFCDERIVEDUNITELEMENT(#43,-2);\n#73=IFCDERIVEDUNITELEMENT(#51,3);\n"
  "#74=IFCDERIVEDUNITELEMENT(#69,1);\n#75=IFCDERIVEDUNIT((#71,#72,#73,#74),.USERDEFINED.,'Luminous Efficacy',$);\n"
  "#77=IFCSIUNIT(*,.PRESSUREUNIT.,$,.PASCAL.);\n"
  "#78=IFCUNITASSIGNMENT((#42,#44,#45,#49,#50,#51,#52,#54,#58,#62,#64,#65,#66,#67,#68,#69,#70,#77));\n"
  "#80=IFCAXIS2PLACEMENT3D(#6,$,$);\n#81=IFCDIRECTION((6.12303176911189E-17,1.));\n"
  "#83=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,0.01,#80,#81);\n"
  "#86=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Axis','Model',*,*,*,*,#83,$,.GRAPH_VIEW.,$);\n"
  "#88=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#83,$,.MODEL_VIEW.,$);\n"
  "#89=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Box','Model',*,*,*,*,#83,$,.MODEL_VIEW.,$);\n"
  "#90=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('FootPrint','Model',*,*,*,*,#83,$,.MODEL_VIEW.,$);\n"
  "#91=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Annotation',3,0.01,#80,#81);\n"
  "#92=IFCGEOMETRICREPRESENTATIONSUBCONTEXT($,'Annotation',*,*,*,*,#91,0.01,.PLAN_VIEW.,$);\n"
  "#94=IFCPROJECT('3PiwBxHif68QMiORyM6TgB',#41,'Default',$,$,'KVN BIM Project','Planning',(#83,#91),#78);\n"
  "#275=IFCAXIS2PLACEMENT3D(#6,$,$);\n#276=IFCLOCALPLACEMENT($,#275);\n"
  "#277=IFCSITE('3PiwBxHif68QMiORyM6Tg9',#41,'Default',$,'',#276,$,$,.ELEMENT.,(42,21,30,344238),"
  "(-71,-3,-35,-194702),0.,$,$);\n"
  "#361=IFCRELAGGREGATES('3K4D9NJtf7r9SiNLaUAbso',#41,$,$,#94,(#277));\n"
  "ENDSEC;\nEND-ISO-10303-21;\n";
} // namespace

// A complete file with units, contexts, a site and references forward, such as #32 to #276. It has
// to read without any warning and be written back the same to the character.
TEST(IfcStepReader, TheDefaultProjectTemplateReadsWholeAndPassesTheOutsideReader)
{
  QTemporaryDir dir;
  const QString path = tempPath(dir, "Default_4.3_m.ifc");
  {
    // The block closes the file, and with that writes out what is buffered, before it is read.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTemplate);
  }
  OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(0);
  ASSERT_EQ(file->readFile(OdString::fromQString(path)), eOk) << file->errorMessage().toQString().toStdString();
  EXPECT_TRUE(file->warnings().empty());
  Model* m = file->getModel().get();
  EXPECT_EQ(m->underlyingSchemaName(), OdAnsiString("IFC4X3"));
  EXPECT_EQ(m->instanceCount(), 68u);
  EXPECT_EQ(file->getProjectId().getHandle(), 94u);
  OdDAI::ApplicationInstancePtr project = file->getProjectId().openObject();
  OdString name;
  project->getAttr("name").toString(name);
  EXPECT_EQ(name, OdString(L"Default"));
  const OdRxValue unitsValue = project->getAttr("unitsincontext");
  ASSERT_TRUE(unitsValue.get<OdDAIObjectId>());
  const OdRxValue unitList = unitsValue.get<OdDAIObjectId>()->openObject()->getAttr("units");
  const OdDAI::Aggregate* units = unitList.get<OdDAI::Aggregate>();
  ASSERT_TRUE(units);
  // The assignment #78 lists 18 units, the extent of IfcNamedUnit holds 19: 18 SI units and the
  // degree #49. The derived units #58, #62 and #75 are not named units and count by themselves.
  EXPECT_EQ(units->getMemberCount(), 18);
  EXPECT_EQ(m->getEntityExtent("IfcNamedUnit").size(), 19u);
  EXPECT_EQ(m->getEntityExtent("IfcDerivedUnit").size(), 3u);
  const OdRxValue factorValue = m->getInstance(48).openObject()->getAttr("valuecomponent");
  double factor = 0;
  ASSERT_TRUE(factorValue.get<OdDAI::Select>() && factorValue.get<OdDAI::Select>()->getDouble(factor));
  EXPECT_EQ(factor, 0.0174532925199433);
  OdIntArray latitude;
  ASSERT_TRUE(m->getInstance(277).openObject()->getAttr("reflatitude") >> latitude);
  // Degrees, minutes, seconds and millionths of a second, read as four whole numbers.
  EXPECT_EQ(latitude, (OdIntArray{42, 21, 30, 344238}));

  // Turns ids into plain numbers, so that a failed comparison prints something that can be found
  // in the template.
  auto handles = [](const OdDAIObjectIds& ids) {
    std::vector<std::uint64_t> out;
    for (const OdDAIObjectId& id : ids)
      out.push_back(id.getHandle());
    return out;
  };
  EXPECT_EQ(handles(OdIfc::Utils::getAllRepresentationContexts(file)), (std::vector<std::uint64_t>{83, 86, 88, 89, 90, 91, 92}));
  // The default choice leaves out the annotation context #91 together with its subcontext #92, and
  // keeps the model context #83 with its four.
  EXPECT_EQ(handles(OdIfc::Utils::getDefaultRepresentationContextsSelection(file, false)),
            (std::vector<std::uint64_t>{83, 86, 88, 89, 90}));

  // Written back, the data section is the template's, instance for instance.
  const std::string written = file->writeText(false);
  const std::string original(kTemplate);
  EXPECT_EQ(written.substr(written.find("DATA;")), original.substr(original.find("DATA;")));

  const kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path, {"--no-meshes", "--ids", "94,277"});
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject counts = check.json["counts"].toObject();
  int total = 0;
  for (const QString& k : counts.keys())
    total += counts[k].toInt();
  EXPECT_EQ(total, 68);
  EXPECT_EQ(counts["IfcSIUnit"].toInt(), 18);
  EXPECT_EQ(counts["IfcGeometricRepresentationSubContext"].toInt(), 5);
  const QJsonObject site = check.json["instances"].toObject()["277"].toObject()["attributes"].toObject();
  EXPECT_EQ(site["GlobalId"].toString(), "3PiwBxHif68QMiORyM6Tg9");
  EXPECT_EQ(site["RefLatitude"].toArray().size(), 4);
}

// A record shorter than its entity writes the same before and after its values are read:
// the attributes it leaves out are derived where the entity derives them, else unset.
TEST(IfcStepReader, AShortRecordWritesItsLeftOutAttributesAlikeReadOrNot)
{
  // Record #2 has four of the ten attributes of its entity. The four are written as they stand,
  // the next two are derived and become '*', and the last four become '$'.
  const std::string text = fileText("#1=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,$,$);\n"
                                    "#2=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',(),#1);\n"
                                    "#3=IFCCARTESIANPOINT((0.,0.));\n");
  OdIfcFilePtr file = readText(text);
  ASSERT_FALSE(file.isNull());
  // Written before any attribute is asked for, so this is the text of records whose values have
  // not been read.
  const std::string unread = file->writeText(false);
  EXPECT_NE(unread.find("#2=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',(),#1,*,*,$,$,$,$);"), std::string::npos)
    << unread;
  // Reads all the attributes of all the instances. The texts obtained are not used: the point is
  // that the values have been parsed by the time the file is written again.
  for (const OdDAIObjectId& id : file->getModel()->getInstances())
  {
    OdDAI::ApplicationInstancePtr inst = id.openObject();
    for (const OdDAI::Attribute* a : inst->getInstanceType()->explicitAttributes())
    {
      OdString value;
      inst->getAttr(a->lowerName().c_str()).toString(value);
    }
  }
  // Reading is not allowed to change what is saved, whichever of the two states an instance is in
  // when it is written.
  EXPECT_EQ(file->writeText(false), unread);
}
