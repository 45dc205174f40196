// The modify panels' key tables, their options records with load, repair
// and save, and the panels' descriptions and edits.
#include "kvnModifyKeys.h"
#include "kvnModifyOptions.h"
#include "kvnModifyPanels.h"
#include "../../edit/tests/kvnOptionKeyCases.h"
#include "../../edit/tests/kvnPanelEditTest.h"

#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace kvn::drafttools;

namespace {

// Checks the path of a modify option: from its key in the tables, through load, repair and save in
// a settings store, to a panel's XML description and the edits sent back to it. The panels work on
// an options record passed in by pointer, so the tests set a field and describe the panel again,
// or send an edit and read the field. The record tests use a temporary ini file, while the insert
// mode test uses the application's settings and clears its key before and after. Helpers flatten a
// description into rows that can be searched by name.
QString q(const OdString& s) { return s.toQString(); }

// The keys are pinned as literal text because stored values are looked up by them: a changed key
// would leave a saved option unread and the default in its place.
TEST(ModifyKeysTest, OptionKeysAndPrefixesOfEveryPanel)
{
  // Each row gives the key, its name, the full key and the label. The full key is the root key
  // followed by the name in lower case, so DoSelTwoLines ends in "#doseltwolines". Chamfer and
  // fillet share that name and differ in the root alone.
  kvnExpectOptionKeys({
    {chamfer::key(chamfer::kDoSelTwoLines), "DoSelTwoLines", "#_chamfer_func_20221221_0940#doseltwolines", "Two lines"},
    {fillet::key(fillet::kDoSelTwoLines), "DoSelTwoLines", "#_fillet_func_20221221_0905#doseltwolines", "Two lines"},
    {chamfer::key(chamfer::kInputSecondLength), "InputSecondLength", "#_chamfer_func_20221221_0940#inputsecondlength",
     "Secondn length"},
    {chamfer::key(chamfer::kInputLengthForAngle), "InputLengthForAngle",
     "#_chamfer_func_20221221_0940#inputlengthforangle", "Length"},
    {fillet::key(fillet::kRadius), "Radius", "#_fillet_func_20221221_0905#radius", "Radius"},
    {trim::key(trim::kTwoPoints), "TwoPoints", "#_trim_func_20230102_1605#twopoints", "Two points"},
    {trim::key(trim::kAddLength), "AddLength", "#_trim_func_20230102_1605#addlength", "Add Length"},
    {create::key(create::kDescrField), "DescrField", "#_group_create_func_20221215_1048#descrfield", "Description"},
    {rename::key(rename::kName), "kName", "#renamedialog_20221215#kname", ""},
  });
  // The settings prefix is the root key plus a slash, which makes each command's options a group
  // of its own in QSettings.
  EXPECT_EQ(chamfer::settingsPrefix(), QStringLiteral("#_chamfer_func_20221221_0940#/"));
  EXPECT_EQ(fillet::settingsPrefix(), QStringLiteral("#_fillet_func_20221221_0905#/"));
  EXPECT_EQ(trim::settingsPrefix(), QStringLiteral("#_trim_func_20230102_1605#/"));
  EXPECT_EQ(create::settingsPrefix(), QStringLiteral("#_group_create_func_20221215_1048#/"));
  EXPECT_EQ(q(rename::rootKey()), QStringLiteral("#renamedialog_20221215#"));
  // The root key rules: blanks and capitals around a name, an empty key name.
  EXPECT_EQ(q(kvn::utils::prop::makeRootKey(OD_T("  RenameDialog_20221215 "))), q(rename::rootKey()));
  // An empty name gives an empty key, not the bare root key, which would otherwise pass for a real
  // one.
  EXPECT_TRUE(kvn::utils::prop::makeLowercaseKey(chamfer::rootKey(), OdString()).isEmpty());
  // Callers take the linetypes by index, so their order matters as much as their spelling.
  EXPECT_EQ(q(helpLineLinetypes()[0]), QStringLiteral("Continuous"));
  EXPECT_EQ(q(helpLineLinetypes()[1]), QStringLiteral("DASHED"));
}

// Translations of one label, as an installed translator gives them.
class OneLabelTranslator : public QTranslator
{
public:
  // A QTranslator without loaded data counts as empty, and installTranslator turns an empty one
  // down; without this override translate() would not be asked.
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char*, int) const override
  {
    // A null string tells Qt that this translator has no entry, and the lookup then falls back to
    // the source text. "First length" takes this path.
    return QLatin1String(source) == QLatin1String("Secondn length") ? QStringLiteral("Zweite Länge") : QString();
  }
};

// The key is fetched anew for each check, before and after the translator is removed. Label text
// must therefore be looked up when asked for; a text cached at first use would fail the last
// check.
TEST(ModifyKeysTest, LabelsAreTranslatedWhenATranslatorIsInstalled)
{
  OneLabelTranslator translator;
  QCoreApplication::installTranslator(&translator);
  EXPECT_EQ(chamfer::key(chamfer::kInputSecondLength).label.text(), QStringLiteral("Zweite Länge"));
  EXPECT_EQ(chamfer::key(chamfer::kInputFirstLength).label.text(), QStringLiteral("First length"));
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(chamfer::key(chamfer::kInputSecondLength).label.text(), QStringLiteral("Secondn length"));
}

// Gives each test an empty ini file of its own, since GoogleTest builds a new fixture per test.
class ModifyOptionsTest : public ::testing::Test
{
protected:
  // Must stay declared before m_settings, which takes its file path from it. Destruction runs the
  // other way round, so the settings write their file while the directory still exists.
  QTemporaryDir m_dir;
  QSettings m_settings{m_dir.filePath(QStringLiteral("modify.ini")), QSettings::IniFormat};
  // Writes the raw value past the record's save, which lets a test plant values that are out of
  // range or of the wrong type.
  void store(const QString& prefix, const char* name, const QVariant& value)
  {
    m_settings.setValue(prefix + QLatin1String(name), value);
  }
};

// An empty store is no failure: load returns true and the record holds its defaults. False is
// returned for a null settings pointer, by load and save alike.
TEST_F(ModifyOptionsTest, DefaultsWithoutStoredValues)
{
  chamfer::Options c;
  ASSERT_TRUE(c.load(&m_settings));
  EXPECT_EQ(c.length, 1.0);
  EXPECT_EQ(c.lengths, std::make_pair(1.0, 1.0));
  EXPECT_EQ(c.angleAndLength, std::make_pair(0.17453292519943295, 1.0));
  EXPECT_EQ(c.method, 0);
  EXPECT_EQ(c.option, 0);
  fillet::Options f;
  ASSERT_TRUE(f.load(&m_settings));
  EXPECT_EQ(f.radius, 1.0);
  EXPECT_FALSE(f.doFlip);
  trim::Options t;
  ASSERT_TRUE(t.load(&m_settings));
  EXPECT_FALSE(t.doBreak);
  EXPECT_TRUE(t.doInside);
  create::Options g;
  ASSERT_TRUE(g.load(&m_settings));
  EXPECT_EQ(g.doCreateBy, 1);
  EXPECT_EQ(g.name, OdString(OD_T("Group")));
  EXPECT_EQ(g.description, OdString(OD_T("None")));

  // The length is moved off its default first, so the last check shows that a load without
  // settings leaves the record alone and does not reset it.
  chamfer::Options untouched;
  untouched.length = 5;
  EXPECT_FALSE(untouched.load(nullptr));
  EXPECT_FALSE(untouched.save(nullptr));
  EXPECT_EQ(untouched.length, 5.0);
}

// A number out of range is replaced by the default, not clamped to the nearest limit: 20000000
// becomes 1, not 10000000. Both limits themselves are kept.
TEST_F(ModifyOptionsTest, StoredValuesAreRepairedToTheirRanges)
{
  const QString c = chamfer::settingsPrefix();
  const struct
  {
    QVariant stored;
    // Two kinds of text differ here. "abc" fails to convert and QVariant yields 0, which is in
    // range and stays. "nan" converts to a real NaN, for which every ordered comparison is false,
    // so the range check has to be written so that NaN fails it and the default 1 is used.
    double length;
  } lengths[] = {{20000000.0, 1.0}, {-0.5, 1.0}, {0.0, 0.0}, {10000000.0, 10000000.0}, {QStringLiteral("abc"), 0.0},
                 {-1e-10, 1.0}, {-9.999977795539508e-11, -9.999977795539508e-11}, {QStringLiteral("nan"), 1.0}};
  // The lower limit has a small tolerance: -1e-10 is replaced by the default, while a value just
  // above it, about -0.99999778e-10, is kept as it is and not rounded up to 0.
  for (const auto& row : lengths)
  {
    store(c, "length", row.stored);
    // A new record per row, so that no value from the row before can stand in for a repaired one.
    chamfer::Options o;
    o.load(&m_settings);
    EXPECT_EQ(o.length, row.length) << row.stored.toString().toStdString();
  }
  const struct
  {
    // The angle is in radians with pi as its upper limit: 3.14159 is just below and stays, 3.2 is
    // above and falls back to the default.
    double stored, angle;
  } angles[] = {{3.2, 0.17453292519943295}, {3.14159, 3.14159}, {-0.1, 0.17453292519943295}, {0.0, 0.0}};
  for (const auto& row : angles)
  {
    store(c, "angleAndLength.first", row.stored);
    chamfer::Options o;
    o.load(&m_settings);
    EXPECT_EQ(o.angleAndLength.first, row.angle) << row.stored;
  }
  store(fillet::settingsPrefix(), "radius", QStringLiteral("wide"));
  fillet::Options f;
  f.load(&m_settings);
  EXPECT_EQ(f.radius, 0.0) << "a text that is no number reads as 0";
}

// Method and option are repaired independently. In the row {1, 2} the chamfer method falls back to
// 0 while option 2 is kept; in {2, 4} both fall back. Chamfer keeps options up to 3, whereas
// fillet and trim come back with 0 for every stored row.
TEST_F(ModifyOptionsTest, FormsThatAreNotCarriedOutAreRepairedToZero)
{
  const struct
  {
    int method, option;
    int chamferMethod, chamferOption;
  } rows[] = {{0, 3, 0, 3}, {1, 2, 0, 2}, {2, 4, 0, 0}, {7, -1, 0, 0}};
  for (const auto& row : rows)
  {
    store(chamfer::settingsPrefix(), "method", row.method);
    store(chamfer::settingsPrefix(), "option", row.option);
    store(fillet::settingsPrefix(), "method", row.method);
    store(trim::settingsPrefix(), "method", row.method);
    store(trim::settingsPrefix(), "option", row.option);
    chamfer::Options c;
    fillet::Options f;
    trim::Options t;
    c.load(&m_settings);
    f.load(&m_settings);
    t.load(&m_settings);
    EXPECT_EQ(c.method, row.chamferMethod);
    EXPECT_EQ(c.option, row.chamferOption);
    EXPECT_EQ(f.method, 0);
    EXPECT_EQ(t.method, 0);
    EXPECT_EQ(t.option, 0);
    // Whatever was stored, a loaded record must allow picking, so a command can start from it
    // without checking the forms again.
    EXPECT_TRUE(c.canPick() && f.canPick() && t.canPick());
  }
}

// Each value differs from its default and is read into a new record, so a field that save or load
// skips shows up as the default.
TEST_F(ModifyOptionsTest, SavedRecordsReadBack)
{
  chamfer::Options c;
  c.length = 2.5;
  c.lengths = {0.5, 3};
  c.angleAndLength = {0.7, 4};
  c.option = 3;
  ASSERT_TRUE(c.save(&m_settings));
  chamfer::Options cBack;
  cBack.load(&m_settings);
  EXPECT_EQ(cBack.length, 2.5);
  EXPECT_EQ(cBack.lengths, std::make_pair(0.5, 3.0));
  EXPECT_EQ(cBack.angleAndLength, std::make_pair(0.7, 4.0));
  EXPECT_EQ(cBack.option, 3);
  // The halves of a pair are stored under separate keys, ".first" and ".second". Reading one
  // directly pins that layout, which a round trip alone would not notice if both sides changed
  // together.
  EXPECT_EQ(m_settings.value(chamfer::settingsPrefix() + QStringLiteral("lengths.second")).toDouble(), 3.0);

  fillet::Options f;
  f.radius = 1.5;
  f.doFlip = true;
  f.save(&m_settings);
  fillet::Options fBack;
  fBack.load(&m_settings);
  EXPECT_EQ(fBack.radius, 1.5);
  EXPECT_TRUE(fBack.doFlip);

  trim::Options t;
  t.doBreak = true;
  t.doInside = false;
  t.save(&m_settings);
  trim::Options tBack;
  tBack.load(&m_settings);
  EXPECT_TRUE(tBack.doBreak);
  EXPECT_FALSE(tBack.doInside);

  create::Options g;
  g.doCreateBy = 0;
  g.name = OD_T("Hedges");
  g.save(&m_settings);
  create::Options gBack;
  gBack.load(&m_settings);
  EXPECT_EQ(gBack.doCreateBy, 0);
  EXPECT_EQ(gBack.name, OdString(OD_T("Hedges")));
}

// One element of a description, in the order written.
struct Row
{
  // Everything is kept as text, since the tests compare the written form too, such as "1e+07". An
  // attribute that is absent reads as an empty string.
  QString name, type, value, label, enabled, hidden, min, max, step;
};

// Creates the source anew on each call, so the rows show the options as they are now. Call it
// again after changing a field; rows taken earlier keep the old state.
std::vector<Row> describe(ModifyPanel& panel)
{
  panel.createSource();
  OdString xml;
  EXPECT_TRUE(panel.source()->getPropertyValuesXml(xml));
  QDomDocument doc;
  // The description is a run of sibling elements without a common parent. XML allows a single
  // root, so the text is wrapped in one before parsing.
  EXPECT_TRUE(doc.setContent(QStringLiteral("<r>") + xml.toQString() + QStringLiteral("</r>")));
  std::vector<Row> out;
  // Walks the direct children of the wrapper, in document order; elements nested deeper would not
  // become rows.
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
  {
    auto a = [&](const char* name) { return e.attribute(QLatin1String(name)); };
    out.push_back({a("Name"), a("Type"), a("Value"), a("VisibleName"), a("Enabled"), a("Hidden"), a("Min"), a("Max"),
                   a("step")});
  }
  return out;
}

// The names after the edit-options group, the root key cut off.
QStringList names(const std::vector<Row>& rows, const OdString& root)
{
  // Rows without the root key, such as FindEntityOptions, are left out, so an index into this list
  // is not an index into the rows.
  QStringList out;
  for (const Row& row : rows)
    if (row.name.startsWith(root.toQString()))
      out << row.name.mid(root.getLength());
  return out;
}

// Finds the nth row of that name, counting from 0, or null if there are fewer. The pointer leads
// into the given vector, so it must be looked up again once rows is assigned a new description.
const Row* find(const std::vector<Row>& rows, const OdString& root, const char* name, int nth = 0)
{
  // The count drops on a matching name alone, because && skips the decrement for the other rows.
  for (const Row& row : rows)
    if (row.name == root.toQString() + QLatin1String(name) && nth-- == 0)
      return &row;
  return nullptr;
}

class ModifyPanelTest : public kvnPanelEditTest
{
protected:
  // Returns whether the panel took the edit. Pass action where the resulting code matters; the
  // other tests leave it null.
  static bool edit(ModifyPanel& panel, const char* name, const char* value, OdPropSource::Action_t* action = nullptr)
  {
    return editKey(panel, OdString(name), value, action);
  }
};

// With option 0 the list ends after the option choices. Options 1 to 3 add a second group with the
// same key and, under it, the inputs of that form.
TEST_F(ModifyPanelTest, ChamferDescriptionFollowsTheForm)
{
  chamfer::Options options;
  chamfer::MagicPanel panel(m_pDb, &options, &m_multi);
  const OdString root = chamfer::rootKey();
  std::vector<Row> rows = describe(panel);
  EXPECT_EQ(names(rows, root), (QStringList{"methodgroup", "doseltwolines", "doselonepol2dcorner", "doallpol2dcorner",
                                            "optionsgroup", "twopoints", "length", "twolength", "angleandlength"}));
  EXPECT_EQ(rows.front().name, QStringLiteral("FindEntityOptions"));
  EXPECT_EQ(find(rows, root, "doseltwolines")->enabled, QStringLiteral("false"));
  EXPECT_EQ(find(rows, root, "doselonepol2dcorner")->hidden, QStringLiteral("true"));
  EXPECT_EQ(find(rows, root, "twopoints")->value, QStringLiteral("true"));

  const struct
  {
    int option;
    QStringList inputs;
  } forms[] = {{1, {"inputlength"}}, {2, {"inputfirstlength", "inputsecondlength"}},
               {3, {"inputangle", "inputlengthforangle"}}};
  for (const auto& form : forms)
  {
    options.option = form.option;
    rows = describe(panel);
    QStringList all = names(rows, root);
    // The first nine names are the same for every form, so the tenth is the second group and the
    // inputs start at index 10.
    ASSERT_EQ(all.mid(0, 10).last(), QStringLiteral("optionsgroup")) << "a second options category";
    EXPECT_EQ(all.mid(10), form.inputs);
    const Row* second = find(rows, root, "optionsgroup", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->label, QStringLiteral("Options"));
  }
  options.option = 2;
  rows = describe(panel);
  const Row* first = find(rows, root, "inputfirstlength");
  EXPECT_EQ(first->type, QStringLiteral("double"));
  // Limits and steps are written with six significant digits, so the text is compared and not the
  // exact double.
  EXPECT_EQ(first->min, QStringLiteral("2.22045e-16"));
  EXPECT_EQ(first->max, QStringLiteral("1e+07"));
  EXPECT_EQ(first->step, QStringLiteral("0.1"));
  EXPECT_EQ(find(rows, root, "inputsecondlength")->label, QStringLiteral("Secondn length"));
  options.option = 3;
  // Invalidates the pointer held in first, which is not used after this point.
  rows = describe(panel);
  const Row* angle = find(rows, root, "inputangle");
  EXPECT_EQ(angle->type, QStringLiteral("angle"));
  EXPECT_EQ(angle->max, QStringLiteral("3.14159"));
  EXPECT_EQ(angle->step, QStringLiteral("0.0174533"));
}

// The rows build on each other: the same record goes through all of them, and each gives the state
// after its edit.
TEST_F(ModifyPanelTest, ChamferEdits)
{
  chamfer::Options options;
  chamfer::MagicPanel panel(m_pDb, &options, &m_multi);
  OdPropSource::Action_t action = 0;
  const struct
  {
    const char* name;
    const char* value;
    bool taken;
    double length, angle;
  } edits[] = {
    {"InputLength", "20000000", true, 1.0, 0.17453292519943295},
    {"InputLength", "abc", false, 1.0, 0.17453292519943295},
    {"InputLength", "0", true, 0.0, 0.17453292519943295},
    {"INPUTLENGTH", "2.5", true, 2.5, 0.17453292519943295},
    {"InputAngle", "45", true, 2.5, 0.7853981633974483},
    {"InputAngle", "181", true, 2.5, 0.7853981633974483},
    {"InputAngle", "180", true, 2.5, 3.141592653589793},
    {"InputAngle", "", false, 2.5, 3.141592653589793},
    {"Nothing", "1", false, 2.5, 3.141592653589793},
  };
  for (const auto& e : edits)
  {
    // Reset for each row, so that a refused edit must leave 0 and cannot pass with the code of the
    // row before.
    action = 0;
    EXPECT_EQ(edit(panel, e.name, e.value, &action), e.taken) << e.name << " " << e.value;
    EXPECT_EQ(action, e.taken ? 12 : 0);
    EXPECT_EQ(options.length, e.length) << e.name << " " << e.value;
    EXPECT_DOUBLE_EQ(options.angleAndLength.first, e.angle) << e.name << " " << e.value;
  }
  EXPECT_TRUE(edit(panel, "InputFirstLength", "3"));
  EXPECT_TRUE(edit(panel, "InputSecondLength", "4"));
  EXPECT_TRUE(edit(panel, "InputLengthForAngle", "5"));
  EXPECT_EQ(options.lengths, std::make_pair(3.0, 4.0));
  EXPECT_EQ(options.angleAndLength.second, 5.0);
  // Choosing a form depends on the key alone; the value text plays no part. The last table row
  // left action at 0, so the 12 comes from this edit.
  EXPECT_TRUE(edit(panel, "AngleAndLength", "ignored", &action));
  EXPECT_EQ(options.option, 3);
  EXPECT_EQ(action, 12);
  EXPECT_FALSE(edit(panel, "DoSelOnePol2dCorner", "true")) << "a form that is not carried out";
  EXPECT_FALSE(edit(panel, "DoAllPol2dCorner", "true"));
  EXPECT_EQ(options.method, 0);
  EXPECT_TRUE(edit(panel, "DoSelTwoLines", "true"));
}

// Flag values are matched in exact lower case, keys in any case: "True" is refused for DoFlip,
// while "true" is taken for DOFLIP.
TEST_F(ModifyPanelTest, FilletDescriptionAndEdits)
{
  fillet::Options options;
  fillet::MagicPanel panel(m_pDb, &options, &m_multi);
  const OdString root = fillet::rootKey();
  std::vector<Row> rows = describe(panel);
  EXPECT_EQ(names(rows, root), (QStringList{"radius", "doflip", "methodgroup", "doseltwolines", "doselonepol2dcorner",
                                            "doallpol2dcorner"}));
  EXPECT_EQ(find(rows, root, "doflip")->type, QStringLiteral("bool"));
  EXPECT_EQ(find(rows, root, "radius")->value, QStringLiteral("1"));
  EXPECT_FALSE(edit(panel, "DoFlip", "True")) << "flags in the wrong case";
  EXPECT_FALSE(options.doFlip);
  EXPECT_TRUE(edit(panel, "DOFLIP", "true")) << "the key in any case";
  EXPECT_TRUE(options.doFlip);
  EXPECT_TRUE(edit(panel, "Radius", "1.5"));
  // A negative radius follows the rule for lengths: the edit counts as taken, but 1.5 stays.
  EXPECT_TRUE(edit(panel, "Radius", "-3"));
  EXPECT_EQ(options.radius, 1.5);
  EXPECT_FALSE(edit(panel, "DoAllPol2dCorner", "true"));
  EXPECT_EQ(options.method, 0);
}

TEST_F(ModifyPanelTest, TrimDescriptionByMethodAndEdits)
{
  trim::Options options;
  trim::MagicPanel panel(m_pDb, &options, &m_multi);
  const OdString root = trim::rootKey();
  std::vector<Row> rows = describe(panel);
  EXPECT_EQ(names(rows, root), (QStringList{"dobreak", "methodgroup", "dopoint", "doonelineorarc", "dotwolinesorarcs",
                                            "optionsgroup", "onepoint", "twopoints", "doinside", "fitlength",
                                            "addlength"}));
  EXPECT_EQ(find(rows, root, "optionsgroup")->hidden, QStringLiteral("false"));
  // Set in the record directly, because the panel refuses an edit that selects method 1 or 2.
  options.method = 1;
  rows = describe(panel);
  EXPECT_EQ(names(rows, root).last(), QStringLiteral("optionsgroup"));
  EXPECT_EQ(find(rows, root, "optionsgroup")->hidden, QStringLiteral("true"));
  options.method = 2;
  rows = describe(panel);
  // The first five names, the break flag and the method group with its three choices, do not
  // depend on the method, so the comparison starts at index 5.
  EXPECT_EQ(names(rows, root).mid(5), (QStringList{"optionsgroup", "doinside"}));
  // Back to 0 before the refused edits, so the checks after them can tell that neither method nor
  // option moved.
  options.method = 0;

  for (const char* refused : {"DoOneLineOrArc", "DoTwoLinesOrArcs", "TwoPoints", "FitLength", "AddLength"})
    EXPECT_FALSE(edit(panel, refused, "true")) << refused;
  EXPECT_EQ(options.method, 0);
  EXPECT_EQ(options.option, 0);
  EXPECT_TRUE(edit(panel, "DoBreak", "true"));
  // Refused for its capitals, so DoInside is still true here and the next edit is the one that
  // clears it.
  EXPECT_FALSE(edit(panel, "DoInside", "FALSE"));
  EXPECT_TRUE(edit(panel, "DoInside", "false"));
  EXPECT_TRUE(options.doBreak);
  EXPECT_FALSE(options.doInside);
  EXPECT_TRUE(edit(panel, "OnePoint", "true"));
}

// The panel holds a pointer to the insert mode. A press on the toggle must change the caller's
// flag, store the new mode under the trim root key and show the other button in the next
// description.
TEST_F(ModifyPanelTest, TheToggleWritesTheInsertMode)
{
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString key = trim::rootKey().toQString() + QStringLiteral("/DUD_MultiInsert");
  settings.remove(key);
  trim::Options options;
  m_multi = true;
  trim::MagicPanel panel(m_pDb, &options, &m_multi);
  std::vector<Row> rows = describe(panel);
  // Fatal on failure, since rows[2] is read next without a further check.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, QStringLiteral("TB_MultiInsert"));
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(panel.setPropertyValue(OD_T("FindEntityOptions/FindEnityToolbar/TB_MultiInsert"), OD_T(""), action));
  EXPECT_EQ(action, 12);
  EXPECT_FALSE(m_multi);
  EXPECT_EQ(settings.value(key).toBool(), false);
  // Needed beside the check on the value: a missing key also reads as false, so that check alone
  // would pass if nothing had been stored.
  EXPECT_TRUE(settings.contains(key));
  rows = describe(panel);
  EXPECT_EQ(rows[2].name, QStringLiteral("TB_SingleInsert"));
  EXPECT_FALSE(panel.exitRequested());
  action = 0;
  EXPECT_TRUE(panel.setPropertyValue(OD_T("FindEntityOptions/FindEnityToolbar/Exit"), OD_T(""), action));
  // The exit button is taken without reporting an action; the request is read from exitRequested()
  // instead.
  EXPECT_EQ(action, 0);
  EXPECT_TRUE(panel.exitRequested());
  settings.remove(key);
}

} // namespace
