#ifndef OD_DAI_GUID_H
#define OD_DAI_GUID_H

// The 22-character compressed GUID of IFC global ids and the ISO 10303-21 text encoding.
#include "OdString.h"

namespace OdDAI
{
// A 128-bit GUID in the IFC base-64 form ("0-9A-Za-z_$", 22 characters, the
// first of them holding the top two bits).
class CompressedGUID
{
public:
  CompressedGUID() = default;
  // A new GUID of 128 random bits.
  static CompressedGUID generate();

  // Takes the text as it is; isValid tells whether it is a well-formed id.
  CompressedGUID& operator=(const OdAnsiString& text);
  CompressedGUID& operator=(const char* text);

  const OdAnsiString& text() const { return m_text; }
  operator const OdAnsiString&() const { return m_text; }
  const char* c_str() const { return m_text.c_str(); }
  bool isEmpty() const { return m_text.isEmpty(); }
  bool isValid() const;

  bool operator==(const CompressedGUID& other) const { return m_text == other.m_text; }
  bool operator!=(const CompressedGUID& other) const { return !(*this == other); }

  // The 16 bytes of a GUID in the 22-character form, and back (false for text that is not one).
  static OdAnsiString fromBytes(const unsigned char bytes[16]);
  static bool toBytes(const OdAnsiString& text, unsigned char bytes[16]);

private:
  OdAnsiString m_text;
};

namespace Utils
{
// ISO 10303-21 string encoding (codec 0): printable ASCII as it is with the
// apostrophe and the backslash doubled, every other character in "\X2\" ... "\X0\"
// groups of UTF-16 hex. False, with out emptied, for another codec or for text
// that holds no valid character (a surrogate or a value above U+10FFFF).
bool encodeText(const OdString& text, OdAnsiString& out, int codec = 0);
} // namespace Utils
} // namespace OdDAI

#endif
