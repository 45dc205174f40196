// The remapping dialog run through the program's property services, the
// dialog answered by their headless hook: automatic matching, accept, cancel,
// purge and restart; and its pages' handlers with their refusals.
#include "kvnDwgRemappingDialog.h"
#include "kvnRemappingTestSupport.h"

#include "OdPropContext.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"
#include "kvnFakeConsole.h"

#include "OdDbLayerTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Runs "purge all * Y" as the console would: here by erasing the layers nothing uses.
struct PurgingConsole : kvnFakeConsole
{
  // Acts on the purge command alone and needs the drawing passed as db; other commands go straight
  // to the base class.
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    OdDbDatabase* pDb = OdDbDatabase::cast(db).get();
    if (command == QLatin1String("purge all * Y") && pDb)
    {
      OdDbObjectIdArray ids;
      OdDbLayerTablePtr layers = OdDbLayerTable::cast(pDb->getLayerTableId().safeOpenObject());
      // Layer 0 and the current layer are left out, as a drawing cannot lose either of them.
      for (OdDbSymbolTableIteratorPtr it = layers->newIterator(); !it->done(); it->step())
        if (it->getRecordId() != pDb->getLayerZeroId() && it->getRecordId() != pDb->clayer())
          ids.append(it->getRecordId());
      // The table is let go before its records are opened for writing and erased.
      layers.release();
      // purge takes the ids still referenced out of the array, so what remains can be erased.
      pDb->purge(ids);
      for (const OdDbObjectId& id : ids)
        id.safeOpenObject(OdDb::kForWrite)->erase();
    }
    // The base class still sees the command, and the purge test reads it back from history and
    // last.
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

class RemappingDialogTest : public RemappingTest
{
protected:
  void SetUp() override
  {
    RemappingTest::SetUp();
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
    ASSERT_TRUE(m_dir.isValid());
    m_template = newDrawing();
    m_import = newDrawing();
    m_templatePath = m_dir.filePath(QStringLiteral("default.dwt"));
    m_importPath = m_dir.filePath(QStringLiteral("plan.dwg"));
  }
  // Undoes SetUp in reverse. The handler goes first because the tests' lambdas capture their
  // locals by reference, and the drawings go before the base class takes down its own setup.
  void TearDown() override
  {
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    if (m_consoleOn)
      app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_template = m_import = nullptr;
    // Widgets waiting for deleteLater are destroyed here, while the property services still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installPropDialogWork(nullptr);
    unregisterPropServices();
    RemappingTest::TearDown();
  }
  void withConsole()
  {
    ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IConsole"), &m_console));
    // Set after a successful registration, so TearDown does not unregister a console that was
    // never there.
    m_consoleOn = true;
  }
  // Both drawings written and read back, as the project hands them over.
  void saveAndReload()
  {
    // run writes back to the file a drawing was read from, so tests that check saved files need
    // this step. It replaces both databases: ids taken earlier belong to the old ones.
    m_template->writeFile(OdString::fromQString(m_templatePath));
    m_import->writeFile(OdString::fromQString(m_importPath));
    m_template = m_hostServices.readFile(OdString::fromQString(m_templatePath));
    m_import = m_hostServices.readFile(OdString::fromQString(m_importPath));
  }
  QByteArray bytes(const QString& path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  OdDbObjectId layer(OdDbDatabase* db, const QString& name) { return record(db->getLayerTableId(), name); }

  QTemporaryDir m_dir;
  OdDbDatabasePtr m_template, m_import;
  QString m_templatePath, m_importPath;
  PurgingConsole m_console;
  bool m_consoleOn = false;
};
} // namespace

TEST_F(RemappingDialogTest, NothingToAddAppliesWithoutADialogAndSavesOnlyOnAChange)
{
  // Site exists only in the template, and Lonely only in the import, where nothing uses it.
  // Neither calls for adding a symbol to the template.
  addLayer(m_template, QStringLiteral("Site"), 3);
  addLayer(m_import, QStringLiteral("Lonely"), 2);
  saveAndReload();
  int shown = 0;
  // Counts the call and answers OK, so an unexpected dialog would show up in the count and not as
  // a cancelled run.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { return ++shown, 1; });
  const QByteArray templateBefore = bytes(m_templatePath);
  const kvnDwgRemappingDialog::Outcome outcome = kvnDwgRemappingDialog::run(m_template, m_import, true);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(outcome.dialogShown);
  EXPECT_TRUE(outcome.applied);
  EXPECT_FALSE(outcome.templateSaved);
  EXPECT_EQ(bytes(m_templatePath), templateBefore);
  EXPECT_TRUE(outcome.drawingSaved) << "Site came in and Lonely went: the drawing is written back";
  // Read again from disk, since the drawing in memory would not prove that the file was written.
  OdDbDatabasePtr saved = m_hostServices.readFile(OdString::fromQString(m_importPath));
  EXPECT_FALSE(layer(saved, QStringLiteral("Site")).isNull());
  EXPECT_TRUE(layer(saved, QStringLiteral("Lonely")).isNull());
}

TEST_F(RemappingDialogTest, OkAppliesTheChoicesAndCancelLeavesBothFiles)
{
  addLayer(m_template, QStringLiteral("Wall"), 1);
  // The same name with another colour, and a line that uses it: the layer must be added to the
  // template under a new name, "Wall.", which makes the dialog appear even with matching on.
  const OdDbObjectId wall = addLayer(m_import, QStringLiteral("Wall"), 5);
  addLine(m_import, wall);
  saveAndReload();
  const QByteArray templateBefore = bytes(m_templatePath), drawingBefore = bytes(m_importPath);
  QStringList tabs;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    tabs << dialog->windowTitle();
    // 0 stands for Cancel, 1 for OK.
    return 0;
  });
  kvnDwgRemappingDialog::Outcome outcome = kvnDwgRemappingDialog::run(m_template, m_import, true);
  EXPECT_TRUE(outcome.dialogShown);
  EXPECT_FALSE(outcome.applied);
  EXPECT_EQ(tabs, QStringList{QStringLiteral("Dwg Remapping")});
  EXPECT_EQ(bytes(m_templatePath), templateBefore);
  EXPECT_EQ(bytes(m_importPath), drawingBefore);

  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { return 1; });
  // Runs on the same drawings in memory. The dialog can be accepted now because cancelling left
  // the choice still to be made.
  outcome = kvnDwgRemappingDialog::run(m_template, m_import, true);
  EXPECT_TRUE(outcome.applied);
  EXPECT_TRUE(outcome.templateSaved);
  EXPECT_TRUE(outcome.drawingSaved);
  OdDbDatabasePtr savedTemplate = m_hostServices.readFile(OdString::fromQString(m_templatePath));
  EXPECT_FALSE(layer(savedTemplate, QStringLiteral("Wall.")).isNull());
  OdDbDatabasePtr savedDrawing = m_hostServices.readFile(OdString::fromQString(m_importPath));
  EXPECT_FALSE(layer(savedDrawing, QStringLiteral("Wall.")).isNull());
}

TEST_F(RemappingDialogTest, MatchingOffAlwaysShowsTheSixPages)
{
  int shown = 0;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    ++shown;
    EXPECT_GE(dialog->minimumWidth(), 400);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("purgeButton")), nullptr) << "no console, no purge";
    return 0;
  });
  // Two new drawings with nothing to add would pass without a dialog if matching were on.
  kvnDwgRemappingDialog::run(m_template, m_import, false);
  EXPECT_EQ(shown, 1);
}

TEST_F(RemappingDialogTest, WithoutThePropertyServicesADecisionLeavesBothDrawings)
{
  addLayer(m_template, QStringLiteral("Wall"), 1);
  addLine(m_import, addLayer(m_import, QStringLiteral("Wall"), 5));
  // With the services gone, run reaches the branch that needs a decision but has no dialog to ask
  // with.
  installPropDialogWork(nullptr);
  unregisterPropServices();
  const kvnDwgRemappingDialog::Outcome outcome = kvnDwgRemappingDialog::run(m_template, m_import, true);
  EXPECT_FALSE(outcome.applied);
  EXPECT_TRUE(layer(m_template, QStringLiteral("Wall.")).isNull());
  EXPECT_TRUE(layer(m_import, QStringLiteral("Wall.")).isNull());
  // Put back because TearDown removes them again.
  registerPropServices();
  installPropDialogWork(&OdqPropDialogWork::instance());
}

TEST_F(RemappingDialogTest, ThePurgeButtonPurgesTheDrawingAndStartsAgain)
{
  withConsole();
  addLayer(m_template, QStringLiteral("Unused"), 1);
  // Differs from the template's layer of that name but is not used, so the purge can remove it.
  addLayer(m_import, QStringLiteral("Unused"), 5);
  // A used symbol the template lacks: the first run must ask.
  addLine(m_import, addLayer(m_import, QStringLiteral("Fresh"), 5));
  saveAndReload();
  int runs = 0;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    ++runs;
    QPushButton* purge = dialog->findChild<QPushButton*>(QStringLiteral("purgeButton"));
    EXPECT_NE(purge, nullptr);
    // The first dialog is answered by the purge button and then cancelled; any later one is
    // accepted.
    if (purge && runs == 1)
      purge->click();
    return runs == 1 ? 0 : 1;
  });
  kvnDwgRemappingDialog::executeDialog(m_template, m_import, false);
  // Still one: the restart is only queued while the first run is on the stack.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(m_console.history.contains(QStringLiteral("purge all * Y")));
  EXPECT_EQ(m_console.last.db, static_cast<OdRxObject*>(m_import.get()));
  // An erased record may still be found by name, so either result counts as purged.
  EXPECT_TRUE(layer(m_import, QStringLiteral("Unused")).isNull() ||
              layer(m_import, QStringLiteral("Unused")).isErased());
  // The new run comes from the event loop, matching automatically: Fresh still needs adding.
  ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
  // Fresh reached the template through the OK given to the second dialog.
  EXPECT_FALSE(layer(m_template, QStringLiteral("Fresh")).isNull());
}

TEST_F(RemappingDialogTest, PagesWriteRowsTakeValuesAndRefuseTheRest)
{
  // The space and the non-ASCII letter put the row key's round trip to the test.
  const OdDbObjectId used = addLayer(m_import, QStringLiteral("Mauer Ä"), 5);
  addLine(m_import, used);
  addLayer(m_import, QStringLiteral("Idle"), 5);
  addLayer(m_template, QStringLiteral("Site"), 3);
  kvnDwgRemappingDialog::Tables tables = kvnDwgRemappingDialog::buildTables(m_template, m_import);
  SymbolRemappingTable& layers = *tables[kvnLayers];
  const QString key = kvnDwgRemappingDialog::rowKey(QStringLiteral("Mauer Ä"));
  // Builds "title/row key/column" without a leading slash, a form pathAfterTitle accepts.
  auto path = [&](const QString& rowKey, const char* column) {
    return OdString::fromQString(layers.title + QLatin1Char('/') + rowKey + QLatin1Char('/') + QLatin1String(column));
  };
  // The grid: the caption, the grid, a row per symbol with its key.
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    EXPECT_TRUE(kvnDwgRemappingDialog::fillRemappingGrid(layers, root));
  }
  const QString xml = buffer->toQString();
  EXPECT_TRUE(xml.contains(QStringLiteral("Layers_title")));
  EXPECT_TRUE(xml.contains(key));
  EXPECT_TRUE(xml.contains(QStringLiteral("Object in Use")));

  OdStringArray choices;
  EXPECT_TRUE(kvnDwgRemappingDialog::listRemappingChoices(layers, path(key, "action"), choices));
  EXPECT_EQ(choices.size(), 2u) << "in use: no Ignore";
  choices.clear();
  // ByBlock is both special and in use, which rules out Add New and Ignore and leaves one choice.
  const QString ltKey = kvnDwgRemappingDialog::rowKey(QStringLiteral("ByBlock"));
  SymbolRemappingTable& linetypes = *tables[kvnLinetypes];
  EXPECT_TRUE(kvnDwgRemappingDialog::listRemappingChoices(
    linetypes, OdString::fromQString(linetypes.title + QLatin1Char('/') + ltKey + QStringLiteral("/action")), choices));
  ASSERT_EQ(choices.size(), 1u) << "a special symbol: Remap only";
  EXPECT_EQ(choices[0], OdString(OD_T("Remap")));
  choices.clear();
  EXPECT_TRUE(kvnDwgRemappingDialog::listRemappingChoices(layers, path(key, "replacement_symbol"), choices));
  int sites = 0;
  for (const OdString& c : choices)
    sites += c == OdString(OD_T("Site")) ? 1 : 0;
  EXPECT_EQ(sites, 1);

  // In lower case on purpose: labels are matched without regard to case.
  EXPECT_TRUE(kvnDwgRemappingDialog::setRemappingValue(layers, path(key, "action"), OD_T("remap")));
  EXPECT_EQ(layers.actions.value(QStringLiteral("Mauer Ä")), kvnRemap) << "the non-ASCII name came back from its key";
  EXPECT_TRUE(kvnDwgRemappingDialog::setRemappingValue(layers, path(key, "replacement_symbol"), OD_T("Site")));
  EXPECT_EQ(layers.targetNames.value(QStringLiteral("Mauer Ä")), QStringLiteral("Site"));
  const QString idleKey = kvnDwgRemappingDialog::rowKey(QStringLiteral("Idle"));
  // The counterpart of the first refusal below: Ignore is accepted here because nothing uses Idle.
  EXPECT_TRUE(kvnDwgRemappingDialog::setRemappingValue(layers, path(idleKey, "action"), OD_T("Ignore")));
  // The cases stop at different checks: the use of the symbol, the label, the row key, the page
  // title and the column.
  const struct
  {
    const char* what;
    OdString path;
    OdString value;
  } refusals[] = {
    {"Ignore for a symbol in use", path(key, "action"), OD_T("Ignore")},
    {"a label that is none of the three", path(key, "action"), OD_T("Delete")},
    {"a row key that is no Base64", path(QStringLiteral("%%%"), "action"), OD_T("Remap")},
    {"a path of another page", OdString::fromQString(QStringLiteral("Materials/") + key + QStringLiteral("/action")),
     OD_T("Remap")},
    {"a column without values", path(key, "status"), OD_T("x")},
  };
  for (const auto& r : refusals)
  {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(kvnDwgRemappingDialog::setRemappingValue(layers, r.path, r.value));
  }
  // The refused Ignore and Delete were aimed at this symbol, so its earlier Remap must still
  // stand.
  EXPECT_EQ(layers.actions.value(QStringLiteral("Mauer Ä")), kvnRemap) << "nothing changed";
  EXPECT_EQ(kvnDwgRemappingDialog::parseActionLabel(QStringLiteral("Delete")), -1);
  EXPECT_EQ(kvnDwgRemappingDialog::actionLabel(7), QString());
}
