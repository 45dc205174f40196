// The select-by and unselect-by commands typed at the console, with their
// dialogs answered by a recording stand-in of the dialogs' widget work: it
// reads the page each dialog writes and sends the edits a user would make.
#include "kvnDraftToolsModule.h"

#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "kvnCallJournal.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnPropPageTesting.h"
#include "kvnRecordingAppProps.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdDbText.h"
#include "OdDbXmlDbEntity.h"
#include "OdPropContext.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>

#include <functional>

namespace {

// One shown dialog as the user saw it.
struct Shown
{
  QString title;
  int buttons = 0;
  QMap<QString, QString> values; // element name -> Value
};

// The dialogs' widget work, with exec answered by the test: it gets the
// page's source, edits it and answers 1 (Ok) or 0 (Cancel).
class AnsweringWork : public OdqPropDialogWork
{
public:
  using Answer = std::function<int(OdPropSource*, Shown&)>;
  Answer answer;
  QList<Shown> shown;

  OdqPropDialogDataPtr createDialog(const QString& title, QLayout* layout, QWidget* parent) override
  {
    m_title = title;
    return OdqPropDialogWork::createDialog(title, layout, parent);
  }
  bool addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath, const QString& rootName,
                 const QString& options, QChar separator) override
  {
    m_source = source;
    return OdqPropDialogWork::addSource(dialog, source, basePath, rootName, options, separator);
  }
  void setButtons(OdqPropDialogData& dialog, QDialogButtonBox::StandardButtons buttons) override
  {
    m_buttons = int(buttons);
    OdqPropDialogWork::setButtons(dialog, buttons);
  }
  bool exec(OdqPropDialogData&) override
  {
    Shown seen{m_title, m_buttons, pageValues(m_source)};
    const int result = answer ? answer(m_source, seen) : 0;
    shown << seen;
    return result == 1;
  }

private:
  QString m_title;
  int m_buttons = 0;
  OdPropSource* m_source = nullptr;
};

void send(OdPropSource* source, const QString& path, const QString& value)
{
  OdPropSource::Action_t action = 0;
  source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
}

// Ticks the rows of a grid that show one of the texts in a value cell.
AnsweringWork::Answer tick(QStringList texts)
{
  return [texts](OdPropSource* source, Shown& seen) {
    for (auto it = seen.values.cbegin(); it != seen.values.cend(); ++it)
    {
      const int open = it.key().lastIndexOf(QLatin1Char('['));
      if (open < 0 || it.key().contains(QLatin1String("#count[")) || !texts.contains(it.value()))
        continue;
      const QString prefix = it.key().left(it.key().indexOf(QLatin1Char('#'), 1) + 1);
      send(source, QStringLiteral("Properties/") + prefix + QStringLiteral("select") + it.key().mid(open), QStringLiteral("true"));
    }
    return 1;
  };
}

AnsweringWork::Answer search(const QString& text, QStringList options = QStringList())
{
  return [text, options](OdPropSource* source, Shown&) {
    send(source, QStringLiteral("#searchtextdialog#search_text"), text);
    for (const QString& option : options)
      send(source, QStringLiteral("#searchtextdialog#") + option, QStringLiteral("true"));
    return 1;
  };
}

class SelectByCommandsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    qputenv(kvnCallJournal::kEnvironmentVariable, QDir(m_journalDir.path()).filePath(QStringLiteral("calls.jsonl")).toUtf8());
    kvnCallJournal::reload();
    startPlatform();
    registerPropServices();
    installPropDialogWork(&m_work);
    startEditor(OD_T("kvnSelectByCommandsTests"));
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  }
  void TearDown() override
  {
    m_console = nullptr;
    stopPlatform();
    installPropDialogWork(nullptr);
    unregisterPropServices();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    qunsetenv(kvnCallJournal::kEnvironmentVariable);
    kvnCallJournal::reload();
  }
  OdDbDatabase* db() const { return dynamic_cast<OdDbDatabase*>(m_console->currentDatabase()); }
  // A new drawing with the layers "Paving" and "Lawn" and, in model space:
  // 0 Paving, 1 Lawn, 2 Lawn (red), 3 "0" (invisible), 4 Paving (0.25 mm), 5 a text "Old oak".
  void newDrawing()
  {
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    m_ids.clear();
    OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (const OdChar* name : {OD_T("Paving"), OD_T("Lawn")})
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      layers->add(layer);
    }
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdChar* onLayer[] = {OD_T("Paving"), OD_T("Lawn"), OD_T("Lawn"), OD_T("0"), OD_T("Paving")};
    for (int i = 0; i < 5; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db());
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      if (i == 2)
        line->setColorIndex(1);
      if (i == 3)
        line->setVisibility(OdDb::kInvisible);
      if (i == 4)
        line->setLineWeight(OdDb::kLnWt025);
      m_ids.append(space->appendOdDbEntity(line));
      ASSERT_EQ(line->setLayer(onLayer[i]), eOk);
    }
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(db());
    text->setTextString(OD_T("Old oak"));
    m_ids.append(space->appendOdDbEntity(text));
  }
  void select(std::initializer_list<int> indexes, OdDbDatabase* pDb = nullptr)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(pDb ? pDb : db());
    for (int i : indexes)
      set->append(m_ids[i]);
    m_console->setWorkingSelectionSet(pDb ? pDb : db(), set);
  }
  // The indexes of the selected entities, in the selection's order.
  std::vector<int> selected(OdDbDatabase* pDb = nullptr) const
  {
    std::vector<int> out;
    OdDbSelectionSetPtr set = m_console->workingSelectionSet(pDb ? pDb : db());
    if (set.isNull())
      return out;
    for (const OdDbObjectId& id : set->objectIdArray())
      out.push_back(int(std::find(m_ids.begin(), m_ids.end(), id) - m_ids.begin()));
    return out;
  }
  void type(const QString& command, OdDbDatabase* pDb = nullptr) { m_console->executeCommand(command, true, pDb); }
  bool didSelect() const { return m_props.values.value(QStringLiteral("Vars/DidSelectEntities"), false); }
  QStringList journalCalls(const QString& call) const
  {
    QStringList out;
    QFile file(kvnCallJournal::filePath());
    if (!file.open(QIODevice::ReadOnly))
      return out;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.contains(call.toUtf8()))
        out << QString::fromUtf8(line);
    return out;
  }

  QTemporaryDir m_journalDir;
  AnsweringWork m_work;
  kvnRecordingAppProps m_props;
  kvnConsoleService* m_console = nullptr;
  OdDbObjectIdArray m_ids;
};

const int kOkCancel = int(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

TEST_F(SelectByCommandsTest, SelectByLayerAddsToTheSelection)
{
  newDrawing();
  select({5});
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("select_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  const Shown& seen = m_work.shown[0];
  EXPECT_EQ(seen.title, QStringLiteral("Select by layer"));
  EXPECT_EQ(seen.buttons, kOkCancel);
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#layer[0]")), QStringLiteral("0"));
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#count[0]")), QStringLiteral("1"))
      << "the invisible line is not counted";
  EXPECT_EQ(seen.values.value(QStringLiteral("#selectbylayerpanel#count[1]")), QStringLiteral("2"));
  EXPECT_EQ(selected(), (std::vector<int>{5, 1, 2}));
  EXPECT_TRUE(didSelect());
  EXPECT_FALSE(journalCalls(QStringLiteral("setSelectionDisplay")).isEmpty());
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(SelectByCommandsTest, EverySelectCommandSelectsByItsProperty)
{
  const struct
  {
    const char* command;
    const char* title;
    QStringList ticked;
    std::vector<int> result;
  } cases[] = {
      {"select_by_color", "Select by color", {QStringLiteral("id: 1")}, {2}},
      {"select_by_linetype", "Select by linetype", {QStringLiteral("ByLayer")}, {0, 1, 2, 4, 5}},
      {"select_by_lineweight", "Select by lineWeight", {QStringLiteral("0.25 mm")}, {4}},
      {"select_by_type", "Select by types", {QStringLiteral("Text")}, {5}},
      {"select_by_hyperlink", "Select by hyperlink", {QStringLiteral("https://example.org/oak")}, {0}},
  };
  newDrawing();
  ASSERT_TRUE(kvn::db::props::setEntityHyperLink(m_ids[0], OD_T("https://example.org/oak")));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.command);
    m_console->clearSelection(db());
    m_work.shown.clear();
    m_work.answer = tick(c.ticked);
    type(QString::fromLatin1(c.command));
    ASSERT_EQ(m_work.shown.size(), 1);
    EXPECT_EQ(m_work.shown[0].title, QLatin1String(c.title));
    EXPECT_EQ(selected(), c.result);
  }
}

TEST_F(SelectByCommandsTest, CancelOrNothingTickedLeavesTheSelection)
{
  newDrawing();
  select({0});
  m_work.answer = [](OdPropSource*, Shown&) { return 0; };
  type(QStringLiteral("select_by_layer"));
  m_work.answer = tick({});
  type(QStringLiteral("select_by_color"));
  type(QStringLiteral("unselect_by_layer"));
  EXPECT_EQ(m_work.shown.size(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  EXPECT_FALSE(didSelect());
}

TEST_F(SelectByCommandsTest, UnselectKeepsTheMembersNotTicked)
{
  newDrawing();
  select({1, 5, 2});
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("unselect_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by layer"));
  EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("#selectbylayerpanel#count[1]")), QStringLiteral("2"));
  EXPECT_FALSE(m_work.shown[0].values.contains(QStringLiteral("#selectbylayerpanel#row[2]")))
      << "only the values of the selection: 0 and Lawn";
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  EXPECT_TRUE(didSelect());

  // Taking out everything empties the selection and leaves the variable alone.
  select({0, 5});
  m_props.values.clear();
  const int sets = m_props.sets;
  m_work.answer = tick({QStringLiteral("0"), QStringLiteral("Paving")});
  type(QStringLiteral("unselect_by_layer"));
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(m_props.sets, sets);

  // Unselect by line weight and by type with their titles.
  select({0, 4, 5});
  m_work.shown.clear();
  m_work.answer = tick({QStringLiteral("0.25 mm")});
  type(QStringLiteral("unselect_by_lineweight"));
  m_work.answer = tick({QStringLiteral("Line")});
  type(QStringLiteral("unselect_by_type"));
  ASSERT_EQ(m_work.shown.size(), 2);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by lineWeight"));
  EXPECT_EQ(m_work.shown[1].title, QStringLiteral("Unselect by types"));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

TEST_F(SelectByCommandsTest, UnselectWithoutASelectionWarnsAndChangesNothing)
{
  newDrawing();
  m_work.answer = [](OdPropSource*, Shown&) { return 1; };
  type(QStringLiteral("unselect_by_lineweight"));
  type(QStringLiteral("unselect_by_text"));
  ASSERT_EQ(m_work.shown.size(), 2) << "the warnings only";
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by lineweight"));
  EXPECT_EQ(m_work.shown[0].buttons, int(QDialogButtonBox::Close));
  EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("message")), QStringLiteral("No selection available!"));
  EXPECT_EQ(m_work.shown[1].title, QStringLiteral("Unselect by text"));
  EXPECT_TRUE(selected().empty());
  EXPECT_FALSE(didSelect());
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(SelectByCommandsTest, TextSearchSelectsAndUnselects)
{
  newDrawing();
  select({0});
  m_work.answer = search(QStringLiteral("OAK"), {QStringLiteral("whole_words_flag")});
  type(QStringLiteral("select_by_text"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Search Options"));
  EXPECT_EQ(selected(), (std::vector<int>{0, 5}));

  m_work.answer = search(QStringLiteral("oak"), {QStringLiteral("match_case_flag")});
  type(QStringLiteral("unselect_by_text"));
  EXPECT_EQ(selected(), (std::vector<int>{0}));

  // Taking out the last member commits the empty selection.
  select({5});
  m_props.values.clear();
  m_work.answer = search(QStringLiteral("Old"));
  type(QStringLiteral("unselect_by_text"));
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(didSelect());
}

TEST_F(SelectByCommandsTest, AnEmptySearchSelectsNothingAndSaysSo)
{
  newDrawing();
  m_work.answer = search(QString());
  m_console->clearHistory();
  type(QStringLiteral("select_by_text"));
  EXPECT_TRUE(selected().empty()) << "an empty search used to match every text";
  EXPECT_TRUE(m_console->history().join(QLatin1Char('|')).contains(QStringLiteral("nothing was searched for")))
      << m_console->history().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(didSelect());

  select({5});
  type(QStringLiteral("unselect_by_text"));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

TEST_F(SelectByCommandsTest, TheCommandsDrawingIsUsedWhenAnotherIsCurrent)
{
  newDrawing();
  OdDbDatabasePtr first = db();
  const OdDbObjectIdArray firstIds = m_ids;
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  ASSERT_NE(db(), first.get());
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("select_by_layer"), first);
  ASSERT_EQ(m_work.shown.size(), 1);
  m_ids = firstIds;
  EXPECT_EQ(selected(first), (std::vector<int>{1, 2}));
  EXPECT_TRUE(selected().empty()) << "the current drawing's selection holds no ids of another drawing";
}

TEST_F(SelectByCommandsTest, MembersThatAreNoEntitiesAreSkipped)
{
  newDrawing();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(m_ids[0]);
  set->append(db()->getLayerTableId());
  set->append(m_ids[1]);
  m_console->setWorkingSelectionSet(db(), set);
  m_work.answer = tick({QStringLiteral("Lawn")});
  type(QStringLiteral("unselect_by_layer"));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(selected(), (std::vector<int>{0})) << "the command ends whole";
  EXPECT_TRUE(didSelect());
}

} // namespace

