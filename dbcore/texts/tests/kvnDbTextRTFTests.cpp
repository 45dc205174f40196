// The rich-text entity: how a text becomes its document, and its record
// through the filers and a saved drawing.
#include "kvnDbTextRTF.h"
#include "kvnTextDrawingTest.h"
#include "kvnDbVersion.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

// The fixed parts around a plain text when it is turned into a document: prefix, escaped text,
// suffix.
const char* const kPrefix =
  "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
  "{\\*\\generator Riched20 10.0.22621}\\viewkind4\\uc1 \\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 ";
const char* const kSuffix = "\\par} ";

class TextRtfTest : public TextDrawingTest
{
protected:
  // Location and height are given distinct values so that a round trip which loses them is
  // noticed. The entity is appended to model space and so has a handle; it is returned still open.
  kvnDbTextRTFPtr addText(const OdString& rtf)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbTextRTFPtr text = kvnDbTextRTF::createObject();
    text->setDatabaseDefaults(m_pDb);
    text->setLocation(OdGePoint3d(3, 4, 0));
    text->setTextHeight(0.75);
    EXPECT_EQ(text->setRTF(rtf), eOk);
    space->appendOdDbEntity(text);
    return text;
  }

};

TEST_F(TextRtfTest, TheWrappingRules)
{
  // In the document column a null means the text goes between prefix and suffix unchanged, "="
  // means it is already a document and is kept as it is, and anything else is the escaped text
  // expected between them. The contents column is what the multiline text shows. A document
  // followed by a newline is wrapped as plain text, while one followed by blanks is still taken as
  // a document.
  const struct { const char* text; const char* document; const char* contents; } cases[] = {
    {"", nullptr, ""},
    {"Rose bed", nullptr, "Rose bed"},
    {"C:\\plans", "C:\\\\plans", "C:\\\\plans"},
    {"{A} and {see plan}", "\\{A\\} and \\{see plan\\}", "\\{A\\} and \\{see plan\\}"},
    {"Two\nlines", "Two\\line lines", "Two\\Plines"},
    {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\\'e9 \\u8364?", "Caf\xc3\xa9 \xe2\x82\xac"},
    {"{\\rtf1 {\\b bold} text}", "=", "bold text"},
    {"{\\rtf1 kept}\n", "\\{\\\\rtf1 kept\\}\\line ", "\\{\\\\rtf1 kept\\}"},
    {"{\\rtf1 blank after}  ", "=", "blank after"},
  };
  for (const auto& c : cases)
  {
    // The cases hold UTF-8 bytes, so they are decoded explicitly: the e with acute accent is then
    // expected as \'e9 and the euro sign as its decimal code 8364.
    const OdString text = OdString::fromQString(QString::fromUtf8(c.text));
    // The null test comes first, because a std::string must not be built from a null pointer.
    const std::string expected = c.document && std::string(c.document) == "="
                                   ? std::string(c.text)
                                   : std::string(kPrefix) + (c.document ? c.document : c.text) + kSuffix;
    // The static conversion and the document stored by setRTF must agree, so both are held against
    // the same expected string.
    EXPECT_EQ(utf8(kvnDbTextRTF::rtfDocument(text)), expected) << c.text;
    kvnDbTextRTFPtr rich = kvnDbTextRTF::createObject();
    ASSERT_EQ(rich->setRTF(text), eOk) << c.text;
    EXPECT_EQ(utf8(rich->getRTF()), expected) << c.text;
    EXPECT_EQ(utf8(rich->contents()), c.contents) << c.text;
  }
  // The 2 stands for the two characters of the "%1" placeholder, so prefix and suffix together
  // must come to 186.
  EXPECT_EQ(std::string(kPrefix).size() + std::string(kSuffix).size() + 2, 188u) << "the template holds %1";
}

TEST_F(TextRtfTest, ADocumentThePlatformCannotReadChangesNothing)
{
  kvnDbTextRTFPtr rich = kvnDbTextRTF::createObject();
  ASSERT_EQ(rich->setRTF(OD_T("Pond")), eOk);
  const OdString before = rich->getRTF();
  // Both bad inputs start and end with a brace like a document, but their groups do not balance:
  // the first opens two and closes one, the second opens one and closes two.
  EXPECT_NE(rich->setRTF(OD_T("{\\rtf1 {\\b open group}")), eOk);
  EXPECT_NE(rich->setRTF(OD_T("{\\rtf1 closed} too}")), eOk);
  // A failed call must leave the earlier document and contents in place, not a half-read state.
  EXPECT_EQ(rich->getRTF(), before);
  EXPECT_EQ(utf8(rich->contents()), "Pond");
}

TEST_F(TextRtfTest, RecordsRoundTripThroughEveryFiler)
{
  kvnDbTextRTFPtr text = addText(OD_T("Lawn {edge} \\ 30 cm"));
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, m_pDb);
    text->dwgOutFields(filer);
    // Writing leaves the filer at its end, so it goes back to the start before the copy reads.
    filer->rewind();
    kvnDbTextRTFPtr copy = kvnDbTextRTF::createObject();
    ASSERT_EQ(copy->dwgInFields(filer), eOk) << type;
    EXPECT_EQ(copy->getRTF(), text->getRTF()) << type;
    EXPECT_EQ(copy->contents(), text->contents()) << type;
    EXPECT_TRUE(copy->location().isEqualTo(OdGePoint3d(3, 4, 0))) << type;
    EXPECT_DOUBLE_EQ(copy->textHeight(), 0.75) << type;
    // Reading must use up exactly what was written; anything left over would mean that the two
    // sides disagree on the fields.
    EXPECT_TRUE(filer->atEnd()) << type;
  }
}

TEST_F(TextRtfTest, ASavedDrawingOpensWithTheDocument)
{
  kvnDbTextRTFPtr text = addText(OD_T("Contractor: keep the oak"));
  // The handle stays the same through saving and reopening, while an object id belongs to one open
  // database.
  const OdDbHandle handle = text->objectId().getHandle();
  const OdString rtf = text->getRTF();
  // Releases the entity so that it is no longer open when the drawing is written.
  text = nullptr;
  stampKvnDbVersion(m_pDb);
  QTemporaryDir folder;
  const OdString path = OdString::fromQString(QDir(folder.path()).filePath(QStringLiteral("plan.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr opened = m_runtime.services().readFile(path);
  kvnDbTextRTFPtr back = opened->getOdDbObjectId(handle).safeOpenObject();
  EXPECT_EQ(back->getRTF(), rtf);
  EXPECT_EQ(utf8(back->contents()), "Contractor: keep the oak");
}

TEST_F(TextRtfTest, DamagedRecordsAreRefused)
{
  kvnDbTextRTFPtr text = addText(OD_T("Meadow"));
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  text->dwgOutFields(filer);
  // A complete record, copied so that each damaged variant starts from the same bytes.
  const std::vector<OdUInt8> whole(filer->data(), filer->data() + filer->length());

  // Cut short: the bounded reads refuse it.
  for (size_t cut : {size_t(1), size_t(5), whole.size() / 2})
  {
    OdSmartPtr<OdDbTaggedFiler> shortFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
    shortFiler->setData(whole.data(), whole.size() - cut);
    kvnDbTextRTFPtr copy = kvnDbTextRTF::createObject();
    // A refusal may come as an error code or as an exception; either one counts.
    bool refused = false;
    try
    {
      refused = copy->dwgInFields(shortFiler) != eOk;
    }
    catch (const OdError&)
    {
      refused = true;
    }
    EXPECT_TRUE(refused) << cut;
  }

  // A multiline part that fails fails the record: the document is not read from what follows.
  OdSmartPtr<OdDbTaggedFiler> base = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  // The qualified call writes only the base entity's part, so this filer's length tells where the
  // multiline part starts in the full record.
  text->OdDbEntity::dwgOutFields(base);
  OdSmartPtr<OdDbTaggedFiler> bad = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  bad->setData(whole.data(), whole.size());
  const OdInt16 unknownVersion = 99;
  // Overwrites two bytes, starting one byte past the base part, with 99, a version the multiline
  // reader must refuse.
  bad->patchRaw(base->length() + 1, &unknownVersion, sizeof(unknownVersion));
  kvnDbTextRTFPtr copy = kvnDbTextRTF::createObject();
  // Starts as success, so the test fails if the damaged record is read without complaint.
  OdResult res = eOk;
  try
  {
    res = copy->dwgInFields(bad);
  }
  catch (const OdError& error)
  {
    res = error.code();
  }
  EXPECT_NE(res, eOk);
  EXPECT_TRUE(copy->getRTF().isEmpty());
}

TEST_F(TextRtfTest, ClassRegistration)
{
  // The class is already registered when the test starts, so registering it again must throw.
  EXPECT_THROW(kvnDbTextRTF::rxInit(), OdError);
  OdRxClass* cls = kvnDbTextRTF::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->myParent(), OdDbMText::desc());
  EXPECT_EQ(utf8(cls->dxfName()), "KVNDBTEXTRTF");
  EXPECT_EQ(cls->proxyFlags(), 3069u);
  // Removing it once works and a second time throws. The last call registers the class again,
  // because registration is shared by the whole process and later tests need it.
  kvnDbTextRTF::rxUninit();
  EXPECT_THROW(kvnDbTextRTF::rxUninit(), OdError);
  kvnDbTextRTF::rxInit();
}

} // namespace
