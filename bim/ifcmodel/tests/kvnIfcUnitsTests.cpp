// The units of an IFC project as labelled pairs: each kind of unit, the rows
// found by the item's text in files of every schema, the incomplete pairs
// left out and Units attributes of the wrong shape.
#include "kvnIfcUnits.h"

#include "OdDAISchema.h"
#include "kvnIfcCheck.h"
#include "kvnIfcStepText.h"
#include "kvnSharedConstants.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace
{
using kvn::ifc::getUnitVisData;
using kvn::ifc::UnitAssignment::getUnits;
using kvn::ifc::UnitAssignment::getUnitsVisData;

// Both halves are std::string rather than QString, so that gtest can compare them with literals
// and print them when they differ.
typedef std::pair<std::string, std::string> Pair;

// Shortens the checks below. A null id is allowed and gives two empty texts, which is also what an
// instance without a usable label gives.
Pair pairOf(const OdDAIObjectId& id)
{
  const auto p = getUnitVisData(id);
  return {p.first.toStdString(), p.second.toStdString()};
}

TEST(IfcUnits, EachKindOfUnitAsAPair)
{
  // Rows with a prefix show the prefix as the second text and rows without one show the unit's
  // name: METRE alone gives "Metre", while MILLI with METRE gives "Milli (10^-3)". For a currency
  // the halves are the other way round, with the code first and the fixed word "Currency" second.
  const struct
  {
    const char* schema;
    // The right-hand side of instance #1. Its references may go to #2 up to #5, which the block
    // built in the loop supplies.
    const char* line;
    Pair expected;
  } cases[] = {
    {"IFC4X3_ADD2", "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", {"Length unit", "Metre"}},
    {"IFC4X3_ADD2", "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", {"Length unit", "Milli (10^-3)"}},
    {"IFC4X3_ADD2", "IFCSIUNIT(*,.USERDEFINED.,.EXA.,.WEBER.)", {"User defined", "Exa (10^18)"}},
    {"IFC4X3_ADD2", "IFCSIUNIT(*,$,$,.METRE.)", {"", ""}},
    {"IFC4X3_ADD2", "IFCCONVERSIONBASEDUNIT(#2,.LENGTHUNIT.,'inch',#3)", {"Length unit", "inch"}},
    {"IFC4X3_ADD2", "IFCCONTEXTDEPENDENTUNIT(#2,.USERDEFINED.,'pieces')", {"User defined", "pieces"}},
    {"IFC4X3_ADD2", "IFCDERIVEDUNIT((#4),.MASSDENSITYUNIT.,$,$)", {"Mass density unit", "N/A"}},
    {"IFC4X3_ADD2", "IFCDERIVEDUNIT((#4),.USERDEFINED.,'Fluegel',$)", {"User defined", "Fluegel"}},
    // The derived type is found by its text in files of every schema.
    {"IFC2X3", "IFCDERIVEDUNIT((#4),.ACCELERATIONUNIT.,$)", {"Acceleration unit", "N/A"}},
    {"IFC2X3", "IFCMONETARYUNIT(.USD.)", {"USD (United States of America)", "Currency"}},
    {"IFC2X3", "IFCMONETARYUNIT(.NOK.)", {"NOK (Norway)", "Currency"}},
    {"IFC4X3_ADD2", "IFCMONETARYUNIT('EUR')", {"EUR Euroland)", "Currency"}},
    {"IFC4", "IFCMONETARYUNIT('ZWD')", {"ZWD (Zimbabwe)", "Currency"}},
    {"IFC4X3_ADD2", "IFCMONETARYUNIT('CHW')", {"CHW", "Currency"}},
    {"IFC4X3_ADD2", "IFCMONETARYUNIT('')", {"", ""}},
    {"IFC4X3_ADD2", "IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)", {"", ""}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.schema) + " " + c.line);
    // The instances the rows refer to: #2 serves the conversion-based and the context-dependent
    // unit, #3 is the inch's factor of 0.0254 of the metre in #5, and #4 is the one element of the
    // derived units. The block goes into the file for each row, needed or not, so that no
    // reference is left open.
    const std::string dims = std::string("#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n") +
                             "#3=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.0254),#5);\n" +
                             "#4=IFCDERIVEDUNITELEMENT(#5,1);\n#5=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n";
    // The schema comes from the row because the same line is not valid in each: IFC2X3 writes a
    // currency as an enumeration item (.USD.), later schemas as a string ('EUR').
    kvntest::StepModel m(c.schema, std::string("#1=") + c.line + ";\n" + dims);
    ASSERT_FALSE(m.model.isNull());
    EXPECT_EQ(pairOf(m.id(1)), c.expected);
  }
  EXPECT_EQ(pairOf(OdDAIObjectId()), Pair());
}

TEST(IfcUnits, ADerivedTypeTheMapLacksLeavesTheUnitOut)
{
  // IFC2X3's items that IFC 4.3 dropped, and those the map has no key for.
  kvntest::StepModel m("IFC4X3_ADD2", "#1=IFCDERIVEDUNIT((#2),.SOUNDPOWERLEVELUNIT.,$,$);\n"
                                      "#2=IFCDERIVEDUNITELEMENT(#3,1);\n#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n");
  // An item that does have a label is checked first. The units in the loop below differ from this
  // one in the item alone, so their empty pairs come from the missing label and not from the way
  // the unit is written.
  const auto labels = kvn::ifc::labelUnit(m.open(1));
  EXPECT_EQ(labels.kind.toStdString(), "Sound power level unit");
  // Every item of IfcDerivedUnitEnum in the IFC 4.3 tables that the map lacks.
  const auto* e = static_cast<const OdDAI::EnumerationType*>(OdDAI::Schema::ifc4x3()->find("ifcderivedunitenum"));
  ASSERT_NE(e, nullptr);
  std::vector<std::string> lacking;
  // The list is worked out from the schema and the map at run time, so an item that gains a label
  // drops out of it without a change here. With nothing lacking, the loop after it has no rounds.
  for (const std::string& item : e->items())
    if (ifcDerivedUnitTypeLabels.find(OdString(item.c_str())) == ifcDerivedUnitTypeLabels.end())
      lacking.push_back(item);
  // The map stands as given; the later items have no label and their units are left out.
  for (const std::string& item : lacking)
  {
    SCOPED_TRACE(item);
    kvntest::StepModel u("IFC4X3_ADD2", "#1=IFCDERIVEDUNIT((#2),." + item + ".,$,$);\n"
                                        "#2=IFCDERIVEDUNITELEMENT(#3,1);\n#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n");
    EXPECT_EQ(pairOf(u.id(1)), Pair());
  }
}

// Each row of an ordinal table names the IFC 4.3 item at its place.
TEST(IfcUnits, OrdinalTablesFollowTheIfc43Items)
{
  const struct
  {
    const char* enumeration;
    // One of the two pointers is set in each row and the other is null. The length is part of a
    // std::array's type, so the tables of 30 rows and the prefix table of 16 can't share a
    // pointer.
    const std::array<QString, 30>* table30;
    const std::array<QString, 16>* table16;
  } tables[] = {{"ifcunitenum", &ifcUnitTypeLabels, nullptr},
                {"ifcsiunitname", &ifcSIUnitNameLabels, nullptr},
                {"ifcsiprefix", nullptr, &ifcSIPrefixLabels}};
  for (const auto& t : tables)
  {
    SCOPED_TRACE(t.enumeration);
    const auto* e = static_cast<const OdDAI::EnumerationType*>(OdDAI::Schema::ifc4x3()->find(t.enumeration));
    ASSERT_NE(e, nullptr);
    const size_t size = t.table30 ? t.table30->size() : t.table16->size();
    // The sizes must agree before the loop, which uses one index for both lists; stopping here
    // keeps items()[i] inside its range.
    ASSERT_EQ(e->items().size(), size);
    for (size_t i = 0; i < size; ++i)
    {
      // "LENGTHUNIT" and "Length unit", "CUBIC_METRE" and "Cubic Metre", "DECA" and "Deca (10)".
      QString label = t.table30 ? (*t.table30)[i] : (*t.table16)[i];
      // Brings a label to the form of a schema item: "Deca (10)" is cut at the bracket to "Deca ",
      // loses its space and becomes "DECA". On the other side "CUBIC_METRE" loses its underscore
      // and meets "Cubic Metre" as "CUBICMETRE".
      label = label.section(QLatin1Char('('), 0, 0).remove(QLatin1Char(' ')).toUpper();
      QString item = QString::fromStdString(e->items()[i]).remove(QLatin1Char('_'));
      if (label == QLatin1String("DEGREECELSIUS"))
        label = QStringLiteral("DEGREECELSIUS");
      EXPECT_EQ(item, label) << i;
    }
  }
}

TEST(IfcUnits, TheSameUnitsReadFromEverySchemaGiveTheSameLabels)
{
  // The order is that of the unit assignment #6 below. The first unit alone has a prefix, so it
  // shows "Milli (10^-3)" while the other SI units show their names.
  const std::vector<Pair> expected = {{"Length unit", "Milli (10^-3)"},
                                      {"Plane angle unit", "Radian"},
                                      {"Thermodynamic temperature unit", "Degree Celsius"},
                                      {"Volume unit", "Cubic Metre"},
                                      {"GBP United Kingdom)", "Currency"}};
  const struct
  {
    const char* schema;
    // The argument as the schema wants it written: an enumeration item between dots in IFC2X3, a
    // quoted string from IFC4 on.
    const char* currency;
  } files[] = {{"IFC2X3", ".GBP."}, {"IFC4", "'GBP'"}, {"IFC4X3_ADD2", "'GBP'"}};
  for (const auto& f : files)
  {
    SCOPED_TRACE(f.schema);
    const std::string data = std::string("#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
                                         "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
                                         "#3=IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.DEGREE_CELSIUS.);\n"
                                         "#4=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
                                         "#5=IFCMONETARYUNIT(") +
                             f.currency + ");\n#6=IFCUNITASSIGNMENT((#1,#2,#3,#4,#5));\n";
    kvntest::StepModel m(f.schema, data);
    ASSERT_FALSE(m.model.isNull());
    // Goes the whole way, from the assignment to its unit ids and from these to the labelled
    // pairs. The null check comes before the loop because the result is a pointer.
    const auto pairs = getUnitsVisData(getUnits(m.id(6)));
    ASSERT_NE(pairs, nullptr);
    std::vector<Pair> got;
    for (const auto& p : *pairs)
      got.push_back({p.first.toStdString(), p.second.toStdString()});
    EXPECT_EQ(got, expected);
  }
}

TEST(IfcUnits, TheListKeepsItsOrderAndLeavesIncompletePairsOut)
{
  // Instance #2 has a name but no unit type, so its first text is empty and the pair is
  // incomplete. XYZ in #3 is no known currency, yet the code itself serves as its label and the
  // pair stays. Project #6 points to the assignment, while project #7 has none.
  const std::string data = "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                           "#2=IFCSIUNIT(*,$,$,.GRAM.);\n"
                           "#3=IFCMONETARYUNIT('XYZ');\n"
                           "#4=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
                           "#5=IFCUNITASSIGNMENT((#1,#2,#3,#4));\n"
                           "#6=IFCPROJECT(" + kvntest::g(6) + ",$,'P',$,$,$,$,$,#5);\n"
                           "#7=IFCPROJECT(" + kvntest::g(7) + ",$,'Q',$,$,$,$,$,$);\n";
  kvntest::StepModel m("IFC4X3_ADD2", data);
  const OdDAIObjectIds units = getUnits(kvn::ifc::project::getUnitsInContext(m.id(6)));
  // getUnits still gives all four ids; it is getUnitsVisData that drops the incomplete one and
  // comes back with three pairs.
  ASSERT_EQ(units.size(), 4u);
  const auto pairs = getUnitsVisData(units);
  ASSERT_EQ(pairs->size(), 3u);
  // With the pair of #2 left out the later ones move up: place 1 holds #3 and place 2 holds #4.
  EXPECT_EQ((*pairs)[0].first.toStdString(), "Length unit");
  EXPECT_EQ((*pairs)[1].first.toStdString(), "XYZ");
  EXPECT_EQ((*pairs)[2].second.toStdString(), "Second");

  EXPECT_TRUE(kvn::ifc::project::getUnitsInContext(m.id(7)).isNull());
  EXPECT_TRUE(getUnits(OdDAIObjectId()).isEmpty());
  const auto none = getUnitsVisData(OdDAIObjectIds());
  // No units give an empty list and not a null pointer, so a caller can loop over the result
  // directly.
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
}

TEST(IfcUnits, MembersThatNameNothingLeaveNullIdsAtTheEnd)
{
  // The second member refers to an instance the file lacks.
  kvntest::StepModel m("IFC4X3_ADD2", "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                                      "#3=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
                                      "#4=IFCUNITASSIGNMENT((#1,#2,#3));\n");
  ASSERT_FALSE(m.model.isNull());
  const OdDAIObjectIds units = getUnits(m.id(4));
  // The result is as long as the list in the file, but the ids that were found stand together at
  // the front: (#1,#2,#3) with #2 absent becomes #1, #3, null.
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0], m.id(1));
  EXPECT_EQ(units[1], m.id(3));
  EXPECT_TRUE(units[2].isNull());
  // The null id at the end adds no pair, so three ids give two pairs.
  EXPECT_EQ(getUnitsVisData(units)->size(), 2u);
}

TEST(IfcUnits, UnitsOfTheWrongShapeGiveNoUnits)
{
  // A single reference where a list belongs, a list of numbers, a string, and a list with nothing
  // in it.
  const char* lines[] = {"#4=IFCUNITASSIGNMENT(#1);\n", "#4=IFCUNITASSIGNMENT((1.5,2.5));\n",
                         "#4=IFCUNITASSIGNMENT('units');\n", "#4=IFCUNITASSIGNMENT(());\n"};
  for (const char* line : lines)
  {
    SCOPED_TRACE(line);
    const OdIfcFilePtr file =
        ifcfix::readText(kvntest::stepFile("IFC4X3_ADD2", std::string("#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n") + line));
    if (file.isNull())
      continue; // refused by the reader: nothing to show
    OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadOnly);
    const OdDAIObjectIds units = getUnits(model->getInstance(std::uint64_t(4)));
    EXPECT_TRUE(units.isEmpty());
    EXPECT_TRUE(getUnitsVisData(units)->empty());
  }
}

// What our labels stand for is what the outside reader finds in the file.
TEST(IfcUnits, TheOutsideReaderFindsTheItemsTheLabelsNameInTheFile)
{
  // The same text goes to the outside reader as a file and to our own reader in memory, so both
  // sides speak of the same instances.
  const std::string data = "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
                           "#2=IFCSIUNIT(*,.SOLIDANGLEUNIT.,$,.STERADIAN.);\n"
                           "#3=IFCMONETARYUNIT('JPY');\n"
                           "#4=IFCUNITASSIGNMENT((#1,#2,#3));\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("units.ifc"));
  {
    // The block ends the life of the QFile, which closes it and writes out its buffer before the
    // outside reader opens the path.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(kvntest::stepFile("IFC4X3_ADD2", data)));
  }
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(
      path, {QStringLiteral("--ids"), QStringLiteral("1,2,3"), QStringLiteral("--no-meshes"), QStringLiteral("--no-schema")});
  KVN_IFC_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject instances = check.json.value("instances").toObject();
  kvntest::StepModel m("IFC4X3_ADD2", data);
  // Takes the attribute out of the report at instances, id, "attributes". A step that is absent
  // gives an empty object in QJson, so the result is an empty text and not a crash.
  const auto item = [&](int id, const char* attribute) {
    return instances.value(QString::number(id)).toObject().value("attributes").toObject().value(attribute).toString();
  };
  // The place of the item in the schema's enumeration, which is also its row in the label table;
  // -1 when the schema has no such enumeration.
  const auto rowOf = [](const char* enumeration, const QString& text) {
    const auto* e = static_cast<const OdDAI::EnumerationType*>(OdDAI::Schema::ifc4x3()->find(enumeration));
    return e ? e->find(text.toLatin1().constData()) : -1;
  };
  // The expected label is reached without our reader: the item as the outside reader found it, its
  // place in the schema, and the table row at that place.
  EXPECT_EQ(getUnitVisData(m.id(1)).first, tableLabel(ifcUnitTypeLabels, rowOf("ifcunitenum", item(1, "UnitType"))));
  EXPECT_EQ(getUnitVisData(m.id(1)).second, tableLabel(ifcSIPrefixLabels, rowOf("ifcsiprefix", item(1, "Prefix"))));
  EXPECT_EQ(getUnitVisData(m.id(2)).first, tableLabel(ifcUnitTypeLabels, rowOf("ifcunitenum", item(2, "UnitType"))));
  EXPECT_EQ(getUnitVisData(m.id(2)).second, tableLabel(ifcSIUnitNameLabels, rowOf("ifcsiunitname", item(2, "Name"))));
  EXPECT_EQ(item(3, "Currency"), QStringLiteral("JPY"));
  // A currency label begins with its code and a space, so "JPY " must open it whatever country
  // text follows.
  EXPECT_TRUE(getUnitVisData(m.id(3)).first.startsWith(item(3, "Currency") + QLatin1Char(' ')));
  // Fixed texts at the end, since the comparisons above would also hold if both sides came out
  // empty.
  EXPECT_EQ(getUnitVisData(m.id(1)).second, QStringLiteral("Milli (10^-3)"));
  EXPECT_EQ(getUnitVisData(m.id(2)).second, QStringLiteral("Steradian"));
}
} // namespace
