// Reading drawings: the version entry stamped and honoured, display settings
// reset, the application handed the drawing, and the password prompt.
#include "kvnAppHostTestSupport.h"

#include "OdDbDictionary.h"
#include "OdRxClass.h"
#include "OdDbXrecord.h"
#include "OdError.h"
#include "entities/OdDbField.h"

#include <QKeyEvent>

namespace {

// An object of the system's own classes, for drawings read without its module.
class kvnTestSiteThing : public OdDbObject
{
public:
  // Declares the runtime class members, among them the rxInit, rxUninit and createObject that the
  // proxy test calls; the definition macro below gives them their bodies.
  ODDB_DECLARE_MEMBERS(kvnTestSiteThing);

protected:
  kvnTestSiteThing() = default;
};

} // namespace

// This defines the class but does not register it. That waits for rxInit, so a test can write a
// drawing with the class known and read it with the class unknown.
ODRX_DEFINE_MEMBERS_EX(kvnTestSiteThing, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTSITETHING"), OD_T("kvnTest"))

namespace {

class ReadDrawingTest : public HostTest
{
protected:
  // folder() creates the directory when needed, and it is the one savedDrawing() writes to, so a
  // name saved there is found again here.
  QString path(const QString& name) { return QDir(folder(QStringLiteral("drawings"))).filePath(name); }

  // Without a display name an empty string is passed on, and the application is then given the
  // file's own path.
  OdDbDatabasePtr read(const QString& file, const QString& displayName = QString())
  {
    return m_services.readDrawing(OdString::fromQString(file), false, false, Oda::kShareDenyNo, OdPassword(),
                                  OdString::fromQString(displayName));
  }

  // Null when the dictionary has no such key; the proxy test relies on that to see that nothing
  // was stamped.
  OdDbObjectPtr entry(OdDbDatabase* pDb)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    return pNod->getAt(OdqServices::versionEntryKey(), OdDb::kForRead);
  }
  OdString versionCode(OdDbDatabase* pDb)
  {
    OdDbFieldPtr pField = OdDbField::cast(entry(pDb).get());
    return pField.isNull() ? OdString(OD_T("<none>")) : pField->getFieldCode(OdDbField::kTextField);
  }
  // Writes a drawing whose entry is as given: null removes it, else the code
  // (or an object of another class for "xrecord").
  QString writeWithEntry(const QString& name, const char* code)
  {
    OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // A new database already carries the entry with code "0", so it has to go first; otherwise the
    // null case would write a stamped drawing.
    pNod->remove(OdqServices::versionEntryKey());
    if (code && QByteArray(code) == "xrecord")
      pNod->setAt(OdqServices::versionEntryKey(), OdDbXrecord::createObject());
    else if (code)
    {
      OdDbFieldPtr pField = OdDbField::createObject();
      pField->setFieldCode(OdString::fromQString(QString::fromUtf8(code)), OdDbField::kTextField);
      pNod->setAt(OdqServices::versionEntryKey(), pField);
    }
    // Dropping the reference closes the dictionary, open for write until here, before the database
    // is written.
    pNod = nullptr;
    // These three values differ from the 0 expected after a read, so a fade of 70 coming back as 0
    // shows that reading reset it.
    pDb->setXCLIPFRAME(2);
    pDb->setIMAGEFRAME(1);
    pDb->setXDWGFADECTL(70);
    pDb->writeFile(OdString::fromQString(path(name)));
    return path(name);
  }
};

TEST_F(ReadDrawingTest, NewDrawingsCarryTheEntryAndKeepItThroughSaveAndOpen)
{
  OdDbDatabasePtr pDb = savedDrawing(QStringLiteral("new.dwg"));
  EXPECT_EQ(versionCode(pDb), OdString(OD_T("0")));
  pDb.release();
  OdDbDatabasePtr pRead = odDbReadDrawing(OdString::fromQString(path(QStringLiteral("new.dwg"))), nullptr);
  EXPECT_TRUE(OdqServices::hasCurrentVersionEntry(pRead));
}

// All three cases must end with code "0": a missing entry is added, "0" stays, and the newer "1"
// is set back to "0".
TEST_F(ReadDrawingTest, TheEntryIsStampedOnReadWhateverTheDrawingHeld)
{
  struct Case { const char* what; const char* code; };
  const Case cases[] = {{"older drawing without the entry", nullptr},
                        {"current drawing", "0"},
                        {"drawing of a newer format number", "1"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString file = writeWithEntry(QStringLiteral("stamp.dwg"), c.code);
    OdDbDatabasePtr pDb = read(file);
    // An assertion that stops the test, since the lines after it dereference the database.
    ASSERT_FALSE(pDb.isNull());
    EXPECT_EQ(versionCode(pDb), OdString(OD_T("0")));
    EXPECT_EQ(pDb->getXDWGFADECTL(), 0);
    EXPECT_EQ(int(pDb->getXCLIPFRAME()), 0);
    EXPECT_EQ(pDb->getIMAGEFRAME(), 0);

    // Saved and read again, the entry is still the one field.
    const OdDbHandle firstHandle = entry(pDb)->objectId().getHandle();
    pDb->writeFile(OdString::fromQString(file));
    pDb.release();
    OdDbDatabasePtr pAgain = read(file);
    EXPECT_EQ(versionCode(pAgain), OdString(OD_T("0")));
    // An equal handle means the second read kept the stored field; a field removed and created
    // anew would have another handle.
    EXPECT_EQ(entry(pAgain)->objectId().getHandle(), firstHandle);
  }
}

TEST_F(ReadDrawingTest, AnEntryOfAnotherClassRefusesTheDrawing)
{
  const QString file = writeWithEntry(QStringLiteral("wrong.dwg"), "xrecord");
  try
  {
    read(file);
    // FAIL leaves the test at once, so a read that wrongly succeeds does not go on to the checks
    // after the catch.
    FAIL() << "the drawing was read";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
  // The failed read leaves no reading context behind.
  EXPECT_TRUE(m_services.databaseFolder(nullptr).isEmpty());
}

TEST_F(ReadDrawingTest, DrawingsWithOwnClassProxiesStayUnstampedUntilTheirModuleIsThere)
{
  // The class must be registered while its object is created and written, so that the file names
  // it.
  kvnTestSiteThing::rxInit();
  OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pNod->remove(OdqServices::versionEntryKey());
    pNod->setAt(OD_T("SITE_THING"), kvnTestSiteThing::createObject());
  }
  const QString file = path(QStringLiteral("old.dwg"));
  pDb->writeFile(OdString::fromQString(file));
  // The database goes before rxUninit, so no live object is left of a class whose description is
  // being removed. The end of the test keeps the same order.
  pDb.release();
  kvnTestSiteThing::rxUninit();

  // Without the class the object is a proxy with old-layout data: no stamp,
  // also after a save.
  OdDbDatabasePtr pProxyRead = read(file);
  EXPECT_EQ(OdqServices::ownClassProxyCount(pProxyRead), 1);
  EXPECT_TRUE(entry(pProxyRead).isNull());
  // Saving must keep the proxy's data whole: the next read, with the class registered again, has
  // to turn it back into a real object and count 0 proxies.
  pProxyRead->writeFile(OdString::fromQString(file));
  pProxyRead.release();

  kvnTestSiteThing::rxInit();
  OdDbDatabasePtr pRead = read(file);
  EXPECT_EQ(OdqServices::ownClassProxyCount(pRead), 0);
  EXPECT_EQ(versionCode(pRead), OdString(OD_T("0")));
  pRead.release();
  kvnTestSiteThing::rxUninit();
}

// The proxies are counted over the objects the drawing holds: a file whose
// one entity has the highest handle (its handle seed far above it) is read
// and stamped at once.
TEST_F(ReadDrawingTest, AFileOfOneEntityWithTheHighestHandleIsReadAndStamped)
{
  const QString file = path(QStringLiteral("high handle.dxf"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // One line from (0,0,0) to (1,1,0) on layer 0, with handle 2^48 - 1. There is no header to give
  // a handle seed. Trying each handle up to the seed would take some 280 million million lookups,
  // so the test would not end.
  out.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\nFFFFFFFFFFFF\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
            " 11\n1\n 21\n1\n 31\n0\n  0\nENDSEC\n  0\nEOF\n");
  out.close();
  OdDbDatabasePtr pDb = read(file);
  ASSERT_FALSE(pDb.isNull());
  // The seed has to lie above the highest handle in use, or the stamped entry could not get a free
  // one.
  EXPECT_GT(OdUInt64(pDb->handseed()), OdUInt64(0xFFFFFFFFFFFFull));
  EXPECT_FALSE(pDb->getOdDbObjectId(OdDbHandle(OdUInt64(0xFFFFFFFFFFFFull))).isNull());
  EXPECT_EQ(OdqServices::ownClassProxyCount(pDb), 0);
  EXPECT_EQ(versionCode(pDb), OdString(OD_T("0")));
}

TEST_F(ReadDrawingTest, TheApplicationGetsTheDisplayName)
{
  QString relocatedName;
  int unitChecks = 0;
  // Both callbacks hold references to locals of this test, so they are taken away again at its
  // end, before the services shut down.
  m_services.setCheckDrawingUnits([&](OdDbDatabase*) { ++unitChecks; });
  m_services.setRelocateDrawingResources([&](OdDbDatabase*, const QString& name) { relocatedName = name; });
  const QString file = writeWithEntry(QStringLiteral("copy.dwg"), "0");
  read(file, QStringLiteral("/projects/site.dwg"));
  EXPECT_EQ(relocatedName, QStringLiteral("/projects/site.dwg"));
  read(file);
  EXPECT_EQ(relocatedName, file);
  EXPECT_EQ(unitChecks, 2);
  // The platform's own entry point comes through the same routine.
  EXPECT_EQ(versionCode(m_services.readFile(OdString::fromQString(file))), OdString(OD_T("0")));
  EXPECT_EQ(unitChecks, 3);
  m_services.setCheckDrawingUnits(nullptr);
  m_services.setRelocateDrawingResources(nullptr);
}

// ---- passwords -------------------------------------------------------------------

class PasswordTest : public ReadDrawingTest
{
protected:
  QString encrypted(const QString& name, const QString& password)
  {
    OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
    pDb->setPassword(OdString::fromQString(password));
    pDb->writeFile(OdString::fromQString(path(name)));
    return path(name);
  }
  // No box, log line or console line carries a password.
  void expectNowhere(const QString& secret)
  {
    // Case is ignored because one password occurs both as typed and upper-cased, such as garden
    // and GARDEN.
    for (const OdqHostBox& box : odqHeadlessBoxes())
      EXPECT_FALSE(box.text.contains(secret, Qt::CaseInsensitive) || box.title.contains(secret, Qt::CaseInsensitive));
    for (const QString& line : m_console->lines)
      EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive));
  }

  // Shared with the prompt handler, which keeps its own reference; a test can put in new answers
  // between reads without setting the handler again.
  std::shared_ptr<QStringList> m_answers = std::make_shared<QStringList>();
  std::shared_ptr<int> m_asked = std::make_shared<int>(0);
};

TEST_F(PasswordTest, TheRightPasswordOpensTheDrawing)
{
  const QString file = encrypted(QStringLiteral("locked.dwg"), QStringLiteral("GARDEN"));
  *m_answers = QStringList{QStringLiteral("garden")};  // typed in lower case, compared upper-cased
  scriptPasswords(m_answers, m_asked);
  OdDbDatabasePtr pDb = read(file);
  ASSERT_FALSE(pDb.isNull());
  EXPECT_EQ(*m_asked, 1);
  EXPECT_EQ(versionCode(pDb), OdString(OD_T("0")));
  EXPECT_TRUE(odqHeadlessBoxes().isEmpty());

  // A drawing saved with a lower-case password opens with the text as typed.
  const QString lower = encrypted(QStringLiteral("lower.dwg"), QStringLiteral("hedge"));
  *m_answers = QStringList{QStringLiteral("hedge")};
  EXPECT_FALSE(read(lower).isNull());
  expectNowhere(QStringLiteral("garden"));
  expectNowhere(QStringLiteral("hedge"));
}

TEST_F(PasswordTest, WrongPasswordsAreAskedAgainThenRefused)
{
  const QString file = encrypted(QStringLiteral("locked.dwg"), QStringLiteral("GARDEN"));
  *m_answers = QStringList{QStringLiteral("pond"), QStringLiteral("fence"), QStringLiteral("gate")};
  scriptPasswords(m_answers, m_asked);
  try
  {
    read(file);
    FAIL() << "the drawing was read";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), ePasswordIncorrect);
  }
  // The handler counts before it looks for an answer, so a fourth prompt would show as 4 although
  // the list is empty by then.
  EXPECT_EQ(*m_asked, 3);
  // A wrong answer after a failed one still works when it is the right one.
  *m_answers = QStringList{QStringLiteral("pond"), QStringLiteral("Garden")};
  EXPECT_FALSE(read(file).isNull());
  expectNowhere(QStringLiteral("pond"));
  expectNowhere(QStringLiteral("fence"));
}

TEST_F(PasswordTest, CancelOrEmptyShowsTheEncryptedBox)
{
  const QString file = encrypted(QStringLiteral("locked.dwg"), QStringLiteral("GARDEN"));
  // A null text makes the handler cancel the prompt; an empty one is entered and accepted. Both
  // must end in the same refusal.
  for (const QString& answer : {QString(), QStringLiteral("")})
  {
    SCOPED_TRACE(answer.isNull() ? "cancel" : "empty");
    // Boxes pile up over the reads, so the list is emptied for each case and the size of 1 below
    // counts this read alone.
    odqClearHeadlessBoxes();
    *m_answers = QStringList{answer};
    scriptPasswords(m_answers, m_asked);
    EXPECT_THROW(read(file), OdError);
    ASSERT_EQ(odqHeadlessBoxes().size(), 1);
    EXPECT_EQ(odqHeadlessBoxes().first().icon, QMessageBox::Warning);
    EXPECT_TRUE(odqHeadlessBoxes().first().text.contains(QStringLiteral("It is encrypted and requires a password.")));
    EXPECT_TRUE(odqHeadlessBoxes().first().text.startsWith(file));
  }
  // Without a script a headless prompt is cancelled, never waited for.
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  EXPECT_THROW(read(file), OdError);
}

// Return in the prompt presses its default button, as in any dialog.
TEST_F(PasswordTest, ReturnInThePromptPressesOk)
{
  const QString file = encrypted(QStringLiteral("locked.dwg"), QStringLiteral("GARDEN"));
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog* dialog) {
    QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
    if (!edit)
      return 0;
    // The dialog is shown first, because one that was never visible would pass the check below
    // without Return having closed it.
    dialog->show();
    edit->setText(QStringLiteral("garden"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the dialog's state can be checked straight
    // after.
    QCoreApplication::sendEvent(edit, &press);
    // Only a dialog that Return closed with acceptance counts as answered.
    return !dialog->isVisible() && dialog->result() == QDialog::Accepted ? 1 : 0;
  });
  // Declared outside the macro, whose statement runs in a block of its own, so that the result can
  // still be checked after it.
  OdDbDatabasePtr pDb;
  EXPECT_NO_THROW(pDb = read(file)) << "Return left the prompt unanswered";
  EXPECT_FALSE(pDb.isNull());
  EXPECT_TRUE(odqHeadlessBoxes().isEmpty());
}

TEST_F(PasswordTest, GetPasswordAnswersUpperCase)
{
  *m_answers = QStringList{QStringLiteral("Lawn"), QString()};
  scriptPasswords(m_answers, m_asked);
  OdPassword password;
  // Asked directly, without a drawing: "Lawn" must come back as "LAWN".
  EXPECT_TRUE(m_services.getPassword(OD_T("site.dwg"), false, password));
  EXPECT_EQ(password, OdString(OD_T("LAWN")));
  OdPassword none;
  EXPECT_FALSE(m_services.getPassword(OD_T("site.dwg"), false, none));
  EXPECT_TRUE(none.isEmpty());
  // Only the cancelled second request puts up a box; the answered first one adds none.
  EXPECT_EQ(odqHeadlessBoxes().size(), 1);
}

} // namespace
