// Modeller data of a solid as a DXF file holds it (the seeds are the text and
// binary forms of ezdxf's box and square and of the kept cylinder, sphere and
// torus, a face of a cylinder as the 2010 generation's modeller writes it,
// and records of nested subtype blocks, fuzz/corpus/modeller/): binary
// data (beginning as SAB does) is converted to text, other input taken as
// the text's lines to binary. What converts comes back: converted again,
// then back once more, it gives the same text; the text's lines also pass
// through DXF's encoding unchanged.
#include "kvnFuzzBodies.h"

#include "dxf/OdDbDxfModeller.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Text to binary to text: the text the binary form gives of itself.
std::vector<std::string> throughBinary(const std::vector<std::string>& lines)
{
  std::vector<OdUInt8> sab;
  std::string why;
  std::vector<std::string> back;
  if (!OdDbDxfModeller::sabOfSat(lines, sab, why))
    kvnFuzzFail("text the converter wrote does not convert again");
  if (!OdDbDxfModeller::satOfSab(sab.data(), sab.size(), back, why))
    kvnFuzzFail("binary data the converter wrote does not convert again");
  return back;
}

void checkEncoding(const std::vector<std::string>& lines)
{
  OdDbDxfModeller::Items items;
  OdDbDxfModeller::encodedItems(lines, items);
  std::vector<std::string> decoded;
  if (!OdDbDxfModeller::decodedLines(items, 0, items.size(), decoded) || decoded != lines)
    kvnFuzzFail("the text's lines do not come back through DXF's encoding");
}
} // namespace

int kvnFuzzModeller(const uint8_t* data, size_t size)
{
  std::string why;
  std::vector<std::string> text;
  if (size >= 15 && (std::memcmp(data, "ACIS BinaryFile", 15) == 0 || std::memcmp(data, "ASM BinaryFile4", 15) == 0))
  {
    if (!OdDbDxfModeller::satOfSab(data, size, text, why))
      return 0;
  }
  else
  {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i)
      if (data[i] == '\n')
        lines.emplace_back();
      else
        lines.back().push_back(char(data[i]));
    std::vector<OdUInt8> sab;
    if (!OdDbDxfModeller::sabOfSat(lines, sab, why))
      return 0;
    if (!OdDbDxfModeller::satOfSab(sab.data(), sab.size(), text, why))
      kvnFuzzFail("binary data the converter wrote does not convert again");
  }
  checkEncoding(text);
  if (throughBinary(text) != text)
    kvnFuzzFail("converted text does not come back through the binary form");
  return 0;
}
