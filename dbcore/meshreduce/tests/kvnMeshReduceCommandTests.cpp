// The three commands through a scripted command context, the reduce-selection
// panel's callbacks and the reduction dialog's option source.
#include "kvnMeshReduceCommands.h"
#include "kvnMeshReduceFixture.h"
#include "kvnMeshReducerDialog.h"

#include "kvnMeshReduceCommandSet.h"

#include "ExDbCommandContext.h"
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdPropContext.h"

#include <QDialog>
#include <QDir>

#include <functional>
#include <vector>

// Declared here so that the tests can call the command functions directly with a context of their
// own.
void _reducemodel_func(OdEdCommandContext* pCmdCtx);
void _reducemodeldialog_func(OdEdCommandContext* pCmdCtx);
void _reduceselection_func(OdEdCommandContext* pCmdCtx);

namespace {

// Runs commands against a scripted input source. The last source and context are kept as members,
// so prompts and output can be checked after the command has returned.
class MeshReduceCommandTest : public MeshReduceFixture
{
protected:
  void SetUp() override
  {
    MeshReduceFixture::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    // Both hooks outlive a test and may hold references to its locals, so they are emptied before
    // the next test can run them.
    setReduceSelectionDialog(ReduceSelectionDialog());
    kvnMeshReducer::dialogRunner() = nullptr;
    // The context and its source go before the editor is shut down and before the base fixture's
    // part is torn down, the reverse of the order they were set up in.
    m_pContext.release();
    m_pSource.release();
    odedUninitialize();
    MeshReduceFixture::TearDown();
  }
  // Each call replaces the previous source, so output() and prompts() speak of the latest script
  // only.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  ExDbCommandContext* selecting(const OdDbObjectIdArray& ids)
  {
    m_pSource = OdEdScriptedInputSource::createObject();
    if (!ids.isEmpty())
      m_pSource->appendSelect(ids);
    // The empty answer ends the selection prompt. With no ids it is the only answer, which makes
    // the selection empty.
    m_pSource->appendText(OdString());
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  // Gives -1 for an entity that is not a kvnDbPolyMesh, which sets "not reduced" apart from a
  // reduced mesh without faces.
  OdInt32 triangles(const OdDbObjectId& id)
  {
    kvnDbPolyMeshPtr p = kvnDbPolyMesh::cast(id.safeOpenObject());
    return p.isNull() ? -1 : OdInt32(p->getFaces().length());
  }
  QString output() const
  {
    QString all;
    for (const OdString& line : m_pSource->output())
      all += line.toQString();
    return all;
  }

  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

TEST_F(MeshReduceCommandTest, ReduceModelTakesAPercentageFrom0To100)
{
  struct Case
  {
    const OdChar* answer;
    bool reduced;
    OdInt32 triangles;  // -1: any
  };
  // The box has 128 triangles. An empty answer takes the default of 50 percent and leaves 64, 25
  // leaves 32, and 100 keeps 128 but still converts the entity. For 0 the count is left open, and
  // 101 and -1 lie just outside the range.
  const Case cases[] = {{OD_T(""), true, 64}, {OD_T("25"), true, 32}, {OD_T("0"), true, -1},
                        {OD_T("100"), true, 128}, {OD_T("101"), false, 0}, {OD_T("-1"), false, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(OdString(c.answer).toQString().toStdString());
    const OdDbObjectId id = addBox(m_pDb->getModelSpaceId());
    ExDbCommandContext* ctx = context({c.answer});
    _reducemodel_func(ctx);
    // Exactly one prompt, so an answer out of range ends the command instead of being asked for
    // again.
    ASSERT_EQ(m_pSource->prompts().size(), 1u);
    EXPECT_EQ(m_pSource->prompts().front().prompt, OdString(OD_T("Percentage of Reduction (0 for auto):")));
    // The same id is opened again: a reduced mesh has to stand under the identity of the original
    // box.
    EXPECT_EQ(id.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()), c.reduced);
    if (c.reduced && c.triangles >= 0)
    {
      EXPECT_EQ(triangles(id), c.triangles);
    }
    EXPECT_EQ(output().startsWith(QStringLiteral("\nTotal Mesh Parsed:")), c.reduced) << output().toStdString();
    // The command works on the whole model, so each case removes its box; otherwise the next
    // report would count it too.
    id.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

TEST_F(MeshReduceCommandTest, CommandsRefuseAContextWithoutDrawing)
{
  m_pSource = OdEdScriptedInputSource::createObject({OD_T("50")});
  // A null database is the whole point here; the scripted "50" is there in case a command should
  // ask before it checks.
  ExDbCommandContextPtr pCtx = ExDbCommandContext::createObject(m_pSource.get(), nullptr);
  for (auto command : {&_reducemodel_func, &_reducemodeldialog_func, &_reduceselection_func})
  {
    try
    {
      command(pCtx.get());
      // Records the failure without leaving the test, so the remaining commands are still tried.
      ADD_FAILURE() << "no error";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eNotThatKindOfClass);
    }
  }
}

TEST_F(MeshReduceCommandTest, EmptySelectionEndsWithItsMessage)
{
  try
  {
    _reduceselection_func(selecting(OdDbObjectIdArray()));
    FAIL() << "no error";
  }
  catch (const OdError& e)
  {
    // The message travels in the exception, so it is compared through the error's description.
    EXPECT_EQ(e.description(), OdString(OD_T("No Entities Selected")));
  }
}

// A dialog that presses the panel's buttons, edits its values and closes with the answer.
struct Step
{
  const char* name;
  const char* value;
};
// The steps are copied into the returned function, as it runs after this call has ended. The
// reports vector is only pointed to and has to outlive the command.
ReduceSelectionDialog pressing(std::vector<Step> steps, bool accept, std::vector<QString>* reports = nullptr)
{
  return [steps, accept, reports](kvnMeshReductionPanel& panel) {
    for (const Step& s : steps)
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      // A misspelt step name makes set return false and fails here, instead of passing as a press
      // without effect.
      EXPECT_TRUE(panel.set(OdString(QString::fromLatin1(s.name).toStdWString().c_str()),
                            OdString(QString::fromLatin1(s.value).toStdWString().c_str()), action))
        << s.name;
      if (reports)
      {
        OdPropContext::Buffer buffer(new OdString());
        {
          // The inner scope ends the property context before the buffer is read.
          OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
          panel.values(root);
        }
        reports->push_back(buffer->toQString());
      }
    }
    // Stands for the button that closes the dialog: true for OK, false for Cancel.
    return accept;
  };
}

TEST_F(MeshReduceCommandTest, ReduceSelectionPreviewsResetsAndDecides)
{
  struct Case
  {
    const char* name;
    std::vector<Step> steps;
    bool accept;
    OdInt32 triangles;  // -1: the original stays
    // Whether the command itself prints a report, which it does when OK still has a reduction to
    // run; a preview's report stays in the panel.
    bool printed;
  };
  // At the default 50 percent one run takes 128 triangles to 64 and a second one to 32. In the
  // edit case, 25 percent of the remaining 64 would be 16, which the locked border does not allow.
  // An edit or a Reset after Execute makes OK reduce once more, hence the printed report.
  const Case cases[] = {
    {"OK without a preview reduces once", {}, true, 64, true},
    {"Execute then OK keeps the preview", {{"Execute", ""}}, true, 64, false},
    {"Execute twice reduces twice", {{"Execute", ""}, {"Execute", ""}}, true, 32, false},
    {"Execute, Reset, OK reduces once", {{"Execute", ""}, {"Reset", ""}}, true, 64, true},
    // The 32 points of the locked border hold the second run at 32 triangles.
    {"Execute, edit, OK reduces again", {{"Execute", ""}, {"simplificationQualityPercentage", "25"}}, true, 32,
     true},
    {"Execute then Cancel restores", {{"Execute", ""}}, false, -1, false},
    {"Cancel after Reset changes nothing", {{"Execute", ""}, {"Reset", ""}}, false, -1, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh box for each case, because the accepted ones leave a reduced mesh behind.
    const OdDbObjectId id = addBox(m_pDb->getModelSpaceId());
    setReduceSelectionDialog(pressing(c.steps, c.accept));
    OdDbObjectIdArray ids;
    ids.append(id);
    _reduceselection_func(selecting(ids));
    if (c.triangles < 0)
    {
      OdDbObjectPtr p = id.safeOpenObject();
      // The class is checked, not just the shape: cancelling has to bring back the original entity
      // type.
      EXPECT_TRUE(p->isKindOf(OdDbSubDMesh::desc()));
    }
    else
    {
      EXPECT_EQ(triangles(id), c.triangles);
    }
    EXPECT_EQ(output().startsWith(QStringLiteral("\nTotal Mesh Parsed:")), c.printed) << output().toStdString();
    id.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

// The selected reference is not a mesh itself, so a copy of it would not bring back the box inside
// its block; that takes the undo of the preview.
TEST_F(MeshReduceCommandTest, CancelRestoresTheMeshesInsideTheBlockOfASelectedReference)
{
  const OdDbObjectId blockId = addBlock(OD_T("chair"));
  const OdDbObjectId inner = addBox(blockId);
  const OdDbObjectId reference = addReference(blockId, 0.0);
  const OdDbObjectId loose = addBox(m_pDb->getModelSpaceId());
  std::vector<QString> reports;
  setReduceSelectionDialog(pressing({{"Execute", ""}}, false, &reports));
  OdDbObjectIdArray ids;
  ids.append(reference);
  ids.append(loose);
  _reduceselection_func(selecting(ids));
  ASSERT_EQ(reports.size(), 1u);
  // Two meshes, the one inside the block and the loose one, show that the preview really reached
  // the block before Cancel.
  EXPECT_TRUE(reports[0].contains(QStringLiteral("Total Mesh Parsed: \t\t\t\t2"))) << reports[0].toStdString();
  EXPECT_TRUE(inner.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
  EXPECT_TRUE(loose.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
  // The restored mesh has to belong to its block again, not merely exist.
  EXPECT_EQ(inner.safeOpenObject()->ownerId(), blockId);
}

TEST_F(MeshReduceCommandTest, PanelValuesFlagsAndRefusedNumbers)
{
  ReductionState state;
  state.database = m_pDb.get();
  kvnMeshReductionPanel panel(state);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // None of these is the exact text "true", so each must clear the flag. It is set again in every
  // round so that the change can be seen.
  for (const OdChar* text : {OD_T("True"), OD_T("1"), OD_T("yes")})
  {
    state.params.lockBoundaries = true;
    EXPECT_TRUE(panel.set(OD_T("lockBoundaries"), text, action));
    EXPECT_FALSE(state.params.lockBoundaries);
  }
  EXPECT_TRUE(panel.set(OD_T("lockBoundaries"), OD_T("true"), action));
  EXPECT_TRUE(state.params.lockBoundaries);
  // A refused number still returns true, as the row exists; the old 25 stays and the report quotes
  // the refused text.
  EXPECT_TRUE(panel.set(OD_T("normalDivergenceDeg"), OD_T("abc"), action));
  EXPECT_EQ(state.params.normalDivergenceDeg, 25.0);
  EXPECT_TRUE(state.report.contains(QStringLiteral("abc")));
  EXPECT_FALSE(panel.set(OD_T("unknown"), OD_T("1"), action));
  // Differs from the real row only in its capital S: names are case-sensitive.
  EXPECT_FALSE(panel.set(OD_T("SimplificationQualityPercentage"), OD_T("1"), action));

  // Architectural units: the plain numbers stay plain.
  m_pDb->setLUNITS(4);
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    EXPECT_TRUE(panel.values(root));
  }
  const QString xml = buffer->toQString();
  // In architectural format 0.0001 is too small to show and would not read back, so the vertex
  // threshold appears as a plain number whether or not it currently counts as a length.
  for (const char* expected : {"Name=\"simplificationQualityPercentage\" Value=\"50\"",
                               "Name=\"normalDivergenceDeg\" Value=\"25\"", "Name=\"uvDistance\" Value=\"0.0001\"",
                               "Name=\"joinVerticesThreshold\" Value=\"0.0001\"", "VisibleName=\"Execution Report\""})
    EXPECT_TRUE(xml.contains(QLatin1String(expected))) << expected << "\n" << xml.toStdString();
}

TEST_F(MeshReduceCommandTest, DialogOptionsAngleResetAndPlainNumbers)
{
  m_pDb->setLUNITS(4);
  MeshReductionParams params;
  kvnMeshReductionOptions options(m_pDb.get(), params);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // Writes the rows anew on each call, so every check sees the options as they stand after the
  // last edit.
  auto xml = [&] {
    OdPropContext::Buffer buffer(new OdString());
    {
      OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
      options.values(root);
    }
    return buffer->toQString();
  };
  EXPECT_TRUE(xml().contains(QStringLiteral("Name=\"smoothNormalsAngle\"")));
  // The angle matters only with smoothed normals, so its row follows that flag: it stays in the
  // list but is disabled when the flag goes off.
  EXPECT_TRUE(xml().contains(QStringLiteral("VisibleName=\"Creasing Angle\" Enabled=\"true\"")));
  EXPECT_TRUE(options.set(QStringLiteral("smoothNormals"), QStringLiteral("false"), action));
  EXPECT_TRUE(xml().contains(QStringLiteral("VisibleName=\"Creasing Angle\" Enabled=\"false\"")));
  EXPECT_EQ(options.valueText(QStringLiteral("normalDivergenceDeg")), QStringLiteral("25"));
  EXPECT_EQ(options.valueText(QStringLiteral("simplificationQualityPercentage")), QStringLiteral("50"));

  // 200 lies above the limit of 180. The name is known, so set returns true, but the angle stays
  // at 50 and the refusal is left in message.
  EXPECT_TRUE(options.set(QStringLiteral("smoothNormalsAngle"), QStringLiteral("200"), action));
  EXPECT_EQ(params.smoothNormalsAngle, 50.0);
  EXPECT_FALSE(options.message.isEmpty());
  EXPECT_TRUE(options.set(QStringLiteral("smoothNormalsAngle"), QStringLiteral("30"), action));
  // Compared with a tolerance because the text passes through the drawing's angle format before it
  // is stored in degrees.
  EXPECT_NEAR(params.smoothNormalsAngle, 30.0, 1e-9);

  EXPECT_TRUE(options.set(QStringLiteral("uvDistance"), QStringLiteral("0.5"), action));
  // Reset undoes the edits made so far: uvDistance goes from 0.5 back to 0.0001, and
  // smoothNormals, switched off above, is on again.
  EXPECT_TRUE(options.set(QStringLiteral("Reset"), QString(), action));
  EXPECT_EQ(int(action), 12);
  EXPECT_EQ(params.uvDistance, 0.0001);
  EXPECT_TRUE(params.smoothNormals);
  // The button is called "Execute"; the lower-case spelling is not a row.
  EXPECT_FALSE(options.set(QStringLiteral("execute"), QString(), action));
}

// Lists the reducer's working folders in the temporary directory, so that a test can compare the
// state before and after.
QStringList reductionFolders()
{
  return QDir(QDir::tempPath()).entryList({QStringLiteral("kvnMeshReduce-*")}, QDir::Dirs);
}

TEST_F(MeshReduceCommandTest, DialogPreviewsACopyAndCancelChangesNothing)
{
  const OdDbObjectId id = addBox(m_pDb->getModelSpaceId());
  const QStringList before = reductionFolders();
  QString report;
  // Takes the place of showing the dialog: it edits, previews and closes in one go. It captures
  // locals by reference, so it must not be run after this test.
  kvnMeshReducer::dialogRunner() = [&](QDialog& dialog, kvnMeshReductionOptions& options) {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    options.set(QStringLiteral("simplificationQualityPercentage"), QStringLiteral("25"), action);
    options.set(QStringLiteral("Execute"), QString(), action);
    // Copied out here, while the options object is certain to exist.
    report = options.report;
    dialog.reject();
  };
  MeshReductionParams params;
  // Starts as true so that the check below proves reductionDialog wrote the answer.
  bool accepted = true;
  kvnMeshReducer::reductionDialog(m_pDb, params, accepted);
  EXPECT_FALSE(accepted);
  // Cancelling protects the drawing, not the parameters: the edited percentage remains in the
  // caller's struct.
  EXPECT_EQ(params.simplificationQualityPercentage, 25.0);
  // One mesh parsed, 128 triangles in and 32 out, one success and no failure.
  EXPECT_EQ(report, reportOf(1, 128, 32, 1, 0));
  EXPECT_TRUE(id.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
  // The preview must leave no working folder behind. Comparing with the earlier list tolerates
  // folders that were already there.
  EXPECT_EQ(reductionFolders(), before);

  // The command applies the dialog's values to the drawing.
  kvnMeshReducer::dialogRunner() = [](QDialog& dialog, kvnMeshReductionOptions&) { dialog.reject(); };
  // The runner now rejects at once, so the command has to end with the box still in its original
  // class.
  _reducemodeldialog_func(context({}));
  EXPECT_TRUE(id.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
}

TEST_F(MeshReduceCommandTest, CopyKeepsTheFileNameAndLeavesTheDrawingAlone)
{
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("kvnMeshReduceCopyTest.dwg"));
  const OdDbObjectId id = addBox(m_pDb->getModelSpaceId());
  // Saving first gives the drawing a file name, without which there would be nothing for the copy
  // to keep.
  m_pDb->writeFile(OdString::fromQString(path));
  QString report;
  OdDbDatabasePtr pCopy = kvnMeshReducer::makeDbReducedCopy(m_pDb, MeshReductionParams(), report, true, false, nullptr);
  ASSERT_FALSE(pCopy.isNull());
  EXPECT_NE(pCopy.get(), m_pDb.get());
  EXPECT_EQ(m_pDb->getFilename().toQString(), path);
  EXPECT_EQ(pCopy->getFilename().toQString(), path) << "the copy takes it, not its temporary file's";
  // Default parameters mean 50 percent, so the box's 128 triangles become 64 in the copy, while
  // the next check finds the original unchanged.
  EXPECT_EQ(report, reportOf(1, 128, 64, 1, 0));
  EXPECT_TRUE(id.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
  QFile::remove(path);
}

} // namespace
