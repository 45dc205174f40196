#ifndef KVN_DB_TEXT_RTF_H
#define KVN_DB_TEXT_RTF_H

// A multiline text that keeps the RTF document its contents come from, so a
// formatted note can be edited again as RTF. The contents shown are always
// the ones the platform derives from the document.
//
// Record: the multiline text's fields, then the document as one string (no
// version word). A multiline part that fails fails the record at once.
#include "OdDbMText.h"

class kvnDbTextRTF;
typedef OdSmartPtr<kvnDbTextRTF> kvnDbTextRTFPtr;

class kvnDbTextRTF : public OdDbMText
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbTextRTF);
  kvnDbTextRTF();
  ~kvnDbTextRTF() override;

  // Stores the document made of text (rtfDocument) and sets the contents
  // from it; a document the platform cannot read leaves text and document as
  // they were. The platform's result.
  int setRTF(const OdString& text);
  OdString getRTF() const;

  // A text that starts with "{\rtf" and ends with "}" (trailing blanks aside)
  // is a document and stays as it is; anything else is escaped (rtfEscaped)
  // into the paragraph of the default document.
  static OdString rtfDocument(const OdString& text);
  // Backslashes and braces escaped, line breaks as \line, characters outside
  // ASCII as \'hh up to 255 and \uN? above.
  static OdString rtfEscaped(const OdString& text);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  bool isPlanar() const override { return true; }

private:
  OdString m_rtf;
};

#endif
