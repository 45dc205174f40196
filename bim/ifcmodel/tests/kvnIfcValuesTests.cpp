// Typed IFC values from texts: every row of the type table, the texts a type
// does not take, texts outside ASCII, the values written as nominal values and
// read back by our reader and the outside one; the plain value of a select and
// the copy of a set attribute.
#include "kvnIfcValues.h"

#include "kvnIfcAttribTrees.h"
#include "kvnIfcCheck.h"
#include "kvnIfcSpatialAdders.h"
#include "kvnIfcStepText.h"
#include "kvnTestSupport.h"

#include "OdDAISchema.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace
{
using kvn::ifc::getValue;

// What a typed value holds, as text: "path|kind:value".
std::string describe(const OdDAI::AttributeDataBlock& b)
{
  // get<T>() gives null unless the value holds just that type, so one branch at most applies and
  // an empty value stays "none". Seventeen significant digits are enough to tell any two doubles
  // apart. The path comes first, which is why a refused text reads "|none": neither path nor value
  // is set.
  const OdRxValue& v = b.value();
  std::string value = "none";
  if (const bool* x = v.get<bool>())
    value = std::string("bool:") + (*x ? "true" : "false");
  else if (const double* x = v.get<double>())
    value = "double:" + QString::number(*x, 'g', 17).toStdString();
  else if (const int* x = v.get<int>())
    value = "int:" + std::to_string(*x);
  else if (const OdAnsiString* x = v.get<OdAnsiString>())
    value = std::string("text:") + x->c_str();
  else if (const OdDAIObjectId* x = v.get<OdDAIObjectId>())
    value = x->isNull() ? "id:null" : "id:set";
  return b.path() + "|" + value;
}

// The tables hold UTF-8 bytes as escapes; passing through QString decodes them into characters
// before the OdString is made.
OdString u8(const char* text) { return OdString::fromQString(QString::fromUtf8(text)); }

TEST(IfcValues, EveryRowOfTheTypeTable)
{
  // Type names are matched with their case: "IfcReal" takes 2.5 and "ifcreal" gives nothing. A
  // name that starts with PEnum takes its text unchecked. Types that stand for entities, such as
  // IfcPerson, give a null id whatever the text is.
  const struct
  {
    const char* type;
    // An empty text is a value for the text types, as "IfcLabel|text:" shows, but none for numbers
    // and booleans.
    const char* text;
    // The integer rows sit on both sides of the 32-bit limit: 2147483647 is taken and 2147483648
    // refused. 4294967297 is 2^32 + 1 and would turn into 1 if its upper bits were simply cut off.
    const char* expected;
  } cases[] = {
    {"PEnum_ElementStatus", "NEW", "PEnum_ElementStatus|text:NEW"},
    {"PEnumAnything", "not checked", "PEnumAnything|text:not checked"},
    {"IfcBoolean", "TRUE", "IfcBoolean|bool:true"},
    {"IfcBoolean", "true", "IfcBoolean|bool:true"},
    {"IfcBoolean", "True", "IfcBoolean|bool:true"},
    {"IfcBoolean", "false", "IfcBoolean|bool:false"},
    {"IfcBoolean", "FALSE", "IfcBoolean|bool:false"},
    // Other texts are no boolean: no value rather than false.
    {"IfcBoolean", "1", "|none"},
    {"IfcBoolean", "", "|none"},
    {"IfcBoolean", "yes", "|none"},
    {"IfcReal", "2.5", "IfcReal|double:2.5"},
    {"IfcReal", "-1e3", "IfcReal|double:-1000"},
    {"IfcReal", "2,5", "|none"},
    {"IfcReal", "abc", "|none"},
    {"IfcReal", "", "|none"},
    {"IfcReal", "1e999", "|none"},
    {"IfcReal", "nan", "|none"},
    {"IfcInteger", "42", "IfcInteger|int:42"},
    {"IfcInteger", "-2147483648", "IfcInteger|int:-2147483648"},
    {"IfcInteger", "2147483647", "IfcInteger|int:2147483647"},
    // Beyond 32 bits or with a fraction: no value rather than a wrong number.
    {"IfcInteger", "4294967297", "|none"},
    {"IfcInteger", "2147483648", "|none"},
    {"IfcInteger", "12.5", "|none"},
    {"IfcInteger", "99999999999999999999", "|none"},
    {"IfcInteger", "x", "|none"},
    {"IfcLengthMeasure", "2.5", "IfcLengthMeasure|double:2.5"},
    {"IfcCountMeasure", "3", "IfcCountMeasure|double:3"},
    {"IfcPositiveLengthMeasure", "0.25", "IfcPositiveLengthMeasure|double:0.25"},
    {"IfcThermalTransmittanceMeasure", "", "|none"},
    {"IfcComplexNumber", "anything", "IfcComplexNumber|double:0"},
    {"IfcLogical", "UNKNOWN", "IfcLogical|text:UNKNOWN"},
    {"IfcLabel", "Brick", "IfcLabel|text:Brick"},
    {"IfcLabel", "", "IfcLabel|text:"},
    {"IfcIdentifier", "W-1", "IfcIdentifier|text:W-1"},
    {"IfcText", "a text", "IfcText|text:a text"},
    {"IfcURIReference", "http://x", "IfcURIReference|text:http://x"},
    {"IfcMaterialDefinition", "Oak", "IfcMaterialDefinition|id:null"},
    {"IfcPerson", "Ann", "IfcPerson|id:null"},
    {"IfcExternalReference", "ref", "IfcExternalReference|text:ref"},
    {"IfcDocumentReference", "doc", "IfcDocumentReference|text:doc"},
    {"IfcCostValue", "10", "IfcCostValue|id:null"},
    {"IfcTimeSeries", "t", "IfcTimeSeries|id:null"},
    {"IfcDuration", "P1D", "IfcDuration|text:P1D"},
    {"IfcDate", "2026-12-31", "IfcDate|text:2026-12-31"},
    {"IfcDateTime", "2026-12-31T08:00:00", "IfcDateTime|text:2026-12-31T08:00:00"},
    {"IfcTime", "08:00:00", "IfcTime|text:08:00:00"},
    {"ifcreal", "2.5", "|none"},
    {"IfcThing", "x", "|none"},
    {"", "x", "|none"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
    // This form of getValue needs no model, so it shows the conversion of the text by itself,
    // before a schema has a say.
    EXPECT_EQ(describe(getValue(OdString(c.type), OdString(c.text))), c.expected);
  }
}

TEST(IfcValues, TextsOutsideAsciiTravelAsUtf8)
{
  // Characters of two, three and four UTF-8 bytes. The first literal is split before "che" because
  // c is a hex digit and would otherwise be read as part of the escape \xa4.
  const char* texts[] = {"Gr\xc3\xbcnfl\xc3\xa4" "che", "\xe2\x82\xac 12", "\xe6\xa0\xbc\xe5\xad\x90", "\xf0\x9f\x8c\xb3"};
  for (const char* text : texts)
  {
    SCOPED_TRACE(text);
    // The held text is compared byte for byte with the UTF-8 input, so a detour through a local
    // code page would show.
    EXPECT_EQ(describe(getValue(OdString("IfcLabel"), u8(text))), std::string("IfcLabel|text:") + text);
    EXPECT_EQ(describe(getValue(OdString("PEnum_Status"), u8(text))), std::string("PEnum_Status|text:") + text);
  }
  // A long text stays whole; a digit outside ASCII is no number.
  const std::string longText(100000, 'x');
  EXPECT_EQ(describe(getValue(OdString("IfcText"), OdString(longText.c_str()))), "IfcText|text:" + longText);
  // The two bytes are the Arabic-Indic digit three, which counts as a digit in Unicode but must
  // not be read as the number 3.
  EXPECT_EQ(describe(getValue(OdString("IfcReal"), u8("\xd9\xa3"))), "|none");
}

// Each value of a value type as a property's nominal value, the file written
// and read back by our reader and by the outside one.
TEST(IfcValues, ValuesOfValueTypesReachTheFileAsTyped)
{
  const struct
  {
    // The type is also written as the property's name and, in capitals, is what both readers must
    // give back as the type of the value.
    const char* type;
    const char* text;
    const char* read; // as our reader shows the nominal value
  } cases[] = {
    {"IfcBoolean", "true", "True"},
    {"IfcBoolean", "FALSE", "False"},
    {"IfcReal", "2.5", "2.5"},
    {"IfcInteger", "-7", "-7"},
    {"IfcLengthMeasure", "0.25", "0.25"},
    {"IfcCountMeasure", "3", "3"},
    {"IfcLogical", "UNKNOWN", "Unknown"},
    {"IfcLabel", "Gr\xc3\xbcnfl\xc3\xa4" "che \xe2\x82\xac", "Gr\xc3\xbcnfl\xc3\xa4" "che \xe2\x82\xac"},
    {"IfcIdentifier", "W-1", "W-1"},
    {"IfcText", "\xe6\xa0\xbc\xe5\xad\x90", "\xe6\xa0\xbc\xe5\xad\x90"},
    {"IfcDuration", "P1D", "P1D"},
    {"IfcDate", "2026-12-31", "2026-12-31"},
    {"IfcDateTime", "2026-12-31T08:00:00", "2026-12-31T08:00:00"},
    {"IfcTime", "08:00:00", "08:00:00"},
  };
  ifcfix::WritableModel m;
  // Runs in step with the cases: written[i] is the property made from cases[i], and the loops
  // further down rely on that.
  std::vector<OdDAIObjectId> written;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.type);
    // This form takes the model as well and gives a value ready to be put into an attribute. It is
    // empty when the text or the type does not fit, so that must be ruled out before putAttr.
    const OdRxValue value = getValue(m.get(), OdString(c.type), u8(c.text));
    ASSERT_FALSE(value.isEmpty());
    OdDAI::ApplicationInstancePtr single = m.model->createEntityInstance("ifcpropertysinglevalue");
    single->putAttr("name", OdRxValue(OdString(c.type)));
    ASSERT_TRUE(single->putAttr("nominalvalue", value));
    // Appended once its attributes are set. The id is kept because its handle finds the instance
    // again in the file read back.
    written.push_back(m.model->appendEntityInstance(single.get()));
  }
  // A text the type does not take gives nothing to write.
  EXPECT_TRUE(getValue(m.get(), OdString("IfcInteger"), OdString("12.5")).isEmpty());
  // Without a model the same type and text do give a value; here there is nothing to put into a
  // nominal value. The next check shows that a null model also gives an empty value and no crash.
  EXPECT_TRUE(getValue(m.get(), OdString("PEnum_ElementStatus"), OdString("NEW")).isEmpty());
  EXPECT_TRUE(getValue(nullptr, OdString("IfcLabel"), OdString("x")).isEmpty());
  // The schema's IfcValue does not hold it.
  EXPECT_TRUE(getValue(m.get(), OdString("IfcURIReference"), OdString("http://x")).isEmpty());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("values.ifc"));
  ASSERT_EQ(m.file->writeFile(OdString::fromQString(path)), eOk);
  // The file is read from its text into a new object, so nothing checked below can come from the
  // model that wrote it.
  const OdIfcFilePtr again = ifcfix::readText(kvn::testing::readFile(path).toStdString());
  ASSERT_FALSE(again.isNull());
  const OdDAI::ModelPtr model = again->getModel(OdDAI::Model::kReadOnly);
  for (size_t i = 0; i < written.size(); ++i)
  {
    SCOPED_TRACE(cases[i].type);
    // The handle stands for the instance number in the file, so the handle taken before the
    // writing finds the same property in the new model.
    OdDAI::ApplicationInstancePtr single = model->getInstance(written[i].getHandle()).openObject();
    ASSERT_FALSE(single.isNull());
    const OdRxValue nominal = single->getAttr("nominalvalue");
    // The pointer goes into nominal, which therefore has to stay in scope while select is used.
    const OdDAI::Select* select = nominal.get<OdDAI::Select>();
    ASSERT_NE(select, nullptr);
    // The select names its type in capitals, for example "IFCLABEL", so the name in the table is
    // raised before the comparison.
    EXPECT_EQ(QString::fromLatin1(select->underlyingTypeName()), QString::fromLatin1(cases[i].type).toUpper());
    QString text;
    bool include = false;
    ASSERT_TRUE(kvn::ifc::getNominalValueText(nominal, text, include));
    EXPECT_EQ(text, QString::fromUtf8(cases[i].read));
  }

  QStringList ids;
  // Builds the --ids list in the order of the cases, so that ids[i] is also the key of cases[i] in
  // the report.
  for (const OdDAIObjectId& id : written)
    ids << QString::number(id.getHandle());
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(
      path, {QStringLiteral("--ids"), ids.join(QLatin1Char(',')), QStringLiteral("--no-meshes"), QStringLiteral("--typed")});
  KVN_IFC_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(check).join(QLatin1Char('\n')).toStdString(), "");
  const QJsonObject instances = check.json.value("instances").toObject();
  for (size_t i = 0; i < written.size(); ++i)
  {
    SCOPED_TRACE(cases[i].type);
    // Each nominal value arrives in the report as an object with its type under "ifcType" and its
    // content under "value", so the type can be checked apart from the content.
    const QJsonObject nominal =
        instances.value(ids[int(i)]).toObject().value("attributes").toObject().value("NominalValue").toObject();
    const QString type = QString::fromLatin1(cases[i].type);
    const QString text = QString::fromUtf8(cases[i].text);
    EXPECT_EQ(nominal.value("ifcType").toString(), type.toUpper());
    // The JSON type depends on the IFC type: a boolean for IfcBoolean, a number for the numeric
    // types, a text for the rest. The numbers are compared as doubles, because "2.5" may be
    // written differently in the file.
    const QJsonValue value = nominal.value("value");
    if (type == QLatin1String("IfcBoolean"))
      EXPECT_EQ(value, QJsonValue(text.toUpper() == QLatin1String("TRUE")));
    else if (type == QLatin1String("IfcLogical"))
      EXPECT_TRUE(value.isNull()); // the outside reader gives no value for UNKNOWN
    else if (value.isDouble())
      EXPECT_DOUBLE_EQ(value.toDouble(), text.toDouble());
    else
      EXPECT_EQ(value.toString(), text);
  }
}

TEST(IfcValues, SelectToValueAsGetSelectValue)
{
  // Six properties with different value types and a seventh without a nominal value, which has no
  // select to convert.
  kvntest::StepModel m("IFC4X3_ADD2", "#1=IFCPROPERTYSINGLEVALUE('a',$,IFCINTEGER(7),$);\n"
                                      "#2=IFCPROPERTYSINGLEVALUE('b',$,IFCREAL(2.5),$);\n"
                                      "#3=IFCPROPERTYSINGLEVALUE('c',$,IFCBOOLEAN(.T.),$);\n"
                                      "#4=IFCPROPERTYSINGLEVALUE('d',$,IFCLOGICAL(.U.),$);\n"
                                      "#5=IFCPROPERTYSINGLEVALUE('e',$,IFCLABEL('x'),$);\n"
                                      "#6=IFCPROPERTYSINGLEVALUE('f',$,IFCCOUNTMEASURE(3.),$);\n"
                                      "#7=IFCPROPERTYSINGLEVALUE('g',$,$,$);\n");
  for (int n = 1; n <= 7; ++n)
  {
    SCOPED_TRACE(n);
    const OdRxValue nominal = m.open(n)->getAttr("nominalvalue");
    const OdDAI::Select* select = nominal.get<OdDAI::Select>();
    // Stands in for property #7, whose attribute holds no select, so that both functions can be
    // called in the same way for all seven.
    const OdDAI::Select none;
    // Both flags start false, so the checks below show that the calls themselves set them.
    bool a = false, b = false;
    const OdRxValue one = kvn::ifc::selectToValue(select ? *select : none, a);
    const OdRxValue two = kvn::ifc::getSelectValue(select ? *select : none, b);
    EXPECT_EQ(a, b);
    // The conversion counts as done even for the select that holds nothing; the empty result alone
    // sets #7 apart.
    EXPECT_TRUE(a);
    EXPECT_EQ(one.isEmpty(), n == 7);
    EXPECT_EQ(one.isEmpty(), two.isEmpty());
  }
  bool converted = false;
  // The value that getAttr returns lives until the end of this statement, and the select pointer
  // leads into it. Keeping the pointer for a later statement would leave it dangling.
  const OdRxValue seven = kvn::ifc::selectToValue(*m.open(1)->getAttr("nominalvalue").get<OdDAI::Select>(), converted);
  ASSERT_NE(seven.get<int>(), nullptr);
  EXPECT_EQ(*seven.get<int>(), 7);
}

TEST(IfcValues, CopyAttribIfSetCopiesASetAttributeOnly)
{
  // Of the attributes tried below, the object type alone is set here ('Lot'); the long name and
  // the elevation are not.
  kvntest::StepModel from("IFC4X3_ADD2", "#1=IFCSITE('0000000000000000000001',$,'Old',$,'Lot',$,$,$,$,$,$,$,$,$);\n");
  ifcfix::WritableModel to;
  const struct
  {
    const char* attribute;
    // True for an unset attribute too, since having nothing to copy is not a failure; a write that
    // is refused gives false.
    bool result;
    bool setAfter;
  } cases[] = {{"objecttype", true, true}, {"longname", true, false}, {"refelevation", true, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attribute);
    // Opened again for each row because copyAttribIfSet leaves both pointers null, as the checks
    // after the call show.
    OdDAI::ApplicationInstancePtr source = from.open(1);
    OdSmartPtr<OdIfc::OdIfcInstance> target = OdIfc::OdIfcInstance::cast(to.sites[0].openObject().get());
    ASSERT_FALSE(target.isNull());
    OdDAI::ApplicationInstancePtr site = to.sites[0].openObject();
    // The target's site may already hold the attribute, and an unset source does not clear it, so
    // its state before the call is part of what is expected afterwards.
    const bool before = site->testAttr(c.attribute);
    EXPECT_EQ(kvn::ifc::copyAttribIfSet(c.attribute, source, target), c.result);
    EXPECT_TRUE(source.isNull());
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(site->testAttr(c.attribute), c.setAfter || before);
    // The other spelling of the same copy.
    OdDAI::ApplicationInstancePtr again = from.open(1);
    // copyAttribute answers another question, whether something was copied: false for the long
    // name, where copyAttribIfSet says true.
    EXPECT_EQ(kvn::ifc::copyAttribute(again, site, c.attribute), c.setAfter);
  }
  // A write the target refuses: the read-only model.
  OdDAI::ApplicationInstancePtr source = from.open(1);
  // A second site in a model that can't be written, with no object type of its own, so that a
  // write that got through would be seen.
  kvntest::StepModel locked("IFC4X3_ADD2", "#1=IFCSITE('0000000000000000000001',$,$,$,$,$,$,$,$,$,$,$,$,$);\n");
  OdSmartPtr<OdIfc::OdIfcInstance> target = OdIfc::OdIfcInstance::cast(locked.open(1).get());
  ASSERT_FALSE(target.isNull());
  EXPECT_FALSE(kvn::ifc::copyAttribIfSet("objecttype", source, target));
  // The site is opened anew, which asks the model itself and not the pointer handed to the call.
  EXPECT_FALSE(locked.open(1)->testAttr("objecttype"));
}
} // namespace
