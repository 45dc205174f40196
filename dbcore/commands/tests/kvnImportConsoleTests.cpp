// The import commands as the program runs them: the core module, the
// console and the PDF import module loaded by name, the commands typed.
#include "IkvnConsole.h"
#include "kvnModelSpaceOf.h"
#include "kvnCallJournal.h"
#include "kvnConsoleService.h"
#include "kvnFakeProjectManager.h"
#include "kvnImportCommands.h"
#include "kvnModuleTest.h"
#include "kvnPdfInsertCommand.h"
#include "kvnScaleCommands.h"
#include "kvnTestSupport.h"

#include "OdPdfTestFiles.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGeExtents3d.h"

#include "kvnClaimedPictures.h"
#include "kvnImageChecks.h"
#include "kvnTestFifo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace
{
class ImportConsoleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnImportConsoleTests"));
    // The console module has to be loaded before getConsole() can supply the service the tests
    // work with.
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("TD_PdfImport")).isNull());
    // The tests need the concrete class for its scripts, history and idle state. A different
    // console service would make this null and end the set-up at the next line.
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    m_projects.reset(new kvnFakeProjectManager(m_dir.filePath(QStringLiteral("project"))));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    // Kept after the modules are loaded, so it is the chooser the program itself works with.
    // TearDown puts it back, and the scripted image tests set it on purpose.
    m_chooser = kvnImportFileChooser();
  }
  void TearDown() override
  {
    kvnImportFileChooser() = m_chooser;
    // The application holds a plain pointer to the project manager, so it leaves before the
    // fixture's member is destroyed.
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    // The console belongs to the platform stopped on the next line, so the pointer is dropped
    // before it can go stale.
    m_console = nullptr;
    stopPlatform();
  }
  // The test PDF's page turns into one polyline, so this number tells how many imports succeeded.
  int polylines(OdDbDatabase* db)
  {
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      n += OdDbPolyline::cast(it->objectId().openObject()).isNull() ? 0 : 1;
    return n;
  }

  QTemporaryDir m_dir;
  kvnConsoleService* m_console = nullptr;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  kvnOpenFileChooser m_chooser;
};

TEST_F(ImportConsoleTest, PdfInsertImportsAnEncryptedPageAndKeepsThePasswordOutOfSight)
{
  // The commands work on the console's current drawing, so one is opened first and then fetched
  // from the console for the checks.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  const QString pdf = m_dir.filePath(QStringLiteral("locked plan.pdf"));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The password contains a space. Written into the command line it would split into two answers,
  // so this also checks that it reaches the import by another way.
  f.write(odPdfTest::encryptedPdf("Sesame 42"));
  f.close();
  kvnImportFileChooser() = [pdf](const QString&, const QString&, const QString&) { return pdf; };

  const QString journal = m_dir.filePath(QStringLiteral("calls.jsonl"));
  {
    // Calls are recorded as long as this object lives. The block ends before the journal is read,
    // so the file is complete by then.
    const kvnCallJournal::ScopedFile journaling(journal);
    // A wrong password imports nothing and says so.
    pdfInsertOptions() = kvnPdfInsertOptions();
    pdfInsertOptions().Password = OD_T("Sesame 41");
    m_console->executeCommand(QStringLiteral("pdfinsert 0,0"));
    EXPECT_EQ(polylines(db), 0);
    EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QLatin1String("password"))) << m_console->history().join(QLatin1Char('\n'));
    // The password has to be set again for the second run, because the command forgets it after
    // each run, including the one that failed.
    pdfInsertOptions().Password = OD_T("Sesame 42");
    m_console->executeCommand(QStringLiteral("pdfinsert 0,0"));
  }

  // One polyline in total: the wrong password added none and the right one added a single page.
  EXPECT_EQ(polylines(db), 1) << m_console->history().join(QLatin1Char('\n'));
  EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("project/Objects/locked plan.pdf"))));
  for (const QString& line : m_console->history())
    EXPECT_FALSE(line.contains(QStringLiteral("Sesame"))) << line;
  const QByteArray written = kvn::testing::readFile(journal);
  // Finding the command in the journal shows that it was recorded at all. Without this check the
  // missing password on the next line would prove nothing, since an empty file would pass too.
  EXPECT_TRUE(written.contains("pdfin File"));
  EXPECT_FALSE(written.contains("Sesame"));
  EXPECT_TRUE(pdfInsertOptions().Password.isEmpty());
  EXPECT_TRUE(m_console->isIdle());
}
// "pdfin" typed at the console hides the password typed at its prompt as the
// drawing's password prompt does: it stands in no line shown and in no journal.
TEST_F(ImportConsoleTest, PdfinHidesThePasswordTypedAtItsPrompt)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  const QString pdf = m_dir.filePath(QStringLiteral("locked.pdf"));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(odPdfTest::encryptedPdf("Sesame42"));
  f.close();
  // The answers in the order of pdfin's prompts. Neither the password nor the other fixed words
  // contain a space, because the same words are later joined into one command line that is split
  // at spaces.
  QStringList words = {QStringLiteral("pdfin"), QStringLiteral("File"), pdf, QStringLiteral("Yes"),
                       QStringLiteral("Sesame42"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                       QStringLiteral("Yes"), QStringLiteral("ObjectLayers")};
  // Twenty yes-or-no answers, of which the seventh is No. Their number must match the prompts, or
  // the words after them would answer the wrong questions.
  for (int i = 0; i < 20; ++i)
    words << (i == 6 ? QStringLiteral("No") : QStringLiteral("Yes"));
  words << QStringLiteral("ImportAsObjectsHyperlink") << QStringLiteral("No") << QStringLiteral("No")
        << QStringLiteral("Yes") << QStringLiteral("Yes") << QStringLiteral("0,0");
  // Answered line by line, as typed, and as the words of one command line.
  const QString journal = m_dir.filePath(QStringLiteral("typed.jsonl"));
  {
    const kvnCallJournal::ScopedFile journaling(journal);
    // Clears what "qnew" left, so the counts below cover the two imports and nothing else.
    m_console->clearHistory();
    // The same answers go in twice, first one per prompt and then as a single line. Hence two
    // polylines and two masked password lines are expected below.
    m_console->runScript(words);
    m_console->executeCommand(words.join(QLatin1Char(' ')));
  }

  const QString shown = m_console->history().join(QLatin1Char('\n'));
  EXPECT_EQ(polylines(db), 2) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("Sesame42"))) << shown.toStdString();
  // The prompt itself must still be shown, with the mask in place of what was typed. Dropping the
  // line altogether would fail here.
  EXPECT_EQ(shown.count(QStringLiteral("Password (Enter for none): ********")), 2) << shown.toStdString();
  const QByteArray written = kvn::testing::readFile(journal);
  EXPECT_TRUE(written.contains("pdfin File"));
  EXPECT_FALSE(written.contains("Sesame42"));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(ImportConsoleTest, UndoTakesBackThePointImportAndTheRescaling)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  // The heights and widths in the file are millimetres, so with a drawing in metres the spline
  // reaches to x = 2000 / 1000 = 2.
  db->setINSUNITS(OdDb::kUnitsMeters);
  const QString csv = m_dir.filePath(QStringLiteral("survey.csv"));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("X:mm,Y:mm,Z:mm\n0,0,0\n2000,0,0\n2000,1000,0\n");
  f.close();
  kvnImportFileChooser() = [csv](const QString&, const QString&, const QString&) { return csv; };
  const auto count = [db]() { return kvnModelSpaceEntityCount(db); };
  // Gives the largest x of all entities in model space, a single number that shows scaling and its
  // undoing. Entities without an extent are left out.
  const auto extent = [db]() {
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    OdGeExtents3d box;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      OdGeExtents3d e;
      if (OdDbEntity::cast(it->objectId().openObject())->getGeomExtents(e) == eOk)
        box.addExt(e);
    }
    return box.maxPoint().x;
  };
  m_console->executeCommand(QStringLiteral("importmoasure"));
  ASSERT_EQ(count(), 1) << m_console->history().join(QLatin1Char('\n'));
  EXPECT_NEAR(extent(), 2.0, 1e-6);

  // The measured distance of 2 is declared to be 2000, a factor of 1000, so the extent grows from
  // 2 to 2000 while the unit changes to millimetres.
  kvnScaleDialog() = [](ConfigurablePropBase* source, const OdString&) {
    OdPropSource::Action_t action = 0;
    source->setPropertyValue(OD_T("SA_Unit"), OD_T("Millimeters"), action);
    source->setPropertyValue(OD_T("SA_NewRealSize"), OD_T("2000"), action);
    return true;
  };
  m_console->executeCommand(QStringLiteral("scaleunits 0,0 0,0 2,0"));
  // TearDown restores the chooser alone, so the dialog is taken back here and cannot answer a
  // later test.
  kvnScaleDialog() = nullptr;
  EXPECT_NEAR(extent(), 2000.0, 1e-6) << m_console->history().join(QLatin1Char('\n'));
  EXPECT_EQ(db->getINSUNITS(), OdDb::kUnitsMillimeters);
  // A single undo must bring back both the geometry and the unit. If the command made two steps of
  // them, one of the two checks below would fail.
  m_console->executeCommand(QStringLiteral("undo"));
  EXPECT_NEAR(extent(), 2.0, 1e-6);
  EXPECT_EQ(db->getINSUNITS(), OdDb::kUnitsMeters);
  // The second undo reaches the import and removes the spline, which shows that the two commands
  // did not share a step.
  m_console->executeCommand(QStringLiteral("undo"));
  EXPECT_EQ(count(), 0);
}

// "imageinsert" answered in a script as a user answers it: a FIFO is refused
// at once (its header read would block for good), a PNG followed by a large
// tail is copied without the tail, and a world file that is refused is named
// when the picture cannot be read without it.
TEST_F(ImportConsoleTest, ImageInsertTypedInAScriptCopiesOnlyThePictureAndNamesWhatItRefuses)
{
  // With the program's own chooser in place, the file name comes from the word after "imageinsert"
  // in the script.
  kvnImportFileChooser() = m_chooser;
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  const auto said = [this]() { return m_console->history().join(QLatin1Char('\n')); };

  const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
  kvn::testing::withFifo(fifo, QByteArray(), [&]() {
    m_console->clearHistory();
    // The script reports failure when the command refuses the file, so the refusal is checked by
    // result and by message.
    EXPECT_FALSE(m_console->runScript({QStringLiteral("imageinsert"), fifo, QStringLiteral("0,0"),
                                       QStringLiteral("10,10")}));
    EXPECT_TRUE(said().contains(QStringLiteral("pipe.png cannot be read as an image: it is not a regular file")))
      << said().toStdString();
  });

  // A picture of 40 x 20 pixels, then 64 MiB of nothing (a sparse tail).
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  const QString tailed = m_dir.filePath(QStringLiteral("tailed.png"));
  ASSERT_TRUE(picture.save(tailed, "PNG"));
  // Taken before the file grows, since it is the size the copy must have.
  const qint64 pictureBytes = QFileInfo(tailed).size();
  {
    QFile grow(tailed);
    // Adds 64 x 1048576 = 67108864 bytes after the picture's end. Image readers stop at that end,
    // so the file still opens as a picture of 40 x 20.
    ASSERT_TRUE(grow.resize(pictureBytes + (qint64(64) << 20)));
  }
  m_console->clearHistory();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("imageinsert"), tailed, QStringLiteral("0,0"),
                                    QStringLiteral("10,10")}))
    << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("The %1 bytes after the picture's end in tailed.png are left out of its "
                                             "copy.")
                                .arg(qint64(64) << 20)))
    << said().toStdString();
  QStringList copies;
  // Searches all subfolders with a pattern, so the test depends on neither the folder nor the
  // exact name of the copy. More than one match would mean that the picture was copied twice.
  for (QDirIterator it(m_dir.filePath(QStringLiteral("project")), {QStringLiteral("tailed*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    copies << it.next();
  ASSERT_EQ(copies.size(), 1) << said().toStdString();
  EXPECT_EQ(QFileInfo(copies.first()).size(), pictureBytes);
  // The right length alone does not show that the cut was made at the right place, so the copy is
  // also decoded.
  EXPECT_EQ(QImage(copies.first()).size(), QSize(40, 20));

  // A picture read whole would pass the bound; its world file holds no number.
  kvn::testing::writeFile(m_dir.filePath(QStringLiteral("aerial.png")), kvnPngClaiming(60000, 60000));
  // Each side of 60000 is below the bound of 65535, but 3600000000 pixels are too many to read
  // whole, so the picture needs its world file. The first line is no number, which makes the file
  // useless, and the user has to be told why it did not help.
  kvn::testing::writeFile(m_dir.filePath(QStringLiteral("aerial.pgw")), "nan\n0\n0\n-0.1\n1000\n2000\n");
  m_console->clearHistory();
  // One point is enough in the script because the command stops at the picture and does not get to
  // a second one.
  EXPECT_FALSE(m_console->runScript({QStringLiteral("imageinsert"), m_dir.filePath(QStringLiteral("aerial.png")),
                                     QStringLiteral("0,0")}));
  EXPECT_TRUE(said().contains(QStringLiteral("The world file is ignored: aerial.pgw does not hold six numbers.")))
    << said().toStdString();
}

// "imageinsert" of a picture that holds a picture far larger than itself (an
// icon's PNG entry, an SVG's image inline or named beside it), as other
// programs write them: refused before the picture it holds is decoded, the
// reason said, nothing inserted.
TEST_F(ImportConsoleTest, ImageInsertRefusesAPictureHoldingOneBeyondTheBound)
{
  kvnImportFileChooser() = m_chooser;
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  // 30000 x 30000 makes 900000000 pixels, far above the 67108864 allowed. The files around it are
  // small, so a check of the outer picture alone would let them through.
  const QByteArray huge = kvnPngClaiming(30000, 30000);
  // Written beside the SVG files because named.svg refers to it by its bare name, which is
  // resolved against the folder of the SVG.
  kvn::testing::writeFile(m_dir.filePath(QStringLiteral("bomb.png")), huge);
  const struct
  {
    const char* file;
    QByteArray bytes;
  } cases[] = {
    {"icon.ico", kvnIconHolding(huge)},
    {"inline.svg", kvnSvgLinking(kvnDataUri(huge))},
    {"named.svg", kvnSvgLinking("bomb.png")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const QString path = kvn::testing::writeFile(m_dir.filePath(QLatin1String(c.file)), c.bytes);
    m_console->clearHistory();
    EXPECT_FALSE(m_console->runScript({QStringLiteral("imageinsert"), path, QStringLiteral("0,0"),
                                       QStringLiteral("10,10")}));
    const QString said = m_console->history().join(QLatin1Char('\n'));
    // The message gives the size of the inner picture and says that it is held by the file, so the
    // user does not take it for the size of the icon or drawing.
    EXPECT_TRUE(said.contains(QLatin1String(c.file) +
                              QStringLiteral(" cannot be read as an image: the picture of 30000 x 30000 pixels that it "
                                             "holds is larger than the 67108864 pixels read whole")))
      << said.toStdString();
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    // The three cases share one new drawing, so an iterator that is done at once shows that none
    // of them left an entity, including the earlier ones.
    EXPECT_TRUE(space->newIterator()->done()) << "nothing inserted";
  }

  // A picture in another user's private folder is out of reach, not missing.
  const QString theirs = m_dir.filePath(QStringLiteral("theirs"));
  ASSERT_TRUE(QDir().mkpath(theirs));
  // An ordinary small picture, written before its folder is closed. Nothing but the access can
  // then be the reason for the refusal.
  const QString photo =
    kvn::testing::writeFile(theirs + QStringLiteral("/photo.png"), kvn::testing::encodedPicture(Qt::red, QSize(4, 4), "PNG"));
  m_console->clearHistory();
  // The folder is out of reach just while the command runs. The message must name the permission,
  // because calling the file missing would send the user looking for it elsewhere.
  kvn::testing::withFolderKeptOut(theirs, [&] {
    EXPECT_FALSE(m_console->runScript({QStringLiteral("imageinsert"), photo, QStringLiteral("0,0"), QStringLiteral("10,10")}));
  });
  const QString said = m_console->history().join(QLatin1Char('\n'));
  EXPECT_TRUE(said.contains(QStringLiteral("photo.png cannot be read as an image: it cannot be read (permission denied)")))
    << said.toStdString();
}
} // namespace
