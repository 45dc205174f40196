// The legacy reader over small documents: the accessors, the grammar state
// by state with every failure text, defaults and repeated members.
#include "kvnQlnTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a value as the JSON events would leave it, writing only the number member that belongs to
// the kind. None, Null and String keep the default number. The numbers used by the tests are exact
// as doubles, so the casts lose nothing.
JsonValue valueOf(ValueKind kind, double number = 0.0, const std::u16string& text = std::u16string())
{
  JsonValue v;
  v.kind = kind;
  switch (kind)
  {
  case ValueKind::Int: v.number.i = int32_t(number); break;
  case ValueKind::Bool: v.number.b = number != 0.0; break;
  case ValueKind::Uint: v.number.u = uint32_t(number); break;
  case ValueKind::Int64: v.number.i64 = int64_t(number); break;
  case ValueKind::Uint64: v.number.u64 = uint64_t(number); break;
  case ValueKind::Double: v.number.d = number; break;
  default: break;
  }
  v.text = text;
  return v;
}

// Returns the text of the exception that f throws, or an empty string when it returns normally.
// Only exceptions derived from std::exception are caught; anything else ends the test.
template <class F>
std::string failureOf(F f)
{
  try
  {
    f();
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  return std::string();
}

// Puts the items unchanged into the array of a document that holds nothing else, so a caller can
// also pass something that is no entity, such as 1 or [].
std::string entities(const std::string& items) { return "{\"Entities\": [" + items + "]}"; }
} // namespace

TEST(QlnAccessors, EveryKindThroughEveryAccessor)
{
  // A kind passes an accessor only if the value fits without loss. -5 fails getUInt, 2147483648 is
  // one too large for getInt, and 1.5 fails both. The 64-bit kinds are refused by every accessor,
  // getDouble included, so a coordinate of 5000000000 written without a decimal point does not
  // read.
  const struct
  {
    ValueKind kind;
    double number;
    const char* asBool;    // "" when it fails
    const char* asDouble;
    const char* asInt;
    const char* asUint;
  } cases[] = {
    {ValueKind::None, 0, "", "", "", ""},
    {ValueKind::Int, -5, "", "-5", "-5", ""},
    {ValueKind::Int, 7, "", "7", "7", "7"},
    {ValueKind::Bool, 1, "1", "", "", ""},
    {ValueKind::Null, 0, "", "", "null", ""},
    {ValueKind::Uint, 2147483647, "", "2147483647", "2147483647", "2147483647"},
    {ValueKind::Uint, 2147483648.0, "", "2147483648", "", "2147483648"},
    {ValueKind::Int64, -5000000000.0, "", "", "", ""},
    {ValueKind::Uint64, 5000000000.0, "", "", "", ""},
    {ValueKind::Double, 1.5, "", "1.5", "", ""},
    {ValueKind::String, 0, "", "", "", ""},
  };
  for (const auto& c : cases)
  {
    const JsonValue v = valueOf(c.kind, c.number, u"text");
    SCOPED_TRACE(int(c.kind));
    std::string got;
    const std::string boolFailure = failureOf([&] { got = v.getBool() ? "1" : "0"; });
    // An empty cell in the table means that the accessor must throw, and then the failure text is
    // compared instead of the value.
    EXPECT_EQ(*c.asBool ? got : boolFailure, *c.asBool ? std::string(c.asBool) : "asked incorrect type");
    // Twelve significant digits print 2147483648 in full. With six it would come out as
    // 2.14748e+09 and not match the table.
    const std::string doubleFailure = failureOf([&] { got = QString::number(v.getDouble(), 'g', 12).toStdString(); });
    EXPECT_EQ(*c.asDouble ? got : doubleFailure, *c.asDouble ? std::string(c.asDouble) : "check non double type");
    const std::string intFailure = failureOf([&] {
      // -99 is the default handed to getInt and occurs in no row, so getting it back shows that
      // the default was used. That happens for Null alone; the other unsuitable kinds throw.
      const int32_t i = v.getInt(-99);
      got = i == -99 ? "null" : std::to_string(i);
    });
    EXPECT_EQ(*c.asInt ? got : intFailure, *c.asInt ? std::string(c.asInt) : "check non int type");
    const std::string uintFailure = failureOf([&] { got = std::to_string(v.getUInt()); });
    EXPECT_EQ(*c.asUint ? got : uintFailure, *c.asUint ? std::string(c.asUint) : "check non uint type");
  }
  // The text is held as UTF-16 and handed out as a wide string. Only a String gives it: the Int
  // below is refused.
  EXPECT_EQ(valueOf(ValueKind::String, 0, u"Walls").getText(), L"Walls");
  EXPECT_EQ(failureOf([] { valueOf(ValueKind::Int, 1).getText(); }), "asked incorrect type");
}

TEST(QlnAccessors, HexadecimalStrings)
{
  // A value of -1 means that the text must fail; int64_t leaves room for it beside the whole
  // uint32_t range. After the # the digits read as strtoul reads base 16: blanks, a sign and 0x
  // may come first, and reading stops at the first character that is no digit, so #12zz gives 0x12
  // = 18 and #0X gives 0. #-1 wraps to 4294967295, and a number that is too long is held at that
  // same value. Without a single digit the text fails.
  const struct { const char16_t* text; int64_t value; } cases[] = {
    {u"#FF0000", 16711680}, {u"#ff", 255}, {u"# \t1a", 26}, {u"#0x10", 16}, {u"#0X", 0}, {u"#+7", 7},
    {u"#-1", 4294967295}, {u"#12zz", 18}, {u"#FFFFFFFFFF", 4294967295}, {u"#", -1}, {u"#zz", -1}, {u"# ", -1},
    {u"#-", -1}, {u"#\u00e9", -1}};
  for (const auto& c : cases)
  {
    const JsonValue v = valueOf(ValueKind::String, 0, c.text);
    uint32_t got = 0;
    const std::string failure = failureOf([&] { got = v.getUInt(); });
    if (c.value < 0)
      EXPECT_EQ(failure, "incorrect hex value.") << QString::fromStdU16String(c.text).toStdString();
    else
      EXPECT_EQ(int64_t(got), c.value) << QString::fromStdU16String(c.text).toStdString() << failure;
  }
  // Only a leading # makes a string a candidate for a number. Without it the failure is the one
  // for a wrong type, not the one for bad hexadecimal digits.
  EXPECT_EQ(failureOf([] { valueOf(ValueKind::String, 0, u"FF").getUInt(); }), "check non uint type");
  EXPECT_EQ(failureOf([] { valueOf(ValueKind::String, 0, u"").getUInt(); }), "check non uint type");
}

TEST(QlnGrammar, EveryFailureTextFromOneDocument)
{
  // The texts are compared to the letter, spelling included, and they tell which state refused the
  // event. In the row with "sub", the end of the nested object also ends the layer, so "name"
  // arrives with no item open. An id of 1.0 fails although it is whole, because a number with a
  // decimal point is a Double.
  const struct { std::string json; const char* text; } cases[] = {
    {"[]", "event stack is empty"},
    {"5", "event stack is empty"},
    {"\"x\"", "event stack is empty"},
    {"{\"a\": 1}", "Unexpected parameter"},
    {"{\"a\": {}}", "Enexpected command."},
    {"{\"Other\": []}", "Enexpected command."},
    {"{\"Other\": [1]}", "Unexpected parameter"},
    {"{\"Other\": [{}]}", "Enexpected command."},
    {"{\"Layers\": [[]]}", "Unexpected command."},
    {"{\"Layers\": [1]}", "Unexpected parameter. New array item do not started"},
    {"{\"Layers\": [{\"id\": 1, \"sub\": {}, \"name\": \"a\"}]}",
     "Unexpected parameter. New array item do not started"},
    {"{\"Layers\": [{\"colour\": 1}]}", "Unexpected parameter"},
    {"{\"Layers\": [{\"id\": 2147483648}]}", "check non int type"},
    {"{\"Layers\": [{\"id\": 1.0}]}", "check non int type"},
    {"{\"Layers\": [{\"visible\": 1}]}", "asked incorrect type"},
    {"{\"Layers\": [{\"name\": 5}]}", "asked incorrect type"},
    {"{\"Linetypes\": [{\"mode\": 1}]}", "Unexpected parameter"},
    {"{\"Linetypes\": [3]}", "Unexpected parameter. New array item do not started"},
    {entities("{\"line\": {\"lcolor\": \"#\"}}"), "incorrect hex value."},
    {entities("{\"line\": {\"lcolor\": \"FF\"}}"), "check non uint type"},
    {entities("{\"line\": {\"layer\": -1}}"), "check non uint type"},
    {entities("{\"line\": {\"color\": 1}}"), "Unexpected parameter"},
    {entities("{\"line\": {\"p1\": {\"x\": 5000000000}}}"), "check non double type"},
    {entities("{\"line\": {\"p1\": {\"w\": 1}}}"), "Unexpected parameter"},
    {entities("{\"line\": {\"p1\": {\"x\": {}}}}"), "Unexpected command."},
    {entities("{\"line\": {\"p3\": {}}}"), "Unexpected command."},
    {entities("{\"line\": {\"p1\": []}}"), "Unexpected command."},
    {entities("{\"arc\": {\"arc\": {\"q\": 1}}}"), "Unexpected parameter"},
    {entities("{\"arc\": {\"arc\": {\"k\": {}}}}"), "Unexpected command."},
    {entities("{\"arc\": {\"data\": {}}}"), "Unexpected command."},
    {entities("{\"point\": {\"location\": {}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"mode\": 1}}"), "Unexpected parameter"},
    {entities("{\"spol\": {\"data\": {\"point\": {}}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"data\": {\"arc\": {}}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"data\": {\"ring\": []}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"data\": {\"loop\": [[]]}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"data\": {\"loop\": [{\"vertex\": {}}]}}}"), "Unexpected command."},
    {entities("{\"spol\": {\"data\": {\"n\": 1}}}"), "Unexpected parameter"},
    {entities("{\"raster\": {\"lcolor\": 1}}"), "Unexpected parameter"},
    {entities("{\"raster\": {\"mode\": 1}}"), "asked incorrect type"},
    {entities("{\"raster\": {\"isTop\": \"yes\"}}"), "asked incorrect type"},
    {entities("{\"raster\": {\"clip\": {\"crop\": true}}}"), "Unexpected parameter"},
    {entities("{\"raster\": {\"clip\": {\"loops\": {}}}}"), "Unexpected command."},
    {entities("{\"shape\": {}}"), "Unexpected command. Perphaps it is a unknown entity type!"},
    {entities("{\"line\": {}, \"\": {}}").c_str(),
     "Unexpected command. CEntitiesState: start unnames object second time"},
    {entities("1"), "Unexpected parameter"},
    {entities("[]"), "Unexpected command."},
    {"", "jsonString did not parse in to kvn."},
    {"  \n\t ", "jsonString did not parse in to kvn."},
    {"{} {}", "jsonString did not parse in to kvn."},
    {"{\"Layers\": [],}", "jsonString did not parse in to kvn."},
    {"{\"a\": NaN}", "jsonString did not parse in to kvn."},
    {"{\"Layers\": [{\"name\": \"a\\q\"}]}", "jsonString did not parse in to kvn."},
    {"{\"Layers\": [{\"name\": \"open", "jsonString did not parse in to kvn."},
    {"{\"Layers\": [] /* c */}", "jsonString did not parse in to kvn."},
  };
  // For a bad entity qlnFailure gives the text recorded when it was left out, although the
  // document itself reads. For a bad table or bad syntax it gives the text of the refusal. The
  // rows can therefore mix both sorts.
  for (const auto& c : cases)
    EXPECT_EQ(qlnFailure(c.json), c.text) << c.json;
}

TEST(QlnGrammar, AnUnnamedEndOutsideAWrapperAndTheEdgeFunctions)
{
  // No document reaches the wrapper's unnamed end outside a wrapper; the state sees it through its reader.
  CQlnImporterFromJson reader;
  // The events are sent by hand in the order a document would cause: the root object, then the
  // Entities array. The unnamed end that follows has no wrapper object open to close.
  reader.command(u"", CQlnImporterFromJson::StartObject);
  reader.command(u"Entities", CQlnImporterFromJson::StartArray);
  EXPECT_EQ(failureOf([&] { reader.command(u"", CQlnImporterFromJson::EndObject); }),
            "Unexpected command. CEntitiesState: end unnames object");
  // A new reader has no state until the root object starts, so even a parameter finds nothing to
  // receive it.
  EXPECT_EQ(failureOf([] { CQlnImporterFromJson().parameter(u"x", JsonValue()); }), "event stack is empty");

  IDB::CEdgeInfo edge;
  // An edge takes its kind once. The kind decides which of the two records it has, line or arc,
  // and the other stays null, so code that walks a loop must look at the type before it follows a
  // pointer.
  edge.setType(IDB::CEdgeInfo::kVertex);
  EXPECT_TRUE(edge.line && !edge.arc);
  EXPECT_EQ(failureOf([&] { edge.setType(IDB::CEdgeInfo::kArc); }), "CEdgeInfo::setType is called second time");
  IDB::CEdgeInfo other;
  EXPECT_EQ(failureOf([&] { other.setType(3); }), "CEdgeInfo::setType");
  // A refused kind leaves the edge untyped, as it was before the call.
  EXPECT_EQ(other.type, 0);
}

TEST(QlnGrammar, TablesWithDefaultsNullsAndRepeats)
{
  CQlnImporterFromJson r;
  // Repeated tables add up. The second "Layers" appends two records to the first three, and the
  // empty second "Linetypes" removes nothing. Within one layer a repeated member overwrites: id 3,
  // then 5, leaves 5.
  ASSERT_EQ(readQln("{\"Layers\": [{\"id\": 1, \"name\": \"Walls\", \"visible\": false, \"lock\": true, \"snap\": "
                    "false, \"mode\": 7}, {}, {\"id\": null, \"mode\": null}],"
                    " \"Linetypes\": [{\"id\": 4, \"name\": \"DASHED\"}], \"Layers\": [{\"id\": 2}, {\"id\": 3, "
                    "\"id\": 5}], \"Linetypes\": []}",
                    r),
            "");
  ASSERT_EQ(r.layers.size(), 5u);
  EXPECT_EQ(r.layers[0].id, 1);
  EXPECT_EQ(r.layers[0].name, L"Walls");
  EXPECT_FALSE(r.layers[0].visible);
  EXPECT_TRUE(r.layers[0].lock);
  EXPECT_FALSE(r.layers[0].snap);
  EXPECT_EQ(r.layers[0].mode, 7);
  // An empty layer and one whose id and mode are null end up alike, because null makes getInt
  // return the default it is given: -1 for the id and 3 for the mode.
  for (size_t k : {size_t(1), size_t(2)})
  {
    EXPECT_EQ(r.layers[k].id, -1);
    EXPECT_EQ(r.layers[k].mode, 3);
    EXPECT_TRUE(r.layers[k].visible && r.layers[k].snap && !r.layers[k].lock && r.layers[k].name.empty());
  }
  EXPECT_EQ(r.layers[3].id, 2);
  EXPECT_EQ(r.layers[4].id, 5) << "the last of two members wins";
  ASSERT_EQ(r.linetypes.size(), 1u);
  EXPECT_EQ(r.linetypes[0].id, 4);
  EXPECT_EQ(r.linetypes[0].name, L"DASHED");
  EXPECT_TRUE(r.isComplete());

  CQlnImporterFromJson empty;
  // A document without any table is complete too; being complete says that the root was closed,
  // not that anything was read.
  ASSERT_EQ(readQln("{}", empty), "");
  EXPECT_TRUE(empty.isComplete());
  EXPECT_TRUE(empty.layers.empty() && empty.linetypes.empty() && empty.lines.empty() && empty.arcs.empty() &&
              empty.points.empty() && empty.polygons.empty() && empty.rasters.empty());
}

TEST(QlnGrammar, EntitiesWithTheirMembers)
{
  CQlnImporterFromJson r;
  // One wrapper object may name several entities, and each becomes a record in the list of its own
  // type: the first item gives a line and an arc, {} gives nothing, and the last gives a second
  // line.
  ASSERT_EQ(readQln(entities(
                      "{\"line\": {\"layer\": 4294967295, \"lcolor\": \"#FF0000\", \"ltype\": 3, \"lwidth\": 2,"
                      "  \"p1\": {\"x\": 1, \"y\": -2, \"z\": 3.5}, \"p2\": {\"x\": 5}, \"p1\": {\"y\": 9}},"
                      " \"arc\": {\"arc\": {\"p\": {\"x\": 1}, \"r\": 2, \"angle\": 90, \"i\": {\"x\": 1}, \"j\": "
                      "{\"y\": 1}}, \"lwidth\": 0}},"
                      "{},"
                      "{\"point\": {\"type\": 5, \"weight\": \"heavy\", \"point\": {\"z\": 2}}},"
                      "{\"line\": {}}"),
                    r),
            "");
  ASSERT_EQ(r.lines.size(), 2u);
  const LineRecord& l = r.lines[0];
  EXPECT_EQ(l.layer, 4294967295u);
  EXPECT_EQ(l.style.lcolor, 16711680u);
  EXPECT_EQ(l.style.ltype, 3u);
  EXPECT_EQ(l.style.lwidth, 2u);
  // The first p1 gives (1,-2,3.5). The second names only y and overwrites that alone, so x and z
  // survive.
  EXPECT_TRUE(l.p1.isEqualTo(OdGePoint3d(1, 9, 3.5))) << "a coordinate object given twice changes what it names";
  EXPECT_TRUE(l.p2.isEqualTo(OdGePoint3d(5, 0, 0)));
  // A line without a width gets 1, while the arc's explicit 0 below is kept, so zero does not
  // stand for "not given".
  EXPECT_EQ(r.lines[1].style.lwidth, 1u);
  EXPECT_TRUE(r.lines[1].p1.isEqualTo(OdGePoint3d::kOrigin));
  ASSERT_EQ(r.arcs.size(), 1u);
  EXPECT_EQ(r.arcs[0].data.r, 2.0);
  EXPECT_EQ(r.arcs[0].data.angle, 90.0);
  EXPECT_TRUE(r.arcs[0].data.p.isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(r.arcs[0].data.j.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_EQ(r.arcs[0].style.lwidth, 0u);
  ASSERT_EQ(r.points.size(), 1u);
  EXPECT_EQ(r.points[0].type, 5u);
  EXPECT_TRUE(r.points[0].point.isEqualTo(OdGePoint3d(0, 0, 2)));
}

// An entity that does not read is left out, whatever it holds below the
// failure, and every other record reads as if it had not been there; a
// failure outside the entities (a layer, the structure) refuses the document.
TEST(QlnGrammar, AnEntityThatDoesNotReadIsLeftOutAndTheRestRead)
{
  // Good entities stand on both sides of the bad one. Those after it show that the reader has
  // skipped exactly the bad entity and is back in step with the nesting.
  const std::string before = "{\"line\": {\"layer\": 1, \"p2\": {\"x\": 2}}, \"point\": {}}";
  const std::string after = "{\"spol\": {\"data\": {\"loop\": [{\"point\": {\"x\": 1}}, {\"arc\": {\"r\": 2}}]}}}";
  // The kept member holds what remains of the wrapper once its unreadable entities are taken out.
  // In the last row the line and the shape go and the point between them stays, so two are
  // counted, and the recorded text is that of the line, the first to fail. Further trouble inside
  // an entity that has already failed adds nothing to the count.
  const struct { const char* bad; const char* kept; size_t leftOut; const char* text; } cases[] = {
    {"{\"line\": {\"lcolor\": \"FF\"}}", "", 1, "check non uint type"},
    {"{\"line\": {\"p1\": [1, {\"x\": [2]}], \"p2\": {}}}", "", 1, "Unexpected command."},
    {"{\"arc\": {\"arc\": {\"i\": {\"x\": true}, \"p\": {\"x\": 1}}}}", "", 1, "check non double type"},
    {"{\"spol\": {\"data\": {\"loop\": [{\"point\": {}}, {\"arc\": {\"r\": \"1\"}}, {\"point\": {}}]}}}", "", 1,
     "check non double type"},
    {"{\"raster\": {\"path\": \"a.png\", \"clip\": {\"cpol\": {\"loop\": [{\"vertex\": {}}]}}}}", "", 1,
     "Unexpected command."},
    {"{\"tree\": {\"a\": {\"b\": [[], {}]}}}", "", 1, "Unexpected command. Perphaps it is a unknown entity type!"},
    {"{\"line\": {\"x\": 1}, \"point\": {\"type\": 4}, \"shape\": {}}", "{\"point\": {\"type\": 4}}", 2,
     "Unexpected parameter"},
  };
  // The comma after the middle part is written only if there is one; otherwise the document for an
  // empty kept text would hold two commas in a row and be refused as bad JSON.
  const auto document = [&](const std::string& middle) {
    return "{\"Layers\": [{\"id\": 1, \"name\": \"L\"}], \"Entities\": [" + before + ", " + middle +
           (middle.empty() ? "" : ", ") + after + "], \"Linetypes\": [{\"id\": 2}]}";
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.bad);
    CQlnImporterFromJson read, expected;
    // The read succeeds although an entity failed. A caller learns of the loss only through
    // leftOut and firstLeftOut.
    ASSERT_EQ(readQln(document(c.bad), read), "");
    ASSERT_EQ(readQln(document(c.kept), expected), "");
    // Comparing the records as text covers all the tables at once, including the layer before the
    // entities and the linetype after them.
    EXPECT_EQ(kvnQlnRecordText(read).text(), kvnQlnRecordText(expected).text());
    EXPECT_EQ(read.leftOut(), c.leftOut);
    EXPECT_EQ(read.firstLeftOut(), c.text);
    EXPECT_EQ(expected.leftOut(), 0u);
  }
  CQlnImporterFromJson refused;
  // The string id belongs to a layer, so the whole document fails even though a readable line came
  // before it.
  EXPECT_EQ(readQln("{\"Entities\": [{\"line\": {}}], \"Layers\": [{\"id\": \"1\"}]}", refused), "check non int type");
}

TEST(QlnGrammar, PointsIgnoreOnlyUnknownScalars)
{
  // The leniency covers only members that a point does not know and that hold a plain value. An
  // array still fails, and so does a known member of the wrong type, such as a type of -1.
  EXPECT_EQ(qlnFailure(entities("{\"point\": {\"weight\": 1.5, \"name\": \"x\"}}")), "");
  EXPECT_EQ(qlnFailure(entities("{\"point\": {\"flags\": []}}")), "Unexpected command.");
  EXPECT_EQ(qlnFailure(entities("{\"point\": {\"type\": -1}}")), "check non uint type");
}

TEST(QlnGrammar, LoopsItemsAndClips)
{
  CQlnImporterFromJson r;
  ASSERT_EQ(readQln(entities("{\"spol\": {\"data\": {\"loop\": [{\"point\": {\"x\": 1}}, {}, {\"point\": {\"x\": 2}, "
                             "\"arc\": {\"r\": 3, \"angle\": 45}, \"point\": {\"y\": 4}}]},"
                             " \"data\": {\"loop\": [{\"point\": {\"x\": 7}}], \"loop\": []}, \"layer\": 2}},"
                             "{\"raster\": {\"path\": \"/img/site.png\", \"mode\": \"rgb\", \"isTop\": true, \"dirAO\": "
                             "false, \"origin\": {\"x\": 1}, \"i\": {\"x\": 10}, \"j\": {\"y\": 5}, \"layer\": 3,"
                             " \"clip\": {\"cropInternal\": false, \"cpol\": {\"loop\": [{\"point\": {}}]}},"
                             " \"clip\": {\"cpol\": {\"loop\": [{\"point\": {\"x\": 1}}, {\"point\": {\"x\": 2}}]}}}},"
                             "{\"raster\": {}}"),
                    r),
            "");
  ASSERT_EQ(r.polygons.size(), 1u);
  const IDB::Loops& loops = r.polygons[0].loops;
  // The first "data" held one loop of four segments and the second holds two loops, one of them
  // empty. Had they been joined, there would be three. An empty loop is kept as an entry, so code
  // that uses the loops must expect one without segments.
  ASSERT_EQ(loops.size(), 2u) << "a second \"data\" replaces the loops read so far";
  ASSERT_EQ(loops[0].size(), 1u);
  EXPECT_EQ(loops[0][0].line->point.x, 7.0);
  EXPECT_TRUE(loops[1].empty());
  EXPECT_EQ(r.polygons[0].layer, 2u);

  // The first "data" is read again by itself, since the document above no longer shows it after
  // the second one.
  CQlnImporterFromJson first;
  ASSERT_EQ(readQln(entities("{\"spol\": {\"data\": {\"loop\": [{\"point\": {\"x\": 1}}, {}, {\"point\": {\"x\": 2}, "
                             "\"arc\": {\"r\": 3, \"angle\": 45}, \"point\": {\"y\": 4}}]}}}"),
                    first),
            "");
  const IDB::Loop& loop = first.polygons[0].loops.at(0);
  // The three items give 1 + 0 + 3 segments. The item {} adds none, and the repeated "point" in
  // the last item makes a new segment where a repeated member elsewhere overwrites.
  ASSERT_EQ(loop.size(), 4u) << "each member of an item is one segment, in order";
  EXPECT_EQ(loop[0].type, 1);
  EXPECT_EQ(loop[1].line->point.x, 2.0);
  EXPECT_EQ(loop[2].type, 2);
  EXPECT_EQ(loop[2].arc->r, 3.0);
  EXPECT_EQ(loop[2].arc->angle, 45.0);
  EXPECT_EQ(loop[3].line->point.y, 4.0);

  ASSERT_EQ(r.rasters.size(), 2u);
  const RasterRecord& raster = r.rasters[0];
  EXPECT_EQ(raster.path, L"/img/site.png");
  EXPECT_EQ(raster.layer, 3u);
  EXPECT_TRUE(raster.i.isEqualTo(OdGeVector3d(10, 0, 0)));
  EXPECT_TRUE(raster.origin.isEqualTo(OdGePoint3d(1, 0, 0)));
  ASSERT_EQ(raster.clipLoops.size(), 1u) << "the last \"cpol\" read";
  EXPECT_EQ(raster.clipLoops[0].size(), 2u);
  // clipInverted is the negation of "cropInternal": false in the first clip sets it. The second
  // clip does not name the member and so leaves the flag alone, although it replaces the loop.
  EXPECT_TRUE(raster.clipInverted) << "the last \"cropInternal\" read";
  // A raster without a clip is not inverted and has no clip loops.
  EXPECT_FALSE(r.rasters[1].clipInverted);
  EXPECT_TRUE(r.rasters[1].clipLoops.empty());
}

TEST(QlnGrammar, LoopEdgesOutliveTheirReaderAcrossManyBlocks)
{
  // Thousands of segments fill several edge blocks; the records keep them after the reader is gone.
  std::string items;
  // Items 3, 10, 17 and so on are arcs and the rest are points. Each carries its own index as
  // radius or x, so a segment that is lost, moved or overwritten shows up at its place.
  for (int k = 0; k < 3000; ++k)
    items += (k ? "," : "") + (k % 7 == 3 ? "{\"arc\": {\"r\": " + std::to_string(k) + "}}"
                                          : "{\"point\": {\"x\": " + std::to_string(k) + "}}");
  // Declared outside the inner block, so the records live on when the reader is destroyed at the
  // block's end.
  std::vector<SurfacePolygonRecord> polygons;
  {
    CQlnImporterFromJson reader;
    ASSERT_EQ(readQln(entities("{\"spol\": {\"data\": {\"loop\": [" + items + "], \"loop\": [{\"point\": {\"y\": "
                               "5}}]}}}, {\"spol\": {\"data\": {\"loop\": [{\"arc\": {\"angle\": 9}}]}}}"),
                      reader),
              "");
    // The records are moved out, not copied, so the edges checked below are the very ones the
    // reader filled.
    polygons = std::move(reader.polygons);
  }
  ASSERT_EQ(polygons.size(), 2u);
  const IDB::Loop& big = polygons[0].loops.at(0);
  ASSERT_EQ(big.size(), 3000u);
  for (int k = 0; k < 3000; ++k)
  {
    const IDB::CEdgeInfo& edge = big[size_t(k)];
    // The type and the pointers have to agree, with the unused one null. The angle was not given
    // and must be zero, which would expose data left in a reused block.
    if (k % 7 == 3)
      ASSERT_TRUE(edge.type == 2 && edge.arc && !edge.line && edge.arc->r == k && edge.arc->angle == 0.0) << k;
    else
      ASSERT_TRUE(edge.type == 1 && edge.line && !edge.arc && edge.line->point.x == k && edge.line->point.y == 0.0)
        << k;
  }
  // A short loop and a second polygon follow the long loop, to show that filling many blocks does
  // not disturb what is read next.
  ASSERT_EQ(polygons[0].loops.at(1).size(), 1u);
  EXPECT_EQ(polygons[0].loops[1][0].line->point.y, 5.0);
  EXPECT_EQ(polygons[1].loops.at(0).at(0).arc->angle, 9.0);
}

TEST(QlnGrammar, EveryKnownKeyAndItsNearMisses)
{
  // Pairs each member name of the format with its key. A new key needs a row here as well, or
  // neither its name nor its near misses are checked.
  const struct
  {
    const char16_t* name;
    QlnKey key;
  } keys[] = {{u"Layers", QlnKey::Layers}, {u"Linetypes", QlnKey::Linetypes}, {u"Entities", QlnKey::Entities},
              {u"id", QlnKey::id},         {u"name", QlnKey::name},           {u"visible", QlnKey::visible},
              {u"lock", QlnKey::lock},     {u"snap", QlnKey::snap},           {u"mode", QlnKey::mode},
              {u"line", QlnKey::line},     {u"spol", QlnKey::spol},           {u"arc", QlnKey::arc},
              {u"point", QlnKey::point},   {u"raster", QlnKey::raster},       {u"layer", QlnKey::layer},
              {u"lcolor", QlnKey::lcolor}, {u"ltype", QlnKey::ltype},         {u"lwidth", QlnKey::lwidth},
              {u"type", QlnKey::type},     {u"p1", QlnKey::p1},               {u"p2", QlnKey::p2},
              {u"p", QlnKey::p},           {u"r", QlnKey::r},                 {u"angle", QlnKey::angle},
              {u"i", QlnKey::i},           {u"j", QlnKey::j},                 {u"x", QlnKey::x},
              {u"y", QlnKey::y},           {u"z", QlnKey::z},                 {u"data", QlnKey::data},
              {u"loop", QlnKey::loop},     {u"path", QlnKey::path},           {u"isTop", QlnKey::isTop},
              {u"dirAO", QlnKey::dirAO},   {u"origin", QlnKey::origin},       {u"clip", QlnKey::clip},
              {u"cropInternal", QlnKey::cropInternal}, {u"cpol", QlnKey::cpol}};
  for (const auto& k : keys)
  {
    const std::u16string name = k.name;
    const std::string shown = QString::fromStdU16String(name).toStdString();
    EXPECT_EQ(qlnKeyOf(name), k.key) << shown;
    // The near misses are one character too long, or have the last, first or second character
    // replaced. No name contains #, so a replacement cannot turn one key into another. "layer"
    // with an s becomes "layers", which differs from "Layers" only in its first letter.
    EXPECT_EQ(qlnKeyOf(name + u"s"), QlnKey::Other) << shown;
    EXPECT_EQ(qlnKeyOf(name.substr(0, name.size() - 1) + u"#"), QlnKey::Other) << shown;
    EXPECT_EQ(qlnKeyOf(u"#" + name.substr(1)), QlnKey::Other) << shown;
    // In a two-letter name the second character is the last, which is already covered. For a
    // one-letter name substr(2) would start past the end and throw.
    if (name.size() > 2)
    {
      EXPECT_EQ(qlnKeyOf(name.substr(0, 1) + u"#" + name.substr(2)), QlnKey::Other) << shown;
    }
  }
  // No name has a key of its own, apart from Other, because array items and their ends arrive
  // unnamed and the states have to tell them from unknown members.
  EXPECT_EQ(qlnKeyOf(std::u16string()), QlnKey::Empty);
  EXPECT_EQ(qlnKeyOf(u"X"), QlnKey::Other) << "names are told apart by letter case";
  EXPECT_EQ(qlnKeyOf(u"layers"), QlnKey::Other);
}

TEST(QlnGrammar, TextsAreCutAtAnEscapedNulAndTheKeyIsClearedAfterEachEvent)
{
  CQlnImporterFromJson r;
  ASSERT_EQ(readQln("{\"Layers\": [{\"name\": \"Wa\\u0000lls\", \"id\": 1}, {\"id\": 2}, {\"name\": \"\\u00e9t\\u00e9 "
                    "\\ud83c\\udf33\"}]}",
                    r),
            "");
  ASSERT_EQ(r.layers.size(), 3u);
  // The text ends at the escaped NUL, and reading goes on normally behind the string: the id after
  // it and the next layer are intact.
  EXPECT_EQ(r.layers[0].name, L"Wa");
  EXPECT_EQ(r.layers[1].id, 2);
  // The two escapes form a surrogate pair: 0x10000 + (0x3C << 10) + 0x333 = 0x1F333. The expected
  // text holds it as a single character, which needs a wchar_t of 32 bits.
  EXPECT_EQ(r.layers[2].name, std::wstring(L"\u00e9t\u00e9 ") + wchar_t(0x1F333));
  // A key cut at its NUL is no longer the member's name.
  EXPECT_EQ(qlnFailure("{\"Layers\": [{\"id\\u0000x\": 1}]}"), "");
  // Here the cut leaves "i", a known key but no member of a layer. Above, "id" is what remains in
  // front of the NUL, and that reads as the id.
  EXPECT_EQ(qlnFailure("{\"Layers\": [{\"i\\u0000d\": 1}]}"), "Unexpected parameter");

  CQlnImporterFromJson reader;
  // The handler is driven directly, in the order in which the JSON parser would call it, to look
  // at its key and value between events.
  JsonEventHandler handler(&reader);
  handler.StartObject();
  handler.Key(u"Layers", 6, true);
  handler.StartArray();
  // The array's start has used up the key. If it stayed, the unnamed object that opens the first
  // item would arrive under the name "Layers".
  EXPECT_EQ(handler.key(), QlnKey::Empty);
  handler.StartObject();
  handler.Key(u"name", 4, true);
  handler.String(u"a", 1, true);
  EXPECT_EQ(handler.key(), QlnKey::Empty);
  // The value is cleared together with the key, so neither the kind nor the text of one member can
  // reach the next.
  EXPECT_EQ(handler.value().kind, ValueKind::None);
  EXPECT_TRUE(handler.value().text.empty());
  // The root and the "Layers" array are the two states. The open layer has none of its own; the
  // table's state handles its members.
  EXPECT_EQ(reader.depth(), 2u);
}

TEST(QlnGrammar, NestingIsBoundedWhereTheGrammarSwallowsArrays)
{
  // An unknown root array pushes no state: nested arrays reach the root unseen.
  const int limit = JsonEventHandler::kNestingLimit;
  const auto nested = [](int levels) {
    return "{\"Other\": " + std::string(size_t(levels), '[') + std::string(size_t(levels), ']') + "}";
  };
  // The root object counts as one level, so limit - 1 arrays inside it just reach the limit and
  // one more exceeds it. Up to there the answer is the same as for a single empty array under an
  // unknown name.
  EXPECT_EQ(qlnFailure(nested(limit - 1)), "Enexpected command.") << "within the limit the grammar decides";
  EXPECT_EQ(qlnFailure(nested(limit)), kvnQlnTexts::kTooDeep);
  // None of the two million brackets is closed. The depth is reported and not the syntax error, so
  // reading stops at the limit and does not run to the end of the text.
  EXPECT_EQ(qlnFailure("{\"Other\": " + std::string(2000000, '[')), kvnQlnTexts::kTooDeep);
}

TEST(QlnGrammar, TheJsonReaderAheadOnItsOwnThreadOverLongDocuments)
{
  // Many chunks of events, texts among them, and each way a long document ends.
  std::string layers, items;
  // Every third name carries a NUL and a tail, and all hold an accented letter, so cut and uncut
  // texts alternate in the long run of events. Each id equals its position.
  for (int k = 0; k < 20000; ++k)
    layers += (k ? "," : "") + std::string("{\"id\": ") + std::to_string(k) + ", \"name\": \"L\\u00e9" +
              std::to_string(k) + (k % 3 ? "" : "\\u0000cut") + "\", \"visible\": " + (k % 2 ? "true" : "false") +
              "}";
  // z is 4294967295, the largest value that still arrives as a 32-bit number; one more would come
  // as a 64-bit kind and getDouble would refuse it.
  for (int k = 0; k < 5000; ++k)
    items += (k ? "," : "") + std::string("{\"spol\": {\"layer\": ") + std::to_string(k % 50) +
             ", \"lcolor\": \"#" + std::to_string(k % 90) + "\", \"data\": {\"loop\": [{\"point\": {\"x\": " +
             std::to_string(k * 0.1) + ", \"y\": -1e-300}}, {\"arc\": {\"r\": 2, \"angle\": " + std::to_string(k) +
             ", \"p\": {\"z\": 4294967295}}}]}}}";
  const std::string body = "{\"Layers\": [" + layers + "], \"Entities\": [" + items;
  const std::string whole = body + "]}";
  // Guards the premise of the test: if the loops above were shortened below 262144 characters,
  // this would fail before the results could mislead.
  ASSERT_GT(whole.size(), size_t(1) << 18);

  CQlnImporterFromJson one, automatic;
  ASSERT_EQ(readQln(whole, one), "");
  ASSERT_EQ(one.layers.size(), 20000u);
  // Layer 3 was written with the NUL and the tail, layer 4 without, and both read as the letter,
  // the accent and the number.
  EXPECT_EQ(one.layers[3].name, L"L\u00e93");
  EXPECT_EQ(one.layers[4].name, L"L\u00e94");
  EXPECT_EQ(one.polygons.size(), 5000u);
  EXPECT_EQ(one.polygons[4999].loops[0][1].arc->p.z, 4294967295.0);
  // The last argument is left out here, so the function itself decides how many threads it uses.
  // The records must not depend on that choice.
  readLegacyDocument(utf16(whole).c_str(), automatic);
  EXPECT_EQ(kvnQlnRecordText(automatic).text(), kvnQlnRecordText(one).text());

  // The failures lie at the far end, except for the layer id, which fails at the very start with
  // all the other layers still to come. In the fourth row a bad entity comes before a stray comma:
  // the entity is only left out, reading goes on, and the syntax error decides. The row with 2000
  // brackets relies on the nesting limit being no larger than that.
  const struct { std::string json; std::string text; } endings[] = {
    {body + "]", "jsonString did not parse in to kvn."},
    {body + "], 5}", "jsonString did not parse in to kvn."},
    {body + ", {\"line\": {\"p1\": {\"w\": 1}}}]}", "Unexpected parameter"},
    {body + ", {\"line\": {\"p1\": {\"w\": 1}}}]} ,", "jsonString did not parse in to kvn."},
    {"{\"Layers\": [{\"id\": true}, " + layers + "]}", "check non int type"},
    {body + "], \"Other\": " + std::string(2000, '['), kvnQlnTexts::kTooDeep},
    {body + ", {\"spol\": {\"data\": {\"loop\": [{\"arc\": {\"i\": {\"x\": \"1\"}}}]}}}]}", "check non double type"},
  };
  for (const auto& c : endings)
    EXPECT_EQ(qlnFailure(c.json), c.text) << c.json.substr(c.json.size() - 40);

  // A syntax error names the same place on both ways.
  const std::u16string cut = utf16(body + "]");
  size_t offsets[2] = {0, 0};
  const QlnParseThreads ways[2] = {QlnParseThreads::One, QlnParseThreads::Two};
  for (int w = 0; w < 2; ++w)
  {
    CQlnImporterFromJson reader;
    // If nothing is thrown, the offset stays 0 and the comparison with the size below fails, so a
    // missing error does not go unnoticed.
    try
    {
      readLegacyDocument(cut.c_str(), reader, ways[w]);
    }
    catch (const kvnQlnSyntaxError& e)
    {
      offsets[w] = e.offset();
    }
  }
  // Offsets count UTF-16 units from the start of the text, so an error at its end equals the
  // string's size.
  EXPECT_EQ(offsets[0], cut.size());
  EXPECT_EQ(offsets[1], offsets[0]);
}
