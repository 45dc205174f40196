// The property model as its users drive it: descriptions loaded into the
// item tree, refills that keep items, the current sub-selection's row, the
// option readers in both vocabularies, and edits through setData.
#include "OdqPropertyModel.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "IkvnPropSystem.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"

#include <QDomElement>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QMimeData>

#include "kvnLiveDrops.h"
#include "OdqPropertyTitleLable.h"

#include <QDropEvent>
#include <QObject>
#include <QRegularExpression>

#include <memory>

namespace {

// Drives an OdqPropertyModel directly: the fixture registers a recording console and a stub
// property system as services, makes a metric drawing the current document and installs a callback
// in the place of the property source. Tests load XML with loadXml, look rows up by slash-joined
// paths, and check items, roles and flags. Edits, drops and tree or grid selections leave the
// model through the callback, so m_sent shows what the source heard, while messages to the user
// land in the console's lines. Whatever a load has to see, such as the sub-selection text or the
// current document, is set before loadXml.
class TestConsole : public kvnFakeConsole
{
public:
  QStringList lines;
  // The pointer current is an inherited member, so a test changes the current document by
  // assigning it and needs no further call.
  OdRxObject* currentDatabase() const override { return current; }
  // Texts are kept in order of arrival, which lets a test read the message of its latest load with
  // lines.last(). The int argument is ignored.
  void printLine(const OdString& text, int) override { lines << text.toQString(); }
};

// A property system whose current sub-selection has a fixed text.
class TestPropSystem : public QObject, public IkvnPropSystem
{
  Q_OBJECT
  Q_INTERFACES(IkvnPropSystem)

public:
  // An empty text means that there is no sub-selection. Both currentSubentPart and subentPathText
  // read this field, so one assignment changes the two answers together.
  QString currentText;
  void refreshPalette(OdRxObject*) override {}
  OdDbSelectionSetPtr paletteSelection(int) override { return OdDbSelectionSetPtr(); }
  // The path pushed here carries nothing; it only makes the array non-empty, because the text to
  // compare comes from subentPathText. With currentText "1F_1_0" the array has one element, with
  // an empty text it has none.
  OdDbFullSubentPathArray currentSubentPart(OdRxObject*) override
  {
    OdDbFullSubentPathArray parts;
    if (!currentText.isEmpty())
      parts.push_back(OdDbFullSubentPath());
    return parts;
  }
  QString subentPathText(const OdDbFullSubentPath&) const override { return currentText; }
  QString objectKindName(const OdDbObjectId&, bool) const override { return QString(); }
  OdDbFullSubentPath hotGripPathOf(OdRxObject*) const override { return OdDbFullSubentPath(); }
  QString hotGripText(const OdDbFullSubentPath&) const override { return QString(); }
  IkvnValueConverterRegistry* valueConverters() override { return nullptr; }
};

// Tests lean on the details of this text. The X row comes before the element of its ancestor
// Geometry, Min holds the semicolon that separates stored attributes, ButtonText holds an equals
// sign, and Hidden="True" differs from "true" in its case alone. Changing, adding or moving a row
// changes row counts and stored strings that are expected below.
const char* const kCircle = R"(<Properties>
  <Property Path="" Name="General" Type="category" VisibleName="General"/>
  <Property Path="General" Name="Layer" Type="layer" Value="0" Comment="The layer"/>
  <Property Path="General" Name="Radius" Type="distance" Value="2.5" Step="0.5" Min="0;1"/>
  <Property Path="General" Name="Count" Type="int" Value="3" MinWidth="40" ButtonText="x=y"/>
  <Property Path="General" Name="Secret" Value="s" Hidden="true"/>
  <Property Path="General" Name="Shown" Value="s" Hidden="True" Enabled="no"/>
  <Property Path="General" Name="Old" Value="o" Skip="true"/>
  <Property Path="General/Radius" Name="Unit" Value="m" InlineWithParent="true"/>
  <Property Path="Geometry/Center" Name="X" Type="x" Value="1" SubEntPath="1F_1_0" ReadOnly="true"/>
  <Property Path="" Name="Geometry" Type="category"/>
</Properties>)";

class PropertyModelTest : public kvnModuleTest
{
protected:
  // The platform has to run before app() is used and the drawing is created, so startPlatform
  // comes first. The metric drawing matters later: it is why a radius of 2.5 reads "2.5 mm".
  void SetUp() override
  {
    startPlatform();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->registerService(QStringLiteral("kvn.IPropSystem"), &m_props);
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb.get();
    // The edit is recorded before the answer is given, so a refused edit is in m_sent too.
    // m_accept is read at each call, which lets a test load and edit first and switch to refusal
    // afterwards.
    m_model.setSetValueCallback([this](OdqPropSourceData*, const QString& path, const QString& value) {
      m_sent.append(path + QLatin1Char('=') + value);
      return m_accept;
    });
  }
  // Undoes SetUp while the fixture's members still exist: services are taken out before the
  // objects behind them are destroyed, and the platform stops last.
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IPropSystem"), &m_props);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    // The question is static and so outlives the fixture. The layer test installs a lambda that
    // captures a loop variable by reference, and a later test must not be able to call it.
    OdqPropertyModel::setLayerNameQuestion(nullptr);
    // Members are destroyed only after TearDown has returned, when the platform is already
    // stopped, so the drawing is released by hand here.
    m_pDb = nullptr;
    stopPlatform();
  }

  // Gives nullptr for a path without a row, which the tests use to show that a row was skipped or
  // dropped.
  OdqPropertyItem* item(const char* path) const
  {
    return m_model.itemOf(m_model.indexForPath(QString::fromLatin1(path)));
  }
  // indexForPath answers with the name cell, and values are in column 1 of the same row. For an
  // unknown path the result is an invalid index again, since a sibling of an invalid index is
  // invalid.
  QModelIndex value(const char* path) const
  {
    const QModelIndex idx = m_model.indexForPath(QString::fromLatin1(path));
    return idx.sibling(idx.row(), 1);
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
  TestConsole m_console;
  TestPropSystem m_props;
  // Declared after the console and the property system, so it is destroyed before them.
  OdqPropertyModel m_model{QStringLiteral("Palette")};
  // One "path=value" entry for each call of the callback, in order. Tests clear it between steps
  // to see what a single edit sent.
  QStringList m_sent;
  bool m_accept = true;
};

TEST_F(PropertyModelTest, DescriptionsBecomeATreeOfItemsByTheirPaths)
{
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  const QModelIndex root = m_model.rootIndex();
  // Geometry is named twice, by the path of X and by its own element, yet gives one row. Together
  // with General that makes two.
  ASSERT_EQ(m_model.rowCount(root), 2);
  EXPECT_EQ(m_model.index(0, 0, root).data().toString(), QStringLiteral("General"));
  EXPECT_EQ(m_model.index(1, 0, root).data().toString(), QStringLiteral("Geometry")) << "created by its child first";
  EXPECT_EQ(m_model.rowCount(m_model.indexForPath(QStringLiteral("Geometry"))), 1);

  OdqPropertyItem* radius = item("General/Radius");
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->type, OdqPropKind::Distance);
  // The attributes are stored as one string with lower-case names and a semicolon on both sides of
  // every entry; Path, Name and Value are not in it. A semicolon inside a value would cut the
  // entry in two, so it is dropped: Min="0;1" becomes min=01.
  EXPECT_EQ(radius->attributes, QStringLiteral(";min=01;step=0.5;type=distance;"));
  // Levels count from the rows directly under the root as 0: General is 0, Radius is 1, and the
  // root itself is -1.
  EXPECT_EQ(propertyLevel(m_model.indexForPath(QStringLiteral("General/Radius"))), 1);
  EXPECT_EQ(propertyLevel(root), -1);
  // An inline row sits beside its parent, not under it.
  ASSERT_NE(item("General/Radius/Unit"), nullptr);
  // The path still runs through Radius, so the row is looked up as General/Radius/Unit, but its
  // item hangs on General. Path depth and item depth therefore differ for inline rows.
  EXPECT_EQ(item("General/Radius/Unit")->parent.toStrongRef().data(), item("General"));
  EXPECT_TRUE(radius->children.isEmpty());

  EXPECT_TRUE(item("General/Secret")->hidden);
  EXPECT_FALSE(item("General/Shown")->hidden) << "only the exact text true hides";
  EXPECT_TRUE(item("General/Shown")->enabled) << "only empty, 0 and false disable";
  EXPECT_EQ(item("General/Old"), nullptr) << "skipped elements give no row";
  // Row 0 of General is Layer, its first element, and the tooltip is the Comment attribute.
  EXPECT_EQ(m_model.index(0, 0, m_model.indexForPath(QStringLiteral("General"))).data(Qt::ToolTipRole).toString(),
            QStringLiteral("The layer"));
  EXPECT_EQ(item("General/Count")->columnText(0), QStringLiteral("Count")) << "without VisibleName the Name shows";

  // Flags: values are editable unless the row is read-only; categories never.
  EXPECT_TRUE(m_model.flags(value("General/Radius")) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.flags(m_model.indexForPath(QStringLiteral("General/Radius"))) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.flags(value("Geometry/Center/X")) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.flags(value("General")) & Qt::ItemIsEditable);
  // MinWidth sets the width alone; the height of -1 leaves that side of the hint unset.
  EXPECT_EQ(value("General/Count").data(Qt::SizeHintRole).toSize(), QSize(40, -1));
}

TEST_F(PropertyModelTest, OddAndVeryDeepPathsStayBounded)
{
  // Builds a path of 5001 segments. An element this deep is left out as a whole and not cut short,
  // so not even its first segment d becomes a row, while the load itself still succeeds and the
  // other elements are read.
  QString deep = QStringLiteral("d");
  for (int i = 0; i < 5000; ++i)
    deep += QStringLiteral("/d");
  ASSERT_TRUE(m_model.loadXml(QStringLiteral("<Properties><Property Path='%1' Name='x'/>"
                                             "<Property Path='a//b' Name='c'/><Property Path='/' Name='e'/>"
                                             "<Property Path='' Name='ok' Value='1'/></Properties>").arg(deep)));
  EXPECT_EQ(m_model.indexForPath(deep + QStringLiteral("/x")), QModelIndex());
  EXPECT_EQ(m_model.indexForPath(QStringLiteral("d")), QModelIndex()) << "nothing of the deep path is made";
  ASSERT_FALSE(m_console.lines.isEmpty());
  EXPECT_TRUE(m_console.lines.last().contains(QStringLiteral("left out")));
  // Empty segments are kept as names. "a//b" makes a, a child with an empty name and then b, which
  // is why "a/" finds a row. The path "/" is two empty names, and joining e to it with one more
  // slash gives "//e".
  EXPECT_NE(item("a//b/c"), nullptr);
  EXPECT_NE(item("a/"), nullptr);
  EXPECT_NE(item("//e"), nullptr);
  EXPECT_EQ(value("ok").data().toString(), QStringLiteral("1"));
}

TEST_F(PropertyModelTest, OptionReadersAnswerInBothVocabularies)
{
  // The element has no Path attribute at all and lands directly under the root, as with an empty
  // one.
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(
    "<Properties><Property Name='Row' Step='0.5' Image_Size='32' Big='12345678901' Num='2.9' Word='x'/></Properties>")));
  const QModelIndex row = m_model.indexForPath(QStringLiteral("Row"));
  bool found = false;
  // Names are compared without regard to case: the description says Step and the caller asks for
  // STEP.
  EXPECT_EQ(indexAttribute(row, QStringLiteral("STEP"), QString(), &found), QStringLiteral("0.5"));
  EXPECT_TRUE(found);
  EXPECT_EQ(optionOfIndex(row, QStringLiteral("step")), indexAttribute(row, QStringLiteral("step")));
  // "size" is the tail of the stored name image_size. A plain search for the text would find it
  // and answer 32, so the match has to start at the beginning of a name.
  EXPECT_EQ(m_model.itemOf(row)->option(QStringLiteral("size"), QStringLiteral("none"), &found), QStringLiteral("none"));
  EXPECT_FALSE(found) << "a name matches only as a whole";
  EXPECT_DOUBLE_EQ(realAttribute(row, QStringLiteral("step"), 1.0), 0.5);
  // The text 2.9 is read as a number and cut to 2, not rounded to 3. A text that is no number
  // gives the caller's default, here 7.
  EXPECT_EQ(intAttribute(row, QStringLiteral("num"), 0), 2);
  EXPECT_EQ(intAttribute(row, QStringLiteral("word"), 7), 7);
  // 12345678901 is beyond the 32-bit limit of 2147483647, so it comes back whole only if the
  // reader does not go through int.
  EXPECT_EQ(int64Attribute(row, QStringLiteral("big"), 0), 12345678901LL);
  EXPECT_EQ(int64Attribute(row, QStringLiteral("missing"), -4), -4);
  // An invalid index has no options, so the default comes back and callers need no check of their
  // own.
  EXPECT_EQ(intAttribute(QModelIndex(), QStringLiteral("step"), 9), 9);
  // Two functions turn a type name into a kind, and they have to agree. The different spelling
  // shows that case does not matter here either.
  EXPECT_EQ(OdqPropertyModel::kindFromType(QStringLiteral("Distance")), OdqXmlUtils::typeCodeOf(QStringLiteral("distance")));
  EXPECT_EQ(variantToColor(QVariant(QColor(Qt::red))), QColor(Qt::red));
  // A plain number is not taken for a colour; the result is an invalid QColor, which callers can
  // test for.
  EXPECT_FALSE(variantToColor(QVariant(12)).isValid());
}

// An "expanded" option of true answers before the remembered state; without
// it the remembered state decides, and an index without an item is the root's.
TEST_F(PropertyModelTest, ExpansionAsksTheOptionFirstAndTheRootStandsForAnIndexWithoutAnItem)
{
  // The option is matched in any case, so TRUE counts. That differs from Hidden, where only the
  // exact text "true" works.
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8("<Properties>"
                                                "<Property Name='Upper' Type='category' expanded='TRUE'/>"
                                                "<Property Name='Closed' Type='category' expanded='false'/>"
                                                "<Property Name='Plain' Type='category'/>"
                                                "</Properties>")));
  const QModelIndex upper = m_model.indexForPath(QStringLiteral("Upper"));
  const QModelIndex closed = m_model.indexForPath(QStringLiteral("Closed"));
  const QModelIndex plain = m_model.indexForPath(QStringLiteral("Plain"));
  // The second argument says whether the expanded option is asked. With false, only what
  // expanded() and collapsed() have recorded decides.
  EXPECT_FALSE(m_model.isExpanded(plain, true)) << "never touched, no option";
  // All three rows are collapsed first, so a true after this point can only come from the option
  // or from a later call of expanded().
  for (const QModelIndex& row : {upper, closed, plain})
    m_model.collapsed(row);
  EXPECT_TRUE(m_model.isExpanded(upper, true)) << "the option wins over the remembered state";
  EXPECT_FALSE(m_model.isExpanded(upper, false));
  m_model.expanded(closed);
  EXPECT_TRUE(m_model.isExpanded(closed, true)) << "\"false\" leaves it to the remembered state";
  EXPECT_FALSE(m_model.isExpanded(plain, true));

  EXPECT_FALSE(m_model.isExpanded(QModelIndex(), false));
  EXPECT_FALSE(m_model.remembersExpansion(QModelIndex()));
  // An invalid index and rootIndex() share one record: what is expanded through the first is seen
  // through the second, and collapsing undoes it for both.
  m_model.expanded(QModelIndex());
  EXPECT_TRUE(m_model.isExpanded(QModelIndex(), false)) << "recorded under the root's key";
  EXPECT_TRUE(m_model.isExpanded(m_model.rootIndex(), false));
  m_model.collapsed(QModelIndex());
  EXPECT_FALSE(m_model.isExpanded(m_model.rootIndex(), false));
  OdqPropertyModel other{QStringLiteral("Other")};
  EXPECT_FALSE(m_model.isExpanded(other.rootIndex(), true)) << "another model's index";
}

TEST_F(PropertyModelTest, RefillsKeepTheItemsOfPathsStillDescribedAndDropTheOthers)
{
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  // The address is kept to be compared after the second load. The same pointer with a new text
  // shows that the item was filled again in place and not replaced.
  OdqPropertyItem* radius = item("General/Radius");
  OdqPropertyItem* layer = item("General/Layer");
  QString smaller = QString::fromUtf8(kCircle);
  smaller.replace(QStringLiteral("Value=\"2.5\""), QStringLiteral("Value=\"3\""));
  smaller.remove(QRegularExpression(QStringLiteral("<Property Path=\"General\" Name=\"Layer\"[^>]*/>")));
  // Takes out X, the only element below Geometry/Center. Center never had an element of its own
  // and existed only to carry X, so it vanishes too, while Geometry is still described and stays.
  smaller.remove(QRegularExpression(QStringLiteral("<Property Path=\"Geometry/Center\"[^>]*/>")));
  ASSERT_TRUE(m_model.loadXml(smaller));
  EXPECT_EQ(item("General/Radius"), radius) << "the same item, read again";
  EXPECT_EQ(radius->columnText(1), QStringLiteral("3"));
  EXPECT_EQ(item("General/Layer"), nullptr);
  EXPECT_EQ(item("Geometry/Center"), nullptr) << "a row below a vanished path goes with it";
  EXPECT_NE(item("Geometry"), nullptr);
  (void)layer;
  // The first load gave General six rows: Layer, Radius, Count, Secret, Shown and the inline Unit.
  // Without Layer five are left; the hidden Secret counts, the skipped Old never did.
  EXPECT_EQ(m_model.rowCount(m_model.indexForPath(QStringLiteral("General"))), 5);

  // A broken description changes nothing and says why.
  EXPECT_FALSE(m_model.loadXml(QStringLiteral("<Properties><Property Name='a'></Properties>")));
  EXPECT_EQ(item("General/Radius"), radius);
  ASSERT_FALSE(m_console.lines.isEmpty());
  EXPECT_TRUE(m_console.lines.last().contains(QStringLiteral(" - at line 1 column")));
}

TEST_F(PropertyModelTest, TheRowOfTheCurrentSubSelectionIsCurrent)
{
  // Set before the load because rows are matched while they are filled. X carries
  // SubEntPath="1F_1_0", which equals the text the property system gives for its one path; Radius
  // has no such attribute.
  m_props.currentText = QStringLiteral("1F_1_0");
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  EXPECT_TRUE(item("Geometry/Center/X")->isCurrent);
  EXPECT_FALSE(item("General/Radius")->isCurrent);

  // Another kind of document than a drawing has no sub-selection: no match, no error.
  m_console.current = &m_services;
  // The sub-selection text is still "1F_1_0" at this point, so if X is not current in this model,
  // the reason is the kind of the document and not a missing text.
  OdqPropertyModel other(QStringLiteral("other"));
  EXPECT_TRUE(other.loadXml(QString::fromUtf8(kCircle)));
  EXPECT_FALSE(other.itemOf(other.indexForPath(QStringLiteral("Geometry/Center/X")))->isCurrent);
}

TEST_F(PropertyModelTest, EditsReachTheSourceOnceAndRefusalsLeaveTheOldText)
{
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  // The display text adds the unit, while the edit role, checked below, gives the bare number. An
  // editor must start from the latter, or the unit would come back as part of the value.
  EXPECT_EQ(value("General/Radius").data().toString(), QStringLiteral("2.5 mm")) << "the drawing's units";

  EXPECT_TRUE(m_model.setData(value("General/Radius"), QStringLiteral("4")));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("General/Radius=4")});
  EXPECT_EQ(value("General/Radius").data(Qt::EditRole).toString(), QStringLiteral("4"));

  m_sent.clear();
  // The new text is compared with the stored 4 before the callback is reached. An unchanged value
  // counts as success, so the result is still true.
  EXPECT_TRUE(m_model.setData(value("General/Radius"), QStringLiteral("4")));
  EXPECT_TRUE(m_sent.isEmpty()) << "an unchanged text calls nothing";

  // Not a number: the source gets its old value again.
  m_model.setData(value("General/Count"), QStringLiteral("12 m"));
  // Count is an int row that holds 3, and "12 m" is no whole number. The typed text goes nowhere;
  // the callback hears the old 3 instead, and the row keeps it.
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("General/Count=3")});
  EXPECT_EQ(value("General/Count").data(Qt::EditRole).toString(), QStringLiteral("3"));

  // The source refuses: the row keeps what the source has.
  m_sent.clear();
  m_accept = false;
  // The callback records -1 and then returns false. The model takes over a new text only after a
  // true, so the 4 of the first edit is still there.
  EXPECT_FALSE(m_model.setData(value("General/Radius"), QStringLiteral("-1")));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("General/Radius=-1")});
  EXPECT_EQ(value("General/Radius").data(Qt::EditRole).toString(), QStringLiteral("4"));
}

TEST_F(PropertyModelTest, ANewLayerFromAddIsCheckedBeforeItJoinsTheDrawing)
{
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject();
  const OdUInt32 before = layers->numRecords();
  // Closes the table again. It is open for reading through this pointer, and a new layer can only
  // be added when the table can be opened for writing.
  layers = nullptr;
  struct Case { const char* typed; bool added; };
  // The order matters, because all cases share one drawing. An empty name, the layer 0 that is
  // already there and a name with a forbidden character are refused, then Walls is added. WALLS
  // fails only because Walls joined just before it, as layer names ignore case.
  const Case cases[] = {{"", false}, {"0", false}, {"a<b", false}, {"Walls", true}, {"WALLS", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed);
    m_sent.clear();
    // Answers the question for a name in the place of the user. It is set anew in each round
    // because the lambda refers to that round's case.
    OdqPropertyModel::setLayerNameQuestion([&c]() { return QString::fromLatin1(c.typed); });
    // Choosing the list's entry for adding is an ordinary setData with a special text; the model
    // then asks for the name and sends that name, not the entry's text.
    const bool result = m_model.setData(value("General/Layer"), OdqPropertyModel::addEntryText());
    EXPECT_EQ(result, c.added);
    EXPECT_EQ(m_sent, c.added ? QStringList{QStringLiteral("General/Layer=Walls")} : QStringList());
  }
  layers = m_pDb->getLayerTableId().safeOpenObject();
  // Five names were typed and one record was added, so a refused name leaves nothing behind in the
  // drawing.
  EXPECT_EQ(layers->numRecords(), before + 1);
  EXPECT_TRUE(layers->has(OD_T("Walls")));
}

TEST_F(PropertyModelTest, PictureRowsOfPaletteCategoriesShowAndHideWithoutReachingTheSource)
{
  const QString picture = QStringLiteral(":/xmlstore-tests/none.png");
  ASSERT_TRUE(m_model.loadXml(QStringLiteral(
    "<Properties><Property Name='P' Type='palette'/><Property Path='P' Name='Cat' Type='category' Image='%1'/>"
    "<Property Path='P/Cat' Name='v' Value='1'/></Properties>").arg(picture)));
  const QModelIndex cat = m_model.indexForPath(QStringLiteral("P/Cat"));
  // The Image attribute of a category in a palette gives one more row after the described ones: v
  // is row 0 and the picture is row 1.
  ASSERT_EQ(m_model.rowCount(cat), 2);
  const QModelIndex pictureRow = m_model.index(1, 0, cat);
  EXPECT_EQ(m_model.kindOf(pictureRow), OdqPropKind::Image);
  EXPECT_EQ(pictureRow.sibling(1, 1).data(Qt::DecorationRole).toString(), picture);
  EXPECT_EQ(cat.data(Qt::UserRole).toInt(), int(Qt::Checked));
  EXPECT_TRUE(m_model.flags(cat) & Qt::ItemIsUserCheckable);

  // Under the user role a category's check state says whether its picture row is shown. Unchecking
  // takes that row out of the model, so the count falls from 2 to 1.
  EXPECT_TRUE(m_model.setData(cat, int(Qt::Unchecked), Qt::UserRole));
  EXPECT_EQ(m_model.rowCount(cat), 1);
  EXPECT_EQ(cat.data(Qt::UserRole).toInt(), int(Qt::Unchecked));
  // A refill with the same picture keeps it hidden; the source heard nothing.
  ASSERT_TRUE(m_model.loadXml(QString()));
  EXPECT_EQ(m_model.rowCount(cat), 1);
  EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(PropertyModelTest, RowsAnswerTheirRoles)
{
  ASSERT_TRUE(m_model.loadXml(QStringLiteral(
    "<Properties><Property Name='c1' Type='colorref' Value='255'/><Property Name='c2' Type='colorref' Value='4278255360'/>"
    "<Property Name='c3' Type='colorref' Value='0xADADAD'/><Property Name='c4' Type='colorref' Value='0x019801'/>"
    "<Property Name='b' Type='bool' Value='true'/><Property Name='n' Type='boolnamed' Value='' ButtonText='Go'/>"
    "<Property Name='m' Type='boolnamed' Value=''/><Property Name='w' Value='*VARIES*'/>"
    "<Property Name='s' Type='distance' Value='3' Suffix='Kg'/></Properties>")));
  auto cell = [this](const char* name) { return value(name); };
  // A colorref has red in its lowest byte, so 255 is pure red and not blue.
  EXPECT_EQ(cell("c1").data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  // 4278255360 is 0xFF00FF00. Without its top byte 0x00FF00 is left, with only the green byte set.
  EXPECT_EQ(cell("c2").data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0)) << "the top byte is no part of it";
  // Stored values are hexadecimal (the built-in options, every colour set through the services).
  EXPECT_EQ(cell("c3").data(Qt::BackgroundRole).value<QColor>(), QColor(0xAD, 0xAD, 0xAD));
  // Both hexadecimal samples read the same from either end, byte by byte, so they check that the
  // 0x form is understood; the order of the bytes is checked by c1.
  EXPECT_EQ(cell("c4").data(Qt::BackgroundRole).value<QColor>(), QColor(0x01, 0x98, 0x01));
  // A colour cell answers with its background alone and gives no display text.
  EXPECT_FALSE(cell("c1").data().isValid());
  EXPECT_EQ(cell("b").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // A bool is switched through its check mark, so the cell is checkable and opens no editor.
  EXPECT_FALSE(m_model.flags(cell("b")) & Qt::ItemIsEditable);
  EXPECT_TRUE(m_model.flags(cell("b")) & Qt::ItemIsUserCheckable);
  // With a ButtonText the cell shows the row's own name, here "n"; without one, as in m, it shows
  // an empty text.
  EXPECT_EQ(cell("n").data().toString(), QStringLiteral("n"));
  EXPECT_EQ(cell("m").data().toString(), QString());
  EXPECT_EQ(cell("w").data().toString(), variesText());
  // The row's own suffix takes the place of the drawing's unit and is shown in lower case, so 3
  // with Kg reads "3 kg" and not "3 mm".
  EXPECT_EQ(cell("s").data().toString(), QStringLiteral("3 kg"));
  EXPECT_EQ(m_model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));

  // A check of a bool reaches the source as text.
  EXPECT_TRUE(m_model.setData(cell("b"), int(Qt::Unchecked), Qt::CheckStateRole));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("b=false")});
}

// Hears the row-changed topic as the property system does.
class RowListener : public QObject
{
  Q_OBJECT

public:
  QStringList heard;
  // Q_INVOKABLE makes the method callable by name through the meta-object. Only the second
  // argument is kept, which carries the sub-entity path of the row.
  Q_INVOKABLE void refresh(const QString&, const QString& data) { heard << data; }
};

// The pictures rows show: a colour its swatch, a row's picture at its row's
// size, a tree's rows the names of theirs (the tree page loads them).
TEST_F(PropertyModelTest, ColoursShowTheirSwatchAndPicturesTheirRowsSize)
{
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("yew.png"));
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(path));
  ASSERT_TRUE(m_model.loadXml(QStringLiteral(
    R"(<Properties><Property Name="c" Type="odcolor" Value="red"/><Property Name="v" Type="odcolor" Value="%2"/>
       <Property Name="p" Value="yew" Image="%1" image_size="16"/><Property Name="t" Type="tree"/>
       <Property Path="t" Name="Yew" Value="" Image="%1"/></Properties>)").arg(path, variesText())));
  const QIcon swatch = value("c").data(Qt::DecorationRole).value<QIcon>();
  ASSERT_FALSE(swatch.isNull());
  // Pixel (7, 7) is in the middle of the 14 by 14 swatch, so a frame around its edge would not
  // disturb the check.
  EXPECT_EQ(QColor(swatch.pixmap(14, 14).toImage().pixel(7, 7)), QColor(Qt::red));
  EXPECT_FALSE(value("v").data(Qt::DecorationRole).isValid()) << "several colours: no swatch";
  // The file is 32 by 32 and image_size asks for 16, so the picture comes back scaled.
  EXPECT_EQ(value("p").data(Qt::DecorationRole).value<QImage>().size(), QSize(16, 16));
  EXPECT_EQ(m_model.indexForPath(QStringLiteral("t/Yew")).data(Qt::DecorationRole).toString(), path);
}

TEST_F(PropertyModelTest, TheCurrentRowIsBroadcastOnceAndTreesAndGridsTellTheSource)
{
  ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kCircle)));
  RowListener listener;
  // The topic is itself a service name: whoever is registered under it hears the message.
  const QString topic = QStringLiteral("<event-refresh:props_row_changed>");
  app()->registerService(topic, &listener);
  m_model.currentChanged(value("Geometry/Center/X"));
  m_model.currentChanged(value("Geometry/Center/X"));
  m_model.currentChanged(value("General/Layer"));
  EXPECT_EQ(listener.heard, QStringList{QStringLiteral("1F_1_0")}) << "once, and none for a row without one";

  m_model.currentTreeItemKeyChanged(QStringLiteral("General/Layer"));
  // A key without a row is passed on unchanged, so the source has to cope with paths that the
  // model does not know.
  m_model.currentTreeItemKeyChanged(QStringLiteral("No/Such"));
  QTreeWidgetItem treeItem;
  treeItem.setData(0, Qt::UserRole, QStringLiteral("General/Radius"));
  m_model.currentTreeItemChanged(&treeItem);
  // The cell's path is General/Radius/Unit, but the source hears General/Radius, one segment up.
  m_model.currentGridRowChanged(value("General/Radius/Unit"));
  EXPECT_EQ(m_sent, (QStringList{QStringLiteral("General/Layer=<setCurrent>"), QStringLiteral("No/Such=<setCurrent>"),
                                 QStringLiteral("General/Radius=<setCurrent>"),
                                 QStringLiteral("General/Radius=<setCurrent>")}))
    << "a grid cell names its grid row";
  // The listener is a local object, so its registration has to end before it is destroyed at the
  // end of the test.
  app()->unregisterService(topic, &listener);
}

TEST_F(PropertyModelTest, ADropReachesTheSourceAsAHandleThatLivesOnlyDuringTheDrop)
{
  const QString text = QString::fromUtf8(kCircle).replace(
    QStringLiteral("Name=\"Count\" Type=\"int\""), QStringLiteral("Name=\"Count\" drop_mimedata=\"text/x-plant\" Type=\"string\""));
  ASSERT_TRUE(m_model.loadXml(text));
  const QModelIndex count = value("General/Count");
  QMimeData plant;
  plant.setData(QStringLiteral("text/x-plant"), "yew");
  QMimeData other;
  other.setText(QStringLiteral("x"));
  QByteArray during;
  // Replaces the fixture's callback. The value has the form drop_data, action, handle, joined by
  // colons; only the first two parts are recorded, so the expected text does not depend on the
  // handle. The handle is looked up inside the callback because it names the live data only while
  // the drop runs.
  m_model.setSetValueCallback([&](OdqPropSourceData*, const QString& path, const QString& value) {
    m_sent << path + QLatin1Char('=') + value.section(QLatin1Char(':'), 0, 1);
    if (const QMimeData* data = kvnLiveDrops::mimeData(kvnLiveDrops::handleOf(value)))
      during = data->data(QStringLiteral("text/x-plant"));
    return true;
  });
  // A drop needs a row with drop_mimedata and data in that format. The first call fails for its
  // format, the second because the Layer row accepts none.
  EXPECT_FALSE(m_model.canDropMimeData(&other, Qt::CopyAction, -1, -1, count));
  EXPECT_FALSE(m_model.canDropMimeData(&plant, Qt::CopyAction, -1, -1, value("General/Layer")));
  // An ignored drop counts as handled and returns true, a link returns false, and neither reaches
  // the source.
  EXPECT_TRUE(m_model.dropMimeData(&plant, Qt::IgnoreAction, -1, -1, count));
  EXPECT_FALSE(m_model.dropMimeData(&plant, Qt::LinkAction, -1, -1, count));
  EXPECT_TRUE(m_sent.isEmpty());
  EXPECT_TRUE(m_model.dropMimeData(&plant, Qt::MoveAction, -1, -1, count));
  // The number is the Qt drop action: Move is 2, and a copy would send 1.
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("General/Count=drop_data:2")});
  EXPECT_EQ(during, QByteArray("yew"));
}

TEST_F(PropertyModelTest, ADragCarriesTheDragTextsOfItsRowsInAStream)
{
  const QString text = QString::fromUtf8(kCircle).replace(
    QStringLiteral("Name=\"Count\" Type=\"int\""), QStringLiteral("Name=\"Count\" drag_data=\"oak \u00e9\" Type=\"int\""));
  ASSERT_TRUE(m_model.loadXml(text));
  EXPECT_EQ(m_model.mimeTypes(), (QStringList{QStringLiteral("application/vnd.text.list"), QStringLiteral("text/plain")}));
  const QModelIndex count = m_model.indexForPath(QStringLiteral("General/Count"));
  const QModelIndex radius = m_model.indexForPath(QStringLiteral("General/Radius"));
  EXPECT_TRUE(m_model.flags(count) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(m_model.flags(radius) & Qt::ItemIsDragEnabled);

  // mimeData hands its result to the caller, so a unique_ptr takes it. Radius has no drag_data and
  // adds nothing to the stream.
  std::unique_ptr<QMimeData> one(m_model.mimeData({radius, count}));
  EXPECT_EQ(OdqPropertyModel::dragTexts(one.get()), QStringList{QStringLiteral("oak \u00e9")});
  // A row dragged with both its columns writes its text twice.
  std::unique_ptr<QMimeData> both(m_model.mimeData({count, count.sibling(count.row(), 1)}));
  EXPECT_EQ(OdqPropertyModel::dragTexts(both.get()).size(), 2);
  // Nothing to drag: the format is there, empty.
  std::unique_ptr<QMimeData> none(m_model.mimeData({radius}));
  EXPECT_TRUE(none->hasFormat(QStringLiteral("text/plain")));
  EXPECT_TRUE(OdqPropertyModel::dragTexts(none.get()).isEmpty());

  // Payloads of other programs: a cut string, an odd length, a huge length.
  QByteArray cut = both->data(QStringLiteral("text/plain"));
  // The payload holds two strings; without its last three bytes the second one is incomplete,
  // while the first can still be read whole.
  cut.chop(3);
  // The size is given because the literal contains a null byte, at which a constructor without a
  // size would stop.
  QByteArray huge("\x7f\xff\xff\xfe\0a", 6);
  for (const QByteArray& bytes : {cut, QByteArray("\0\0\0\x03" "abc", 7), huge})
  {
    QMimeData foreign;
    foreign.setData(QStringLiteral("text/plain"), bytes);
    // One text is allowed because the cut payload still begins with a whole one. What counts is
    // that reading ends in an orderly way and does not make up further texts.
    EXPECT_LE(OdqPropertyModel::dragTexts(&foreign).size(), 1);
  }
}

TEST_F(PropertyModelTest, ATitleLabelDropGoesThroughTheConsoleWithQuotedWords)
{
  const QString text = QString::fromUtf8(kCircle).replace(
    QStringLiteral("Name=\"Count\" Type=\"int\""),
    QStringLiteral("Name=\"Co\"\"unt\" drop_mimedata=\"text/x-plant\" Type=\"string\""));
  // A key with a double quote in it: the description's own escaping.
  const QString escaped = QString(text).replace(QStringLiteral("Co\"\"unt"), QStringLiteral("Co&quot;unt"));
  ASSERT_TRUE(m_model.loadXml(escaped));
  // After parsing, the name holds one double quote, so the path used for the lookup has one as
  // well.
  const QModelIndex row = m_model.indexForPath(QStringLiteral("General/Co\"unt"));
  ASSERT_TRUE(row.isValid());
  // dropEvent is protected in QWidget. This local subclass opens it, so the test can deliver a
  // drop without a real drag.
  struct DropTitle : OdqPropertyTitleLable
  {
    using OdqPropertyTitleLable::OdqPropertyTitleLable;
    void drop(QDropEvent* event) { dropEvent(event); }
  } title(row);
  EXPECT_TRUE(title.acceptDrops());
  QMimeData plant;
  plant.setData(QStringLiteral("text/x-plant"), "yew");
  QDropEvent link(QPointF(1, 1), Qt::LinkAction, &plant, Qt::LeftButton, Qt::NoModifier);
  title.drop(&link);
  EXPECT_EQ(m_console.calls, 0) << "link is no drop action here";
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &plant, Qt::LeftButton, Qt::NoModifier);
  title.drop(&drop);
  ASSERT_EQ(m_console.calls, 1);
  EXPECT_EQ(m_console.last.kind, kvnFakeConsole::Now);
  EXPECT_FALSE(m_console.last.echo);
  // Path and value are quoted words of one command line, so a quote inside the path is doubled:
  // Co"unt is written Co""unt. The 1 after drop_data is the copy action.
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("setprop \"General/Co\"\"unt\" \"drop_data:1:")))
    << m_console.last.text.toStdString();
  // The command may run later: the data is still there under the handle, the live drop is not.
  const QString value = m_console.last.text.section(QLatin1Char(' '), 2).remove(QLatin1Char('"'));
  const quint64 handle = kvnLiveDrops::handleOf(value);
  // The drop is over, so the handle no longer leads to the live QMimeData. The bytes were copied
  // under the same handle, which is what a command that runs later has to use.
  EXPECT_EQ(kvnLiveDrops::mimeData(handle), nullptr);
  EXPECT_EQ(kvnLiveDrops::copiedData(handle), QByteArray("yew"));
}

} // namespace

#include "OdqPropertyModelTests.moc"

TEST_F(PropertyModelTest, SeveralObjectsFillTheModelWithTheirMergedRows)
{
  // Describes two objects one after the other with the same paths: their layers agree, their radii
  // are 2 and 3.
  const QString two = QStringLiteral(
    "<Properties>"
    "<Property Path='' Name='Entity' Type='category' Filter='Circle'/>"
    "<Property Path='Entity' Name='General' Type='category'/>"
    "<Property Path='Entity/General' Name='Layer' Type='layer' Value='0'/>"
    "<Property Path='Entity/General' Name='Radius' Type='distance' Value='2'/>"
    "<Property Path='' Name='Entity' Type='category' Filter='Circle'/>"
    "<Property Path='Entity' Name='General' Type='category'/>"
    "<Property Path='Entity/General' Name='Layer' Type='layer' Value='0'/>"
    "<Property Path='Entity/General' Name='Radius' Type='distance' Value='3'/>"
    "</Properties>");
  OdqPropertyModel model(QStringLiteral("Merged"));
  // The rows of both objects are merged under the category Merged, and the objects' own category
  // Entity is left out of the tree.
  ASSERT_TRUE(model.loadXml(two, QStringLiteral("Merged"), QString(), QStringLiteral("Entity")));
  OdqPropertyItem* layer = model.itemOf(model.indexForPath(QStringLiteral("Merged/General/Layer")));
  OdqPropertyItem* radius = model.itemOf(model.indexForPath(QStringLiteral("Merged/General/Radius")));
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(radius, nullptr);
  EXPECT_FALSE(layer->varies);
  EXPECT_EQ(layer->columnText(1), QStringLiteral("0"));
  EXPECT_TRUE(radius->varies);
  // The differing values are kept in one attribute, each with a colon before it and the later
  // object's first: 2 and then 3 give ":3:2".
  EXPECT_EQ(radius->attribute(QStringLiteral("Values")), QStringLiteral(":3:2"));
  EXPECT_EQ(model.itemOf(model.indexForPath(QStringLiteral("Entity/General/Layer"))), nullptr)
    << "the objects' own rows are not shown";
  // A filter on a class no object has: only the empty category.
  ASSERT_TRUE(model.fill(QStringLiteral("Line"), QString(), QStringLiteral("Entity")));
  EXPECT_EQ(model.itemOf(model.indexForPath(QStringLiteral("Merged/General/Layer"))), nullptr);
}
