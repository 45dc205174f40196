/*
 * Maps code page names to ids and back through one table, and decodes the bytes of a code page
 * into wide text. A name is first brought to the table's spelling and then looked up, and its id
 * is given out only if it can be converted. The reverse lookup and the decoding do not make that
 * check.
 */
#include "OdDbDxfCodePage.h"

#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Named
{
  OdCodePageId id;
  const char* name;
};
// As the DXF reference lists them.
const Named kNames[] = {
  {CP_ASCII, "ASCII"},         {CP_8859_1, "ISO8859-1"},    {CP_8859_2, "ISO8859-2"},    {CP_8859_3, "ISO8859-3"},
  {CP_8859_4, "ISO8859-4"},    {CP_8859_5, "ISO8859-5"},    {CP_8859_6, "ISO8859-6"},    {CP_8859_7, "ISO8859-7"},
  {CP_8859_8, "ISO8859-8"},    {CP_8859_9, "ISO8859-9"},    {CP_DOS437, "DOS437"},       {CP_DOS850, "DOS850"},
  {CP_DOS852, "DOS852"},       {CP_DOS855, "DOS855"},       {CP_DOS857, "DOS857"},       {CP_DOS860, "DOS860"},
  {CP_DOS861, "DOS861"},       {CP_DOS863, "DOS863"},       {CP_DOS864, "DOS864"},       {CP_DOS865, "DOS865"},
  {CP_DOS869, "DOS869"},       {CP_DOS932, "DOS932"},       {CP_MACINTOSH, "MACINTOSH"}, {CP_BIG5, "BIG5"},
  {CP_KSC5601, "KSC5601"},     {CP_JOHAB, "JOHAB"},         {CP_DOS866, "DOS866"},       {CP_ANSI_1250, "ANSI_1250"},
  {CP_ANSI_1251, "ANSI_1251"}, {CP_ANSI_1252, "ANSI_1252"}, {CP_GB2312, "GB2312"},       {CP_ANSI_1253, "ANSI_1253"},
  {CP_ANSI_1254, "ANSI_1254"}, {CP_ANSI_1255, "ANSI_1255"}, {CP_ANSI_1256, "ANSI_1256"}, {CP_ANSI_1257, "ANSI_1257"},
  {CP_ANSI_874, "ANSI_874"},   {CP_ANSI_932, "ANSI_932"},   {CP_ANSI_936, "ANSI_936"},   {CP_ANSI_949, "ANSI_949"},
  {CP_ANSI_950, "ANSI_950"},   {CP_ANSI_1361, "ANSI_1361"}, {CP_ANSI_1258, "ANSI_1258"}, {CP_DOS720, "DOS720"},
  {CP_8859_15, "ISO8859-15"},
};

// An id other than Latin 1 whose codec name is still ISO-8859-1 counts as having no codec of its
// own, so its texts are refused instead of being read as Latin 1.
bool converts(OdCodePageId id)
{
  const char* codec = odCodePageName(id);
  return id == CP_ASCII || id == CP_8859_1 || (std::strcmp(codec, "ISO-8859-1") != 0 && QTextCodec::codecForName(codec));
}
} // namespace

namespace OdDbDxfCodePage
{
OdCodePageId ofName(std::string_view name)
{
  std::string upper;
  for (const char c : name)
    if (c != ' ' && c != '\t' && c != '\r')
      upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  // Other spellings of a code page by its number: Windows', else DOS's.
  std::string number;
  // Only digits may follow the prefix: "CP437" gives 437, while "ANSI_1252" fails at the
  // underscore and is looked up as it stands.
  for (const char* prefix : {"CP", "WINDOWS-", "ANSI", "IBM"})
  {
    const size_t n = std::strlen(prefix);
    if (upper.size() > n && upper.compare(0, n, prefix) == 0 &&
        upper.find_first_not_of("0123456789", n) == std::string::npos)
      number = upper.substr(n);
  }
  // What follows the last separator is kept: "ISO-8859-15" and "8859_15" both become "ISO8859-15".
  if (upper.compare(0, 8, "ISO8859_") == 0 || upper.compare(0, 9, "ISO-8859-") == 0 || upper.compare(0, 5, "8859_") == 0)
    upper = "ISO8859-" + upper.substr(upper.find_last_of("_-") + 1);
  const std::vector<std::string> candidates =
    number.empty() ? std::vector<std::string>{upper} : std::vector<std::string>{"ANSI_" + number, "DOS" + number};
  // The first table match decides: "CP932" ends at ANSI_932 even when that cannot be converted,
  // and DOS932 is not tried.
  for (const std::string& candidate : candidates)
    for (const Named& n : kNames)
      if (candidate == n.name)
        return converts(n.id) ? n.id : CP_UNDEFINED;
  return CP_UNDEFINED;
}

const char* nameOf(OdCodePageId codePage)
{
  for (const Named& n : kNames)
    if (n.id == codePage)
      return n.name;
  return "ANSI_1252";
}
std::wstring toWide(std::string_view text, OdCodePageId codePage, size_t& replaced)
{
  // Read with a space after it, a trail byte of no code page: a lead byte
  // the text ends with becomes U+FFFD as one before any other byte does.
  std::string bytes(text);
  bytes.push_back(' ');
  std::wstring wide = odCodePageToWide(bytes.data(), static_cast<int>(bytes.size()), codePage);
  if (!wide.empty() && wide.back() == L' ')
    wide.pop_back();
  // Added to the caller's count, not reset, so one counter can run over many texts.
  replaced += static_cast<size_t>(std::count(wide.begin(), wide.end(), L'\xFFFD'));
  return wide;
}
} // namespace OdDbDxfCodePage
