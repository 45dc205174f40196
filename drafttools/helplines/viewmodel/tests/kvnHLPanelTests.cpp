// The help-line tool panel through its property operations: the description
// for kind masks and option values (parsed as XML), every edit with its
// action, the angle kind switch, the texts posted to the running prompt, the
// combo choices, and edits whose text does not read.
#include "kvnHLViewTestFixture.h"

#include "kvnHLPanel.h"
#include "kvnHLViewModel.h"

#include "IkvnConsole.h"

#include <QDomDocument>

#include <cmath>

namespace {

using namespace HL;

// The view model keeps angles in radians while the panel takes degrees, so the expected values are
// built from this: 90 typed becomes kPi / 2.
const double kPi = 3.14159265358979323846;

// Takes the place of the running prompt and keeps the texts the panel posts, in order.
class RecordingInput : public IkvnCommandInput
{
public:
  QStringList texts;
  void deliverInput(const QString& text) override { texts.append(text); }
};

// Hands out the address of its own member, so the context must live as long as a panel may post to
// it.
class RecordingContext : public IkvnCommandContext
{
public:
  RecordingInput input;
  IkvnCommandInput* commandInput() override { return &input; }
  void storeCommandResult(const OdVariant&) override {}
};

// The tests act on the panel only through the property source: they read its XML, set values by
// path and ask for choices. They then compare the view model or the drawing. The helpers below
// turn the XML into paths and elements.
class HLPanelTest : public HLViewTest
{
protected:
  // A panel on a fresh view model of the kind, bound to its own source.
  void make(OdUInt32 kind)
  {
    // A test may call make() repeatedly. The old source is bound to the old panel, so it goes
    // before the view model and panel are replaced.
    m_source.release();
    m_vm = std::make_unique<kvnHLViewModel>(m_db, kind, OD_T("hlpanel"));
    // The panel gets bare pointers to the view model and the context, so both members have to
    // outlive its use.
    m_panel = std::make_shared<CMagicPanel>(m_vm.get(), &m_context, m_db);
    m_source = ConfigurablePropBase::create(OdString(), nullptr, nullptr, nullptr, OdString());
    m_panel->bind(*m_source, m_panel);
  }
  void TearDown() override
  {
    // Taken down from the outside in: the source bound to the panel, the panel, then the view
    // model it points to. The base fixture comes last because all of them were made on m_db.
    m_source.release();
    m_panel.reset();
    m_vm.reset();
    HLViewTest::TearDown();
  }
  // "path/name" of every element, in order, with its attributes.
  QList<QPair<QString, QDomElement>> describe()
  {
    OdString xml;
    m_source->getPropertyValuesXml(xml);
    // The description is a run of sibling elements without a common parent, which is not a
    // well-formed document. The r element around it supplies the single root that setContent()
    // needs.
    EXPECT_TRUE(m_doc.setContent(QStringLiteral("<r>") + xml.toQString() + QStringLiteral("</r>")))
        << xml.toQString().toStdString();
    QList<QPair<QString, QDomElement>> out;
    // The elements are not nested. Their hierarchy is in the Path attribute, so one walk over the
    // siblings sees them all.
    for (QDomElement e = m_doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    {
      const QString path = e.attribute(QStringLiteral("Path"));
      // A top element has an empty Path and gives its name alone, "HLEditOptions". Path
      // "HLEditOptions" with name "HLEditToolbar" gives "HLEditOptions/HLEditToolbar".
      out.append({(path.isEmpty() ? QString() : path + QLatin1Char('/')) + e.attribute(QStringLiteral("Name")), e});
    }
    return out;
  }
  QStringList names()
  {
    QStringList out;
    for (const auto& item : describe())
      out.append(item.first);
    return out;
  }
  // Reads the description anew on each call, so it shows the options as they are now. A missing
  // path fails the test and gives a null element, whose attributes read as empty strings.
  QDomElement element(const QString& path)
  {
    for (const auto& item : describe())
      if (item.first == path)
        return item.second;
    ADD_FAILURE() << "no element " << path.toStdString();
    return QDomElement();
  }
  // The edit's answer; its action in action.
  bool edit(const char* path, const QString& value, OdPropSource::Action_t* action = nullptr)
  {
    // Starts at 0 so that the caller gets a defined action even if the source refuses the edit and
    // leaves it alone.
    OdPropSource::Action_t got = 0;
    const bool ok = m_source->setPropertyValue(OdString(path), OdString::fromQString(value), got);
    if (action)
      *action = got;
    return ok;
  }

  RecordingContext m_context;
  std::unique_ptr<kvnHLViewModel> m_vm;
  std::shared_ptr<CMagicPanel> m_panel;
  OdSmartPtr<ConfigurablePropBase> m_source;
  // Parsed again by each describe(), so its content is that of the latest call.
  QDomDocument m_doc;
};

const QString kEdit = QStringLiteral("HLEditOptions/HLEditToolbar");
const QString kGroup = QStringLiteral("HLOptions/HLOptionsGroup");

// The whole list of paths is compared, so an element that is extra, missing or out of order fails
// the row.
TEST_F(HLPanelTest, TheDescriptionFollowsTheKindBitsAndTheOptions)
{
  struct Row
  {
    OdUInt32 kind;
    // Null leaves the options as the new view model has them.
    std::function<void(kvnHLViewModel&)> set;
    QStringList expected;
  };
  // Bits add elements and option values choose among them. Going from 0x7 to 0x3 drops DeleteAll.
  // With 0x10, line type 1 adds HLFlipDir and 2 adds HLSegAlign. Insert mode 7 has neither insert
  // button. The edit toolbar itself is there even when it holds no button.
  const std::vector<Row> rows = {
      {0x7, nullptr,
       {"HLEditOptions", kEdit, kEdit + "/SingleInsert", kEdit + "/Exit", kEdit + "/DeleteAll"}},
      {0x3, [](kvnHLViewModel& vm) { vm.setInsertMode(1); }, {"HLEditOptions", kEdit, kEdit + "/MultiInsert", kEdit + "/Exit"}},
      {0x1, [](kvnHLViewModel& vm) { vm.setInsertMode(7); }, {"HLEditOptions", kEdit}},
      {0x17, nullptr,
       {"HLEditOptions", kEdit, kEdit + "/SingleInsert", kEdit + "/Exit", kEdit + "/DeleteAll", "HLOptions", kGroup,
        kGroup + "/HLLineType"}},
      {0x10, [](kvnHLViewModel& vm) { vm.setLineType(1); },
       {"HLEditOptions", kEdit, "HLOptions", kGroup, kGroup + "/HLLineType", kGroup + "/HLFlipDir"}},
      {0x10, [](kvnHLViewModel& vm) { vm.setLineType(2); },
       {"HLEditOptions", kEdit, "HLOptions", kGroup, kGroup + "/HLLineType", kGroup + "/HLSegAlign"}},
      {0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800, nullptr,
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/HLOptionsToolbar1", "HLOptions/HLOptionsToolbar1/HLConnected",
        "HLOptions/HLNUMCOPIES", "HLOptions/HLASSOCENTITY", "HLOptions/HLDISTANCE", "HLOptions/HLSIDE",
        "HLOptions/HLOptionsToolbar5", "HLOptions/HLOptionsToolbar5/HLDISTANCE2", "HLOptions/HLOptionsToolbar6",
        "HLOptions/HLOptionsToolbar6/AddSegment"}},
      {0x8000, nullptr, {"HLEditOptions", kEdit, "HLOptions", "HLOptions/HLPDMODE", "HLOptions/HLPDSIZE"}},
      {0x1000, nullptr,
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/AngleLabel", "HLOptions/AngleRB1", "HLOptions/AngleRB2",
        "HLOptions/AngleValue1"}},
      {0x1000, [](kvnHLViewModel& vm) { vm.setAngle(false, 100.0); },
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/AngleLabel", "HLOptions/AngleRB1", "HLOptions/AngleRB2",
        "HLOptions/AngleValue2"}},
      {0x2000, nullptr, {"HLEditOptions", kEdit, "HLOptions", "HLOptions/CAMethod"}},
      {0x2000, [](kvnHLViewModel& vm) { vm.setArcMethod(9, 1.0, 0.5); },
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/CAMethod", "HLOptions/CAAngleValue"}},
      {0x2000, [](kvnHLViewModel& vm) { vm.setArcMethod(6, 1.0, 0.5); },
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/CAMethod", "HLOptions/CADistValue"}},
      {0x4000, [](kvnHLViewModel& vm) { vm.setCircleMethod(3, 2.0); },
       {"HLEditOptions", kEdit, "HLOptions", "HLOptions/CCMethod", "HLOptions/CCDistValue"}},
  };
  for (const Row& row : rows)
  {
    // A new view model for each row, so that options set for one row are not still set in the
    // next.
    make(row.kind);
    if (row.set)
      row.set(*m_vm);
    EXPECT_EQ(names(), row.expected) << "kind 0x" << std::hex << row.kind;
  }
}

TEST_F(HLPanelTest, ValuesAndAttributesAreTheViewModels)
{
  // One mask with all the kinds read below, so that a single panel can show their values side by
  // side.
  make(0x17 | 0x40 | 0x100 | 0x200 | 0x2000 | 0x4000);
  m_vm->setLineType(2);
  m_vm->setSegmentAlignment(1);
  m_vm->setNumber(4);
  m_vm->setDistance(2.5);
  // The method number is not the position in the combo: 5 reads "By length from end", which is
  // third in the list. CADistValue then shows the length 3, not the angle 0.5.
  m_vm->setArcMethod(5, 3.0, 0.5);
  // Here number and position agree: 1 is "By Radius value", at index 1, and its field is the one
  // for a distance.
  m_vm->setCircleMethod(1, 1.5);
  EXPECT_EQ(element(kGroup + "/HLLineType").attribute("Value"), QStringLiteral("Segment"));
  EXPECT_EQ(element(kGroup + "/HLSegAlign").attribute("Value"), QStringLiteral("Middle"));
  const QDomElement number = element("HLOptions/HLNUMCOPIES");
  EXPECT_EQ(number.attribute("Value"), QStringLiteral("4"));
  EXPECT_EQ(number.attribute("Min"), QStringLiteral("1"));
  EXPECT_EQ(number.attribute("Max"), QStringLiteral("100"));
  const QDomElement distance = element("HLOptions/HLDISTANCE");
  EXPECT_EQ(distance.attribute("Value"), QStringLiteral("2.5"));
  EXPECT_EQ(distance.attribute("Min"), QStringLiteral("0.0001"));
  EXPECT_EQ(distance.attribute("Max"), QStringLiteral("100000"));
  EXPECT_EQ(element("HLOptions/HLOptionsToolbar5").attribute("alignment"), QStringLiteral("fill"));
  EXPECT_EQ(element("HLOptions/CAMethod").attribute("Value"), QStringLiteral("By length from end"));
  EXPECT_EQ(element("HLOptions/CADistValue").attribute("Value"), QStringLiteral("3"));
  EXPECT_EQ(element("HLOptions/CCMethod").attribute("Value"), QStringLiteral("By Radius value"));
  EXPECT_EQ(element("HLOptions/CCDistValue").attribute("decimals"), QStringLiteral("3"));
  EXPECT_EQ(element(kEdit + "/DeleteAll").attribute("Image"),
            QStringLiteral(":/data/images/command_toolbars/hl-delete-all.png"));
}

TEST_F(HLPanelTest, EditsReachTheViewModelWithTheirActions)
{
  // Every one of the low sixteen bits except 0x8. One view model serves all rows, so each edit
  // works on what the rows before it left.
  make(0xFFF7);
  struct Row
  {
    const char* path;
    const char* value;
    // In these rows 12 goes with edits that change which elements are described: the insert
    // buttons, the line type and the two methods. Edits that only change a value give 0.
    int action;
    std::function<bool(kvnHLViewModel&)> check;
  };
  // The order matters: SingleInsert moves to mode 1 and MultiInsert back to 0. The buttons act by
  // their name, even with the value "false", and an unknown line type reads as 0. HLFlipDir is
  // edited while the type is Segment, and CADistValue while an angle method is chosen, so an edit
  // is taken even when its element is not currently described.
  const std::vector<Row> rows = {
      {"HLEditOptions/HLEditToolbar/SingleInsert", "false", 12, [](kvnHLViewModel& vm) { return vm.insertMode() == 1; }},
      {"HLEditOptions/HLEditToolbar/MultiInsert", "false", 12, [](kvnHLViewModel& vm) { return vm.insertMode() == 0; }},
      {"HLOptions/HLOptionsGroup/HLLineType", "Ray", 12, [](kvnHLViewModel& vm) { return vm.lineType() == 1; }},
      {"HLOptions/HLOptionsGroup/HLLineType", "anything", 12, [](kvnHLViewModel& vm) { return vm.lineType() == 0; }},
      {"HLOptions/HLOptionsGroup/HLLineType", "Segment", 12, [](kvnHLViewModel& vm) { return vm.lineType() == 2; }},
      {"HLOptions/HLOptionsGroup/HLFlipDir", "true", 0, [](kvnHLViewModel& vm) { return vm.flipDirection(); }},
      {"HLOptions/HLOptionsGroup/HLSegAlign", "Middle", 0, [](kvnHLViewModel& vm) { return vm.segmentAlignment() == 1; }},
      {"HLOptions/HLOptionsToolbar1/HLConnected", "false", 0, [](kvnHLViewModel& vm) { return !vm.connected(); }},
      {"HLOptions/HLNUMCOPIES", "7", 0, [](kvnHLViewModel& vm) { return vm.number() == 7; }},
      {"HLOptions/HLASSOCENTITY", "true", 0, [](kvnHLViewModel& vm) { return vm.assocEntity(); }},
      {"HLOptions/HLDISTANCE", "2.25", 0, [](kvnHLViewModel& vm) { return vm.distance() == 2.25; }},
      {"HLOptions/HLOptionsToolbar5/HLDISTANCE2", "3.5", 0, [](kvnHLViewModel& vm) { return vm.distance2() == 3.5; }},
      {"HLOptions/HLSIDE", "false", 0, [](kvnHLViewModel& vm) { return !vm.rightSide(); }},
      {"HLOptions/CAMethod", "By angle from middle", 12,
       [](kvnHLViewModel& vm) {
         double l = 0, a = 0;
         // "By angle from middle" is last in the list, at index 6, but its method number is 10.
         return vm.arcMethod(l, a) == 10;
       }},
      {"HLOptions/CADistValue", "4.5", 0,
       [](kvnHLViewModel& vm) {
         double l = 0, a = 0;
         // Called for the length and angle it fills in; the method it returns is not needed here.
         vm.arcMethod(l, a);
         return l == 4.5;
       }},
      {"HLOptions/CAAngleValue", "90", 0,
       [](kvnHLViewModel& vm) {
         double l = 0, a = 0;
         vm.arcMethod(l, a);
         // Degrees to radians goes through floating point, hence the tolerance, while the plain
         // numbers in other rows are compared exactly.
         return std::fabs(a - kPi / 2) < 1e-9;
       }},
      {"HLOptions/CCMethod", "By Diameter value", 12,
       [](kvnHLViewModel& vm) {
         double v = 0;
         return vm.circleMethod(v) == 3;
       }},
      {"HLOptions/CCDistValue", "6", 0,
       [](kvnHLViewModel& vm) {
         double v = 0;
         vm.circleMethod(v);
         return v == 6.0;
       }},
  };
  for (const Row& row : rows)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(edit(row.path, QString::fromLatin1(row.value), &action)) << row.path;
    EXPECT_EQ(action, row.action) << row.path;
    EXPECT_TRUE(row.check(*m_vm)) << row.path << " " << row.value;
  }
}

// The point style belongs to the drawing, so these edits are checked on the database and not on
// the view model.
TEST_F(HLPanelTest, TheDrawingsPointStyleAndItsChoices)
{
  make(0x8000);
  EXPECT_TRUE(edit("HLOptions/HLPDMODE", QStringLiteral("cross _ circle")));
  // PDMODE is a figure plus its surround: the cross is 3 and the circle adds 32, which makes 35.
  EXPECT_EQ(m_db->getPDMODE(), 35);
  EXPECT_TRUE(edit("HLOptions/HLPDSIZE", QStringLiteral("-7")));
  // A negative size is valid for PDSIZE and must arrive with its sign.
  EXPECT_EQ(m_db->getPDSIZE(), -7.0);
  EXPECT_EQ(element("HLOptions/HLPDMODE").attribute("Value"), QStringLiteral("cross _ circle"));

  OdStringArray values, images;
  ASSERT_TRUE(m_source->getPropertyPossibleValues(OD_T("HLOptions/HLPDMODE"), values, images));
  // Five figures, each plain, in a circle, in a square or in both, make 20 choices, with one image
  // for each.
  ASSERT_EQ(values.size(), 20u);
  ASSERT_EQ(images.size(), 20u);
  EXPECT_EQ(values[0], OdString(OD_T("dot")));
  EXPECT_EQ(images[0], OdString(OD_T(":/data/images/command_toolbars/pd-00.png")));
  EXPECT_EQ(values[19], OdString(OD_T("pin _ circle _ square")));
  // The image is named after the mode: pin 4, circle 32 and square 64 make 100.
  EXPECT_EQ(images[19], OdString(OD_T(":/data/images/command_toolbars/pd-100.png")));
}

TEST_F(HLPanelTest, ComboChoicesAndUnknownPaths)
{
  make(0x17 | 0x2000 | 0x4000);
  // The choices do not depend on the current option: HLSegAlign answers its list although nothing
  // here sets the line type to Segment.
  const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
      {"HLOptions/HLOptionsGroup/HLLineType", {"Infinite", "Ray", "Segment"}},
      {"HLOptions/HLOptionsGroup/HLSegAlign", {"Start", "Middle"}},
      {"HLOptions/CAMethod",
       {"By Points", "By length from start", "By length from end", "By length from middle", "By angle from start",
        "By angle from end", "By angle from middle"}},
      {"HLOptions/CCMethod", {"By Radius point", "By Radius value", "By Diameter point", "By Diameter value"}},
  };
  for (const auto& row : rows)
  {
    OdStringArray values, images;
    ASSERT_TRUE(m_source->getPropertyPossibleValues(OdString(row.first), values, images)) << row.first;
    ASSERT_EQ(values.size(), row.second.size()) << row.first;
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(values[i], OdString(row.second[i])) << row.first;
  }
  OdStringArray values, images;
  // A plain number field has no list, and the answer says so with false.
  EXPECT_FALSE(m_source->getPropertyPossibleValues(OD_T("HLOptions/HLDISTANCE"), values, images));
  EXPECT_FALSE(edit("HLOptions/Nothing", QStringLiteral("1")));
  // Exit is a known button, but under a group that does not exist. The whole path has to match,
  // not just its last name.
  EXPECT_FALSE(edit("Elsewhere/HLEditToolbar/Exit", QStringLiteral("1")));
  EXPECT_FALSE(edit("HLEditOptions/HLEditToolbar/Nothing", QStringLiteral("1")));
}

// "1,5x" starts with a readable digit. A parser that stops at the first bad character would store
// 1, so every starting value compared below differs from 1.
TEST_F(HLPanelTest, ANumberThatDoesNotReadIsRefusedAndKept)
{
  make(0x40 | 0x100 | 0x200 | 0x8000 | 0x1000 | 0x4000);
  m_vm->setNumber(3);
  m_vm->setDistance(2.0);
  m_vm->setDistance2(4.0);
  m_vm->setCircleMethod(1, 5.0);
  m_db->setPDSIZE(2.0);
  for (const char* path : {"HLOptions/HLNUMCOPIES", "HLOptions/HLDISTANCE", "HLOptions/HLOptionsToolbar5/HLDISTANCE2",
                           "HLOptions/HLPDSIZE", "HLOptions/AngleValue1", "HLOptions/CCDistValue"})
    EXPECT_FALSE(edit(path, QStringLiteral("1,5x"))) << path;
  EXPECT_EQ(m_vm->number(), 3u);
  EXPECT_EQ(m_vm->distance(), 2.0);
  EXPECT_EQ(m_vm->distance2(), 4.0);
  EXPECT_EQ(m_db->getPDSIZE(), 2.0);
  // Filled by circleMethod(). It starts at 0, which is not the expected 5, so an untouched value
  // cannot pass.
  double value = 0;
  m_vm->circleMethod(value);
  EXPECT_EQ(value, 5.0);
}

// The first kind is an angle, true, kept in radians; the second is a slope in percent, false. An
// angle of 45 degrees has tangent 1, which is 100 percent, and switching back gives kPi / 4 again.
TEST_F(HLPanelTest, TheAngleKindSwitchConvertsTheValue)
{
  make(0x1000);
  m_vm->setAngle(true, kPi / 4);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(edit("HLOptions/AngleRB2", QStringLiteral("true"), &action));
  EXPECT_EQ(action, 12);
  // Set to the opposite of what is expected, so that the check proves angle() wrote it.
  bool kind = true;
  EXPECT_NEAR(m_vm->angle(kind), 100.0, 1e-9);
  EXPECT_FALSE(kind);
  EXPECT_TRUE(edit("HLOptions/AngleRB2", QStringLiteral("true")));
  EXPECT_NEAR(m_vm->angle(kind), 100.0, 1e-9) << "the same kind again converts nothing";
  EXPECT_TRUE(edit("HLOptions/AngleRB1", QStringLiteral("true")));
  EXPECT_NEAR(m_vm->angle(kind), kPi / 4, 1e-12);
  EXPECT_TRUE(kind);
  // The kind is true after the switch back, so typing 50 in the percent field has to change both
  // value and kind. Typing 30 in the degrees field then turns the kind back and stores kPi / 6.
  EXPECT_TRUE(edit("HLOptions/AngleValue2", QStringLiteral("50")));
  EXPECT_NEAR(m_vm->angle(kind), 50.0, 1e-12);
  EXPECT_FALSE(kind) << "a percentage typed sets the kind too";
  EXPECT_TRUE(edit("HLOptions/AngleValue1", QStringLiteral("30")));
  EXPECT_NEAR(m_vm->angle(kind), kPi / 6, 1e-12);
  EXPECT_TRUE(kind);
}

// DeleteAll and a circle method reach the running command as text through the context's input.
// Exit goes to the console as a cancel instead.
TEST_F(HLPanelTest, ButtonsPostToTheRunningPromptOrCancelTheCommand)
{
  make(0x7 | 0x4000);
  EXPECT_TRUE(edit("HLEditOptions/HLEditToolbar/DeleteAll", QStringLiteral("false")));
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(edit("HLOptions/CCMethod", QStringLiteral("By Radius point"), &action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(m_context.input.texts, (QStringList{"DeleteAll", "Restart"})) << "the same method still restarts";
  // Compared as a difference, so cancels counted earlier do not matter.
  const int cancels = m_console.cancels;
  EXPECT_TRUE(edit("HLEditOptions/HLEditToolbar/Exit", QStringLiteral("false")));
  EXPECT_EQ(m_console.cancels, cancels + 1);
}

TEST_F(HLPanelTest, ShowAndHideThroughTheConsole)
{
  // Locals are destroyed in reverse order, so the source goes first, then the panel, then the view
  // model the panel points to.
  kvnHLViewModel vm(m_db, 0x7, OD_T("hlpanel"));
  CMagicPanel panel(&vm, &m_context, m_db);
  OdSmartPtr<ConfigurablePropBase> source = ConfigurablePropBase::create(OdString(), nullptr, nullptr, nullptr, OdString());
  EXPECT_TRUE(panel.showPanel(source.get()));
  ASSERT_EQ(m_console.panels.size(), 1);
  OdString xml;
  // The console is asked for its own entry, which shows that the source it was given is already
  // bound to the panel when it is shown.
  EXPECT_TRUE(m_console.panels.front()->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("DeleteAll")));
  panel.hidePanel();
  EXPECT_TRUE(m_console.panels.isEmpty());
}

} // namespace
