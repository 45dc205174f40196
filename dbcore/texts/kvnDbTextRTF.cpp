/*
 * Turns plain or RTF text into a document, lets the multiline text base derive its contents from
 * it and keeps the document string beside them. setRTF passes its text through rtfDocument, which
 * leaves a document alone and otherwise escapes the text and puts it into the default one. The
 * record methods handle the base fields first and the string last, and both must keep that order.
 */
#include "kvnDbTextRTF.h"

#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <QString>

ODRX_DEFINE_MEMBERS_EX(kvnDbTextRTF, OdDbMText, DBOBJECT_CONSTR, 23, 0, 3069, OD_T("KVNDBTEXTRTF"),
                       OD_T("kvnDbTextRTF | Description : KVN RTF Based Multiline Text"))

namespace {

const char* const kDefaultDocument =
  "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
  "{\\*\\generator Riched20 10.0.22621}\\viewkind4\\uc1 \\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 %1\\par} ";

bool isDocument(const OdString& text)
{
  // Only the two ends are looked at, not the nesting of braces. The shortest match is "{\rtf}"
  // with six characters, and a leading blank already makes the text plain.
  int end = text.getLength();
  while (end > 0 && text[end - 1] == L' ')
    --end;
  return end > 5 && text.left(5) == OD_T("{\\rtf") && text[end - 1] == L'}';
}

} // namespace

kvnDbTextRTF::kvnDbTextRTF() = default;
kvnDbTextRTF::~kvnDbTextRTF() = default;

OdString kvnDbTextRTF::rtfEscaped(const OdString& text)
{
  QString out;
  const QString in = text.toQString();
  for (int i = 0; i < in.size(); ++i)
  {
    const QChar c = in.at(i);
    const ushort u = c.unicode();
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
      out += QLatin1Char('\\') + QString(c);
    else if (c == QLatin1Char('\r'))
    {
      // A CR followed by LF writes nothing and leaves the break to the LF, so "\r\n" gives one
      // \line and a lone CR still gives one.
      if (i + 1 >= in.size() || in.at(i + 1) != QLatin1Char('\n'))
        out += QStringLiteral("\\line ");
    }
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\line ");
    else if (u < 0x80)
      out += c;
    else if (u < 0x100)
      out += QStringLiteral("\\'%1").arg(u, 2, 16, QLatin1Char('0'));
    else
      out += QStringLiteral("\\u%1?").arg(int(short(u)));
  }
  return OdString::fromQString(out);
}

OdString kvnDbTextRTF::rtfDocument(const OdString& text)
{
  if (isDocument(text))
    return text;
  // There is a single arg() call, so a "%1" inside the user's text is not replaced in turn.
  return OdString::fromQString(QString::fromLatin1(kDefaultDocument).arg(rtfEscaped(text).toQString()));
}

int kvnDbTextRTF::setRTF(const OdString& text)
{
  assertWriteEnabled();
  const OdString document = rtfDocument(text);
  const OdResult res = setContentsRTF(document);
  // The document is stored only after the base has accepted it, so a failure cannot leave m_rtf
  // out of step with the contents.
  if (res == eOk)
    m_rtf = document;
  return res;
}

OdString kvnDbTextRTF::getRTF() const
{
  assertReadEnabled();
  return m_rtf;
}

OdResult kvnDbTextRTF::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdResult res = OdDbMText::dwgInFields(pFiler);
  // After a failed base part the position in the record is unknown, so the string is not read and
  // m_rtf keeps its value.
  if (res != eOk)
    return res;
  m_rtf = pFiler->rdString();
  return pFiler->filerStatus();
}

void kvnDbTextRTF::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbMText::dwgOutFields(pFiler);
  pFiler->wrString(m_rtf);
}
