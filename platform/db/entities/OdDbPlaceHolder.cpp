/*
 * Implements two small dictionary objects: one that files nothing but a version, and one that
 * keeps a schema number with a value text. The numeric setters and readers of the variable convert
 * to and from that text, so the string is its only stored value. Both filing directions call the
 * base class first and must keep the same field order.
 */
#include "OdDbPlaceHolder.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

#include <QString>

ODRX_DEFINE_MEMBERS_EX(OdDbPlaceHolder, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACDBPLACEHOLDER"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbDictionaryVar, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DICTIONARYVAR"), ODDB_ANNO_APP)

namespace
{
// Shared by both classes: raising it changes the version number written for each of them.
const OdInt16 kVersion = 1;
}

OdDbPlaceHolder::OdDbPlaceHolder() = default;

OdResult OdDbPlaceHolder::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version is read although no fields follow it, because dwgOutFields writes one; skipping it
  // would leave the filer standing before an unread number.
  OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbPlaceHolder"));
  return pFiler->filerStatus();
}
void OdDbPlaceHolder::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
}
OdResult OdDbPlaceHolder::dxfInFields(OdDbDxfFiler* pFiler)
{
  return OdDbObject::dxfInFields(pFiler);
}
void OdDbPlaceHolder::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
}

OdDbDictionaryVar::OdDbDictionaryVar() = default;

ODDB_GET_SET(OdDbDictionaryVar, OdInt16, schema, setSchema, m_schema)
ODDB_GET_SET_REF(OdDbDictionaryVar, OdString, value, setValue, m_value)
int OdDbDictionaryVar::valueAsInt() const
{
  // The whole trimmed text must be an integer: " 7 " gives 7, but "12.5" gives 0 rather than 12.
  // Use valueAsDouble for such a text.
  return value().toQString().trimmed().toInt();
}
double OdDbDictionaryVar::valueAsDouble() const
{
  return value().toQString().trimmed().toDouble();
}
void OdDbDictionaryVar::setValue(int value)
{
  // The argument is an OdString, so this picks the text overload and does not call itself.
  setValue(OdString::fromQString(QString::number(value)));
}
void OdDbDictionaryVar::setValue(double value)
{
  // Seventeen significant digits are enough for any finite double to come back unchanged through
  // valueAsDouble. The text can look longer than what was set: 0.1 is stored as
  // 0.10000000000000001.
  setValue(OdString::fromQString(QString::number(value, 'g', 17)));
}

OdResult OdDbDictionaryVar::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbDictionaryVar")))
    return pFiler->filerStatus();
  m_schema = pFiler->rdInt16();
  m_value = pFiler->rdString();
  return pFiler->filerStatus();
}
void OdDbDictionaryVar::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrInt16(m_schema);
  pFiler->wrString(m_value);
}
OdResult OdDbDictionaryVar::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("DictionaryVariables")))
    return eBadSubclassMarker;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 280: m_schema = pFiler->rdInt16(); break;
    case 1: m_value = pFiler->rdString(); break;
    // The first foreign item ends the section and is pushed back for the next reader. A group that
    // never came leaves its member as it was.
    default: pFiler->pushBackItem(); return eOk;
    }
  }
  return eOk;
}
void OdDbDictionaryVar::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("DictionaryVariables"));
  pFiler->wrInt16(280, m_schema);
  pFiler->wrString(1, m_value);
}
