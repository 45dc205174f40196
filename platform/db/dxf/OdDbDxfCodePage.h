#ifndef OD_DB_DXF_CODE_PAGE_H
#define OD_DB_DXF_CODE_PAGE_H

// The code pages a DXF file's $DWGCODEPAGE names ("ANSI_1252", "DOS850"):
// the texts of files before the 2007 generation are in it.
#include "OdCodePage.h"

#include <string>
#include <string_view>

namespace OdDbDxfCodePage
{
// The code page of the name (any case; "ANSI_1252", also "CP1252" or
// "windows-1252"), CP_UNDEFINED for a name of none this program converts.
OdCodePageId ofName(std::string_view name);
// The name a header gives the code page ("ANSI_1252" for none).
const char* nameOf(OdCodePageId codePage);
// A text of the code page: bytes that are no character of it (a lead byte
// without its trail, at the text's end too, which the codecs drop) become
// U+FFFD, each counted in replaced.
std::wstring toWide(std::string_view text, OdCodePageId codePage, size_t& replaced);
} // namespace OdDbDxfCodePage

#endif
