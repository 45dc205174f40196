// The rich text as it comes from outside: its filed record (first byte 0),
// or a document the text editor saved (first byte 1, the rest UTF-8). A
// refused record or document must leave the text as it was; a record that
// reads must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "kvnDbTextRTF.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbTextRTF>;

QByteArray withMode(char mode, const QByteArray& body) { return QByteArray(1, mode) + body; }
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzTextRtfSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbTextRTFPtr text = kvnDbTextRTF::createObject();
  text->setDatabaseDefaults(pDb);
  text->setRTF(OD_T("Lawn edge {30 cm} \\ C:\\plans"));
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(text, pDb);
  const QByteArray document = text->getRTF().toQString().toUtf8();
  return {{QStringLiteral("textrtf-record.bin"),
           withMode(0, kvnFuzzBytes(record))},
          {QStringLiteral("textrtf-document.rtf"), withMode(1, document)},
          {QStringLiteral("textrtf-unicode.rtf"),
           withMode(1, QByteArrayLiteral("{\\rtf1\\uc1 {\\fonttbl{\\f0 Arial;}}\\u8364?\\'e9\\u-10179?\\u-8704?\\par}"))}};
}

int kvnFuzzTextRtf(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbTextRTFPtr text = kvnDbTextRTF::createObject();
  if (data[0] == 0)
  {
    if (kvnFuzzReadRecord(text, pDb, data + 1, size - 1) == eOk)
      kvnFuzzCheckRecordRoundTrip(text, kvnDbTextRTF::createObject(), pDb, "rich text");
    return 0;
  }
  text->setRTF(OD_T("before"));
  const OdString before = text->getRTF(), contents = text->contents();
  const OdString document =
    OdString::fromQString(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  if (text->setRTF(document) != eOk)
  {
    if (text->getRTF() != before || text->contents() != contents)
      kvnFuzzFail("a refused rich-text document changed the text");
    return 0;
  }
  if (text->getRTF() != kvnDbTextRTF::rtfDocument(document))
    kvnFuzzFail("a rich text does not keep the document it was given");
  return 0;
}
