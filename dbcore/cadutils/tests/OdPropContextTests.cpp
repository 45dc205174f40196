// The property description writer and the source bases, through the text
// they write.
#include "ConfigurablePropBase.h"
#include "OdPropBase.h"
#include "kvnDescribedObject.h"
#include "OdPropContext.h"
#include "kvnModelSpaceVisitor.h"
#include "OdPropServices.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubentPath.h"
#include "OdUnitsFormatter.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns toolkit strings into std::string, so that expectations compare contents with plain
// literals and gtest can print both texts on a failure.
std::string utf8(const OdString& text) { return text.toUtf8(); }

// A source whose description is a callback over the root.
class LambdaSource : public OdPropBase
{
public:
  // May stay unset: calling an empty std::function throws, so getPropertyValues tests it first and
  // answers false. Tests that need just the object, database or formatter side of a source pass
  // nullptr here.
  std::function<bool(OdPropContext&)> fill;
  bool getPropertyValues(OdPropContext& root) const override { return fill ? fill(root) : false; }
};

// OdRxObjectImpl supplies the reference counting, so the source lives as long as a smart pointer
// to it. A callback that captures by reference must not outlast the captured locals.
OdSmartPtr<LambdaSource> makeSource(std::function<bool(OdPropContext&)> fill)
{
  OdSmartPtr<LambdaSource> p = OdRxObjectImpl<LambdaSource>::createObject();
  p->fill = std::move(fill);
  return p;
}

// Runs a callback through a temporary source and returns the text it wrote. The handles that are
// local to the callback are destroyed when it returns, and lines are written on destruction, so
// the text is read after the call. The result of getPropertyValuesXml is dropped; the tests
// compare the text alone.
std::string describe(std::function<bool(OdPropContext&)> fill)
{
  OdString xml;
  makeSource(std::move(fill))->getPropertyValuesXml(xml);
  return utf8(xml);
}

TEST(OdPropContext, CategoriesPropertiesAndIndentation)
{
  // Indentation is two spaces a level and the root has no line of its own: General gets 2 spaces,
  // Species and Tools 4, the button and radio 6. The locals die in reverse order, tools before
  // general, yet a parent's line must still come out above its children's.
  const std::string xml = describe([](OdPropContext& root) {
    OdPropContext general = root.addCategory(OD_T("General"));
    general.attr(OD_T("VisibleName"), OD_T("General"));
    general.addProperty(OD_T("Species"), OD_T("Oak"), OD_T("string"));
    OdPropContext tools = general.addToolbar(OD_T("Tools"));
    tools.addButton(OD_T("Go"), OD_T("Go!"));
    tools.addRadio(OD_T("Left"), OD_T("Left side"), true);
    return true;
  });
  EXPECT_EQ(xml,
            "  <Property Path=\"Entity\" Name=\"General\" Type=\"category\" VisibleName=\"General\" />\r\n"
            "    <Property Path=\"Entity/General\" Name=\"Species\" Value=\"Oak\" Type=\"string\" />\r\n"
            "    <Property Path=\"Entity/General\" Name=\"Tools\" Value=\"\" Type=\"toolbar\" VisibleName=\"\" />\r\n"
            "      <Property Path=\"Entity/General/Tools\" Name=\"Go\" Value=\"\" Type=\"button\" VisibleName=\"Go!\" />\r\n"
            "      <Property Path=\"Entity/General/Tools\" Name=\"Left\" Value=\"true\" Type=\"radio\" "
            "VisibleName=\"Left side\" />\r\n");
}

TEST(OdPropContext, EmptyNamesWriteNoLineButKeepTheirChildren)
{
  const std::string xml = describe([](OdPropContext& root) {
    // The nameless group has no line and adds nothing to the path, but it still counts as a level:
    // A stands at 4 spaces with the path "Entity", not "Entity/".
    OdPropContext group = root.addChild(OdString());
    group.addProperty(OD_T("A"), OD_T("1"), OD_T("int"));
    return true;
  });
  EXPECT_EQ(xml, "    <Property Path=\"Entity\" Name=\"A\" Value=\"1\" Type=\"int\" />\r\n");
  EXPECT_EQ(describe([](OdPropContext&) { return true; }), "");
  // A path that is empty gets no leading slash below a named parent.
  OdPropContext::Buffer buffer(new OdString());
  {
    // The inner scope is needed because root writes its line when it is destroyed; the buffer is
    // complete after the closing brace. Depth 0 gives A no indentation, and its child B gets 2
    // spaces and the path "A" rather than "/A".
    OdPropContext root(buffer, nullptr, OdString(), OD_T("A"), 0, OD_T("Property"));
    root.addChild(OD_T("B"));
  }
  EXPECT_EQ(utf8(*buffer), "<Property Path=\"\" Name=\"A\" />\r\n  <Property Path=\"A\" Name=\"B\" />\r\n");
}

TEST(OdPropContext, EveryValueIsEscapedOnce)
{
  const std::string xml = describe([](OdPropContext& root) {
    // The input is taken as raw text, even where it looks escaped already: the "&quot;" inside the
    // value becomes "&amp;quot;". Leaving it alone would make a reader get a bare quote back. The
    // tab passes through unchanged.
    root.addProperty(OD_T("R&D <\"x\">"), OD_T("a&b 'c' &quot; <d>"), OD_T("string"))
      .setVisibleName(OD_T("Tab\there"));
    return true;
  });
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"R&amp;D &lt;&quot;x&quot;&gt;\" "
                 "Value=\"a&amp;b &apos;c&apos; &amp;quot; &lt;d&gt;\" Type=\"string\" VisibleName=\"Tab\there\" />\r\n");
  // The text parses back to exactly the values written.
  QDomDocument doc;
  // The wrapper supplies the root element, so the property under test is its first child element.
  ASSERT_TRUE(doc.setContent(wrapDescription(OdString(xml.c_str())).toQString()));
  const QDomElement e = doc.documentElement().firstChildElement();
  EXPECT_EQ(e.attribute(QStringLiteral("Name")), QStringLiteral("R&D <\"x\">"));
  EXPECT_EQ(e.attribute(QStringLiteral("Value")), QStringLiteral("a&b 'c' &quot; <d>"));
}

TEST(OdPropContext, CopiesAndLateChildren)
{
  // Two handles on one child: the one that goes last writes, with its attributes.
  std::string xml = describe([](OdPropContext& root) {
    // The two handles share one line but not their later attributes. When b goes at the inner
    // brace, a is still alive, so nothing is written and "Only" is lost with b. Then a gains
    // "Kept", goes last and writes the line.
    OdPropContext a = root.addProperty(OD_T("A"), OD_T("1"), OD_T("int"));
    {
      OdPropContext b(a);
      b.attr(OD_T("Only"), OD_T("b"));
    }
    a.attr(OD_T("Kept"), OD_T("a"));
    return true;
  });
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"A\" Value=\"1\" Type=\"int\" Kept=\"a\" />\r\n");

  // A child that outlives its parent adds nothing.
  std::unique_ptr<OdPropContext> late;
  xml = describe([&late](OdPropContext& root) {
    OdPropContext parent = root.addCategory(OD_T("P"));
    // The temporary returned by addProperty ends with this statement, which leaves the heap copy
    // as the last handle on the child. The parent is destroyed when the callback returns, while
    // that handle still lives, so its line goes out without the child.
    late.reset(new OdPropContext(parent.addProperty(OD_T("Late"), OD_T("x"), OD_T("string"))));
    return true;
  });
  // Runs the child's destructor after its parent and the locals of describe are gone, so a handle
  // must not reach back into either of them.
  late.reset();
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"P\" Type=\"category\" />\r\n");
}

TEST(OdPropContext, AttributeWriters)
{
  OdDbObjectIdArray noIds;
  const std::string xml = describe([&](OdPropContext& root) {
    // Attributes come out in the order of the calls. The spelling differs from setter to setter
    // and is part of the contract, as attribute names are case-sensitive in XML: setImageSize
    // writes image_size, setImageHeight writes ImageHeight, setMaxWidth writes maxwidth. The -5
    // shows that sizes are not clamped.
    root.addChild(OD_T("E"))
      .setExpandable(false)
      .setExpanded(true)
      .setIsCurrent(true)
      .setFixedHeight(false)
      .setFixedWidth(true)
      .setFixedSize(false)
      .setDisabled()
      .setImageSize(16)
      .setImageHeight(-5)
      .setImageWidth(20)
      .setMaxWidth(300)
      .setMinWidth(10)
      .setLayout(1)
      .setSubEntPath(OdDbFullSubentPath(noIds, OdDbSubentId()));
    // Layout 0 is vertical and 1 horizontal; 2 and -1 leave the attribute as it was, so "vertical"
    // survives both. setVisible writes the opposite sense under the name Hidden: the last call,
    // with true, ends as Hidden="false".
    root.addChild(OD_T("F")).setLayout(0).setLayout(2).setLayout(-1).setVisible(false).setVisible(true);
    return true;
  });
  EXPECT_EQ(xml,
            "  <Property Path=\"Entity\" Name=\"E\" expandable=\"false\" expanded=\"true\" IsCurrent=\"true\" "
            "fixedheight=\"false\" fixedwidth=\"true\" fixedsize=\"false\" Enabled=\"false\" image_size=\"16\" "
            "ImageHeight=\"-5\" ImageWidth=\"20\" maxwidth=\"300\" minwidth=\"10\" layout=\"horizontal\" "
            "SubEntPath=\"\" />\r\n"
            "  <Property Path=\"Entity\" Name=\"F\" layout=\"vertical\" Hidden=\"false\" />\r\n");
}

TEST(OdPropContext, ARepeatedAttributeTakesTheLaterValueInItsPlace)
{
  const std::string xml = describe([&](OdPropContext& root) {
    OdPropContext e = root.addChild(OD_T("E"));
    // "width" is also the tail of "maxwidth", so a replacement has to match the whole name:
    // setting width to 22 must leave maxwidth at 5 until setMaxWidth(7) changes it. The new values
    // differ in length from the old ones, and the attributes after them must stay intact.
    e.attr(OD_T("maxwidth"), 5).attr(OD_T("width"), 1).setEnabled(true).attr(OD_T("Comment"), OD_T("a\"b"));
    e.setEnabled(false).attr(OD_T("width"), 22).attr(OD_T("Comment"), OD_T("<c>")).setMaxWidth(7);
    // An attribute written empty still holds its place and can be filled later. The new value
    // looks like an attribute itself, and its quotes are escaped.
    e.attr(OD_T("Empty"), OdString()).attr(OD_T("Empty"), OD_T("x=\"y\""));
    return true;
  });
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"E\" maxwidth=\"7\" width=\"22\" Enabled=\"false\" "
                 "Comment=\"&lt;c&gt;\" Empty=\"x=&quot;y&quot;\" />\r\n");
}

TEST(OdPropContext, LimitsStepDecimalsAndSpacer)
{
  const std::string xml = describe([&](OdPropContext& root) {
    // Numbers are written in the short form that %g gives: 1000000 becomes 1e+06, while 0.1, 0.001
    // and 100 stay as they are. Without a setDecimals call, as for F, no decimals attribute
    // appears.
    root.addChild(OD_T("E")).setMinMax(0, 1000000).setStep(0.1).setDecimals(5).addSpacer(true);
    root.addChild(OD_T("F")).setMinMax(-0.5, 0.001).setStep(100).addSpacer(false);
    return true;
  });
  EXPECT_EQ(xml,
            "  <Property Path=\"Entity\" Name=\"E\" Min=\"0\" Max=\"1e+06\" step=\"0.1\" decimals=\"5\" "
            "add_spacer=\"true\" />\r\n"
            "  <Property Path=\"Entity\" Name=\"F\" Min=\"-0.5\" Max=\"0.001\" step=\"100\" add_spacer=\"false\" />\r\n");
}

TEST(OdPropContext, AlignmentButtonAndMergeSetters)
{
  // The flags are tested as bits, so 132, which is 128 + 4, is still "center". Values with no
  // known bit, such as 16 and 0, give an empty text, and so does -1 although all its bits are set.
  // The attribute is written even when its text is empty.
  const struct { int flags; const char* text; } cases[] = {
    {1, "left"}, {2, "right"}, {4, "center"}, {132, "center"}, {8, "fill"}, {16, ""}, {0, ""}, {-1, ""}};
  for (const auto& c : cases)
  {
    const std::string xml = describe([&](OdPropContext& root) {
      root.addChild(OD_T("E")).setAlignment(c.flags).setLabelAlignment(c.flags);
      return true;
    });
    EXPECT_EQ(xml, std::string("  <Property Path=\"Entity\" Name=\"E\" alignment=\"") + c.text + "\" label_align=\"" +
                     c.text + "\" />\r\n")
      << c.flags;
  }
  const std::string xml = describe([&](OdPropContext& root) {
    // The second setMerge replaces the first where it stands, so Merge stays between ButtonText
    // and expanded.
    root.addChild(OD_T("B")).setButtonText(OD_T("Set \"Base\" <Point>")).setMerge(true).setMerge(false).setExpanded(false);
    return true;
  });
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"B\" ButtonText=\"Set &quot;Base&quot; &lt;Point&gt;\" "
                 "Merge=\"false\" expanded=\"false\" />\r\n");
}

TEST(OdPropContext, ValueTexts)
{
  OdInt32Array numbers;
  numbers.append(1);
  numbers.append(2);
  numbers.append(3);
  struct Case
  {
    OdVariant value;
    const char* type;
    // Applies to the 8-, 16- and 32-bit integers by way of 32 bits: OdInt16(-1) is widened with
    // its sign and then read as unsigned, giving 4294967295 and not 65535, and OdInt32(-2) gives
    // 4294967294. The 64-bit -1 comes out as 18446744073709551615 even with the flag off.
    bool asUnsigned;
    const char* text;
  } cases[] = {
    {OdVariant(OD_T("text")), "string", false, "text"},
    {OdVariant(true), "bool", false, "true"},
    {OdVariant(false), "bool", false, "false"},
    {OdVariant(OdInt8(-3)), "int", false, "-3"},
    {OdVariant(OdInt16(-1)), "int", true, "4294967295"},
    {OdVariant(OdInt16(-1)), "int", false, "-1"},
    {OdVariant(OdInt32(-2)), "int", true, "4294967294"},
    {OdVariant(OdInt64(-1)), "int", false, "18446744073709551615"},
    {OdVariant(12.5), "length", false, "12.5"},
    {OdVariant(12.5), "distance", false, "12.5"},
    {OdVariant("ansi"), "string", false, "ansi"},
    {OdVariant(numbers), "ints", false, "1;2;3"},
    {OdVariant(OdInt32Array()), "ints", false, ""},
    {OdVariant(), "button", false, ""},
  };
  // With a null source there is no unit formatter to ask, so "length" and "distance" fall back to
  // the plain number, 12.5. An empty array and an empty variant both give an empty text.
  for (const Case& c : cases)
    EXPECT_EQ(utf8(OdPropContext::valueToString(nullptr, c.value, OdString(c.type), c.asUnsigned)), c.text)
      << c.type << " " << c.text;
}

class OdPropSourceDb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setRadius(2.0);
    // Model space has to be open for write before an entity can be appended. Both smart pointers
    // go at the end of SetUp, so the tests start with the circle and its owner closed.
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_id = pSpace->appendOdDbEntity(pCircle);
  }
  // Declared first so that it is destroyed last: the database comes from its services and has to
  // go before them.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_id;
};

// The described object as the page's class: none gives null, the class or a
// base of it gives the object, another class throws.
TEST_F(OdPropSourceDb, DescribedObjectComesAsThePagesClass)
{
  OdSmartPtr<LambdaSource> source = makeSource(nullptr);
  EXPECT_TRUE(kvnDescribedObject<OdDbCircle>(*source).isNull());
  // From here the source has an object. The id is all it is given, and the object is opened anew
  // for each request, in the mode the caller names.
  source->setObjectStub(m_id);
  const OdDbCirclePtr circle = kvnDescribedObject<OdDbCircle>(*source);
  ASSERT_FALSE(circle.isNull());
  EXPECT_DOUBLE_EQ(circle->radius(), 2.0);
  EXPECT_FALSE(kvnDescribedObject<OdDbEntity>(*source, OdDb::kForWrite).isNull());
  EXPECT_THROW(kvnDescribedObject<OdDbLine>(*source), OdError_NotThatKindOfClass);
}

TEST_F(OdPropSourceDb, FormatterOfTheObjectOrDatabase)
{
  OdSmartPtr<LambdaSource> source = makeSource(nullptr);
  EXPECT_EQ(source->formatter(), nullptr);
  // Asked twice on purpose: a first null answer must repeat, yet must not be kept for good, since
  // the formatter is expected once an object is set below.
  EXPECT_EQ(source->formatter(), nullptr);
  EXPECT_TRUE(source->openObject().isNull());
  source->setObjectStub(m_id);
  ASSERT_NE(source->formatter(), nullptr);
  EXPECT_EQ(source->unitFormatter(), source->formatter());
  // With a source, "distance" goes through formatLinear and "angle" through formatAngle, while
  // "double" stays a plain number. Comparing with the formatter's own output keeps the test
  // independent of the drawing's unit settings.
  EXPECT_EQ(utf8(OdPropContext::valueToString(source.get(), OdVariant(2.0), OD_T("distance"))),
            utf8(source->formatter()->formatLinear(2.0)));
  EXPECT_EQ(utf8(OdPropContext::valueToString(source.get(), OdVariant(1.0), OD_T("angle"))),
            utf8(source->formatter()->formatAngle(1.0)));
  EXPECT_EQ(utf8(OdPropContext::valueToString(source.get(), OdVariant(0.5), OD_T("double"))), "0.5");
  ASSERT_FALSE(source->openObject().isNull());
  EXPECT_TRUE(source->openObject()->isKindOf(OdDbCircle::desc()));

  OdSmartPtr<LambdaSource> byDatabase = makeSource(nullptr);
  // No object is set here: the database alone is enough to find a formatter.
  byDatabase->setDatabase(m_pDb.get());
  EXPECT_NE(byDatabase->formatter(), nullptr);
}

TEST_F(OdPropSourceDb, SubEntPathText)
{
  OdDbObjectIdArray ids;
  ids.append(m_pDb->getModelSpaceId());
  ids.append(m_id);
  const OdDbFullSubentPath path(ids, OdDbSubentId(OdDb::kEdgeSubentType, 7));
  // The text is the handles from the outermost object inwards, joined by commas, then the
  // subentity type and index after underscores. Handles 1F and 8A with edge 7 would give
  // "1F,8A_2_7", where 2 is kEdgeSubentType.
  const std::string expected = utf8(m_pDb->getModelSpaceId().getHandle().ascii()) + "," +
                               utf8(m_id.getHandle().ascii()) + "_2_7";
  EXPECT_EQ(utf8(OdPropContext::subEntPathText(path)), expected);
  OdString parts;
  makeSource([&ids](OdPropContext& root) {
    root.addChild(OD_T("Edge")).setSubEntPath(ids, OdDb::kEdgeSubentType, 7);
    // A path without objects gives an empty text, not "_0_0", but the attribute is still written.
    root.addChild(OD_T("None")).setSubEntPath(OdDbObjectIdArray(), 0, 0);
    return true;
  })->getPropertyValuesXml(parts);
  EXPECT_EQ(utf8(parts), "  <Property Path=\"Entity\" Name=\"Edge\" SubEntPath=\"" + expected +
                           "\" />\r\n  <Property Path=\"Entity\" Name=\"None\" SubEntPath=\"\" />\r\n");

  // The property system reads back the text a source wrote.
  OdString xml;
  makeSource([&path](OdPropContext& root) {
    root.addChild(OD_T("Edge")).setSubEntPath(path);
    return true;
  })->getPropertyValuesXml(xml);
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  const QString text = doc.documentElement().firstChildElement().attribute(QStringLiteral("SubEntPath"));
  EXPECT_EQ(text.toStdString(), expected);
  OdDbFullSubentPath back;
  // Handles are unique just within one drawing, so reading the text back needs the database that
  // the path belongs to.
  ASSERT_TRUE(odSubEntPathFromText(text, m_pDb.get(), back));
  EXPECT_TRUE(back == path);
}

TEST(ConfigurablePropBase, CallbacksAndPageInformation)
{
  ConfigurablePropBasePtr page = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  OdString xml = OD_T("kept");
  OdPropSource::Action_t action = 0;
  OdStringArray values, icons;
  // Without callbacks each request is refused, and the caller's text must stay as it was; "kept"
  // would show a page that cleared it before finding nothing to write.
  EXPECT_FALSE(page->getPropertyValuesXml(xml));
  EXPECT_FALSE(page->setPropertyValue(OD_T("a"), OD_T("b"), action));
  EXPECT_FALSE(page->getPropertyPossibleValues(OD_T("a"), values, icons));
  EXPECT_EQ(utf8(xml), "kept");
  EXPECT_TRUE(page->getDisplayName().isEmpty());
  EXPECT_EQ(page->getPageIndex(), 100);
  EXPECT_EQ(page->pageSize(), 100);

  // Only the values callback: the description is written, values are still refused.
  page->setBasePath(OD_T("Options"));
  page->setCallbacks([](OdPropContext& root) { root.addProperty(OD_T("W"), OD_T("1"), OD_T("int")); return true; },
                     nullptr, nullptr);
  // The description is appended to what the string already holds, so "kept" stands in front of the
  // new line. The base path takes the place of "Entity".
  EXPECT_TRUE(page->getPropertyValuesXml(xml));
  EXPECT_EQ(utf8(xml), "kept  <Property Path=\"Options\" Name=\"W\" Value=\"1\" Type=\"int\" />\r\n");
  EXPECT_FALSE(page->setPropertyValue(OD_T("W"), OD_T("2"), action));

  // The other vocabulary: page name first, set callback before the values one.
  OdString seen;
  ConfigurablePropBasePtr other = ConfigurablePropBase::create(
    OD_T("Page"), nullptr,
    [&seen](const OdString& path, const OdString& value, OdPropSource::Action_t& a) {
      // Path and value are joined into one string, so a single comparison shows that both arrived
      // and in which order. The action is returned through the reference.
      seen = path + OD_T("=") + value;
      a = OdPropSource::kRefreshSource;
      return true;
    },
    [](const OdString&, OdStringArray& v, OdStringArray& i) { v.append(OD_T("x")); i.append(OD_T("y")); return true; },
    OdString());
  EXPECT_EQ(utf8(other->pageName()), "Page");
  EXPECT_TRUE(other->setPropertyValue(OD_T("p"), OD_T("v"), action));
  EXPECT_EQ(utf8(seen), "p=v");
  EXPECT_EQ(action, OdPropSource::kRefreshSource);
  EXPECT_TRUE(other->getPropertyPossibleValues(OD_T("p"), values, icons));
  EXPECT_EQ(values.size(), 1u);
  EXPECT_EQ(icons.size(), 1u);
  OdString empty;
  EXPECT_FALSE(other->getPropertyValuesXml(empty));
  other->setCallbacks([](OdPropContext& root) { root.addChild(OD_T("T")); return true; }, nullptr, nullptr);
  EXPECT_TRUE(other->getPropertyValuesXml(empty));
  EXPECT_EQ(utf8(empty), "  <Property Path=\"\" Name=\"T\" />\r\n");
  // Going through OdPropBase first makes this a real run-time cross-cast: code that holds a page
  // just as a source can still find its page information.
  EXPECT_NE(dynamic_cast<IPropBasePageInfo*>(static_cast<OdPropBase*>(other.get())), nullptr);
}

TEST(wrapDescription, DocumentForm)
{
  const OdString line(OD_T("<Property Path=\"Entity\" Name=\"A\" />\n"));
  EXPECT_EQ(utf8(wrapDescription(line)),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Properties>\n" + utf8(line) + "</Properties>\n");
  EXPECT_EQ(utf8(wrapDescription(line, OD_T("Root"))),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Root>\n" + utf8(line) + "</Root>\n");
  const OdString wrapped = wrapDescription(line);
  // Wrapping is idempotent: a text that already has its declaration and root comes back unchanged.
  // A text with the root alone, as below, gets the declaration but no second root.
  EXPECT_EQ(utf8(wrapDescription(wrapped)), utf8(wrapped));
  const OdString rootOnly(OD_T("<Properties>\n</Properties>\n"));
  EXPECT_EQ(utf8(wrapDescription(rootOnly)), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + utf8(rootOnly));
}

TEST(OdPropContext, ForeignLinesKeepTheirPlaceAndPointersAreDecimal)
{
  int target = 0;
  const std::string xml = describe([&target](OdPropContext& root) {
    OdPropContext general = root.addCategory(OD_T("General"));
    general.attrPointer(OD_T("model"), &target);
    // At this point general is still alive and its line not yet written, while Last is a temporary
    // that goes before it. The text still follows the order of creation, so a child's place is
    // fixed when it is made. Foreign text goes in verbatim, without indentation.
    root.appendXml(OD_T("<Property Path=\"Other\" Name=\"X\" />\r\n"));
    root.addChild(OD_T("Last"));
    return true;
  });
  const std::string address = std::to_string(reinterpret_cast<quintptr>(&target));
  EXPECT_EQ(xml, "  <Property Path=\"Entity\" Name=\"General\" Type=\"category\" model=\"" + address + "\" />\r\n"
                 "<Property Path=\"Other\" Name=\"X\" />\r\n"
                 "  <Property Path=\"Entity\" Name=\"Last\" />\r\n");
}

TEST_F(OdPropSourceDb, ModelSpaceEntitiesAreVisitedInOrderUntilTheCallbackStops)
{
  OdDbCirclePtr second = OdDbCircle::createObject();
  second->setRadius(3.0);
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pSpace->appendOdDbEntity(second);
  }
  OdDbObjectId erased;
  {
    OdDbCirclePtr gone = OdDbCircle::createObject();
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The circle has to be in the drawing before it can be erased, so that the visit really meets
    // an erased entity to pass over.
    erased = pSpace->appendOdDbEntity(gone);
    gone->erase();
  }
  // Lets go of the new circle, which is open for write as long as it is held; the callback below
  // expects to get it open for read.
  second = nullptr;
  std::vector<double> radii;
  EXPECT_TRUE(visitModelSpaceEntities(m_pDb, [&radii](OdDbEntity* pEntity) {
    radii.push_back(OdDbCircle::cast(pEntity)->radius());
    EXPECT_FALSE(pEntity->isWriteEnabled());
    return true;
  }));
  EXPECT_EQ(radii, std::vector<double>({2.0, 3.0}));
  int visited = 0;
  // The first call makes visited 1, and 1 < 1 is false, so the visit ends there with the second
  // circle unseen and reports false.
  EXPECT_FALSE(visitModelSpaceEntities(m_pDb, [&visited](OdDbEntity*) { return ++visited < 1; }));
  EXPECT_EQ(visited, 1);
  EXPECT_FALSE(visitModelSpaceEntities(nullptr, [](OdDbEntity*) { return true; }));
}

} // namespace

// A property path split at its first slash into its category and the rest.
TEST(OdPropBasePath, TheFirstSlashSplitsTheCategoryFromTheRest)
{
  struct Case
  {
    const wchar_t* path;
    const wchar_t* category;
    const wchar_t* rest;
  };
  const Case cases[] = {
    {L"Params/CLP_Elevation", L"Params", L"CLP_Elevation"},
    {L"Entity/XElements/2/Angle", L"Entity", L"XElements/2/Angle"},
    {L"Elevation", L"Elevation", L""},
    {L"/Elevation", L"", L"Elevation"},
    {L"Params/", L"Params", L""},
    {L"", L"", L""},
  };
  // Later slashes stay in the rest: "Entity/XElements/2/Angle" gives "Entity" and
  // "XElements/2/Angle". Without a slash the whole path is the category, so "Params" and "Params/"
  // would split alike. A leading slash gives an empty category.
  for (const Case& c : cases)
  {
    const OdString path(c.path);
    OdString category, rest;
    OdPropBase::splitAtFirstSlash(path, category, rest);
    EXPECT_EQ(category, OdString(c.category)) << path.toQString().toStdString();
    EXPECT_EQ(rest, OdString(c.rest)) << path.toQString().toStdString();
  }
}
