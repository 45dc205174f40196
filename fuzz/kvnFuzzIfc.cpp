// The IFC toolkit's readers of outside input: whole STEP files, the header
// section alone, the string decoder and the value parser of one instance, and
// the geometry composed from a file and drawn, and a file combined into a
// second reading of itself.
// After a read that succeeds every instance's attributes are read (so the
// lazy parser runs) and the model is written out and read again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnIfcReaderBuilding.h"

#include "OdIfcFile.h"
#include "OdIfcGeometryFixtures.h"
#include "OdIfcGsManager.h"
#include "OdIfcModelOps.h"
#include "OdStepSyntax.h"

#include <string>

namespace
{
// Feeds arbitrary bytes to the IFC toolkit at several depths, from a whole file down to one
// parameter list, and checks that the results agree with each other. Several entries read the same
// bytes twice, by different routes or into two files, so that one reading can be set against the
// other or merged into it. Refused input ends an entry quietly with 0, while a contradiction goes
// to kvnFuzzFail. The seed builder picks starting inputs by target name, from generated models and
// from STEP text written by hand.
OdIfcFilePtr newFile()
{
  // Built at the first call and kept until the program ends, so the databases made during a run
  // share one services object.
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  return services.createDatabase(0);
}

// Expects a file that has been read, since the model is used without a null test. The values are
// thrown away; fetching them is what makes the parser work on each instance.
void walk(const OdIfcFilePtr& file)
{
  OdDAI::ModelPtr model = file->getModel();
  for (const OdDAIObjectId& id : model->getInstances())
  {
    OdDAI::ApplicationInstancePtr inst = id.openObject();
    const OdDAI::Entity* e = inst->getInstanceType();
    // An instance without a type has no attribute list to go through.
    if (!e)
      continue;
    for (const OdDAI::Attribute* a : e->explicitAttributes())
    {
      // Turning the value into text goes through its content as well, beyond merely fetching it.
      OdString text;
      inst->getAttr(a->lowerName().c_str()).toString(text);
    }
    for (const OdDAI::InverseAttribute* inv : e->inverseAttributes())
      inst->getInverseAttr(inv->lowerName().c_str());
  }
}

// Written, read again and written: the second text must be the first.
void writeTwice(const OdIfcFilePtr& file)
{
  // Both texts come from writeText with the same argument, so they can be compared byte for byte.
  // The first one is the reference, not the input, whose spacing and layout need not survive.
  const std::string first = file->writeText(false);
  OdIfcFilePtr again = newFile();
  if (again->readBuffer(first.data(), first.size()) != eOk)
    kvnFuzzFail("a written model does not read back");
  if (again->writeText(false) != first)
    kvnFuzzFail("a written model reads back different");
}

// Answers every instance number with null, which lets the parameter list parser run without a
// model: #12 is accepted as a reference but leads to no record.
class NumberedRefs : public OdDAI::detail::RefResolver
{
public:
  OdDAI::detail::Record* resolve(std::uint64_t) override { return nullptr; }
};
} // namespace

int kvnFuzzIfcStep(const uint8_t* data, size_t size)
{
  OdIfcFilePtr file = newFile();
  // The two readings of the same bytes differ only in this setting, which is made before
  // readBuffer on both files.
  file->setIndexParts(0);
  const OdResult res = file->readBuffer(reinterpret_cast<const char*>(data), size);
  // The index pass split over threads reads the same.
  OdIfcFilePtr split = newFile();
  split->setIndexParts(16, 2);
  // Compared before the result is looked at, so refused files must agree on their error message
  // and warnings too.
  if (split->readBuffer(reinterpret_cast<const char*>(data), size) != res || split->errorMessage() != file->errorMessage() ||
      split->warnings() != file->warnings())
    kvnFuzzFail("the index pass split over threads reads otherwise");
  if (res != eOk)
  {
    // Both conditions hold for a refusal: no model is left behind, and there is a message to show.
    if (!file->getModel().isNull() || file->errorMessage().isEmpty())
      kvnFuzzFail("a refused file keeps a model or gives no message");
    return 0;
  }
  walk(file);
  writeTwice(file);
  // Only the first file was walked, so this also sets a model whose attributes have all been
  // fetched against one that went straight to writing.
  if (split->writeText(false) != file->writeText(false))
    kvnFuzzFail("the index pass split over threads gives another model");
  return 0;
}

// A file read by its path (the mapped source) reads as its bytes do, and the
// instances read from the mapping after the read.
int kvnFuzzStepFile(const uint8_t* data, size_t size)
{
  const QString path =
    kvnFuzzWrite(QStringLiteral("model.ifc"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdIfcFilePtr byPath = newFile();
  const OdResult res = byPath->readFile(OdString::fromQString(path));
  OdIfcFilePtr inMemory = newFile();
  // The result and the message are compared first, so a file refused by one route must be refused
  // by the other in the same words.
  if (inMemory->readBuffer(reinterpret_cast<const char*>(data), size) != res ||
      inMemory->errorMessage() != byPath->errorMessage())
    kvnFuzzFail("a file read by its path reads otherwise than its bytes");
  if (res != eOk)
    return 0;
  // Only the file read by path is walked, which fetches its attributes after readFile has
  // returned; the text of the other reading then serves as the reference.
  walk(byPath);
  if (byPath->writeText(false) != inMemory->writeText(false))
    kvnFuzzFail("a file read by its path gives another model");
  return 0;
}

// The combination keeps one project, reads every attribute of the result and
// writes a file that reads back as it was written.
int kvnFuzzIfcCombine(const uint8_t* data, size_t size)
{
  // Two separate readings of one text, so the source and the target of the combination share no
  // instances.
  OdIfcFilePtr first = newFile(), second = newFile();
  const char* text = reinterpret_cast<const char*>(data);
  if (first->readBuffer(text, size) != eOk || second->readBuffer(text, size) != eOk)
    return 0;
  OdDAI::ModelPtr target = second->getModel(OdDAI::Model::kReadWrite);
  // Counted before the call because the combination changes the target.
  const std::size_t projects = target->getEntityExtent("IfcProject").size();
  const OdDAIObjectId project =
    OdIfc::ModelOps::ifcCombineModels(first->getModel(), target, OdIfc::ModelOps::kMergeProducts);
  // A null id must go together with a count of zero. With one project a null id fails, and with
  // none an id that is not null fails; the two matching cases pass.
  if (project.isNull() != (projects == 0))
    kvnFuzzFail("a model with a project did not combine with itself, or one without did");
  if (project.isNull())
    return 0;
  // A file with one project must still have one after being combined with itself, not two.
  if (target->getEntityExtent("IfcProject").size() != projects)
    kvnFuzzFail("the combination added a project");
  walk(second);
  writeTwice(second);
  return 0;
}

int kvnFuzzIfcHeader(const uint8_t* data, size_t size)
{
  // The input is pasted between the lines of an otherwise complete file with an empty DATA
  // section, so that the header reader alone decides on ordinary input. Seeds for this entry must
  // therefore leave out HEADER; and its ENDSEC;.
  const std::string text = "ISO-10303-21;\nHEADER;\n" + std::string(reinterpret_cast<const char*>(data), size) +
                           "\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  OdIfcFilePtr file = newFile();
  if (file->readBuffer(text.data(), text.size()) == eOk)
    writeTwice(file);
  return 0;
}

int kvnFuzzIfcString(const uint8_t* data, size_t size)
{
  const char* p = reinterpret_cast<const char*>(data);
  OdString decoded;
  if (!OdDAI::detail::decodeString(p, p + size, decoded))
    return 0;
  // What decodes encodes to a string that decodes to the same text.
  std::string encoded;
  OdDAI::detail::formatString(decoded, encoded);
  OdString again;
  // formatString puts quotes around the text and decodeString expects what is between them, so one
  // character is dropped at each end: 'abc' has five characters and three are decoded. The size
  // test comes first, as a shorter result would make the range run backwards.
  if (encoded.size() < 2 || !OdDAI::detail::decodeString(encoded.data() + 1, encoded.data() + encoded.size() - 1, again))
    kvnFuzzFail("an encoded string does not decode");
  OdAnsiString check;
  // The texts are compared only if encodeText accepts the decoded text; for other text it is
  // enough that the encoded form decoded above.
  if (OdDAI::Utils::encodeText(decoded, check, 0) && again != decoded)
    kvnFuzzFail("a string does not round-trip");
  return 0;
}

int kvnFuzzIfcValues(const uint8_t* data, size_t size)
{
  const char* p = reinterpret_cast<const char*>(data);
  NumberedRefs refs;
  OdDAI::detail::StepCursor check(p, p + size);
  int count = 0;
  // The size is tested before the first character is looked at, so empty input is never
  // dereferenced.
  const bool checked = size && *p == '(' && OdDAI::detail::checkParameterList(check, count);
  OdDAI::detail::StepCursor c(p, p + size);
  std::vector<OdDAI::detail::Value> values;
  const bool parsed = size && *p == '(' && OdDAI::detail::parseParameterList(c, refs, values);
  // The quick check and the full parse start at the same byte and must give the same verdict. On
  // success they must also stop at the same place with the same number of values: for (1,$) that
  // is 2, just past the closing bracket.
  if (checked != parsed || (parsed && (check.p != c.p || int(values.size()) != count)))
    kvnFuzzFail("the check and the parse of a parameter list disagree");
  if (!parsed)
    return 0;
  // Rebuilds the list from the parsed values, with a comma before each one but the first; no
  // values give ().
  std::string text = "(";
  for (size_t i = 0; i < values.size(); ++i)
  {
    if (i)
      text += ',';
    OdDAI::detail::formatValue(values[i], text);
  }
  text += ')';
  OdDAI::detail::StepCursor again(text.data(), text.data() + text.size());
  std::vector<OdDAI::detail::Value> back;
  // Only the number of values is compared. References were resolved to null, so the text need not
  // carry the instance numbers of the input.
  if (!OdDAI::detail::parseParameterList(again, refs, back) || back.size() != values.size())
    kvnFuzzFail("formatted values do not parse again");
  return 0;
}

int kvnFuzzIfcGeometry(const uint8_t* data, size_t size)
{
  OdIfcFilePtr file = newFile();
  if (file->readBuffer(reinterpret_cast<const char*>(data), size) != eOk)
    return 0;
  const OdResult composed = file->composeEntities();
  // Both accepted results go on to the drawing below, so a model that composes with 55 is drawn as
  // well.
  if (composed != eOk && composed != OdResult(55))
    kvnFuzzFail("a model composes to a result other than 0 or 55");
  // Every instance drawn alone, then the project through a layout view.
  ifcfix::CaptureSimplifier simplifier;
  simplifier.countOnly = true;
  for (const OdDAIObjectId& id : file->getModel()->getInstances())
    ifcfix::drawAlone(OdIfc::drawableOf(id.openObject().get()), simplifier);
  OdGsDevicePtr device = OdRxObjectImpl<ifcfix::CaptureDevice, OdGsDevice>::createObject();
  static_cast<ifcfix::CaptureDevice*>(device.get())->simplifier.countOnly = true;
  OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
  context->setDatabase(file);
  // Without a layout helper this part is skipped and the input still passes. The context gets its
  // database before the views are set up from it, and the size is given before the update that
  // draws.
  if (OdGsIfcLayoutHelperPtr helper = OdIfcGsManager::setupActiveLayoutViews(device, context))
  {
    helper->onSize(OdGsDCRect(0, 100, 100, 0));
    helper->update();
  }
  return 0;
}

namespace
{
// A small project built through the data model: units, a site, a wall of one face.
// A storey of walls typed by a wall type with a property set and a
// material, one with an opening, property and quantity sets of their own.
std::string typedStorey()
{
  ifcfix::Writer w;
  const int project = w.project();
  const int place = w.local(0, w.axis3());
  const int site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
  const int storey = w.spatial("IFCBUILDINGSTOREY", w.local(place, w.axis3()), "$,.ELEMENT.,0.");
  w.aggregate(project, {site});
  w.aggregate(site, {storey});
  const int value = w.add("IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('EI60'),$)");
  const int pset = w.add("IFCPROPERTYSET(" + w.guid() + ",$,'Pset_WallCommon',$,(" + ifcfix::ref(value) + "))");
  const int type = w.add("IFCWALLTYPE(" + w.guid() + ",$,'Brick wall',$,$,(" + ifcfix::ref(pset) + "),$,$,$,.STANDARD.)");
  const int material = w.add("IFCMATERIAL('Brick',$,$)");
  std::vector<int> walls;
  // Three walls start at x 0, 2 and 4, each 1 long, 0.2 thick and 2.5 high, which leaves gaps of 1
  // between them.
  for (int i = 0; i < 3; ++i)
    walls.push_back(w.product("IFCWALL", w.local(place, w.axis3(i * 2.0, 0, 0)), {w.box(0, 0, 0, 1, 0.2, 2.5)},
                              "$,.SOLIDWALL."));
  // Placed from the same point as the first wall, the box spans y from -0.1 to 0.3 while the wall
  // spans 0 to 0.2, so the opening sticks out on both faces and cuts right through.
  const int opening = w.product("IFCOPENINGELEMENT", w.local(place, w.axis3(0.2, -0.1, 0.5)),
                                {w.box(0, 0, 0, 0.5, 0.4, 1)}, "$,.OPENING.");
  w.voids(walls[0], opening);
  const int length = w.add("IFCQUANTITYLENGTH('Length',$,$,1.,$)");
  const int quantities = w.add("IFCELEMENTQUANTITY(" + w.guid() + ",$,'Qto_WallBaseQuantities',$,$,(" +
                               ifcfix::ref(length) + "))");
  // The third wall is left out, so a reader meets walls with a type and one without.
  w.add("IFCRELDEFINESBYTYPE(" + w.guid() + ",$,$,$," + ifcfix::refs({walls[0], walls[1]}) + "," + ifcfix::ref(type) + ")");
  // The material hangs on the wall type, not on the walls: the first two reach it through their
  // type and the third has none.
  w.add("IFCRELASSOCIATESMATERIAL(" + w.guid() + ",$,$,$,(" + ifcfix::ref(type) + ")," + ifcfix::ref(material) + ")");
  w.add("IFCRELDEFINESBYPROPERTIES(" + w.guid() + ",$,$,$," + ifcfix::refs(walls) + "," + ifcfix::ref(quantities) + ")");
  w.contain(storey, walls);
  return w.text();
}

// ENDSEC; follows the data directly, so the caller's last record must already be closed by its
// semicolon.
std::string stepText(const std::string& schema, const std::string& data)
{
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

std::string smallProject()
{
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(4);
  OdDAI::Model* m = file->getModel(OdDAI::Model::kReadWrite).get();
  // Creates an instance and adds it to the model at once, so that its id can be used in the
  // attributes of those made after it. Parts are therefore made before what refers to them, as the
  // unit is before the unit assignment.
  auto make = [&](const char* name) {
    OdDAI::ApplicationInstancePtr inst = m->createEntityInstance(name);
    m->appendEntityInstance(inst);
    return inst;
  };
  OdDAI::ApplicationInstancePtr metre = make("ifcsiunit");
  metre->putAttr("unittype", OdRxValue("LENGTHUNIT"));
  metre->putAttr("name", OdRxValue("METRE"));
  OdDAI::ApplicationInstancePtr units = make("ifcunitassignment");
  units->putAttr("units", OdRxValue(OdDAIObjectIds{metre->id()}));
  OdDAI::ApplicationInstancePtr project = make("ifcproject");
  OdIfc::Utils::assignGlobalId(project);
  // The name brings an apostrophe, accented letters and a character beyond 16 bits into the
  // written text. kvnFuzzIfcSeeds searches that text for 'Garden''s, the form with the apostrophe
  // doubled, so a change here affects its seeds.
  project->putAttr("name", OdRxValue(OdString(L"Garden's \u00e9t\u00e9 \U0001F332")));
  project->putAttr("unitsincontext", OdRxValue(units->id()));
  OdDAIObjectIds corners;
  for (int i = 0; i < 3; ++i)
  {
    OdDAI::ApplicationInstancePtr p = make("ifccartesianpoint");
    // The middle coordinate is 0, 0.00001 and 0.00002, which gives the writer very small reals
    // beside whole and negative ones.
    p->putAttr("coordinates", OdRxValue(OdDoubleArray{double(i), 1e-5 * i, -2.5}));
    corners.append(p->id());
  }
  OdDAI::ApplicationInstancePtr loop = make("ifcpolyloop");
  loop->putAttr("polygon", OdRxValue(corners));
  OdDAI::ApplicationInstancePtr bound = make("ifcfaceouterbound");
  bound->putAttr("bound", OdRxValue(loop->id()));
  bound->putAttr("orientation", OdRxValue(true));
  OdDAI::ApplicationInstancePtr wall = make("ifcwall");
  OdIfc::Utils::assignGlobalId(wall);
  wall->putAttr("predefinedtype", OdRxValue("SOLIDWALL"));
  return file->writeText(true);
}
} // namespace

// The target name decides the form of the seeds, which must match what that entry takes: a whole
// file, a bare header, string content or a parameter list. A name that is not listed gives an
// empty list.
std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcSeeds(const char* target)
{
  const std::string project = smallProject();
  const std::string name(target);
  std::vector<std::pair<QString, QByteArray>> out;
  if (name == "ifcstep")
  {
    const QByteArray whole(project.data(), int(project.size()));
    out.emplace_back(QStringLiteral("project.ifc"), whole);
    // Half of the file, so the text stops before the closing lines.
    out.emplace_back(QStringLiteral("cut.ifc"), whole.left(whole.size() / 2));
    QByteArray open = whole;
    open.replace("'Garden''s", "'Garden");
    out.emplace_back(QStringLiteral("unterminated-string.ifc"), open);
    QByteArray twice = whole;
    // Gives record 2 the number of record 1. The # in the pattern keeps numbers such as #12= as
    // they are.
    twice.replace("#2=", "#1=");
    out.emplace_back(QStringLiteral("number-twice.ifc"), twice);
    QByteArray unknown = whole;
    // The opening bracket in the pattern keeps longer entity names that begin with IFCWALL out of
    // the replacement.
    unknown.replace("IFCWALL(", "IFCFUTUREWALL(");
    out.emplace_back(QStringLiteral("unknown-entity.ifc"), unknown);
  }
  else if (name == "ifcheader")
  {
    // Takes the text from FILE_DESCRIPTION up to the first ENDSEC;, because kvnFuzzIfcHeader adds
    // the lines around it.
    const size_t b = project.find("FILE_DESCRIPTION"), e = project.find("ENDSEC;");
    out.emplace_back(QStringLiteral("header.txt"), QByteArray(project.data() + b, int(e - b)));
    out.emplace_back(QStringLiteral("ifc2x3.txt"), QByteArray("FILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
                                                             "FILE_SCHEMA(('IFC2X3'));"));
  }
  else if (name == "ifcstring")
  {
    out.emplace_back(QStringLiteral("directives.txt"),
                     QByteArray("It''s a\\\\b \\X\\E9 \\X2\\00E9D83DDE00\\X0\\ \\X4\\0001F600\\X0\\ \\S\\i \\PA\\ \\N\\"));
    out.emplace_back(QStringLiteral("utf8.txt"), QByteArray("caf\xc3\xa9"));
  }
  else if (name == "ifcgeometry" || name == "ifcspatial" || name == "ifccombine")
  {
    const std::string building = ifcfix::building(6), variety = ifcfix::variety();
    out.emplace_back(QStringLiteral("building.ifc"), QByteArray(building.data(), int(building.size())));
    out.emplace_back(QStringLiteral("variety.ifc"), QByteArray(variety.data(), int(variety.size())));
    out.emplace_back(QStringLiteral("project.ifc"), QByteArray(project.data(), int(project.size())));
    if (name == "ifcgeometry")
    {
      const std::string advanced = ifcfix::advanced(), older = ifcfix::olderVoided();
      out.emplace_back(QStringLiteral("advanced.ifc"), QByteArray(advanced.data(), int(advanced.size())));
      out.emplace_back(QStringLiteral("older-voids.ifc"), QByteArray(older.data(), int(older.size())));
    }
    if (name == "ifcspatial")
    {
      const std::string typed = typedStorey();
      out.emplace_back(QStringLiteral("typed.ifc"), QByteArray(typed.data(), int(typed.size())));
    }
  }
  else if (name == "ifcreaders")
  {
    auto put = [&](const char* file, const std::string& text) {
      out.emplace_back(QString::fromLatin1(file), QByteArray(text.data(), int(text.size())));
    };
    put("building.ifc", stepText("IFC4X3", kvntest::readerBuilding()));
    put("project.ifc", project);
    // A reference cycle, a placement chain deeper than the walk goes, and
    // attributes of other shapes than their declarations.
    put("cycle.ifc", stepText("IFC4X3", "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                                                 "#3=IFCLOCALPLACEMENT(#4,#2);\n#4=IFCLOCALPLACEMENT(#3,#2);\n"
                                                 "#5=IFCWALL('0000000000000000000005',$,'W',$,$,#3,$,$,$);\n"));
    std::string deep = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n";
    // Makes records #10 to #309, each placed relative to the next; the last has $ and ends the
    // chain. The wall is placed by #10, so reaching the end takes 300 placements.
    for (int i = 0; i < 300; ++i)
      deep += "#" + std::to_string(10 + i) + "=IFCLOCALPLACEMENT(" + (i < 299 ? "#" + std::to_string(11 + i) : "$") +
              ",#2);\n";
    deep += "#5=IFCWALL('0000000000000000000005',$,'W',$,$,#10,$,$,$);\n";
    put("deep.ifc", stepText("IFC4X3", deep));
    // Among the odd shapes: a layer thickness given as text, a material listed as a layer, a wall
    // listed as a property, and a material named as the opening that voids the wall.
    put("shapes.ifc",
        stepText("IFC4X3", "#1=IFCMATERIAL('Brick',$,$);\n"
                                    "#2=IFCMATERIALLAYERWITHOFFSETS(#1,'thick',$,$,$,$,$,.AXIS3.,('a','b'));\n"
                                    "#3=IFCMATERIALLAYERSET((#2,#1),'S',$);\n"
                                    "#4=IFCMATERIALLAYERSETUSAGE(#3,.AXIS2.,.POSITIVE.,'x',$);\n"
                                    "#5=IFCWALL('0000000000000000000005',$,'W',$,$,$,$,$,$);\n"
                                    "#6=IFCRELASSOCIATESMATERIAL('0000000000000000000006',$,$,$,(#5),#4);\n"
                                    "#7=IFCPROPERTYSINGLEVALUE('P',$,(1.,2.),$);\n"
                                    "#8=IFCPROPERTYSET('0000000000000000000008',$,'S',$,(#7,#5));\n"
                                    "#9=IFCRELDEFINESBYPROPERTIES('0000000000000000000009',$,$,$,(#5),#8);\n"
                                    "#10=IFCMATERIALPROFILESETUSAGE(#3,'c',$);\n"
                                    "#11=IFCRELVOIDSELEMENT('0000000000000000000011',$,$,$,#5,#1);\n"));
  }
  else if (name == "ifctypedvalue")
  {
    // Each row is a seed name, a type name and the value as text. The integer is 2 to the power 32
    // plus 1, too large for 32 bits. The label is split before "che" because c is a hexadecimal
    // digit and would otherwise be read as part of the escape \xa4.
    const char* pairs[][3] = {{"label", "IfcLabel", "Gr\xc3\xbcnfl\xc3\xa4" "che"},
                              {"boolean", "IfcBoolean", "true"},
                              {"integer", "IfcInteger", "4294967297"},
                              {"measure", "IfcLengthMeasure", "2.5"},
                              {"enumeration", "PEnum_ElementStatus", "NEW"},
                              {"reference", "IfcPerson", "x"}};
    // One zero byte separates the type name from the value. It is added as a counted array, since
    // a zero inside a plain literal would end the text there.
    for (const auto& pair : pairs)
      out.emplace_back(QString::fromLatin1(pair[0]) + QStringLiteral(".txt"),
                       QByteArray(pair[1]) + QByteArray(1, '\0') + QByteArray(pair[2]));
  }
  else if (name == "ifcvalues")
  {
    // Starts with a bracket because kvnFuzzIfcValues turns down input that does not. It mixes
    // plain values with a doubled quote, nested lists, a typed value inside another and a comment.
    out.emplace_back(QStringLiteral("forms.txt"),
                     QByteArray("(1,-2,0.,1.E-05,'a''b',.T.,.U.,.ENUM.,$,*,#12,\"0FF\",(1.,(2.,3.)),"
                                "IFCRATIOMEASURE(0.0174532925199433),IFCLABEL(IFCTEXT('x')),/* c */())"));
    // Seventy lists, one inside the other, to exercise the parser's handling of depth; the
    // innermost is empty.
    out.emplace_back(QStringLiteral("deep.txt"), QByteArray(70, '(') + QByteArray(70, ')'));
  }
  return out;
}
