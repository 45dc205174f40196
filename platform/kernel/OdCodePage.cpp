/*
 * Converts 8-bit text to and from wide strings by code page, using Qt's text codecs. Both
 * directions take the same path: null text gives an empty string, pure ASCII is copied, UTF-8 goes
 * through QString, and the rest uses a codec from a table filled once, on first need. Where Qt has
 * no codec for the code page, a loop maps one byte to one character as Latin-1.
 */
#include "OdCodePage.h"

#include <QString>
#include <QTextCodec>

#include <cstring>
#include <cwchar>
#include <mutex>

namespace
{
// Codec names to try for each code page, first match wins.
struct CodePageCodecs
{
  OdCodePageId id;
  // Unused places are null, and the search stops at the first null, so names must fill the array
  // from the front.
  const char* names[3];
};

// The order of the rows is free, since each is stored under its id. A code page without a row
// keeps the Latin-1 default.
const CodePageCodecs kCodecNames[] = {
    {CP_UNDEFINED, {"UTF-8", nullptr, nullptr}},
    {CP_ASCII, {"US-ASCII", nullptr, nullptr}},
    {CP_8859_1, {"ISO-8859-1", nullptr, nullptr}},
    {CP_8859_2, {"ISO-8859-2", nullptr, nullptr}},
    {CP_8859_3, {"ISO-8859-3", nullptr, nullptr}},
    {CP_8859_4, {"ISO-8859-4", nullptr, nullptr}},
    {CP_8859_5, {"ISO-8859-5", nullptr, nullptr}},
    {CP_8859_6, {"ISO-8859-6", nullptr, nullptr}},
    {CP_8859_7, {"ISO-8859-7", nullptr, nullptr}},
    {CP_8859_8, {"ISO-8859-8", nullptr, nullptr}},
    {CP_8859_9, {"ISO-8859-9", nullptr, nullptr}},
    {CP_DOS437, {"IBM437", "cp437", nullptr}},
    {CP_DOS850, {"IBM850", "IBM 850", "cp850"}},
    {CP_DOS852, {"IBM852", "cp852", nullptr}},
    {CP_DOS855, {"IBM855", "cp855", nullptr}},
    {CP_DOS857, {"IBM857", "cp857", nullptr}},
    {CP_DOS860, {"IBM860", "cp860", nullptr}},
    {CP_DOS861, {"IBM861", "cp861", nullptr}},
    {CP_DOS863, {"IBM863", "cp863", nullptr}},
    {CP_DOS864, {"IBM864", "cp864", nullptr}},
    {CP_DOS865, {"IBM865", "cp865", nullptr}},
    {CP_DOS869, {"IBM869", "cp869", nullptr}},
    {CP_DOS932, {"Shift_JIS", "windows-31j", nullptr}},
    {CP_MACINTOSH, {"macintosh", "Apple Roman", nullptr}},
    {CP_BIG5, {"Big5", nullptr, nullptr}},
    {CP_KSC5601, {"EUC-KR", "cp949", nullptr}},
    {CP_JOHAB, {"Johab", "windows-1361", nullptr}},
    {CP_DOS866, {"IBM866", "IBM 866", "cp866"}},
    {CP_ANSI_1250, {"windows-1250", nullptr, nullptr}},
    {CP_ANSI_1252, {"windows-1252", nullptr, nullptr}},
    {CP_ANSI_1251, {"windows-1251", nullptr, nullptr}},
    {CP_GB2312, {"GB2312", "GBK", nullptr}},
    {CP_ANSI_1253, {"windows-1253", nullptr, nullptr}},
    {CP_ANSI_1254, {"windows-1254", nullptr, nullptr}},
    {CP_ANSI_1255, {"windows-1255", nullptr, nullptr}},
    {CP_ANSI_1256, {"windows-1256", nullptr, nullptr}},
    {CP_ANSI_1257, {"windows-1257", nullptr, nullptr}},
    {CP_ANSI_874, {"windows-874", "IBM 874", "TIS-620"}},
    {CP_ANSI_932, {"windows-31j", "Shift_JIS", nullptr}},
    {CP_ANSI_936, {"GBK", "GB2312", nullptr}},
    {CP_ANSI_949, {"cp949", "windows-949", "EUC-KR"}},
    {CP_ANSI_950, {"Big5", "cp950", nullptr}},
    {CP_ANSI_1361, {"Johab", "windows-1361", nullptr}},
    {CP_ANSI_1258, {"windows-1258", nullptr, nullptr}},
    {CP_DOS720, {"cp720", "IBM720", nullptr}},
    {CP_8859_15, {"ISO-8859-15", nullptr, nullptr}},
    {CP_UTF_8, {"UTF-8", nullptr, nullptr}},
};

struct ResolvedCodec
{
  // Null sends both conversions to their Latin-1 loops; the default name below tells callers the
  // same.
  QTextCodec* codec = nullptr;
  const char* name = "ISO-8859-1";
};

// The first call looks up every codec, and call_once makes other threads wait for it. Afterwards
// the table is only read, so no lock is needed.
const ResolvedCodec& resolve(OdCodePageId codePage)
{
  static ResolvedCodec table[CP_CNT];
  static std::once_flag once;
  std::call_once(once, [] {
    for (const CodePageCodecs& entry : kCodecNames)
    {
      // The id is the index here, so every id in kCodecNames must stay below CP_CNT.
      ResolvedCodec& r = table[entry.id];
      for (const char* name : entry.names)
      {
        if (!name)
          break;
        if (QTextCodec* codec = QTextCodec::codecForName(name))
        {
          r.codec = codec;
          r.name = name;
          break;
        }
      }
    }
  });
  static const ResolvedCodec latin1;
  // An id cast from a plain number can lie outside the enum: 47, equal to CP_CNT, would read one
  // past the table.
  if (codePage < 0 || codePage >= CP_CNT)
    return latin1;
  return table[codePage];
}

bool isUtf8(OdCodePageId codePage) { return codePage == CP_UNDEFINED || codePage == CP_UTF_8; }

bool allAscii(const char* text, int len)
{
  // Where char is signed, byte 0xE9 is -23 and would pass as ASCII without the cast.
  for (int i = 0; i < len; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80)
      return false;
  return true;
}
}

const char* odCodePageName(OdCodePageId codePage)
{
  if (isUtf8(codePage))
    return "UTF-8";
  // Answered by hand, so that the name stays US-ASCII even where Qt finds no such codec.
  if (codePage == CP_ASCII)
    return "US-ASCII";
  return resolve(codePage).name;
}

std::wstring odCodePageToWide(const char* text, int len, OdCodePageId codePage)
{
  if (!text)
    return std::wstring();
  if (len < 0)
    len = static_cast<int>(std::strlen(text));
  // Empty text ends here too, and ASCII text never causes the codec table to be built.
  if (allAscii(text, len))
    return std::wstring(text, text + len);
  if (isUtf8(codePage))
    return QString::fromUtf8(text, len).toStdWString();
  const ResolvedCodec& r = resolve(codePage);
  // CP_ASCII takes the loop even when it has a codec, so its bytes from 0x80 up are kept as
  // Latin-1 characters.
  if (!r.codec || codePage == CP_ASCII)
  {
    std::wstring out;
    out.reserve(len);
    // Without the step through unsigned char, a signed 0xE9 would be extended to a large wrong
    // character instead of U+00E9.
    for (int i = 0; i < len; ++i)
      out += static_cast<OdChar>(static_cast<unsigned char>(text[i]));
    return out;
  }
  return r.codec->toUnicode(text, len).toStdWString();
}

std::string odWideToCodePage(const OdChar* text, int len, OdCodePageId codePage)
{
  if (!text)
    return std::string();
  if (len < 0)
    len = static_cast<int>(std::wcslen(text));
  bool ascii = true;
  for (int i = 0; i < len && ascii; ++i)
    ascii = static_cast<OdUInt32>(text[i]) < 0x80;
  if (ascii)
    return std::string(text, text + len);
  const QString wide = QString::fromWCharArray(text, len);
  if (isUtf8(codePage))
    return wide.toUtf8().toStdString();
  const ResolvedCodec& r = resolve(codePage);
  if (!r.codec || codePage == CP_ASCII)
  {
    // The limit is 0x80 for ASCII and 0x100 for the Latin-1 fallback: U+00E9 becomes '?' in the
    // first and byte 0xE9 in the second.
    const bool latin1 = codePage != CP_ASCII;
    std::string out;
    out.reserve(len);
    for (int i = 0; i < len; ++i)
    {
      const OdUInt32 c = static_cast<OdUInt32>(text[i]);
      out += (c < 0x80 || (latin1 && c < 0x100)) ? static_cast<char>(c) : '?';
    }
    return out;
  }
  return r.codec->fromUnicode(wide).toStdString();
}
